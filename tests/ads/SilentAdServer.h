// SilentAdServer.h — a loopback ad server that accepts every connection, reads its request and
// never answers: the slowest advert server there is. It keeps the connections open until it is
// stopped, so a client waits out its own time-out or gives up on its own.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "LoopbackListen.h"

class SilentAdServer {
public:
    SilentAdServer() {
        const LoopbackListener l = ListenOnLoopback(16, "silent ad server");
        _listen = l.fd;
        _port = l.port;
        _thread = std::thread([this] { Serve(); });
    }
    ~SilentAdServer() {
        _stop = true;
        if (_thread.joinable()) _thread.join();
        for (const Connection& c : _connections) ::close(c.fd);
        ::close(_listen);
    }
    SilentAdServer(const SilentAdServer&) = delete;
    SilentAdServer& operator=(const SilentAdServer&) = delete;

    std::string Address() const { return "http://127.0.0.1:" + std::to_string(_port) + "/ads"; }
    // Requests whose head names `format` ("format=rewarded"), received so far.
    int Requests(std::string_view format) const {
        std::lock_guard lock(_mutex);
        int n = 0;
        for (const std::string& r : _requests)
            if (r.find("format=" + std::string(format)) != std::string::npos) ++n;
        return n;
    }
    // Waits (real time, at most `limit`) until at least `count` requests for `format` came.
    bool AwaitRequests(std::string_view format, int count, std::chrono::milliseconds limit) const {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (Requests(format) < count) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

private:
    struct Connection {
        int fd;
        std::string head;
        bool recorded = false;
    };
    void Serve() {
        while (!_stop) {
            std::vector<pollfd> fds{{_listen, POLLIN, 0}};
            for (const Connection& c : _connections) fds.push_back({c.fd, POLLIN, 0});
            if (::poll(fds.data(), fds.size(), 10) <= 0) continue;
            std::vector<Connection> open;
            for (size_t i = 1; i < fds.size(); ++i) {
                Connection& c = _connections[i - 1];
                if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                    char buf[1024];
                    ssize_t n = ::recv(c.fd, buf, sizeof buf, MSG_DONTWAIT);
                    if (n <= 0) {  // the client gave up: its side is closed
                        ::close(c.fd);
                        continue;
                    }
                    c.head.append(buf, size_t(n));
                    if (!c.recorded && c.head.find("\r\n\r\n") != std::string::npos) {
                        c.recorded = true;
                        std::lock_guard lock(_mutex);
                        _requests.push_back(c.head);
                    }
                }
                open.push_back(std::move(c));
            }
            _connections = std::move(open);
            if (fds[0].revents & POLLIN) {
                int c = ::accept(_listen, nullptr, nullptr);
                if (c >= 0) _connections.push_back({c, {}});
            }
        }
    }

    int _listen = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::thread _thread;
    std::vector<Connection> _connections;  // server thread only (then the destructor)
    mutable std::mutex _mutex;
    std::vector<std::string> _requests;
};
