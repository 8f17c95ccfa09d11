// E-mail against a loopback stand-in SMTP server: a message accepted with
// its recipients, copies, blind copies and attachment; refusals at each
// step; header text that would add lines; the credentials never in an
// error text.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "framework/commands/xtools_outside.h"

namespace vd {
namespace {

// Decodes base64 leniently: characters outside the alphabet, such as = padding and line ends, are
// skipped. Each character adds 6 bits, and a byte goes out whenever 8 are held, so after two
// characters 12 bits give one byte and 4 remain. Bits left under 8 at the end are dropped.
std::string unbase64(const std::string& in) {
  static const std::string k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  unsigned v = 0;
  int bits = 0;
  for (char c : in) {
    size_t p = k.find(c);
    if (p == std::string::npos) continue;
    // Only the low bits are read back out, so v wrapping past its width on long input does not
    // change any byte.
    v = (v << 6) | unsigned(p);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += char((v >> bits) & 0xFF);
    }
  }
  return out;
}

// One SMTP conversation at a time, as a small server speaks it, with a
// refusal where the test asks for one.
class StandInSmtp {
 public:
  // Picks the step answered with failure: 535 on AUTH, 550 on RCPT, or 554 after DATA. None
  // accepts every step.
  enum class Refuse { None, Auth, Rcpt, Data };
  // Binding loopback port 0 lets the system choose a free port, which getsockname reads back for
  // server(). The thread then serves a single connection.
  explicit StandInSmtp(Refuse refuse, bool offer_tls = false) : refuse_(refuse), offer_tls_(offer_tls) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    listen(fd_, 4);
    thread_ = std::thread([this] { serve(); });
  }
  // join waits for serve, whose one accept blocks until some client connects. Tests whose message
  // never reaches the server therefore connect once themselves first.
  ~StandInSmtp() {
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
  }
  std::string server() const { return "127.0.0.1:" + std::to_string(port_); }
  // Both getters copy under m_ because the serving thread may still be writing.
  std::vector<std::string> commands() {
    std::lock_guard<std::mutex> l(m_);
    return commands_;
  }
  std::string data() {
    std::lock_guard<std::mutex> l(m_);
    return data_;
  }

 private:
  void serve() {
    int c = accept(fd_, nullptr, nullptr);
    if (c < 0) return;
    conversation(c);
    close(c);
  }
  // Reads one byte at a time up to LF and drops each CR. It returns false when the peer closes
  // first.
  bool line(int c, std::string* out) {
    out->clear();
    char ch;
    while (read(c, &ch, 1) == 1) {
      if (ch == '\n') return true;
      if (ch != '\r') *out += ch;
    }
    return false;
  }
  void say(int c, const std::string& s) { (void)!write(c, s.data(), s.size()); }
  // Each command line is recorded, and the reply is chosen by its first four letters. EHLO lists
  // AUTH PLAIN, and STARTTLS only when offered. A STARTTLS request gets 454, so the session stays
  // unencrypted, and unknown verbs get 250.
  void conversation(int c) {
    say(c, "220 stand-in ESMTP\r\n");
    std::string l;
    while (line(c, &l)) {
      {
        std::lock_guard<std::mutex> g(m_);
        commands_.push_back(l);
      }
      std::string verb = l.substr(0, 4);
      if (verb == "EHLO") say(c, offer_tls_ ? "250-stand-in\r\n250-STARTTLS\r\n250 AUTH PLAIN\r\n"
                                            : "250-stand-in\r\n250 AUTH PLAIN\r\n");
      else if (l == "STARTTLS") say(c, "454 TLS not available due to temporary reason\r\n");
      else if (verb == "AUTH") {
        // Bare AUTH PLAIN gets an empty 334, and the credentials line that follows is recorded
        // too. AUTH with an inline response is answered at once.
        if (l == "AUTH PLAIN") {
          say(c, "334 \r\n");
          line(c, &l);
          std::lock_guard<std::mutex> g(m_);
          commands_.push_back(l);
        }
        say(c, refuse_ == Refuse::Auth ? "535 authentication failed\r\n" : "235 ok\r\n");
      } else if (verb == "MAIL") say(c, "250 ok\r\n");
      else if (verb == "RCPT") say(c, refuse_ == Refuse::Rcpt ? "550 no such user\r\n" : "250 ok\r\n");
      else if (verb == "DATA") {
        say(c, "354 go on\r\n");
        // Lines up to the lone dot are joined with LF and kept as the message text the tests
        // inspect.
        std::string body;
        while (line(c, &l) && l != ".") body += l + "\n";
        {
          std::lock_guard<std::mutex> g(m_);
          data_ = body;
        }
        say(c, refuse_ == Refuse::Data ? "554 rejected as spam\r\n" : "250 queued\r\n");
      } else if (verb == "QUIT") {
        say(c, "221 bye\r\n");
        return;
      } else say(c, "250 ok\r\n");
    }
  }

