// libcurl, loaded the first time a function asks for the network.
//
// Linked directly, libcurl and the forty libraries it pulls in (TLS,
// Kerberos, LDAP, ...) are mapped and relocated at every start of every
// program, which costs a short script more than its own work.  The few
// entry points the program uses are defined here instead and forward to
// the library opened on first use.  When it cannot be opened, a handle
// cannot be made and every caller reports the network as unavailable, as
// it does for any other failure to start a transfer.
#define CURL_DISABLE_TYPECHECK  // the functions are defined here, not checked calls
#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdarg>

namespace {

struct CurlLibrary {
  bool loaded = false;
  CURLcode (*global_init)(long) = nullptr;
  CURL* (*easy_init)() = nullptr;
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
  CURLcode (*easy_perform)(CURL*) = nullptr;
  void (*easy_cleanup)(CURL*) = nullptr;
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
  const char* (*easy_strerror)(CURLcode) = nullptr;
  curl_slist* (*slist_append)(curl_slist*, const char*) = nullptr;
  void (*slist_free_all)(curl_slist*) = nullptr;
};

template <class F>
bool bind(void* lib, const char* name, F& out) {
  out = reinterpret_cast<F>(dlsym(lib, name));
  return out != nullptr;
}

CurlLibrary open_library() {
  CurlLibrary c;
  void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (!lib) return c;
  c.loaded = bind(lib, "curl_global_init", c.global_init) && bind(lib, "curl_easy_init", c.easy_init) &&
             bind(lib, "curl_easy_setopt", c.easy_setopt) &&
             bind(lib, "curl_easy_perform", c.easy_perform) &&
             bind(lib, "curl_easy_cleanup", c.easy_cleanup) &&
             bind(lib, "curl_easy_getinfo", c.easy_getinfo) &&
             bind(lib, "curl_easy_strerror", c.easy_strerror) &&
             bind(lib, "curl_slist_append", c.slist_append) &&
             bind(lib, "curl_slist_free_all", c.slist_free_all);
  return c;
}

const CurlLibrary& curl() {
  static const CurlLibrary c = open_library();
  return c;
}

}  // namespace

extern "C" {

CURLcode curl_global_init(long flags) {
  return curl().loaded ? curl().global_init(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init(void) { return curl().loaded ? curl().easy_init() : nullptr; }

// Options below 10000 take a long, from 30000 to 40000 a curl_off_t, the
// rest a pointer (data, function or blob): the numbering libcurl documents
// for its option types.  The argument is read as that type and passed on.
CURLcode curl_easy_setopt(CURL* h, CURLoption option, ...) {
  if (!curl().loaded) return CURLE_FAILED_INIT;
  va_list ap;
  va_start(ap, option);
  CURLcode r;
  if (option < CURLOPTTYPE_OBJECTPOINT) {
    long v = va_arg(ap, long);
    r = curl().easy_setopt(h, option, v);
  } else if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB) {
    curl_off_t v = va_arg(ap, curl_off_t);
    r = curl().easy_setopt(h, option, v);
  } else {
    void* v = va_arg(ap, void*);
    r = curl().easy_setopt(h, option, v);
  }
  va_end(ap);
  return r;
}

CURLcode curl_easy_perform(CURL* h) { return curl().loaded ? curl().easy_perform(h) : CURLE_FAILED_INIT; }

void curl_easy_cleanup(CURL* h) {
  if (curl().loaded) curl().easy_cleanup(h);
}

// Every CURLINFO the program asks for is answered through a pointer.
CURLcode curl_easy_getinfo(CURL* h, CURLINFO info, ...) {
  if (!curl().loaded) return CURLE_FAILED_INIT;
  va_list ap;
  va_start(ap, info);
  void* out = va_arg(ap, void*);
  va_end(ap);
  return curl().easy_getinfo(h, info, out);
}

const char* curl_easy_strerror(CURLcode code) {
  return curl().loaded ? curl().easy_strerror(code) : "libcurl unavailable";
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
  return curl().loaded ? curl().slist_append(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list) {
  if (curl().loaded) curl().slist_free_all(list);
}

}  // extern "C"
