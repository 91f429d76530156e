#pragma once

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace tamvolo {

// A file descriptor closed when its owner goes, so that no early return or
// exception can leak it. -1 holds nothing. The errno of the call that made
// it is kept, as the close of another descriptor may change errno before a
// caller asks why the open failed.
class TOwnedFd {
public:
    TOwnedFd() = default;
    explicit TOwnedFd(int fd) : Fd(fd), Error(fd < 0 ? errno : 0) {}
    ~TOwnedFd() { Reset(); }
    TOwnedFd(TOwnedFd&& other) noexcept : Fd(std::exchange(other.Fd, -1)), Error(other.Error) {}
    TOwnedFd& operator=(TOwnedFd&& other) noexcept {
        if (this != &other) {
            Reset(std::exchange(other.Fd, -1));
            Error = other.Error;
        }
        return *this;
    }
    TOwnedFd(const TOwnedFd&) = delete;
    TOwnedFd& operator=(const TOwnedFd&) = delete;

    int Get() const { return Fd; }
    bool IsOpen() const { return Fd >= 0; }
    // The errno of the failed call that gave -1; 0 when it succeeded.
    int OpenError() const { return Error; }
    // Gives the descriptor up to a new owner (fdopendir, for one).
    int Release() { return std::exchange(Fd, -1); }
    // Closes what is held, keeping errno as it was, and holds fd instead.
    void Reset(int fd = -1) {
        if (Fd >= 0) {
            const int saved = errno;
            ::close(Fd);
            errno = saved;
        }
        Fd = fd;
    }

private:
    int Fd = -1;
    int Error = 0;
};

} // namespace tamvolo