  Refuse refuse_;
  bool offer_tls_ = false;
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::mutex m_;
  std::vector<std::string> commands_;
  std::string data_;
};

// A complete message for server: login and password, a sender, two recipients in one field, a
// copy, a blind copy, an empty field, a subject and a two-line body. Tests change single members
// of it.
MailMessage message(const std::string& server) {
  return {"contabil", "Parola$ecreta", server, "Firma <firma@example.ro>", "a@example.ro; b@example.ro",
          "c@example.ro", "ascuns@example.ro", "", "Factura nr. 12", "Buna ziua,\nAtasat factura.\n"};
}

// Every address, blind copy included, must appear as RCPT, while the blind copy is kept out of the
// text. The subject becomes a base64 UTF-8 encoded word, and the attachment goes in base64 under
// its file name. The body is base64 with CR LF line ends.
TEST(ProgsMail, AcceptedMessageCarriesEverything) {
  StandInSmtp smtp(StandInSmtp::Refuse::None);
  const std::string name = "vdrem_mail_" + std::to_string(getpid()) + ".bin";
  const std::string attach = std::filesystem::temp_directory_path() / name;
  std::ofstream(attach, std::ios::binary) << std::string("PDF\0\x01\xFF binar", 12);
  MailMessage m = message(smtp.server());
  m.attachment = attach;
  m.subject = "Factura \xC7";  // a letter of the program's code page
  std::string error;
  ASSERT_TRUE(send_mail(m, &error)) << error;
  std::filesystem::remove(attach);

  std::vector<std::string> cmds = smtp.commands();
  std::string all;
  for (const std::string& c : cmds) all += c + "\n";
  EXPECT_NE(all.find("MAIL FROM:<firma@example.ro>"), std::string::npos) << all;
  for (const char* r : {"a@example.ro", "b@example.ro", "c@example.ro", "ascuns@example.ro"})
    EXPECT_NE(all.find(std::string("RCPT TO:<") + r + ">"), std::string::npos) << r;
  // The credentials come either as a separate line, found by decoding lines that are not AUTH, or
  // inline after AUTH PLAIN. The expected value is NUL, user, NUL, password: 1 + 8 + 1 + 13 = 23
  // bytes.
  std::string login;
  for (const std::string& c : cmds)
    if (c.rfind("AUTH", 0) != 0 && unbase64(c).find("contabil") != std::string::npos) login = unbase64(c);
  if (login.empty())
    for (const std::string& c : cmds)
      if (c.rfind("AUTH PLAIN ", 0) == 0) login = unbase64(c.substr(11));
  EXPECT_EQ(login, std::string("\0contabil\0Parola$ecreta", 23));

  const std::string d = smtp.data();
  EXPECT_NE(d.find("From: Firma <firma@example.ro>\n"), std::string::npos) << d;
  EXPECT_NE(d.find("To: a@example.ro; b@example.ro\n"), std::string::npos);
  EXPECT_NE(d.find("Cc: c@example.ro\n"), std::string::npos);
  EXPECT_EQ(d.find("ascuns"), std::string::npos) << "a blind copy is not in the header";
  EXPECT_NE(d.find("Subject: =?UTF-8?B?RmFjdHVyYSDEgw==?=\n"), std::string::npos) << d;
  EXPECT_NE(d.find("filename=\"" + name + "\""), std::string::npos);
  EXPECT_NE(d.find("UERGAAH/IGJpbmFy"), std::string::npos) << "the attachment in base64";
  // The body is the first base64 part, read after its 35-character header and blank line up to the
  // next line end, so it must come before the attachment.
  size_t text = d.find("Content-Transfer-Encoding: base64\n\n");
  ASSERT_NE(text, std::string::npos);
  EXPECT_EQ(unbase64(d.substr(text + 35, d.find('\n', text + 35) - text - 35)),
            "Buna ziua,\r\nAtasat factura.\r\n");
}

