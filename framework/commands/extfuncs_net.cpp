// HTTP and FTP clients for stored scripts, over libcurl:
//
//   HB_HTTPGET(url, [seconds], [@status])                -> body
//   HB_HTTPPOST(url, body, [content type], [seconds], [@status]) -> body
//   HB_FTPGET(url, local file, [seconds])                -> .T. when copied
//   HB_FTPPUT(local file, url, [seconds])                -> .T. when sent
//
// The request is the URL the script gives and nothing more: HTTP calls
// speak only http and https (redirects included, at most five), FTP calls
// only ftp and ftps, and text that could add a header line is refused.
// Every call ends within its time-out (30 seconds unless given); a failure
// gives an empty body, status 0 and .F., never an error that stops the
// script.  Answers larger than 64 MB are cut off as failures.
#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <string>

#include "framework/commands/extfuncs.h"
#include "platform/xbase/file_rights.h"

namespace vd {
namespace {

using xb::Args;
using xb::Value;

constexpr size_t kMaxBody = size_t(64) << 20;

// libcurl wants one process-wide initialisation before the first handle.
void init_curl() {
  static const bool done = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)done;
}

struct CurlFree {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using Handle = std::unique_ptr<CURL, CurlFree>;
using Headers = std::unique_ptr<curl_slist, CurlFree>;

size_t to_string(char* data, size_t size, size_t n, void* user) {
  auto* out = static_cast<std::string*>(user);
  if (out->size() + size * n > kMaxBody) return 0;
  out->append(data, size * n);
  return size * n;
}

size_t to_file(char* data, size_t size, size_t n, void* user) {
  return std::fwrite(data, size, n, static_cast<std::FILE*>(user)) * size;
}

// Text with a control character could end a header line early.
bool clean(const std::string& s) {
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7F) return false;
  return !s.empty();
}

// A handle for url, limited to the protocols given, with the time-out.
Handle open_handle(Args& a, const std::string& url, const char* protocols, size_t timeout_arg) {
  if (!clean(url)) a.fail();
  init_curl();
  Handle h(curl_easy_init());
  if (!h) return h;
  long ms = long(a.num(timeout_arg, 30) * 1000);
  curl_easy_setopt(h.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(h.get(), CURLOPT_PROTOCOLS_STR, protocols);
  curl_easy_setopt(h.get(), CURLOPT_REDIR_PROTOCOLS_STR, protocols);
  curl_easy_setopt(h.get(), CURLOPT_TIMEOUT_MS, ms > 0 ? ms : 30000L);
  curl_easy_setopt(h.get(), CURLOPT_CONNECTTIMEOUT_MS, ms > 0 ? ms : 30000L);
  curl_easy_setopt(h.get(), CURLOPT_NOSIGNAL, 1L);
  return h;
}

// Runs an HTTP request; the body, and the status through the argument.
Value http_run(Args& a, CURL* h, size_t status_arg) {
  std::string body;
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, to_string);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
  long status = 0;
  if (curl_easy_perform(h) == CURLE_OK) curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  else body.clear();
  a.set_ref(status_arg, Value::num(double(status)));
  return Value(body);
}

Value s_HB_HTTPGET(Args& a) {
  Handle h = open_handle(a, a.str(1), "http,https", 2);
  if (!h) return Value("");
  curl_easy_setopt(h.get(), CURLOPT_HTTPGET, 1L);
  return http_run(a, h.get(), 3);
}

Value s_HB_HTTPPOST(Args& a) {
  const std::string& body = a.str(2);
  std::string type = a.str(3, "application/x-www-form-urlencoded");
  if (!clean(type)) a.fail();
  Handle h = open_handle(a, a.str(1), "http,https", 4);
  if (!h) return Value("");
  Headers headers(curl_slist_append(nullptr, ("Content-Type: " + type).c_str()));
  curl_easy_setopt(h.get(), CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(h.get(), CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(h.get(), CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
  return http_run(a, h.get(), 5);
}

struct FileClose {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// HB_FTPGET: a partial download is removed, so a failure leaves no file.
Value s_HB_FTPGET(Args& a) {
  Handle h = open_handle(a, a.str(1), "ftp,ftps", 3);
  const std::string& local = a.str(2);
  if (!h) return Value(false);
  std::unique_ptr<std::FILE, FileClose> f(xb::rights::open_file(local, "wb"));
  if (!f) return Value(false);
  curl_easy_setopt(h.get(), CURLOPT_WRITEFUNCTION, to_file);
  curl_easy_setopt(h.get(), CURLOPT_WRITEDATA, f.get());
  bool ok = curl_easy_perform(h.get()) == CURLE_OK;
  ok = std::fclose(f.release()) == 0 && ok;
  if (!ok) std::remove(local.c_str());
  return Value(ok);
}

Value s_HB_FTPPUT(Args& a) {
  Handle h = open_handle(a, a.str(2), "ftp,ftps", 3);
  if (!h) return Value(false);
  std::unique_ptr<std::FILE, FileClose> f(std::fopen(a.str(1).c_str(), "rb"));
  if (!f) return Value(false);
  curl_easy_setopt(h.get(), CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(h.get(), CURLOPT_READDATA, f.get());
  return Value(curl_easy_perform(h.get()) == CURLE_OK);
}

const xb::FunctionEntry kNetFunctions[] = {
    {"HB_HTTPGET", s_HB_HTTPGET},
    {"HB_HTTPPOST", s_HB_HTTPPOST},
    {"HB_FTPGET", s_HB_FTPGET},
    {"HB_FTPPUT", s_HB_FTPPUT},
};

}  // namespace

XB_REGISTRATION void register_extfuncs_net(xb::Registry& r) { r.add(kNetFunctions); }

}  // namespace vd
