#include "FileRoutines.h"

#include <QLocale>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace tamvolo {
namespace {

int SysRenameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath,
                 unsigned flags) {
    return ::renameat2(olddirfd, oldpath, newdirfd, newpath, flags);
}

const TRenameSyscalls systemCalls{SysRenameat2, ::linkat, ::unlinkat, ::mknodat};
TRenameSyscalls currentCalls = systemCalls;

struct TSplitName {
    std::string parent; // "." when the name has no directory part
    std::string base;
};

TSplitName SplitName(const std::string& name) {
    const auto slash = name.rfind('/');
    if (slash == std::string::npos)
        return {".", name};
    return {slash == 0 ? "/" : name.substr(0, slash), name.substr(slash + 1)};
}

std::string TemporarySibling(const std::string& name) {
    static std::atomic<unsigned> counter{0};
    char tag[64];
    std::snprintf(tag, sizeof tag, ".tamvolo-%ld-%u.tmp", static_cast<long>(::getpid()),
                  counter.fetch_add(1));
    const TSplitName split = SplitName(name);
    return split.parent == "." ? std::string(tag) : split.parent + "/" + tag;
}

bool SameFile(int fdA, const char* a, int fdB, const char* b) {
    struct stat sa {};
    struct stat sb {};
    return ::fstatat(fdA, a, &sa, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstatat(fdB, b, &sb, AT_SYMLINK_NOFOLLOW) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// A name of our own beside `name` that nothing holds at the moment.
bool FreeTemporarySibling(int fd, const std::string& name, std::string& temp) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        temp = TemporarySibling(name);
        struct stat st {};
        if (::fstatat(fd, temp.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT)
            return true;
    }
    errno = EEXIST;
    return false;
}

enum class TDrop {
    Gone,    // the name no longer exists
    Changed, // it held another file, which keeps it (or is in leftAs)
    Failed,  // it could not be moved aside; nothing changed
};

// Takes `name` away only while it still names the same file as `other`, so a
// file that another program saved under it meanwhile stays. The name is moved
// aside in one step (a rename takes whatever is there at that instant), and
// the file moved is compared with `other`. Another program's file goes back
// under its name without replacing anything; when even that is impossible it
// stays under the temporary name, given in leftAs.
TDrop DropNameIfSame(int fd, const char* name, int otherFd, const char* other,
                     std::string* leftAs) {
    const TRenameSyscalls& sys = RenameSyscalls();
    std::string temp;
    if (!FreeTemporarySibling(fd, name, temp))
        return TDrop::Failed;
    if (sys.renameat2(fd, name, fd, temp.c_str(), 0) != 0)
        return errno == ENOENT ? TDrop::Gone : TDrop::Failed;
    const bool same = SameFile(fd, temp.c_str(), otherFd, other);
    if (same && sys.unlinkat(fd, temp.c_str(), 0) == 0)
        return TDrop::Gone;
    if (sys.linkat(fd, temp.c_str(), fd, name, 0) == 0) {
        sys.unlinkat(fd, temp.c_str(), 0);
    } else if (leftAs) {
        *leftAs = temp;
    }
    return same ? TDrop::Failed : TDrop::Changed;
}

// The link method: link() fails on an existing name, so the new name is
// never replaced. The old name is then dropped only while it still names the
// linked file, as editors and sync clients save by renaming a new copy over a
// name, and such a save must survive. Only where two names of one file show
// one inode number (bindfs, ntfs-3g), or "same file?" cannot be answered.
bool RenameThroughLink(int oldFd, const char* oldName, int newFd, const char* newName,
                       std::string* leftAs) {
    const TRenameSyscalls& sys = RenameSyscalls();
    if (sys.linkat(oldFd, oldName, newFd, newName, 0) != 0)
        return false;
    switch (DropNameIfSame(oldFd, oldName, newFd, newName, leftAs)) {
    case TDrop::Gone:
        return true;
    case TDrop::Changed:
        // The old name holds another program's save now; our file has the
        // new name: the rename happened, and both files survive.
        return true;
    case TDrop::Failed:
        break;
    }
    // The old name stays: take the new link away again, on the same terms.
    const int saved = errno;
    DropNameIfSame(newFd, newName, oldFd, oldName, leftAs);
    errno = saved;
    return false;
}

// Reserves a name by creating an empty file under it, which fails on any
// existing entry (in any letter case where the folder ignores case).
bool CreatePlaceholder(int fd, const char* name) {
    if (RenameSyscalls().mknodat(fd, name, S_IFREG | 0600, 0) == 0)
        return true;
    if (errno != EPERM && errno != ENOSYS && errno != EOPNOTSUPP)
        return false;
    const int made = ::openat(fd, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (made < 0)
        return false;
    ::close(made);
    return true;
}

// Takes the placeholder away again, only while the name still holds an empty
// regular file: anything else there is another program's.
void DropPlaceholder(int fd, const char* name) {
    struct stat st {};
    if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        st.st_size == 0)
        RenameSyscalls().unlinkat(fd, name, 0);
}

// The placeholder method: the new name is reserved first, then the file is
// renamed onto our own placeholder in one step, so no file is ever under two
// names and nothing but the placeholder can be replaced; a save under the old
// name is either renamed with it or stays there. Left open: another program
// that puts a file onto the new name between the two steps loses it to the
// rename, as it would to mv.
bool RenameOntoPlaceholder(int oldFd, const char* oldName, int newFd, const char* newName) {
    if (!CreatePlaceholder(newFd, newName))
        return false;
    if (RenameSyscalls().renameat2(oldFd, oldName, newFd, newName, 0) == 0)
        return true;
    const int saved = errno;
    DropPlaceholder(newFd, newName);
    errno = saved;
    return false;
}

// Renames without ever replacing newName, by the method the folder allows.
// caps may be null: they are learnt when the no-replace rename is refused.
bool RenameNoReplace(int oldFd, const char* oldName, int newFd, const char* newName,
                     const TFolderCapabilities* caps, std::string* leftAs) {
    const TRenameSyscalls& sys = RenameSyscalls();
    TFolderCapabilities learnt;
    if (!caps || caps->NoReplaceRename) {
        if (sys.renameat2(oldFd, oldName, newFd, newName, RENAME_NOREPLACE) == 0)
            return true;
        if (errno != EINVAL)
            return false;
        learnt = caps ? *caps : FolderCapabilitiesAt(newFd, SplitName(newName).parent);
        // The rename itself has just said it knows no RENAME_NOREPLACE.
        learnt.NoReplaceRename = false;
        caps = &learnt;
    }
    switch (RenameMethodFor(*caps)) {
    case TRenameMethod::Plain:
        return sys.renameat2(oldFd, oldName, newFd, newName, 0) == 0;
    case TRenameMethod::Placeholder:
        return RenameOntoPlaceholder(oldFd, oldName, newFd, newName);
    case TRenameMethod::Link:
        return RenameThroughLink(oldFd, oldName, newFd, newName, leftAs);
    default:
        errno = EOPNOTSUPP;
        return false;
    }
}

bool SameDirectory(int fdA, const std::string& dirA, int fdB, const std::string& dirB) {
    struct stat a {};
    struct stat b {};
    return ::fstatat(fdA, dirA.c_str(), &a, 0) == 0 && ::fstatat(fdB, dirB.c_str(), &b, 0) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool EqualIgnoringAsciiCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x -= 32;
        if (y >= 'a' && y <= 'z')
            y -= 32;
        if (x != y)
            return false;
    }
    return true;
}

