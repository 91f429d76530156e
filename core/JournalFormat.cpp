#include "JournalFormat.h"

#include "Crc32.h"
#include "LittleEndian.h"

#include <algorithm>
#include <climits>

namespace tamvolo {
namespace {

constexpr std::string_view Magic = "TAMVOLO-JOURNAL1";
constexpr char BatchRecord = 'B';
constexpr char FileRecord = 'F';
constexpr char EndRecord = 'E';
constexpr char NotRenamedRecord = 'N';
// The longest file record: an inode, a bare old name, and a new name that may
// begin with a replace prefix as long as a path.
// A file record with its look, and its place in the list of files not renamed.
constexpr std::uint64_t LongestFileRecord =
    9 + 8 + 4 + NAME_MAX + 4 + PATH_MAX + NAME_MAX + 8 + 8 + 4 + 8;
constexpr std::uint64_t LongestEndRecord = 9 + 16 + 9 + 16;
// Journals written before the batch time had nanoseconds: a file born in
// the batch's second is taken as born before it, as those versions did.
constexpr std::uint32_t WholeSecond = 999999999;

void PutU32(std::string& out, std::uint32_t v) {
    AppendLittleEndian(out, v);
}
void PutU64(std::string& out, std::uint64_t v) {
    AppendLittleEndian(out, v);
}
void PutBytes(std::string& out, std::string_view bytes) {
    PutU32(out, std::uint32_t(bytes.size()));
    out.append(bytes);
}

// Type, payload length, payload, then the CRC-32 of all three.
template <typename Fill> void PutRecord(std::string& out, char type, Fill fill) {
    const std::size_t start = out.size();
    out.push_back(type);
    PutU32(out, 0);
    fill(out);
    const std::uint32_t length = std::uint32_t(out.size() - start - 5);
    PutLittleEndian(&out[start + 1], length);
    PutU32(out, Crc32(std::string_view(out).substr(start)));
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
        const auto v = GetLittleEndian<std::uint64_t>(&Bytes[Pos], std::size_t(size));
        Pos += std::size_t(size);
        return v;
    }
    std::string_view View() {
        const std::size_t n = std::size_t(U(4));
        if (Bad || Bytes.size() - Pos < n) {
            Bad = true;
            return {};
        }
        const std::string_view s = Bytes.substr(Pos, n);
        Pos += n;
        return s;
    }
    std::string Text() { return std::string(View()); }
    bool Whole() const { return !Bad && Pos == Bytes.size(); }
    bool AtEnd() const { return Pos == Bytes.size(); }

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

// What the bytes at pos hold: a whole record whose checksum holds, the start
// of one that more bytes may complete, or a damaged one.
struct TNextRecord {
    enum class TState { Whole, Short, Damaged };
    TState State;
    TRecord Record = {};
};

TNextRecord NextRecord(std::string_view bytes, std::size_t pos) {
    using TState = TNextRecord::TState;
    if (bytes.size() - pos < 9)
        return {TState::Short};
    TReader head(bytes.substr(pos + 1, 4));
    const std::size_t length = std::size_t(head.U(4));
    if (bytes.size() - pos - 9 < length)
        return {TState::Short};
    const std::string_view covered = bytes.substr(pos, 5 + length);
    TReader tail(bytes.substr(pos + 5 + length, 4));
    if (std::uint32_t(tail.U(4)) != Crc32(covered))
        return {TState::Damaged};
    return {TState::Whole, TRecord{bytes[pos], covered.substr(5), pos + 9 + length}};
}

bool ReadBatchRecord(std::string_view payload, TJournalBatch& batch, std::uint64_t& count) {
    TReader r(payload);
    batch.Device = r.U(8);
    batch.FolderInode = r.U(8);
    batch.Time = std::int64_t(r.U(8));
    count = r.U(8);
    batch.Folder = r.Text();
    batch.TimeNanoseconds = WholeSecond;
    if (!r.AtEnd()) {
        batch.TimeNanoseconds = std::uint32_t(r.U(4));
        batch.NewNameFolder = r.Text();
    }
    return r.Whole() && batch.TimeNanoseconds <= WholeSecond;
}

// A file record as it lies in the payload, its names not copied.
struct TFileRecord {
    std::uint64_t Inode = 0;
    std::string_view OldName;
    std::string_view NewName;
    std::optional<TFileLook> Look;

