#pragma once
#include <QIcon>
#include <QPixmap>

namespace zalb::ui {

// The program's own pictures, drawn here (no image files to ship or license):
// tool bar and menu images at 32 and 16 pixels, the window icon and the
// picture of the main window's client area.
QIcon actionIcon(const char* name);
QIcon applicationIcon();
QPixmap applicationPicture(); // 367 x 286

} // namespace zalb::ui
