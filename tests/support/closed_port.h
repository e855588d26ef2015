#pragma once

// A loopback port that is certain to be closed: bound by this process and released at once, so nothing
// listens on it (port 9 or any other fixed number may have a listener on some machine).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace welmora::test {

inline int closedLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    if (fd >= 0)
        ::close(fd);
    return bound ? ntohs(address.sin_port) : -1;
}

// "http://127.0.0.1:<closed port>": a backend address where every request is refused.
inline std::string closedBackendUrl()
{
    return "http://127.0.0.1:" + std::to_string(closedLoopbackPort());
}

} // namespace welmora::test
