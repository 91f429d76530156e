#include "Journal.h"

// Reading the journal's files: whole, or without their files, and searching
// the files of a batch cut off before its end.

#include "RetryOnInterrupt.h"
#include "TranslatedText.h"

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tamvolo {

// A state-folder file opened for reading: never a FIFO or a device, whose
// open or read could wait forever, nor a link to one.
class TJournalFileReader {
public:
    explicit TJournalFileReader(const std::string& path)
        : Fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC)),
          OpenError(Fd.OpenError()) {
        if (Fd.IsOpen() && ::fstat(Fd.Get(), &St) != 0) {
            OpenError = errno;
            Fd.Reset();
        }
    }

    bool IsOpen() const { return Fd.IsOpen(); }
    int Error() const { return OpenError; }
    bool IsRegular() const { return S_ISREG(St.st_mode); }
    const struct stat& Stat() const { return St; }
    std::uint64_t Size() const { return std::uint64_t(St.st_size); }
    // A running batch holds its file exclusively until it ends.
    bool HeldByWriter() const {
        return ::flock(Fd.Get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    }
    // Up to limit bytes from the offset from.
    std::string Read(std::uint64_t from, std::size_t limit) const {
        std::string out;
        ReadOn(from, limit, [&](std::string_view piece) {
            out.append(piece);
            return true;
        });
        return out;
    }
    // Reads on from the offset from piece by piece, up to limit bytes, while
    // take wants more.
    template <typename Take> void ReadOn(std::uint64_t from, std::uint64_t limit, Take take) const {
        char buf[64 * 1024];
        for (std::uint64_t done = 0; done < limit;) {
            const ssize_t n = RetryOnInterrupt([&] {
                return ::pread(Fd.Get(), buf,
                               std::size_t(std::min<std::uint64_t>(sizeof buf, limit - done)),
                               off_t(from + done));
            });
            if (n <= 0 || !take(std::string_view(buf, std::size_t(n))))
                break;
            done += std::uint64_t(n);
        }
    }

private:
    TOwnedFd Fd;
    int OpenError;
    struct stat St {};
};

namespace {

// Enough for the header and the batch record of any folder path.
constexpr std::size_t HeadBytes = 64 * 1024;

// Why a journal cannot be read, in the user's language.
std::string Problem(const char* text) {
    return QCoreApplication::translate("tamvolo::TJournal", text).toStdString();
}

// A batch of the folder as it was mounted before: the same path, and the
// same folder inode where the file system keeps its numbers; where it does
// not, the batch recorded its files' looks, which alone tell them again.
bool SameFolderAcrossMounts(const TJournalBatch& batch, const TFolderIdentity& folder) {
    if (folder.PathAcrossMounts.empty() || batch.Folder != folder.PathAcrossMounts)
        return false;
    const bool byLooks = !batch.Files.empty() && batch.Files.front().Look.has_value();
    return byLooks || batch.FolderInode == folder.Inode;
}

} // namespace

TJournalRead TJournal::Read(const TEntry& entry, const TFolderIdentity& folder,
                            TJournalDetail detail) const {
    return ReadDetail(entry, folder, detail, nullptr);
}

TJournalRead TJournal::Read(const TEntry& entry, const TFolderIdentity& folder,
                            const TFileSearch& search) const {
    return ReadDetail(entry, folder, TJournalDetail::EndMark, &search);
}

TJournalRead TJournal::ReadDetail(const TEntry& entry, const TFolderIdentity& folder,
                                  TJournalDetail detail, const TFileSearch* search) const {
    TJournalRead out;
    const bool namedForFolder =
        entry.NamesFolder && entry.Device == folder.Device && entry.Inode == folder.Inode;
    if (entry.NamesFolder && !namedForFolder && folder.PathAcrossMounts.empty())
        return out;
    // Only a file whose name says it is this folder's is reported damaged
    // for it; any other is only this folder's when its batch record says so.
    const auto unreadable = [&](std::string problem) {
        if (namedForFolder) {
            out.State = TJournalRead::TState::Unreadable;
            out.Problem = std::move(problem);
        }
        return out;
    };
    const TJournalFileReader file(Dir + "/" + entry.Name);
    if (!file.IsOpen())
        return file.Error() == ENOENT ? out : unreadable(std::strerror(file.Error()));
    if (!file.IsRegular())
        return unreadable(
            Problem(QT_TRANSLATE_NOOP("tamvolo::TJournal", "it is not a regular file")));
    std::string bytes = file.Read(0, HeadBytes);
    TDecodedJournal head = DecodeJournal(bytes);
    if (!head.Batch)
        return unreadable(
            bytes.empty()
                ? Problem(QT_TRANSLATE_NOOP("tamvolo::TJournal", "it is empty"))
                : Problem(QT_TRANSLATE_NOOP("tamvolo::TJournal", "its header is damaged")));
    if (entry.NamesFolder &&
        (head.Batch->Device != entry.Device || head.Batch->FolderInode != entry.Inode))
        return unreadable(Problem(
            QT_TRANSLATE_NOOP("tamvolo::TJournal", "it names another folder than its file name")));
    const bool sameNumbers =
        head.Batch->Device == folder.Device && head.Batch->FolderInode == folder.Inode;
    if (!sameNumbers && !SameFolderAcrossMounts(*head.Batch, folder))
        return out;
    if (file.HeldByWriter()) {
        out.State = TJournalRead::TState::Running;
        return out;
    }
    const std::uint64_t largest =
        LargestJournalFor(head.Batch->Planned, JournalHeadBound(*head.Batch));
    if (file.Size() > largest)
        return unreadable(TranslatedBytes(
            "tamvolo::TJournal",
            QT_TRANSLATE_N_NOOP("tamvolo::TJournal", "it is larger than a plan of %n files can be"),
            (long long)head.Batch->Planned, {}));
    // A batch known by its path ran in the folder mounted now: under the
    // numbers the kernel gave it this time, it is the same folder.
    const auto whole = [&](TDecodedJournal read) {
        out.State = TJournalRead::TState::Whole;
        out.Batch = std::move(read.Batch);
        out.Batch->Device = folder.Device;
        out.Batch->FolderInode = folder.Inode;
        out.Batch->Path = Dir + "/" + entry.Name;
        out.Batch->Undone = entry.Undone;
    };
    if (detail == TJournalDetail::EndMark) {
        TEndMarkRead known = EndMarkRead(file, bytes, largest);
        whole(known.Head);
        if (search && !out.Batch->Undone && !out.Batch->Tried)
            out.FileFound = Search(file, largest, known, *out.Batch, *search);
        Remember(std::move(known));
        return out;
    }
    if (bytes.size() == HeadBytes) {
        bytes += file.Read(HeadBytes, std::size_t(largest));
        head = DecodeJournal(bytes);
    }
    whole(std::move(head));
    return out;
}

