/*
 * Turns errno values from chdir and getcwd into the messages a user is shown, and wraps both calls
 * so that a failure throws Exception. ChangeDirectory checks the target, enters it through the
 * replaceable ChdirCall pointer, then asks CurrentDirectory for the resulting path.
 */
#include "ChangeDirectory.h"

#include "Exception.h"

#include <QCoreApplication>
#include <cerrno>
#include <climits>
#include <unistd.h>
#include <vector>

namespace tamvolo {

TChdirCall& ChdirCall() {
    // Starts as ::chdir; the returned reference lets a caller swap the pointer, and each
    // ChangeDirectory call reads it again.
    static TChdirCall call = ::chdir;
    return call;
}

QString ChangeDirectoryErrorText(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return QCoreApplication::translate("tamvolo::ChangeDirectory", "File not found");
    case ENAMETOOLONG:
    case EINVAL:
        return QCoreApplication::translate("tamvolo::ChangeDirectory", "Invalid filename");
    case EMFILE:
    case ENFILE:
        return QCoreApplication::translate("tamvolo::ChangeDirectory", "Too many open files");
    case EACCES:
    case EPERM:
        return QCoreApplication::translate("tamvolo::ChangeDirectory", "File access denied");
    default:
        return QCoreApplication::translate("tamvolo::ChangeDirectory", "I/O error %1").arg(error);
    }
}

std::string CurrentDirectory() {
    // Starts at PATH_MAX and doubles on each ERANGE, 4096 then 8192 for example, until the path
    // fits; any other errno throws.
    std::vector<char> buf(PATH_MAX);
    for (;;) {
        if (::getcwd(buf.data(), buf.size()))
            return std::string(buf.data());
        if (errno != ERANGE)
            throw Exception(ChangeDirectoryErrorText(errno));
        buf.resize(buf.size() * 2);
    }
}

std::string ChangeDirectory(const std::string& target) {
    // An empty target counts as not found and one holding a NUL as invalid, since c_str would end
    // the path at that NUL.
    if (target.empty() || target.find('\0') != std::string::npos)
        throw Exception(ChangeDirectoryErrorText(target.empty() ? ENOENT : EINVAL));
    if (ChdirCall()(target.c_str()) != 0)
        throw Exception(ChangeDirectoryErrorText(errno));
    // Gives getcwd's path, not target, so a relative target comes back as the path the system
    // resolved.
    return CurrentDirectory();
}

} // namespace tamvolo
