#include "CliSignals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace tamvolo::cli {
namespace {

volatile std::sig_atomic_t CaughtSignal = 0;
struct sigaction Previous[2];
constexpr int Stoppers[2] = {SIGINT, SIGTERM};

void KeepSignal(int signal) {
    CaughtSignal = signal;
}

} // namespace

TStopSignals::TStopSignals() {
    CaughtSignal = 0;
    struct sigaction action {};
    action.sa_handler = KeepSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART: a write of records interrupted halfway would otherwise be
    // lost as an error. SA_RESETHAND: the second signal ends the process.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (int i = 0; i < 2; ++i)
        ::sigaction(Stoppers[i], &action, &Previous[i]);
}

TStopSignals::~TStopSignals() {
    for (int i = 0; i < 2; ++i)
        ::sigaction(Stoppers[i], &Previous[i], nullptr);
}

int TStopSignals::Caught() const {
    return CaughtSignal;
}

int ExitStatusFor(int signal) {
    return 128 + signal;
}

void IgnoreBrokenPipe() {
    std::signal(SIGPIPE, SIG_IGN);
}

void OccupyClosedStandardStreams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF)
            continue;
        // open() takes the lowest free number, which is this one.
        const int opened = ::open("/dev/null", O_RDONLY);
        if (opened >= 0 && opened != fd)
            ::close(opened);
    }
}

} // namespace tamvolo::cli