// A case-only rename on a file system that ignores case: the no-replace rename
// sees the file itself as the taken target. Go through a temporary name, and
// put the file back under its old name when the second step fails.
bool RenameThroughTemporary(int oldFd, const std::string& oldName, int newFd,
                            const std::string& newName, const TFolderCapabilities* caps,
                            std::string* leftAs) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string temp = TemporarySibling(oldName);
        if (!RenameNoReplace(oldFd, oldName.c_str(), oldFd, temp.c_str(), caps, leftAs)) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        if (RenameNoReplace(oldFd, temp.c_str(), newFd, newName.c_str(), caps, leftAs))
            return true;
        const int saved = errno;
        if (!RenameNoReplace(oldFd, temp.c_str(), oldFd, oldName.c_str(), caps, nullptr) && leftAs)
            *leftAs = temp; // another file took the old name meanwhile
        errno = saved;
        return false;
    }
    return false;
}

// The character of len bytes at name[i] is a control character (C0, DEL or
// C1) or a line or paragraph separator: shown as it is, it would break a line
// or vanish from view.
bool IsControlAt(std::string_view name, std::size_t i, int len) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(name[i + k]); };
    switch (len) {
    case 1:
        return b(0) < 0x20 || b(0) == 0x7F;
    case 2:
        return b(0) == 0xC2 && b(1) <= 0x9F;
    case 3:
        return b(0) == 0xE2 && b(1) == 0x80 && (b(2) == 0xA8 || b(2) == 0xA9);
    default:
        return false;
    }
}

// Printable ASCII only: shown as it is, without a look at each character.
bool IsPlainAscii(std::string_view s) {
    for (unsigned char c : s) {
        if (c >= 0x7F || c < 0x20)
            return false;
    }
    return true;
}

template <typename AsciiMap, typename TextMap>
std::string MapCase(const std::string& name, AsciiMap ascii, TextMap text) {
    std::string out;
    out.reserve(name.size());
    std::size_t i = 0;
    while (i < name.size()) {
        const int len = Utf8SequenceLength(name, i);
        if (len == 1) {
            out.push_back(ascii(name[i]));
            ++i;
        } else if (len == 0) {
            out.push_back(name[i]); // not UTF-8: kept exactly
            ++i;
        } else {
            // A run of valid multi-byte characters goes to the locale mapping as one.
            std::size_t end = i;
            for (int l; end < name.size() && (l = Utf8SequenceLength(name, end)) > 1; end += l) {
            }
            const QString mapped = text(QString::fromUtf8(name.data() + i, qsizetype(end - i)));
            out += mapped.toUtf8().toStdString();
            i = end;
        }
    }
    return out;
}

} // namespace