// Each case must fail with a non-empty error holding neither the login nor the password. Unless
// DATA itself was refused, the server must have received no message text.
TEST(ProgsMail, RefusalsFailAndNeverShowTheCredentials) {
  struct Case {
    const char* what;
    std::optional<StandInSmtp::Refuse> server;
    std::function<void(MailMessage&)> change;
  } cases[] = {
      {"login refused", StandInSmtp::Refuse::Auth, nullptr},
      {"recipient refused", StandInSmtp::Refuse::Rcpt, nullptr},
      {"message refused", StandInSmtp::Refuse::Data, nullptr},
      {"nobody listening", std::nullopt, nullptr},
      {"subject adding a header", StandInSmtp::Refuse::None,
       [](MailMessage& m) { m.subject = "x\r\nBcc: spion@example.ro"; }},
      {"recipient adding a command", StandInSmtp::Refuse::None,
       [](MailMessage& m) { m.to = "a@example.ro>\r\nRCPT TO:<spion@example.ro"; }},
      {"credentials in the server address", StandInSmtp::Refuse::None,
       [](MailMessage& m) { m.server = "contabil:Parola$ecreta@" + m.server; }},
      {"attachment missing", StandInSmtp::Refuse::None, [](MailMessage& m) { m.attachment = "/nu/exista.pdf"; }},
  };
  for (const Case& c : cases) {
    std::optional<StandInSmtp> smtp;
    // Port 1 is the address used when no server is started, for the nobody-listening case.
    std::string server = "127.0.0.1:1";
    if (c.server) {
      smtp.emplace(*c.server);
      server = smtp->server();
    }
    MailMessage m = message(server);
    if (c.change) c.change(m);
    std::string error;
    EXPECT_FALSE(send_mail(m, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_EQ(error.find("Parola"), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(error.find("contabil"), std::string::npos) << c.what << ": " << error;
    if (smtp && *c.server != StandInSmtp::Refuse::Data) {
      EXPECT_EQ(smtp->data(), "") << c.what;
    }
    // The changed messages are refused before connecting, so one bare connect lets the server's
    // accept return and the destructor's join finish.
    if (smtp && c.change) {  // nothing sent: let the stand-in's accept end
      int s = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      a.sin_port = htons(static_cast<uint16_t>(std::stoi(server.substr(server.find(':') + 1))));
      (void)connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
      close(s);
    }
  }
}

// A server that offers STARTTLS is asked for it before anything else; this
// one cannot start it, so the message goes on as the server allows.
TEST(ProgsMail, TlsIsAskedForWhereTheServerOffersIt) {
  // STARTTLS must be the second command, right after EHLO. Sending still succeeds after the 454
  // refusal.
  StandInSmtp smtp(StandInSmtp::Refuse::None, true);
  std::string error;
  EXPECT_TRUE(send_mail(message(smtp.server()), &error)) << error;
  std::vector<std::string> cmds = smtp.commands();
  ASSERT_GE(cmds.size(), 3u);
  EXPECT_EQ(cmds[0].substr(0, 4), "EHLO");
  EXPECT_EQ(cmds[1], "STARTTLS");
}

}  // namespace
}  // namespace vd
