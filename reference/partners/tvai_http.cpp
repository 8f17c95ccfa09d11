// The HTTP exchange with the tax authority's VAT-status service.
//
// Only the request body the caller built leaves the machine: no cookies,
// no credentials, no redirects (a redirect could carry the fiscal codes to
// another address), http and https only.  Every call ends within its time
// limit; an answer larger than 16 MB is a failure.
#include <curl/curl.h>

#include <memory>
#include <string>

#include "reference/partners/tvai_internal.h"

namespace vd::tvai {

namespace {

constexpr size_t kMaxBody = size_t(16) << 20;

struct CurlFree {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

size_t collect(char* data, size_t size, size_t n, void* user) {
  auto* out = static_cast<std::string*>(user);
  if (out->size() + size * n > kMaxBody) return 0;
  out->append(data, size * n);
  return size * n;
}

std::string reason_of(CURLcode code) {
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT: return "timp de raspuns depasit";
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return "serviciu inaccesibil";
    case CURLE_WRITE_ERROR: return "raspuns prea mare";
    default: return curl_easy_strerror(code);
  }
}

}  // namespace

HttpReply post_json(const std::string& address, const std::string& body, double seconds) {
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  HttpReply r;
  std::unique_ptr<CURL, CurlFree> h(ready ? curl_easy_init() : nullptr);
  if (!h) {
    r.reason = "client HTTP indisponibil";
    return r;
  }
  std::unique_ptr<curl_slist, CurlFree> headers(curl_slist_append(nullptr, "Content-Type: application/json"));
  const long ms = seconds > 0 ? long(seconds * 1000) : 30000L;
  curl_easy_setopt(h.get(), CURLOPT_URL, address.c_str());
  curl_easy_setopt(h.get(), CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h.get(), CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h.get(), CURLOPT_TIMEOUT_MS, ms);
  curl_easy_setopt(h.get(), CURLOPT_CONNECTTIMEOUT_MS, ms);
  curl_easy_setopt(h.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h.get(), CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(h.get(), CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(h.get(), CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
  curl_easy_setopt(h.get(), CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(h.get(), CURLOPT_WRITEDATA, &r.body);
  const CURLcode code = curl_easy_perform(h.get());
  if (code != CURLE_OK) {
    r.body.clear();
    r.reason = reason_of(code);
    r.retry = code != CURLE_WRITE_ERROR && code != CURLE_URL_MALFORMAT && code != CURLE_UNSUPPORTED_PROTOCOL;
    return r;
  }
  long status = 0;
  curl_easy_getinfo(h.get(), CURLINFO_RESPONSE_CODE, &status);
  if (status != 200) {
    r.body.clear();
    r.reason = "raspuns HTTP " + std::to_string(status);
    r.retry = status >= 500;
    return r;
  }
  r.answered = true;
  return r;
}

}  // namespace vd::tvai
