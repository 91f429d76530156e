#pragma once

#include "OwnedFd.h"

#include <QObject>
#include <QTimer>
#include <set>
#include <string>

class QSocketNotifier;

namespace tamvolo {

// Tells which names of one folder other programs added, removed or renamed,
// through the kernel's inotify, which names each changed entry: a change is
// followed name by name, never by reading the folder again. Events that come
// in a burst are gathered and told together once the burst has gone quiet for
// a moment (or at the latest after a short while, so that a steady stream is
// still followed).
class TFolderWatch : public QObject {
    Q_OBJECT
public:
    explicit TFolderWatch(QObject* parent = nullptr);
    ~TFolderWatch() override;

    // Watches this folder, and no other; an empty path stops watching. False
    // when the folder cannot be watched (no inotify, no permission, the
    // watch limit reached): then nothing is told.
    bool Watch(const std::string& folder);
    const std::string& Folder() const { return Watched; }

    // While held, changes are gathered but not told; Release tells what came.
    void Hold();
    void Release();
    bool IsHeld() const { return Held; }
    // Forgets what was gathered: the folder has just been read whole.
    void Discard();
    // Reads what the kernel has queued and tells it at once, without waiting
    // for the burst to end (unless held): a view kept by the watch is then as
    // current as a new read of the folder would make it.
    void TellNow();

    static constexpr int QuietMs = 60;
    static constexpr int LatestMs = 250;
    static constexpr std::size_t MaxNames = 20000;

signals:
    // The names whose entries may have changed. whole: the kernel lost events
    // (or the folder itself moved or went), so only a new read tells the truth.
    // folderItself: the folder's own permissions or flags changed.
    void Changed(const std::set<std::string>& names, bool whole, bool folderItself);

private:
    void ReadEvents();
    void Tell();

    TOwnedFd Inotify;
    int Wd = -1;
    std::string Watched;
    QSocketNotifier* Notifier = nullptr;
    QTimer Quiet;
    QTimer Latest;
    std::set<std::string> Names;
    bool Whole = false;
    bool FolderItself = false;
    bool Held = false;
};

} // namespace tamvolo