int Utf8SequenceLength(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80)
        return 1;
    int len;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF)
        len = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        if (c == 0xE0)
            lo = 0xA0;
        if (c == 0xED)
            hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        if (c == 0xF0)
            lo = 0x90;
        if (c == 0xF4)
            hi = 0x8F;
    } else
        return 0;
    if (i + len > s.size())
        return 0;
    if (b(i + 1) < lo || b(i + 1) > hi)
        return 0;
    for (int k = 2; k < len; ++k) {
        if (b(i + k) < 0x80 || b(i + k) > 0xBF)
            return 0;
    }
    return len;
}

TRenameSyscalls& RenameSyscalls() {
    return currentCalls;
}
const TRenameSyscalls& SystemRenameSyscalls() {
    return systemCalls;
}

bool FileExistsAt(int dirFd, const std::string& name) {
    struct stat st {};
    if (name.empty() || ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    return !S_ISDIR(st.st_mode);
}

bool FileExists(const std::string& name) {
    return FileExistsAt(AT_FDCWD, name);
}

static bool RenameFileAtWith(int oldDirFd, const std::string& oldName, int newDirFd,
                             const std::string& newName, const TFolderCapabilities* caps,
                             std::string* leftAs) {
    if (leftAs)
        leftAs->clear();
    if (oldName.empty() || newName.empty())
        return false;
    // The system reads a name up to its first NUL: a name holding one would
    // be renamed to its truncated front.
    if (oldName.find('\0') != std::string::npos || newName.find('\0') != std::string::npos) {
        errno = EINVAL;
        return false;
    }
    if (RenameNoReplace(oldDirFd, oldName.c_str(), newDirFd, newName.c_str(), caps, leftAs))
        return true;
    if (errno != EEXIST)
        return false;
    const TSplitName from = SplitName(oldName);
    const TSplitName to = SplitName(newName);
    if (!EqualIgnoringAsciiCase(from.base, to.base) ||
        !SameDirectory(oldDirFd, from.parent, newDirFd, to.parent)) {
        errno = EEXIST;
        return false;
    }
    if (from.base == to.base)
        return FileExistsAt(oldDirFd, oldName); // the very same name: nothing to do
    // Another file under the new name is plainly taken: going through a
    // temporary name would only risk leaving the file there. Where letter
    // case counts, the name that exists is another file, whatever inode
    // numbers say (FUSE gives each name its own).
    const TFolderCapabilities here = caps ? *caps : FolderCapabilitiesAt(oldDirFd, from.parent);
    if (!SameFile(oldDirFd, oldName.c_str(), newDirFd, newName.c_str()) &&
        FileExistsAt(newDirFd, newName) && here.CaseSensitive) {
        errno = EEXIST;
        return false;
    }
    return RenameThroughTemporary(oldDirFd, oldName, newDirFd, newName, caps, leftAs);
}

bool RenameFileAt(int oldDirFd, const std::string& oldName, int newDirFd,
                  const std::string& newName, std::string* leftAs) {
    return RenameFileAtWith(oldDirFd, oldName, newDirFd, newName, nullptr, leftAs);
}

bool RenameFileAt(int oldDirFd, const std::string& oldName, int newDirFd,
                  const std::string& newName, const TFolderCapabilities& caps,
                  std::string* leftAs) {
    return RenameFileAtWith(oldDirFd, oldName, newDirFd, newName, &caps, leftAs);
}

bool RenameFile(const std::string& oldName, const std::string& newName, std::string* leftAs) {
    return RenameFileAt(AT_FDCWD, oldName, AT_FDCWD, newName, leftAs);
}

bool SyncFolder(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

std::string AnsiLowerCaseFileName(const std::string& name) {
    const QLocale locale = QLocale::system();
    return MapCase(
        name, [](char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; },
        [&](const QString& s) { return locale.toLower(s); });
}

std::string AnsiUpperCaseFileName(const std::string& name) {
    const QLocale locale = QLocale::system();
    return MapCase(
        name, [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; },
        [&](const QString& s) { return locale.toUpper(s); });
}

bool IsValidUtf8(std::string_view name) {
    for (std::size_t i = 0; i < name.size();) {
        const int len = Utf8SequenceLength(name, i);
        if (len == 0)
            return false;
        i += std::size_t(len);
    }
    return true;
}

QString DisplayFileName(std::string_view name) {
    if (IsPlainAscii(name))
        return QString::fromLatin1(name.data(), qsizetype(name.size()));
    QString out;
    out.reserve(qsizetype(name.size()));
    std::size_t i = 0;
    while (i < name.size()) {
        const int len = Utf8SequenceLength(name, i);
        if (len == 0 || IsControlAt(name, i, len)) {
            // Byte by byte, as a byte that is no text at all.
            const int bytes = std::max(len, 1);
            for (int k = 0; k < bytes; ++k, ++i)
                out += QStringLiteral("\\x%1").arg(static_cast<unsigned char>(name[i]), 2, 16,
                                                   QLatin1Char('0'));
        } else {
            out += QString::fromUtf8(name.data() + i, len);
            i += std::size_t(len);
        }
    }
    return out;
}

} // namespace tamvolo
