// E-mail through SMTP (libcurl).
//
// The user name and password go to libcurl as options of their own, never
// into the address, and libcurl is never asked to trace, so they cannot
// reach a log or an error text.  TLS is started whenever the server offers
// it (STARTTLS), and "smtps://" servers speak it from the start.  Success
// means the server accepted the message: libcurl reports OK only after the
// server answered the end of the data with a 2xx code.
#include <curl/curl.h>

#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>

#include "framework/commands/xtools_outside.h"
#include "platform/codepage/codepage.h"

namespace vd {

namespace {

struct CurlFree {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

bool has_control(const std::string& s) {
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// "Name <a@b>" -> "a@b"; "a@b" stays.
std::string address_of(const std::string& s) {
  size_t lt = s.find('<'), gt = s.rfind('>');
  if (lt != std::string::npos && gt != std::string::npos && gt > lt) return trim(s.substr(lt + 1, gt - lt - 1));
  return trim(s);
}

// Recipients separated by "," or ";".
std::vector<std::string> recipients(const std::string& list) {
  std::vector<std::string> out;
  std::string item;
  std::istringstream in(list);
  while (std::getline(in, item, list.find(';') != std::string::npos ? ';' : ','))
    if (!trim(item).empty()) out.push_back(trim(item));
  return out;
}

std::string base64(std::string_view data) {
  static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  for (; i + 2 < data.size(); i += 3) {
    unsigned v = (uint8_t(data[i]) << 16) | (uint8_t(data[i + 1]) << 8) | uint8_t(data[i + 2]);
    for (int s = 18; s >= 0; s -= 6) out += k[(v >> s) & 63];
  }
  if (i < data.size()) {
    unsigned v = uint8_t(data[i]) << 16;
    if (i + 1 < data.size()) v |= uint8_t(data[i + 1]) << 8;
    out += k[(v >> 18) & 63];
    out += k[(v >> 12) & 63];
    out += i + 1 < data.size() ? k[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string wrapped(const std::string& b64) {
  std::string out;
  for (size_t i = 0; i < b64.size(); i += 76) out += b64.substr(i, 76) + "\r\n";
  return out;
}

std::string utf8(const std::string& host_text) {
  return codepage::cp_to_cp(host_text, codepage::settings().host, codepage::CodePage::Utf8);
}

// A header text: plain when it is ASCII, else an encoded word.
std::string header_text(const std::string& text) {
  std::string u = utf8(text);
  for (unsigned char c : u)
    if (c >= 0x80) return "=?UTF-8?B?" + base64(u) + "?=";
  return u;
}

// Line ends of the body as the protocol wants them.
std::string crlf(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

std::string date_header() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S +0000", &tm);
  return buf;
}

bool build(const MailMessage& m, std::string* out, std::string* error) {
  std::ostringstream s;
  s << "Date: " << date_header() << "\r\nFrom: " << m.from << "\r\nTo: " << m.to << "\r\n";
  if (!trim(m.cc).empty()) s << "Cc: " << m.cc << "\r\n";
  s << "Subject: " << header_text(m.subject) << "\r\nMIME-Version: 1.0\r\n";
  const std::string text = "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
                           wrapped(base64(crlf(utf8(m.body))));
  if (trim(m.attachment).empty()) {
    *out = s.str() + text;
    return true;
  }
  std::ifstream in(trim(m.attachment), std::ios::binary);
  std::ostringstream data;
  data << in.rdbuf();
  if (!in) return *error = "Fisierul atasat nu poate fi citit: " + trim(m.attachment), false;
  std::string name = trim(m.attachment).substr(trim(m.attachment).find_last_of("/\\") + 1);
  const std::string b = "----=_vdrem_part_" + std::to_string(std::time(nullptr));
  s << "Content-Type: multipart/mixed; boundary=\"" << b << "\"\r\n\r\n--" << b << "\r\n" << text << "--" << b
    << "\r\nContent-Type: application/octet-stream\r\nContent-Transfer-Encoding: base64\r\n"
    << "Content-Disposition: attachment; filename=\"" << header_text(name) << "\"\r\n\r\n"
    << wrapped(base64(data.str())) << "--" << b << "--\r\n";
  *out = s.str();
  return true;
}

struct Reader {
  const std::string* text;
  size_t pos = 0;
};

size_t read_part(char* buf, size_t size, size_t n, void* user) {
  auto* r = static_cast<Reader*>(user);
  size_t len = std::min(size * n, r->text->size() - r->pos);
  std::memcpy(buf, r->text->data() + r->pos, len);
  r->pos += len;
  return len;
}

// The server's address without any user part; nullopt when it is not an
// SMTP address.
std::optional<std::string> server_url(const std::string& server) {
  std::string s = trim(server);
  if (s.empty() || has_control(s) || s.find('@') != std::string::npos) return std::nullopt;
  if (s.find("://") == std::string::npos) return "smtp://" + s;
  if (s.rfind("smtp://", 0) == 0 || s.rfind("smtps://", 0) == 0) return s;
  return std::nullopt;
}

bool perform(const MailMessage& m, const std::string& url, const std::string& message, std::string* error) {
  static const bool init = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)init;
  std::unique_ptr<CURL, CurlFree> h(curl_easy_init());
  if (!h) return *error = "Trimitere e-mail nereusita", false;
  std::unique_ptr<curl_slist, CurlFree> rcpt;
  for (const std::string* list : {&m.to, &m.cc, &m.bcc})
    for (const std::string& r : recipients(*list))
      rcpt.reset(curl_slist_append(rcpt.release(), ("<" + address_of(r) + ">").c_str()));
  if (!rcpt) return *error = "Destinatar absent", false;
  CURL* c = h.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  if (!m.user.empty()) curl_easy_setopt(c, CURLOPT_USERNAME, m.user.c_str());
  if (!m.password.empty()) curl_easy_setopt(c, CURLOPT_PASSWORD, m.password.c_str());
  curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, ("<" + address_of(m.from) + ">").c_str());
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
  Reader r{&message};
  curl_easy_setopt(c, CURLOPT_READFUNCTION, read_part);
  curl_easy_setopt(c, CURLOPT_READDATA, &r);
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, 300L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  CURLcode rc = curl_easy_perform(c);
  if (rc == CURLE_OK) return true;
  // The code's own description: it names what failed, never the login.
  *error = std::string("Trimitere e-mail nereusita: ") + curl_easy_strerror(rc);
  return false;
}

}  // namespace

bool send_mail(const MailMessage& m, std::string* error) {
  std::string dummy;
  if (!error) error = &dummy;
  error->clear();
  for (const std::string* f : {&m.from, &m.to, &m.cc, &m.bcc, &m.subject, &m.attachment})
    if (has_control(*f)) return *error = "Antet e-mail incorect", false;
  auto url = server_url(m.server);
  if (!url) return *error = "Server e-mail incorect", false;
  if (trim(m.from).empty()) return *error = "Expeditor absent", false;
  std::string message;
  if (!build(m, &message, error)) return false;
  return perform(m, *url, message, error);
}

}  // namespace vd
