// A one-connection-at-a-time HTTP server on the loopback address, standing
// in for the tax authority's service: it keeps the request bodies it gets
// and answers each with the body set, or holds the request unanswered
// until the client gives up.  It stops when destroyed.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vd::test {

class LoopbackServer {
 public:
  LoopbackServer() {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(listen_, 8) == 0 &&
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) == 0)
      port_ = ntohs(a.sin_port);
    if (::pipe(stop_) != 0) stop_[0] = stop_[1] = -1;
    thread_ = std::thread([this] { serve(); });
  }
  ~LoopbackServer() {
    if (stop_[1] >= 0) (void)!::write(stop_[1], "x", 1);
    thread_.join();
    ::close(listen_);
    ::close(stop_[0]);
    ::close(stop_[1]);
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  std::string address() const { return "http://127.0.0.1:" + std::to_string(port_) + "/tva"; }
  int port() const { return port_; }

  void answer(std::string body, int status = 200) {
    std::lock_guard<std::mutex> l(m_);
    body_ = std::move(body);
    status_ = status;
    hold_ = false;
  }
  // Requests get no answer until the client closes the connection.
  void hold() {
    std::lock_guard<std::mutex> l(m_);
    hold_ = true;
  }
  std::vector<std::string> requests() {
    std::lock_guard<std::mutex> l(m_);
    return requests_;
  }
  std::vector<std::string> heads() {
    std::lock_guard<std::mutex> l(m_);
    return heads_;
  }

 private:
  // Waits until fd is readable; false when the server is told to stop.
  bool wait_readable(int fd) {
    pollfd p[2] = {{fd, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    return ::poll(p, 2, -1) > 0 && !(p[1].revents & POLLIN);
  }

  void serve() {
    while (wait_readable(listen_)) {
      int c = ::accept(listen_, nullptr, nullptr);
      if (c < 0) continue;
      handle(c);
      ::close(c);
    }
  }

  void handle(int c) {
    std::string in;
    char buf[4096];
    size_t body_at = std::string::npos;
    size_t length = 0;
    while (body_at == std::string::npos || in.size() < body_at + length) {
      if (!wait_readable(c)) return;
      ssize_t n = ::read(c, buf, sizeof buf);
      if (n <= 0) return;
      in.append(buf, size_t(n));
      if (body_at == std::string::npos && (body_at = in.find("\r\n\r\n")) != std::string::npos) {
        body_at += 4;
        const size_t at = lower(in.substr(0, body_at)).find("content-length:");
        length = at == std::string::npos ? 0 : std::stoul(in.substr(at + 15));
      }
    }
    std::string body, reply;
    {
      std::lock_guard<std::mutex> l(m_);
      heads_.push_back(in.substr(0, body_at));
      requests_.push_back(in.substr(body_at, length));
      if (hold_) reply.clear();
      else reply = "HTTP/1.1 " + std::to_string(status_) + " X\r\nContent-Type: application/json\r\nContent-Length: " +
                   std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_;
    }
    if (reply.empty()) {  // held: until the client leaves
      while (wait_readable(c) && ::read(c, buf, sizeof buf) > 0) {
      }
      return;
    }
    (void)!::write(c, reply.data(), reply.size());
  }

  static std::string lower(std::string s) {
    for (char& ch : s) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return s;
  }

  int listen_ = -1;
  int port_ = 0;
  int stop_[2] = {-1, -1};
  std::thread thread_;
  std::mutex m_;
  std::string body_ = "{}";
  int status_ = 200;
  bool hold_ = false;
  std::vector<std::string> requests_, heads_;
};

}  // namespace vd::test
