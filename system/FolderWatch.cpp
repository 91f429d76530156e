#include "FolderWatch.h"

#include <QSocketNotifier>
#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace tamvolo {
namespace {

// What changes the list or the dry run: entries coming, going, being renamed
// or changing kind, and the folder's own permissions (IN_ATTRIB on the folder).
constexpr std::uint32_t WatchedEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                        IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_EXCL_UNLINK |
                                        IN_ONLYDIR;

} // namespace

TFolderWatch::TFolderWatch(QObject* parent) : QObject(parent) {
    Inotify.Reset(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (Inotify.IsOpen()) {
        Notifier = new QSocketNotifier(Inotify.Get(), QSocketNotifier::Read, this);
        connect(Notifier, &QSocketNotifier::activated, this, &TFolderWatch::ReadEvents);
    }
    for (QTimer* t : {&Quiet, &Latest}) {
        t->setSingleShot(true);
        connect(t, &QTimer::timeout, this, &TFolderWatch::Tell);
    }
    Quiet.setInterval(QuietMs);
    Latest.setInterval(LatestMs);
}

TFolderWatch::~TFolderWatch() = default;

bool TFolderWatch::Watch(const std::string& folder) {
    if (folder == Watched && Wd >= 0)
        return true;
    if (Wd >= 0)
        ::inotify_rm_watch(Inotify.Get(), Wd);
    Wd = -1;
    Watched = folder;
    Discard();
    if (!Inotify.IsOpen() || folder.empty())
        return false;
    Wd = ::inotify_add_watch(Inotify.Get(), folder.c_str(), WatchedEvents);
    return Wd >= 0;
}

void TFolderWatch::Hold() {
    Held = true;
}

void TFolderWatch::Release() {
    Held = false;
    if (!Names.empty() || Whole || FolderItself)
        Tell();
}

void TFolderWatch::Discard() {
    Names.clear();
    Whole = false;
    FolderItself = false;
    Quiet.stop();
    Latest.stop();
}

void TFolderWatch::ReadEvents() {
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(Inotify.Get(), buffer, sizeof buffer);
        if (got <= 0)
            break;
        for (ssize_t at = 0; at < got;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + e->len);
            if (e->mask & IN_Q_OVERFLOW) {
                Whole = true;
                continue;
            }
            // Events of a folder watched before the last change of folder.
            if (e->wd != Wd)
                continue;
            if (e->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED))
                Whole = true;
            else if (e->len > 0 && e->name[0] != 0)
                Names.insert(std::string(e->name));
            else if (e->mask & IN_ATTRIB)
                FolderItself = true;
        }
    }
    // Past this many names one read of the folder costs less than a look at
    // each, and the gathered names need not grow with the folder.
    if (Names.size() > MaxNames) {
        Names.clear();
        Whole = true;
    }
    if (Whole)
        Names.clear();
    if (Names.empty() && !Whole && !FolderItself)
        return;
    Quiet.start();
    if (!Latest.isActive())
        Latest.start();
}

void TFolderWatch::TellNow() {
    if (Inotify.IsOpen())
        ReadEvents();
    if (!Names.empty() || Whole || FolderItself)
        Tell();
}

void TFolderWatch::Tell() {
    if (Held)
        return;
    Quiet.stop();
    Latest.stop();
    std::set<std::string> names;
    names.swap(Names);
    const bool whole = Whole;
    const bool folderItself = FolderItself;
    Whole = false;
    FolderItself = false;
    emit Changed(names, whole, folderItself);
}

} // namespace tamvolo
