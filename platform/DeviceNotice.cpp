#include "platform/DeviceNotice.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace zalb {

TDeviceNotice::TDeviceNotice(const DeviceNoticeSources& sources, QObject* parent) : QObject(parent)
{
    // The kernel marks the mount table's file with POLLPRI whenever a mount comes or goes.
    mountFd_ = ::open(sources.mountInfo.c_str(), O_RDONLY | O_CLOEXEC);
    if (mountFd_ >= 0) {
        mountNotifier_ = new QSocketNotifier(mountFd_, QSocketNotifier::Exception, this);
        connect(mountNotifier_, &QSocketNotifier::activated, this, &TDeviceNotice::onMountTable);
    }
    inotifyFd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotifyFd_ >= 0) {
        for (const std::string& folder : sources.folders)
            ::inotify_add_watch(inotifyFd_, folder.c_str(), IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO);
        folderNotifier_ = new QSocketNotifier(inotifyFd_, QSocketNotifier::Read, this);
        connect(folderNotifier_, &QSocketNotifier::activated, this, &TDeviceNotice::onFolders);
    }
}

TDeviceNotice::~TDeviceNotice()
{
    delete mountNotifier_;
    delete folderNotifier_;
    if (mountFd_ >= 0)
        ::close(mountFd_);
    if (inotifyFd_ >= 0)
        ::close(inotifyFd_);
}

void TDeviceNotice::onMountTable()
{
    // Reading the table to its end acknowledges the change.
    char buffer[4096];
    ::lseek(mountFd_, 0, SEEK_SET);
    while (::read(mountFd_, buffer, sizeof buffer) > 0) {
    }
    emit devicesChanged();
}

void TDeviceNotice::onFolders()
{
    alignas(inotify_event) char buffer[4096];
    bool any = false;
    while (::read(inotifyFd_, buffer, sizeof buffer) > 0)
        any = true;
    if (any)
        emit devicesChanged();
}

} // namespace zalb
