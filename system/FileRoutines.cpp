#include "FileRoutines.h"

#include <QLocale>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tamvolo {
namespace {

int SysRenameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath,
                 unsigned flags) {
    return ::renameat2(olddirfd, oldpath, newdirfd, newpath, flags);
}

const TRenameSyscalls systemCalls{SysRenameat2, ::linkat, ::unlinkat};
TRenameSyscalls currentCalls = systemCalls;

// Renames without ever replacing newName. Where the file system does not know
// RENAME_NOREPLACE (NFS, some FUSE), a hard link gives the same guarantee:
// link() fails on an existing name. Where links are refused too, the rename
// fails: a plain rename() could overwrite.
bool RenameNoReplace(int oldFd, const char* oldName, int newFd, const char* newName) {
    const TRenameSyscalls& sys = RenameSyscalls();
    if (sys.renameat2(oldFd, oldName, newFd, newName, RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL)
        return false;
    if (sys.linkat(oldFd, oldName, newFd, newName, 0) != 0)
        return false;
    if (sys.unlinkat(oldFd, oldName, 0) == 0)
        return true;
    // Could not drop the old name: take the new link away again so the file
    // is left as it was, under its old name only.
    const int saved = errno;
    sys.unlinkat(newFd, newName, 0);
    errno = saved;
    return false;
}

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

std::string TemporarySibling(const TSplitName& old) {
    static std::atomic<unsigned> counter{0};
    char tag[64];
    std::snprintf(tag, sizeof tag, ".tamvolo-%ld-%u.tmp", static_cast<long>(::getpid()),
                  counter.fetch_add(1));
    return old.parent == "." ? std::string(tag) : old.parent + "/" + tag;
}

// A case-only rename on a file system that ignores case: the no-replace rename
// sees the file itself as the taken target. Go through a temporary name, and
// put the file back under its old name when the second step fails.
bool RenameThroughTemporary(int oldFd, const std::string& oldName, int newFd,
                            const std::string& newName, const TSplitName& old) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string temp = TemporarySibling(old);
        if (!RenameNoReplace(oldFd, oldName.c_str(), oldFd, temp.c_str())) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        if (RenameNoReplace(oldFd, temp.c_str(), newFd, newName.c_str()))
            return true;
        const int saved = errno;
        RenameNoReplace(oldFd, temp.c_str(), oldFd, oldName.c_str());
        errno = saved;
        return false;
    }
    return false;
}

bool IsAscii(std::string_view s) {
    for (unsigned char c : s) {
        if (c >= 0x80)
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

bool RenameFileAt(int oldDirFd, const std::string& oldName, int newDirFd,
                  const std::string& newName) {
    // A NUL byte would cut the name short at the system call and rename the
    // file to a name the user never asked for.
    if (oldName.empty() || newName.empty() || oldName.find('\0') != std::string::npos ||
        newName.find('\0') != std::string::npos) {
        errno = EINVAL;
        return false;
    }
    if (RenameNoReplace(oldDirFd, oldName.c_str(), newDirFd, newName.c_str()))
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
    return RenameThroughTemporary(oldDirFd, oldName, newDirFd, newName, from);
}

bool RenameFile(const std::string& oldName, const std::string& newName) {
    return RenameFileAt(AT_FDCWD, oldName, AT_FDCWD, newName);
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

QString DisplayFileName(std::string_view name) {
    if (IsAscii(name))
        return QString::fromLatin1(name.data(), qsizetype(name.size()));
    QString out;
    out.reserve(qsizetype(name.size()));
    std::size_t i = 0;
    while (i < name.size()) {
        const int len = Utf8SequenceLength(name, i);
        if (len == 0) {
            out += QStringLiteral("\\x%1").arg(static_cast<unsigned char>(name[i]), 2, 16,
                                               QLatin1Char('0'));
            ++i;
        } else {
            out += QString::fromUtf8(name.data() + i, len);
            i += len;
        }
    }
    return out;
}

} // namespace tamvolo
