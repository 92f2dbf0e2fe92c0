/*
 * Holds a per-user socket name so that a later start can find the running copy. The constructor
 * either binds and listens or, if the name is taken, connects to its holder and sends a raise
 * request. The holder picks requests up when TakeRaiseRequest is polled, and the destructor closes
 * the listener.
 */
#include "platform/system/SingleInstance.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {
constexpr char kRaise[] = "raise";

// An abstract socket address (leading zero byte): no file is left behind when the process ends.
socklen_t MakeAddress(std::string_view name, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    std::string full = "korvalune-instance-" + std::to_string(::getuid()) + "-" + std::string(name);
    // One byte is kept back for the leading zero, and a longer name is cut to fit.
    size_t n = std::min(full.size(), sizeof(addr.sun_path) - 1);
    std::memcpy(addr.sun_path + 1, full.data(), n);
    // The length counts only the bytes used, since an abstract name is compared by its exact
    // length; both sides must build it here.
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
}

bool AskOtherToRaise(const sockaddr_un& addr, socklen_t len) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // MSG_NOSIGNAL turns a vanished peer into a failed send instead of a SIGPIPE that would end
    // the process.
    bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), len) == 0 &&
              ::send(fd, kRaise, sizeof kRaise - 1, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof kRaise - 1);
    ::close(fd);
    return ok;
}
} // namespace

TSingleInstance::TSingleInstance(std::string_view name) {
    sockaddr_un addr;
    socklen_t len = MakeAddress(name, addr);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), len) == 0 && ::listen(fd, 4) == 0) {
        Listener = fd;
        Outcome = TResult::First;
        return;
    }
    // Saved first because close may overwrite errno.
    int err = errno;
    ::close(fd);
    if (err != EADDRINUSE) return;
    Outcome = AskOtherToRaise(addr, len) ? TResult::OtherRaised : TResult::OtherNoWindow;
}

TSingleInstance::~TSingleInstance() {
    if (Listener >= 0) ::close(Listener);
}

bool TSingleInstance::TakeRaiseRequest() {
    if (Listener < 0) return false;
    bool raise = false;
    // Drains all waiting connections, so several requests become one true result. The listener is
    // non-blocking, and accept4 fails once the queue is empty, which ends the loop.
    for (;;) {
        int client = ::accept4(Listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) break;
        // The asking process writes its request before it closes; wait a moment for it.
        pollfd p{client, POLLIN, 0};
        char buffer[16] = {};
        if (::poll(&p, 1, 100) > 0 && ::recv(client, buffer, sizeof buffer - 1, 0) > 0 &&
            std::strncmp(buffer, kRaise, sizeof kRaise - 1) == 0)
            raise = true;
        ::close(client);
    }
    return raise;
}

} // namespace platform
