// LoopbackListen.h — the listening socket of the advert tests' loopback HTTP servers.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <stdexcept>
#include <string>

// A socket listening on 127.0.0.1 at an ephemeral port.
struct LoopbackListener {
    int fd = -1;
    int port = 0;
};

// Opens the listener with room for `backlog` waiting connections; throws naming `who` when the
// socket cannot listen.
inline LoopbackListener ListenOnLoopback(int backlog, const std::string& who) {
    LoopbackListener l;
    l.fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;  // ephemeral
    int one = 1;
    ::setsockopt(l.fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(l.fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(l.fd, backlog) != 0)
        throw std::runtime_error(who + ": cannot listen");
    socklen_t len = sizeof addr;
    ::getsockname(l.fd, reinterpret_cast<sockaddr*>(&addr), &len);
    l.port = ntohs(addr.sin_port);
    return l;
}
