#pragma once
#include <QObject>

#include <string>
#include <vector>

class QSocketNotifier;

namespace zalb {

struct DeviceNoticeSources {
    std::string mountInfo = "/proc/self/mountinfo";
    std::vector<std::string> folders = {"/dev", "/dev/disk/by-uuid"};
};

// Tells windows that removable devices came or went: the mount table changed, or
// a device node appeared or vanished in one of the watched folders (ttys, disks).
// Works from the event loop; starts no thread and no timer.
class TDeviceNotice : public QObject {
    Q_OBJECT
public:
    explicit TDeviceNotice(const DeviceNoticeSources& sources = DeviceNoticeSources(), QObject* parent = nullptr);
    ~TDeviceNotice() override;

signals:
    // One signal per batch of changes.
    void devicesChanged();

private:
    void onMountTable();
    void onFolders();

    int mountFd_ = -1;
    int inotifyFd_ = -1;
    QSocketNotifier* mountNotifier_ = nullptr;
    QSocketNotifier* folderNotifier_ = nullptr;
};

} // namespace zalb