    TJournalFile File() const { return {Inode, std::string(OldName), std::string(NewName), Look}; }
};

// A file record; nothing when it does not hold together, which a read that
// keeps no files must tell as well.
std::optional<TFileRecord> ReadFileRecord(std::string_view payload) {
    TReader r(payload);
    TFileRecord f;
    f.Inode = r.U(8);
    f.OldName = r.View();
    f.NewName = r.View();
    if (!r.AtEnd()) {
        f.Look.emplace();
        f.Look->Size = r.U(8);
        f.Look->ModifiedSeconds = std::int64_t(r.U(8));
        f.Look->ModifiedNanoseconds = std::uint32_t(r.U(4));
    }
    if (!r.Whole())
        return std::nullopt;
    return f;
}

// The positions of the files tried but not renamed; each within the plan.
bool ReadNotRenamedRecord(std::string_view payload, TJournalBatch& batch) {
    TReader r(payload);
    batch.EndTime = std::int64_t(r.U(8));
    const std::uint64_t count = r.U(8);
    if (count > batch.Planned || count > payload.size() / 8 || payload.size() != 16 + 8 * count)
        return false;
    std::vector<std::uint64_t> positions(count);
    for (std::uint64_t& pos : positions) {
        pos = r.U(8);
        if (pos >= batch.Planned)
            return false;
    }
    batch.NotRenamed = std::move(positions);
    return r.Whole();
}

} // namespace

std::string EncodeEndMark(std::uint64_t tried, std::uint64_t renamed,
                          const std::vector<std::uint64_t>& notRenamed, std::int64_t endTime) {
    std::string out;
    PutRecord(out, EndRecord, [&](std::string& o) {
        PutU64(o, tried);
        PutU64(o, renamed);
    });
    PutRecord(out, NotRenamedRecord, [&](std::string& o) {
        PutU64(o, std::uint64_t(endTime));
        PutU64(o, notRenamed.size());
        for (const std::uint64_t pos : notRenamed)
            PutU64(o, pos);
    });
    return out;
}

TJournalEncoder::TJournalEncoder(const TJournalBatch& head, std::size_t fileCount,
                                 std::size_t nameBytes)
    : Out(Magic) {
    Out.reserve(Out.size() + head.Folder.size() + head.NewNameFolder.size() + 64 + nameBytes +
                25 * fileCount + 32);
    PutHead(head, fileCount);
}

TJournalEncoder::TJournalEncoder(const TJournalBatch& head, std::size_t fileCount,
                                 TJournalSink sink, std::size_t pieceBytes)
    : Out(Magic), Sink(std::move(sink)), Piece(pieceBytes) {
    // Room for a full piece and the record that tips it over, so that the
    // buffer is never grown by doubling.
    Out.reserve(Piece + JournalHeadBound(head) + std::size_t(LongestFileRecord));
    PutHead(head, fileCount);
    HandOn(Piece);
}

void TJournalEncoder::PutHead(const TJournalBatch& head, std::size_t fileCount) {
    PutRecord(Out, BatchRecord, [&](std::string& o) {
        PutU64(o, head.Device);
        PutU64(o, head.FolderInode);
        PutU64(o, std::uint64_t(head.Time));
        PutU64(o, fileCount);
        PutBytes(o, head.Folder);
        PutU32(o, head.TimeNanoseconds);
        PutBytes(o, head.NewNameFolder);
    });
}

// Hands the buffer on once it holds atLeast bytes; a sink that failed is
// not called again.
bool TJournalEncoder::HandOn(std::size_t atLeast) {
    if (!Sink || Failed || Out.size() < atLeast || Out.empty())
        return !Failed;
    Failed = !Sink(Out);
    Out.clear();
    return !Failed;
}

bool TJournalEncoder::AddFile(std::uint64_t inode, std::string_view oldName,
                              std::string_view newName, const std::optional<TFileLook>& look) {
    if (Failed)
        return false;
    PutRecord(Out, FileRecord, [&](std::string& o) {
        PutU64(o, inode);
        PutBytes(o, oldName);
        PutBytes(o, newName);
        if (look) {
            PutU64(o, look->Size);
            PutU64(o, std::uint64_t(look->ModifiedSeconds));
            PutU32(o, look->ModifiedNanoseconds);
        }
    });
    return HandOn(Piece);
}

bool TJournalEncoder::Finish() {
    return HandOn(1);
}

std::string EncodeJournal(const TJournalBatch& batch) {
    std::size_t nameBytes = 0;
    for (const TJournalFile& f : batch.Files)
        nameBytes += f.OldName.size() + f.NewName.size();
    TJournalEncoder encoder(batch, batch.Files.size(), nameBytes);
    for (const TJournalFile& f : batch.Files)
        encoder.AddFile(f.Inode, f.OldName, f.NewName, f.Look);
    std::string out = encoder.Take();
    if (batch.Tried)
        out += EncodeEndMark(*batch.Tried, batch.Renamed.value_or(*batch.Tried),
                             batch.NotRenamed.value_or(std::vector<std::uint64_t>{}),
                             batch.EndTime.value_or(0));
    return out;
}

TDecodedJournal DecodeJournal(std::string_view bytes) {
    TJournalDecoder decoder;
    decoder.Take(bytes);
    return decoder.Finish();
}

bool TJournalDecoder::Take(std::string_view more) {
    // The record begun in the last piece is completed first, alone; the rest
    // is walked where it is, not copied.
    while (!Ended && !Pending.empty() && !more.empty()) {
        const std::size_t wanted = PendingWants();
        const std::size_t take = std::min(more.size(), wanted - Pending.size());
        Pending.append(more.substr(0, take));
        more.remove_prefix(take);
        if (Pending.size() < wanted)
            return true;
        Pending.erase(0, Walk(Pending));
    }
    if (Ended)
        return false;
    if (Pending.empty()) {
        const std::size_t used = Walk(more);
        if (!Ended)
            Pending.assign(more.substr(used));
    }
    return !Ended;
}

// How many bytes Pending must hold before it can be walked again: the magic,
// a record's type and length, or the whole record.
std::size_t TJournalDecoder::PendingWants() const {
    if (!HeaderRead)
        return Magic.size();
    if (Pending.size() < 9)
        return 9;
    return 9 + std::size_t(GetLittleEndian<std::uint32_t>(&Pending[1], 4));
}

// Decodes the whole records at the start of bytes; the bytes they took.
std::size_t TJournalDecoder::Walk(std::string_view bytes) {
    std::size_t pos = 0;
    if (!HeaderRead) {
        if (!bytes.starts_with(Magic.substr(0, std::min(bytes.size(), Magic.size())))) {
            Ended = true;
            return 0;
        }
        if (bytes.size() < Magic.size())
            return 0;
        HeaderRead = true;
        pos = Magic.size();
        Decoded += pos;
    }
    while (!Ended) {
        const TNextRecord next = NextRecord(bytes, pos);
        if (next.State == TNextRecord::TState::Short)
            break;
        if (next.State == TNextRecord::TState::Damaged ||
            !TakeRecord(next.Record.Type, next.Record.Payload)) {
            Ended = true;
            break;
        }
        Decoded += next.Record.End - pos;
        pos = next.Record.End;
        // What follows the end mark never changes it.
        Ended = Visited || (Keep == TKeep::EndMarkOnly && Batch->Tried.has_value());
    }
    return pos;
}

// False when the record ends the read: out of place, or not holding together.
bool TJournalDecoder::TakeRecord(char type, std::string_view payload) {
    if (!Batch) {
        TJournalBatch batch;
        if (type != BatchRecord || !ReadBatchRecord(payload, batch, batch.Planned))
            return false;
        if (Keep == TKeep::Files)
            batch.Files.reserve(std::size_t(std::min<std::uint64_t>(batch.Planned, 1u << 20)));
        Batch = std::move(batch);
        return true;
    }
    TJournalBatch& batch = *Batch;
    if (type == FileRecord && FilesRead < batch.Planned && !batch.Tried) {
        const std::optional<TFileRecord> file = ReadFileRecord(payload);
        if (!file)
            return false;
        if (Keep == TKeep::Files)
            batch.Files.push_back(file->File());
        else if (Visit)
            Visited = Visit(file->File(), Decoded);
        ++FilesRead;
    } else if (type == EndRecord && !batch.Tried && (payload.size() == 8 || payload.size() == 16)) {
        TReader r(payload);
        batch.Tried = r.U(8);
        // Written before the end mark counted the renamed files.
        if (payload.size() == 16)
            batch.Renamed = r.U(8);
    } else if (type == NotRenamedRecord && batch.Tried && !batch.NotRenamed) {
        return ReadNotRenamedRecord(payload, batch);
    } else {
        return false; // out of place: read no further
    }
    return true;
}

TDecodedJournal TJournalDecoder::Finish() {
    Ended = true;
    Pending.clear();
    TDecodedJournal out;
    if (Batch) {
        out.WholeLength = Decoded;
        out.Batch = std::move(Batch);
    }
    return out;
}

std::optional<TJournalFile> DecodeFileRecord(std::string_view bytes) {
    const TNextRecord next = NextRecord(bytes, 0);
    if (next.State != TNextRecord::TState::Whole || next.Record.Type != FileRecord)
        return std::nullopt;
    const std::optional<TFileRecord> file = ReadFileRecord(next.Record.Payload);
    return file ? std::optional<TJournalFile>(file->File()) : std::nullopt;
}

std::uint64_t LargestJournalFor(std::uint64_t plannedFiles, std::size_t headLength) {
    const std::uint64_t fixed = std::uint64_t(headLength) + LongestEndRecord;
    if (plannedFiles > (UINT64_MAX - fixed) / LongestFileRecord)
        return UINT64_MAX;
    return fixed + plannedFiles * LongestFileRecord;
}

std::size_t JournalHeadBound(const TJournalBatch& batch) {
    return Magic.size() + 64 + batch.Folder.size() + batch.NewNameFolder.size();
}

} // namespace tamvolo
