#include "Journal.h"

#include "FileRoutines.h"

#include <QDir>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <zlib.h>

namespace tamvolo {
namespace {

constexpr std::string_view Magic = "TAMVOLO-JOURNAL1";
constexpr char BatchRecord = 'B';
constexpr char FileRecord = 'F';
constexpr char EndRecord = 'E';
constexpr std::string_view PlanSuffix = ".journal";
constexpr std::string_view UndoneSuffix = ".undone";
// Enough for the header and the batch record of any folder path.
constexpr std::size_t HeadBytes = 64 * 1024;

void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}
void PutU64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}
void PutBytes(std::string& out, std::string_view bytes) {
    PutU32(out, std::uint32_t(bytes.size()));
    out.append(bytes);
}

std::uint32_t Crc(std::string_view bytes) {
    return std::uint32_t(
        ::crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
}

// Type, payload length, payload, then the CRC-32 of all three.
template <typename Fill> void PutRecord(std::string& out, char type, Fill fill) {
    const std::size_t start = out.size();
    out.push_back(type);
    PutU32(out, 0);
    fill(out);
    const std::uint32_t length = std::uint32_t(out.size() - start - 5);
    for (int i = 0; i < 4; ++i)
        out[start + 1 + std::size_t(i)] = char((length >> (8 * i)) & 0xFF);
    PutU32(out, Crc(std::string_view(out).substr(start)));
}

// Reads little-endian values from a record's payload; any overrun marks it bad.
class TReader {
public:
    explicit TReader(std::string_view bytes) : Bytes(bytes) {}
    std::uint64_t U(int size) {
        if (Bytes.size() - Pos < std::size_t(size)) {
            Bad = true;
            return 0;
        }
        std::uint64_t v = 0;
        for (int i = 0; i < size; ++i)
            v |= std::uint64_t(static_cast<unsigned char>(Bytes[Pos + std::size_t(i)])) << (8 * i);
        Pos += std::size_t(size);
        return v;
    }
    std::string Text() {
        const std::size_t n = std::size_t(U(4));
        if (Bad || Bytes.size() - Pos < n) {
            Bad = true;
            return {};
        }
        std::string s(Bytes.substr(Pos, n));
        Pos += n;
        return s;
    }
    bool Whole() const { return !Bad && Pos == Bytes.size(); }

private:
    std::string_view Bytes;
    std::size_t Pos = 0;
    bool Bad = false;
};

struct TRecord {
    char Type;
    std::string_view Payload;
    std::size_t End;
};

// The record at pos, when it is whole and its checksum holds.
std::optional<TRecord> NextRecord(std::string_view bytes, std::size_t pos) {
    if (bytes.size() - pos < 9)
        return std::nullopt;
    TReader head(bytes.substr(pos + 1, 4));
    const std::size_t length = std::size_t(head.U(4));
    if (bytes.size() - pos - 9 < length)
        return std::nullopt;
    const std::string_view covered = bytes.substr(pos, 5 + length);
    TReader tail(bytes.substr(pos + 5 + length, 4));
    if (std::uint32_t(tail.U(4)) != Crc(covered))
        return std::nullopt;
    return TRecord{bytes[pos], covered.substr(5), pos + 9 + length};
}

bool ReadBatchRecord(std::string_view payload, TJournalBatch& batch, std::uint64_t& count) {
    TReader r(payload);
    batch.Device = r.U(8);
    batch.FolderInode = r.U(8);
    batch.Time = std::int64_t(r.U(8));
    count = r.U(8);
    batch.Folder = r.Text();
    return r.Whole();
}

bool ReadFileRecord(std::string_view payload, TJournalBatch& batch) {
    TReader r(payload);
    TJournalFile f;
    f.Inode = r.U(8);
    f.OldName = r.Text();
    f.NewName = r.Text();
    if (!r.Whole())
        return false;
    batch.Files.push_back(std::move(f));
    return true;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

// "batch-<sequence>.journal" or ".undone"; false for any other name.
bool ParseName(std::string_view name, std::uint64_t& seq, bool& undone) {
    constexpr std::string_view prefix = "batch-";
    if (!name.starts_with(prefix))
        return false;
    if (name.ends_with(PlanSuffix))
        undone = false;
    else if (name.ends_with(UndoneSuffix))
        undone = true;
    else
        return false;
    const std::string_view digits = name.substr(
        prefix.size(), name.size() - prefix.size() - (undone ? UndoneSuffix : PlanSuffix).size());
    if (digits.empty() || digits.size() > 20)
        return false;
    seq = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return false;
        seq = seq * 10 + std::uint64_t(c - '0');
    }
    return true;
}

std::string BatchFileName(std::uint64_t seq) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "batch-%020llu", static_cast<unsigned long long>(seq));
    return std::string(buf) + std::string(PlanSuffix);
}

