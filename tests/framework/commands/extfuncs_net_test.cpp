// The HTTP and FTP clients against a one-shot server on the loopback
// interface started by the test (no outside network), and the refusals
// that need no server at all.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "tests/framework/test_support.h"

namespace vd::test {
namespace {

// Accepts one connection on 127.0.0.1, keeps the request it read and
// answers with a fixed reply.
class OneShotServer {
 public:
  explicit OneShotServer(std::string reply) : reply_(std::move(reply)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 1);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~OneShotServer() {
    ::shutdown(fd_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    ::close(fd_);
  }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  // What the client sent, once the call has returned.
  const std::string& request() {
    if (thread_.joinable()) thread_.join();
    return request_;
  }

 private:
  void serve() {
    int c = ::accept(fd_, nullptr, nullptr);
    if (c < 0) return;
    char buf[4096];
    for (ssize_t n; !complete() && (n = ::read(c, buf, sizeof buf)) > 0;) request_.append(buf, size_t(n));
    if (::write(c, reply_.data(), reply_.size()) < 0) request_ += "(write failed)";
    ::close(c);
  }
  // Headers read, and the body too when the request announced one.
  bool complete() const {
    size_t end = request_.find("\r\n\r\n");
    if (end == std::string::npos) return false;
    size_t at = request_.find("Content-Length: ");
    size_t want = at == std::string::npos ? 0 : std::stoul(request_.substr(at + 16));
    return request_.size() >= end + 4 + want;
  }
  std::string reply_;
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::string request_;
};

const char* kReply = "HTTP/1.1 201 Created\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello";

TEST(ExtNet, HttpGetGivesBodyAndStatus) {
  OneShotServer server(kReply);
  ScriptEnv env;
  xb::Ref status;
  xb::Value body = env.call("HB_HTTPGET", {S(server.url("/a?b=1")), N(5), ScriptEnv::ref(status)});
  EXPECT_EQ(show(body), "\"hello\"");
  EXPECT_EQ(show(*status), "201");
  EXPECT_EQ(server.request().substr(0, 19), "GET /a?b=1 HTTP/1.1");
}

TEST(ExtNet, HttpPostSendsTheBodyAndType) {
  OneShotServer server(kReply);
  ScriptEnv env;
  xb::Ref status;
  xb::Value body =
      env.call("HB_HTTPPOST", {S(server.url("/p")), S("{\"x\":1}"), S("application/json"), N(5), ScriptEnv::ref(status)});
  EXPECT_EQ(show(body), "\"hello\"");
  EXPECT_EQ(show(*status), "201");
  const std::string& req = server.request();
  EXPECT_EQ(req.substr(0, 17), "POST /p HTTP/1.1\r");
  EXPECT_NE(req.find("Content-Type: application/json\r\n"), std::string::npos);
  EXPECT_EQ(req.substr(req.size() - 7), "{\"x\":1}");
}

TEST(ExtNet, FailuresAndRefusals) {
  ScriptEnv env;
  xb::Ref status;
  int closed_port = 0;
  {
    OneShotServer gone("");
    closed_port = std::stoi(gone.url("").substr(17));
  }
  std::string dead = "http://127.0.0.1:" + std::to_string(closed_port) + "/";
  EXPECT_EQ(show(env.call("HB_HTTPGET", {S(dead), N(2), ScriptEnv::ref(status, N(7))})), "\"\"");
  EXPECT_EQ(show(*status), "0");
  // Other protocols than the call's own are refused before any connection.
  EXPECT_EQ(show(env.call("HB_HTTPGET", {S("file:///etc/passwd"), N(2)})), "\"\"");
  EXPECT_EQ(show(env.call("HB_FTPGET", {S("http://127.0.0.1:1/"), S("/tmp/x2_never"), N(2)})), ".F.");
  EXPECT_EQ(show(env.call("HB_FTPPUT", {S("/nonexistent/file"), S("ftp://127.0.0.1:1/x"), N(2)})), ".F.");
  // A URL or content type with a line break could add header lines.
  EXPECT_THROW(env.call("HB_HTTPGET", {S("http://127.0.0.1/\r\nX-Evil: 1")}), xb::ScriptError);
  EXPECT_THROW(env.call("HB_HTTPPOST", {S("http://127.0.0.1/"), S(""), S("text/plain\r\nX-Evil: 1")}),
               xb::ScriptError);
  EXPECT_THROW(env.call("HB_HTTPGET", {S("")}), xb::ScriptError);
}

}  // namespace
}  // namespace vd::test
