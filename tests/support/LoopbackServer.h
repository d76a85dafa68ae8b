// A small HTTP/1.0 peer on 127.0.0.1 for the tests that send real requests:
// /status/N answers N, /hang reads the request and never answers, /slow
// answers 200 after 0.3 s, anything else answers 200 with body(). It keeps every request line it saw.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bbtest {

// Accepts one connection at a time on its own thread, notes the request line, and picks the answer
// from the path. The constructor binds and listens before it starts that thread, so port() and
// url() are ready once it returns, and early clients wait in the backlog. Request lines are shared
// with the test under a mutex, the stop flag and the answer count are atomic, and hanging_ is the
// server thread's alone until the destructor has joined it.
class LoopbackServer {
public:
    LoopbackServer() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free one; getsockname below reads back which it was.
        a.sin_port = 0;
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd_, 16);
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~LoopbackServer() {
        // Set before the shutdown that wakes the blocked accept, so the loop finds it. The
        // descriptors are closed only after the join, when the thread can no longer use them.
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        thread_.join();
        ::close(fd_);
        // Requests to /hang keep their connection open until here, so their clients wait until
        // they give up or the server goes.
        for (int c : hanging_) ::close(c);
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    std::vector<std::string> requestLines() {
        std::lock_guard<std::mutex> l(m_);
        return lines_;
    }
    // Requests answered so far (the answer has been sent).
    int answered() const { return answered_; }
    // Waits up to `seconds` of real time for a first request line; "" if none came.
    std::string firstRequestLine(double seconds = 5) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            {
                std::lock_guard<std::mutex> l(m_);
                if (!lines_.empty()) return lines_.front();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return "";
    }

    static const std::string& body() {
        // The length is given because the text holds a NUL: 5 + 1 + 5 + 1 = 12 bytes. Without it
        // the string would end after "hello".
        static const std::string b("hello\0world\xff", 12);
        return b;
    }

private:
    void run() {
        while (!stop_) {
            int c = accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            std::string req;
            char buf[4096];
            // The head may arrive in pieces, so reading goes on to the blank line, or until the
            // client closes or fails.
            while (req.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                req.append(buf, static_cast<size_t>(n));
            }
            std::string line = req.substr(0, req.find("\r\n"));
            {
                std::lock_guard<std::mutex> l(m_);
                // Noted before any answer, so a request to /hang shows up here although answered()
                // never counts it.
                lines_.push_back(line);
            }
            const size_t sp = line.find(' ');
            // The path lies between the first and the last space: in "GET /status/404 HTTP/1.0"
            // these are at 3 and 15, which gives 11 characters from position 4.
            const std::string path = sp == std::string::npos ? "" : line.substr(sp + 1, line.rfind(' ') - sp - 1);
            if (path == "/hang") {
                hanging_.push_back(c);
                continue;
            }
            // The only serving thread sleeps here, so other connections wait as well.
            if (path == "/slow") std::this_thread::sleep_for(std::chrono::milliseconds(300));
            std::string reply;
            if (path.rfind("/status/", 0) == 0) {
                reply = "HTTP/1.0 " + path.substr(8) + " Whatever\r\nContent-Length: 4\r\n\r\noops";
            } else {
                reply = "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body().size()) + "\r\n\r\n" + body();
            }
            // Without MSG_NOSIGNAL, a client that has already gone could end the test process with
            // SIGPIPE.
            send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::close(c);
            // Raised after the send and the close, so a client may hold its answer a moment before
            // the count shows it.
            ++answered_;
        }
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> answered_{0};
    std::thread thread_;
    std::mutex m_;
    std::vector<std::string> lines_;
    std::vector<int> hanging_;
};

// A loopback port on which nothing listens.
inline int closedLoopbackPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    // The port was left at zero for the system to choose, and its number can only be read while
    // the socket is open.
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

}  // namespace bbtest