// A journal file opened for reading under a shared lock; not open when the
// file is gone or a running batch still holds it.
class TLockedFile {
public:
    explicit TLockedFile(const std::string& path) : Fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        if (Fd >= 0 && ::flock(Fd, LOCK_SH | LOCK_NB) != 0) {
            ::close(Fd);
            Fd = -1;
        }
    }
    ~TLockedFile() {
        if (Fd >= 0)
            ::close(Fd);
    }
    TLockedFile(const TLockedFile&) = delete;
    TLockedFile& operator=(const TLockedFile&) = delete;
    bool IsOpen() const { return Fd >= 0; }
    std::string Read(std::size_t limit) const {
        std::string out;
        char buf[64 * 1024];
        while (out.size() < limit) {
            const ssize_t n = ::read(Fd, buf, std::min(sizeof buf, limit - out.size()));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            out.append(buf, std::size_t(n));
        }
        return out;
    }

private:
    int Fd;
};

} // namespace

std::string EncodeEndMark(std::uint64_t tried) {
    std::string out;
    PutRecord(out, EndRecord, [&](std::string& o) { PutU64(o, tried); });
    return out;
}

TJournalEncoder::TJournalEncoder(const TJournalBatch& head, std::size_t fileCount,
                                 std::size_t nameBytes)
    : Out(Magic) {
    Out.reserve(Out.size() + head.Folder.size() + 64 + nameBytes + 25 * fileCount + 32);
    PutRecord(Out, BatchRecord, [&](std::string& o) {
        PutU64(o, head.Device);
        PutU64(o, head.FolderInode);
        PutU64(o, std::uint64_t(head.Time));
        PutU64(o, fileCount);
        PutBytes(o, head.Folder);
    });
}

void TJournalEncoder::AddFile(std::uint64_t inode, std::string_view oldName,
                              std::string_view newName) {
    PutRecord(Out, FileRecord, [&](std::string& o) {
        PutU64(o, inode);
        PutBytes(o, oldName);
        PutBytes(o, newName);
    });
}

std::string EncodeJournal(const TJournalBatch& batch) {
    std::size_t nameBytes = 0;
    for (const TJournalFile& f : batch.Files)
        nameBytes += f.OldName.size() + f.NewName.size();
    TJournalEncoder encoder(batch, batch.Files.size(), nameBytes);
    for (const TJournalFile& f : batch.Files)
        encoder.AddFile(f.Inode, f.OldName, f.NewName);
    std::string out = encoder.Take();
    if (batch.Tried)
        out += EncodeEndMark(*batch.Tried);
    return out;
}

TDecodedJournal DecodeJournal(std::string_view bytes) {
    TDecodedJournal out;
    if (!bytes.starts_with(Magic))
        return out;
    const auto first = NextRecord(bytes, Magic.size());
    TJournalBatch batch;
    std::uint64_t count = 0;
    if (!first || first->Type != BatchRecord || !ReadBatchRecord(first->Payload, batch, count))
        return out;
    batch.Files.reserve(std::size_t(std::min<std::uint64_t>(count, 1u << 20)));
    std::size_t pos = first->End;
    while (auto rec = NextRecord(bytes, pos)) {
        if (rec->Type == FileRecord && batch.Files.size() < count && !batch.Tried) {
            if (!ReadFileRecord(rec->Payload, batch))
                break;
        } else if (rec->Type == EndRecord && !batch.Tried && rec->Payload.size() == 8) {
            batch.Tried = TReader(rec->Payload).U(8);
        } else {
            break; // out of place: read no further
        }
        pos = rec->End;
    }
    out.WholeLength = pos;
    out.Batch = std::move(batch);
    return out;
}

std::string JournalDirectory() {
    const QByteArray state = qgetenv("XDG_STATE_HOME");
    if (!state.isEmpty() && state.startsWith('/'))
        return state.toStdString() + "/tamvolo";
    return QDir::homePath().toStdString() + "/.local/state/tamvolo";
}

