#pragma once
#include <string>

namespace zalb::shell {

// Opens a document with the desktop's default viewer ("open" verb). False when
// the file does not exist or no viewer could be started.
bool openDocument(const std::string& path);

// Opens a link (mail or web) the same way.
bool openUrl(const std::string& url);

} // namespace zalb::shell
