#pragma once

#include <QString>
#include <string>

namespace tamvolo {

// The message shown for a directory that cannot be entered, from errno.
QString ChangeDirectoryErrorText(int error);

// The process's current directory, as getcwd reports it. Throws Exception.
std::string CurrentDirectory();

// Makes target the process's current directory and gives the directory as
// the system reports it afterwards. A relative target is taken against the
// current directory. Throws Exception, leaving the current directory alone,
// when the target cannot be entered.
std::string ChangeDirectory(const std::string& target);

// The chdir the panes go through; tests replace it to fail on purpose.
using TChdirCall = int (*)(const char* path);
TChdirCall& ChdirCall();

} // namespace tamvolo