TJournal::TJournal(std::string directory) : Dir(std::move(directory)) {}

TJournal::~TJournal() {
    if (Fd >= 0)
        ::close(Fd);
}

bool TJournal::Begin(const TJournalBatch& plan) {
    TJournalBatch head = plan;
    head.Tried.reset();
    return Begin(EncodeJournal(head));
}

bool TJournal::Begin(std::string_view encodedPlan) {
    if (Fd >= 0) {
        ::close(Fd);
        Fd = -1;
    }
    if (!QDir().mkpath(QString::fromStdString(Dir))) {
        errno = EACCES;
        return false;
    }
    const std::vector<TEntry> entries = ListNewestFirst();
    std::uint64_t seq = entries.empty() ? 1 : entries.front().Seq + 1;
    for (;; ++seq) {
        Fd = ::open((Dir + "/" + BatchFileName(seq)).c_str(),
                    O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (Fd >= 0 || errno != EEXIST)
            break;
    }
    if (Fd < 0)
        return false;
    // Readers pass over a locked file: it is a batch still running.
    ::flock(Fd, LOCK_EX);
    // One sync for the plan, one for the new file's directory entry; no
    // rename may start before both are on disk.
    if (!WriteAll(Fd, encodedPlan) || ::fdatasync(Fd) != 0 || !SyncFolder(Dir)) {
        const int saved = errno;
        ::close(Fd);
        Fd = -1;
        errno = saved;
        return false;
    }
    return true;
}

bool TJournal::End(std::uint64_t tried) {
    if (Fd < 0)
        return false;
    const bool ok = WriteAll(Fd, EncodeEndMark(tried)) && ::fdatasync(Fd) == 0;
    ::close(Fd);
    Fd = -1;
    Prune();
    return ok;
}

std::vector<TJournal::TEntry> TJournal::ListNewestFirst() const {
    std::vector<TEntry> out;
    DIR* d = ::opendir(Dir.c_str());
    if (!d)
        return out;
    while (const dirent* e = ::readdir(d)) {
        TEntry entry{0, e->d_name, false};
        if (ParseName(entry.Name, entry.Seq, entry.Undone))
            out.push_back(std::move(entry));
    }
    ::closedir(d);
    std::sort(out.begin(), out.end(),
              [](const TEntry& a, const TEntry& b) { return a.Seq > b.Seq; });
    return out;
}

void TJournal::Prune() const {
    const std::vector<TEntry> entries = ListNewestFirst();
    for (std::size_t i = Kept; i < entries.size(); ++i)
        ::unlink((Dir + "/" + entries[i].Name).c_str());
}

std::optional<TJournalBatch> TJournal::LastBatchFor(std::uint64_t device,
                                                    std::uint64_t inode) const {
    for (const TEntry& entry : ListNewestFirst()) {
        const std::string path = Dir + "/" + entry.Name;
        const TLockedFile file(path);
        if (!file.IsOpen())
            continue;
        std::string bytes = file.Read(HeadBytes);
        TDecodedJournal head = DecodeJournal(bytes);
        if (!head.Batch) {
            // Kept for whoever wants to look at it, out of the journal's way.
            ::rename(path.c_str(), (path + ".damaged").c_str());
            continue;
        }
        if (head.Batch->Device != device || head.Batch->FolderInode != inode)
            continue;
        if (bytes.size() == HeadBytes) {
            bytes += file.Read(std::string::npos);
            head = DecodeJournal(bytes);
        }
        head.Batch->Path = path;
        head.Batch->Undone = entry.Undone;
        return std::move(head.Batch);
    }
    return std::nullopt;
}

bool TJournal::CanUndo(std::uint64_t device, std::uint64_t inode) const {
    const auto batch = LastBatchFor(device, inode);
    return batch && !batch->Undone;
}

bool TJournal::MarkUndone(TJournalBatch& batch) const {
    if (batch.Undone)
        return true;
    std::string undone = batch.Path;
    if (!undone.ends_with(PlanSuffix))
        return false;
    undone.replace(undone.size() - PlanSuffix.size(), PlanSuffix.size(), UndoneSuffix);
    if (::rename(batch.Path.c_str(), undone.c_str()) != 0)
        return false;
    batch.Path = undone;
    batch.Undone = true;
    return SyncFolder(Dir);
}

} // namespace tamvolo