TJournal::TEndMarkRead TJournal::EndMarkRead(const TJournalFileReader& file, std::string_view head,
                                             std::uint64_t largest) const {
    const struct stat& st = file.Stat();
    const TFileStamp stamp{st.st_dev,         st.st_ino,          std::uint64_t(st.st_size),
                           st.st_mtim.tv_sec, st.st_mtim.tv_nsec, st.st_ctim.tv_sec,
                           st.st_ctim.tv_nsec};
    {
        const std::lock_guard lock(EndMarkReadsLock);
        const auto known = std::find_if(EndMarkReads.begin(), EndMarkReads.end(),
                                        [&](const TEndMarkRead& r) { return r.Stamp == stamp; });
        if (known != EndMarkReads.end())
            return *known;
    }
    // The same records walked as by a read with files, none of them kept: a
    // plan of a million files would otherwise be held whole, twice.
    TJournalDecoder decoder(TJournalDecoder::TKeep::EndMarkOnly);
    if (decoder.Take(head) && head.size() == HeadBytes)
        file.ReadOn(HeadBytes, largest,
                    [&](std::string_view piece) { return decoder.Take(piece); });
    return TEndMarkRead{stamp, decoder.Finish(), {}, {}};
}

void TJournal::Remember(TEndMarkRead read) const {
    // Two looks at the same file may both have walked it: the last to end
    // is kept. What each remembers holds with what it was found under (the
    // folder's times, a record asked again before it is believed).
    const std::lock_guard lock(EndMarkReadsLock);
    const auto same = std::find_if(EndMarkReads.begin(), EndMarkReads.end(),
                                   [&](const TEndMarkRead& r) { return r.Stamp == read.Stamp; });
    if (same != EndMarkReads.end())
        EndMarkReads.erase(same);
    else if (EndMarkReads.size() == EndMarkReadsKept)
        EndMarkReads.pop_back();
    EndMarkReads.insert(EndMarkReads.begin(), std::move(read));
}

bool TJournal::Search(const TJournalFileReader& file, std::uint64_t largest, TEndMarkRead& known,
                      const TJournalBatch& head, const TFileSearch& search) const {
    using TAnswer = TFileSearch::TAnswer;
    if (known.FoundAt) {
        const std::optional<TJournalFile> found =
            DecodeFileRecord(file.Read(*known.FoundAt, HeadBytes));
        if (found && search.Answer(head, *found) == TAnswer::Yes)
            return true;
        known.FoundAt.reset();
    }
    if (!search.Unchanged.empty() && known.NoneFoundWhile == search.Unchanged)
        return false;
    known.NoneFoundWhile.clear();
    bool allNo = true;
    bool stopped = false;
    TJournalDecoder decoder([&](const TJournalFile& f, std::uint64_t at) {
        if (search.Stop && search.Stop->load(std::memory_order_relaxed)) {
            stopped = true;
            return true;
        }
        const TAnswer answer = search.Answer(head, f);
        if (answer == TAnswer::Yes)
            known.FoundAt = at;
        allNo = allNo && answer == TAnswer::No;
        return answer == TAnswer::Yes;
    });
    file.ReadOn(0, largest, [&](std::string_view piece) { return decoder.Take(piece); });
    if (known.FoundAt)
        return true;
    if (allNo && !stopped)
        known.NoneFoundWhile = search.Unchanged;
    return false;
}

} // namespace tamvolo
