// Queries of the tax authority's VAT-status web service: one batch of
// fiscal codes and dates at a time, through exchange files in the
// temporary folder, paced, with the run's three latest answers kept.
//
// The service's run state:
//
//   STATE        ENTERED BY                         THEN
//   unknown      program start, reset_tvai_state    the first query reads
//                                                   the settings
//   available    the settings hold an address       queries go out
//   unavailable  a bad address, the third failed    every query answers
//                query of the run                   kAnafWsDown at once
#include <chrono>
#include <cmath>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <optional>
#include <thread>

#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "framework/session/xparam.h"
#include "platform/xbase/file_rights.h"
#include "platform/xbase/text.h"
#include "reference/partners/tvai.h"
#include "reference/partners/tvai_internal.h"
#include "reference/pattern/valid.h"
#include "ui/window/messages.h"

namespace vd {

namespace {

using xb::Value;

// The largest 32-bit signed integer: codes above it are not sent.
constexpr double kMaxCif = 2147483647.0;
// A cached answer older than an hour is asked for again.
constexpr double kCacheSeconds = 3600;
// Only the three latest answers are kept; the oldest is dropped first.
constexpr size_t kCacheSize = 3;
// Failures add up over the whole run; no success resets the count. The third makes the service
// unavailable until reset_tvai_state.
constexpr int kFailuresToGiveUp = 3;

enum class Service { Unknown, Available, Unavailable };

struct Cached {
  std::string digits;
  xb::Date date;
  Value answer;
  double at = 0;
};

// One state per process. reset_ws replaces it with defaults but keeps the clock.
struct WsState {
  Service service = Service::Unknown;
  int failures = 0;
  std::string address;
  double seconds = 30;
  int tries = 2;
  double last_end = -1;  // < 0: no query yet
  std::deque<Cached> cache;
  AnafWsClock clock;
};

WsState& st() {
  static WsState s;
  return s;
}

double now() {
  if (st().clock.now) return st().clock.now();
  using namespace std::chrono;
  // A steady clock, so pacing is not affected by changes to the wall clock.
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void pause(double seconds) {
  if (st().clock.pause) return st().clock.pause(seconds);
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

bool fail(std::string* err, const std::string& text) {
  *err = text;
  return false;
}

// A failure that counts towards giving the service up for the run.
bool failed_query(std::string* err, const std::string& text) {
  if (++st().failures >= kFailuresToGiveUp) st().service = Service::Unavailable;
  return fail(err, text);
}

// The digits of a fiscal code the service can be asked about.
bool service_digits(const Value& code, std::string* digits) {
  // At most 10 digits and no more than kMaxCif. "12345678901" fails on length; "9999999999" fails
  // on value.
  if (!code.is_string() || !H_VALCIF(code.str(), nullptr, digits)) return false;
  return digits->size() <= 10 && std::stod(*digits) <= kMaxCif;
}

void read_settings() {
  WsState& s = st();
  // The defaults are listed so that keys missing from [ANAFWS] keep them. XPARAM_SCT's result is
  // ignored, and a missing section leaves all three defaults.
  xb::Array pairs = {Value::array({Value("ADRESA"), Value(kAnafWsAddress)}),
                     Value::array({Value("TIMP"), Value::num(30)}),
                     Value::array({Value("INCERCARI"), Value::num(2)})};
  (void)XPARAM_SCT(kParamSubmemo, "ANAFWS", pairs);
  Value v;
  s.address = XPARAM_GV(pairs, "ADRESA", v) && v.is_string() ? xb::text::trim(v.str()) : "";
  s.seconds = XPARAM_GV(pairs, "TIMP", v) && v.is_number() && v.n() > 0 ? v.n() : 30;
  // Tries are clamped to 1..5: INCERCARI = 9 gives 5, and 0 gives 1.
  s.tries = XPARAM_GV(pairs, "INCERCARI", v) && v.is_number() ? std::clamp(int(v.n()), 1, 5) : 2;
}

// Only the prefix is checked, and it is case-sensitive.
bool web_address(const std::string& a) { return a.rfind("http://", 0) == 0 || a.rfind("https://", 0) == 0; }

// First use in the run: the settings; a bad address gives the service up.
void first_use() {
  WsState& s = st();
  // Only the first query after program start or a reset reads the settings.
  if (s.service != Service::Unknown) return;
  read_settings();
  s.failures = 0;
  s.cache.clear();
  s.service = Service::Available;
  // A bad address is reported once. From then on every query answers kAnafWsDown without reading
  // the settings again.
  if (!web_address(s.address)) {
    H_MESERR("Adresa serviciului ANAF incorecta in parametri [ANAFWS] ADRESA: \"" + s.address + "\" !");
    s.service = Service::Unavailable;
  }
}

std::string folder() {
  const int n = catalog_entry("tmp");
  // The catalogue's tmp folder when it has one, else the system's temporary directory.
  return n ? catalog_path(n) : std::filesystem::temp_directory_path().string() + "/";
}

std::string stamp() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  // The name's stamp has one-second resolution. Two exchanges of one station in the same second
  // would share file names, which is why GET_ANAFWS paces before naming them.
  std::strftime(buf, sizeof buf, "%Y%m%d%H%M%S", &tm);
  return buf;
}

struct Exchange {
  std::string request, answer;
};

Exchange exchange_files() {
  // The request and answer files differ only in their I_ and O_ prefixes, so each belongs to one
  // station and one second.
  const std::string tail = "_" + station_file_code() + "_" + stamp() + ".JSON";
  const std::string dir = folder();
  return {dir + "I_ANAFWS" + tail, dir + "O_ANAFWS" + tail};
}

std::string request_text(const xb::Array& pairs, const std::vector<std::string>& digits) {
  std::string out = "[";
  for (size_t i = 0; i < pairs.size(); ++i) {
    if (i) out += ",";
    // The code goes unquoted as a JSON number and the date as a string. valid_pairs has ensured
    // each pair's second element is a date.
    out += "\r\n{\"cui\":" + digits[i] + ",\"data\":\"" + tvai::iso_date(pairs[i].arr()[1].date()) + "\"}";
  }
  return out + "\r\n]";
}

bool erase(const std::string& file) {
  std::error_code ec;
  std::filesystem::remove(file, ec);
  // True when the file is absent afterwards, including when it never existed.
  return !std::filesystem::exists(file, ec);
}

std::optional<std::string> read_all(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool write_all(const std::string& file, const std::string& text) {
  {
    std::ofstream out = xb::rights::new_stream(file);
    if (!(out << text)) return false;
  }
  // The file is read back and compared, so a short or failed write shows as false.
  return read_all(file) == text;
}

// The UTF-8 bytes of the letters read as code page 1252 and encoded again:
// what some answers carry instead of the letters.
const std::vector<std::pair<std::string, char>>& double_encoded() {
  // The table is built once, on first use.
  static const std::vector<std::pair<std::string, char>> table = [] {
    // Code page 1252's bytes 0x80-0x9F; the five unassigned ones stand for
    // themselves, as Windows decodes them.
    static const unsigned high[32] = {0x20AC, 0x81,   0x201A, 0x192,  0x201E, 0x2026, 0x2020, 0x2021,
                                      0x2C6,  0x2030, 0x160,  0x2039, 0x152,  0x8D,   0x17D,  0x8F,
                                      0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x2DC,  0x2122, 0x161,  0x203A, 0x153,  0x9D,   0x17E,  0x178};
    auto utf8 = [](unsigned cp) {
      std::string s;
      if (cp < 0x80) {
        s += char(cp);
      } else if (cp < 0x800) {
        s += char(0xC0 | (cp >> 6));
        s += char(0x80 | (cp & 0x3F));
      } else {
        s += char(0xE0 | (cp >> 12));
        s += char(0x80 | ((cp >> 6) & 0x3F));
        s += char(0x80 | (cp & 0x3F));
      }
      return s;
    };
    const std::pair<unsigned, char> letters[] = {
        {0x15E, 'S'}, {0x15F, 's'}, {0x162, 'T'}, {0x163, 't'}, {0xC2, 'A'},  {0xE2, 'a'},  {0xCE, 'I'},
        {0xEE, 'i'},  {0x102, 'A'}, {0x103, 'a'}, {0xC9, 'E'},  {0xE9, 'e'},  {0xC1, 'A'},  {0xE1, 'a'},
        {0x170, 'U'}, {0x171, 'u'}, {0x150, 'O'}, {0x151, 'o'}, {0xDA, 'U'},  {0xFA, 'u'},  {0xDC, 'U'},
        {0xFC, 'u'},  {0xD3, 'O'},  {0xF3, 'o'},  {0xCD, 'I'},  {0xED, 'i'}};
    std::vector<std::pair<std::string, char>> t;
    for (auto [cp, plain] : letters) {
      std::string twice;
      // Each byte of the letter's UTF-8 is read as a code page 1252 character and encoded again.
      // For 0x103, UTF-8 is C4 83. C4 stays U+00C4 and 83 maps to U+0192, giving C3 84 C6 92,
      // which plain_letters turns back into 'a'.
      for (unsigned char b : utf8(cp)) twice += utf8(b >= 0x80 && b < 0xA0 ? high[b - 0x80] : b);
      t.emplace_back(twice, plain);
    }
    return t;
  }();
  return table;
}

std::string plain_letters(std::string text) {
  // Each double-encoded sequence is replaced by its unaccented letter, and the search resumes
  // after it. Correctly encoded letters are left as they are.
  for (const auto& [twice, plain] : double_encoded())
    for (size_t at = text.find(twice); at != std::string::npos; at = text.find(twice, at + 1))
      text.replace(at, twice.size(), 1, plain);
  return text;
}

Value decode_json(const std::string& text) {
  std::vector<Value> args{Value(text)};
  return xb::Runtime::current().call("HB_JSONDECODE", args);
}

// The answer's list of objects, or nullptr when its structure is wrong
// (*counts: the fault counts as a failed query).
const xb::Array* found_list(const Value& answer, bool* counts) {
  *counts = true;
  // A non-object, a missing message or found, or a message not starting with "SUCCES" (compared in
  // upper case) leaves counts true.
  if (!answer.is_hash()) return nullptr;
  const Value* message = tvai::answer_field(answer, "message");
  const Value* found = tvai::answer_field(answer, "found");
  if (!message || !message->is_string() || !found || !found->is_array()) return nullptr;
  if (xb::text::upper_ascii(message->str()).rfind("SUCCES", 0) != 0) return nullptr;
  *counts = false;
  // A list holding a non-object is rejected with counts false, so it does not add to the failures.
  for (const Value& item : found->arr())
    if (!item.is_hash()) return nullptr;
  return &found->arr();
}

void remember(const std::string& digits, xb::Date date, const Value& answer, double at) {
  auto& cache = st().cache;
  // The newest answer is pushed at the back; the front holds the oldest.
  cache.push_back({digits, date, answer, at});
  while (cache.size() > kCacheSize) cache.pop_front();
}

// Each object goes to the pair of its code and date.
void attach(const xb::Array& found, xb::Array& pairs, const std::vector<std::string>& digits, double at) {
  for (const Value& item : found) {
    const Value* cui = tvai::answer_field(item, "cui");
    const Value* data = tvai::answer_field(item, "data");
    // An item without a numeric cui and a text data is ignored, and its pair keeps NIL.
    if (!cui || !cui->is_number() || !data || !data->is_string()) continue;
    const std::string code = number_digits(cui->n());
    for (size_t i = 0; i < pairs.size(); ++i) {
      xb::Array& pair = pairs[i].arr();
      // A pair matches on its digits and on the date in yyyy-mm-dd form. The same code and date
      // requested twice both receive the item, and each match is cached separately.
      if (digits[i] != code || tvai::iso_date(pair[1].date()) != data->str()) continue;
      pair[2] = item;
      remember(code, pair[1].date(), item, at);
    }
  }
}

// The service's answer to the request, or the reason there is none.
tvai::HttpReply ask(const std::string& request) {
  WsState& s = st();
  tvai::HttpReply r;
  for (int attempt = 0; attempt < s.tries; ++attempt) {
    // One second between tries. The loop stops at an answer or at a failure that is not worth
    // retrying, such as a 4xx status.
    if (attempt) pause(1);
    r = tvai::post_json(s.address, request, s.seconds);
    if (r.answered || !r.retry) break;
  }
  return r;
}

// The rest of the second since the previous query ended.
void keep_pace() {
  if (st().last_end < 0) return;
  const double since = now() - st().last_end;
  // For example, a query that ended 0.3 seconds ago makes this one wait 0.7 seconds.
  if (since < 1) pause(1 - since);
}

bool valid_pairs(const Value& pairs) {
  if (!pairs.is_array() || pairs.arr().empty()) return false;
  for (const Value& p : pairs.arr()) {
    if (!p.is_array() || p.arr().size() < 2) return false;
    const Value& code = p.arr()[0];
    const Value& date = p.arr()[1];
    if (!code.is_string() || xb::text::trim(code.str()).empty() || !date.is_date() || date.date().empty())
      return false;
  }
  return true;
}

// Sends the request file's text and leaves the answer in the answer file.
bool run_exchange(const Exchange& files, const std::string& request, std::string* err) {
  // Files left from an exchange with the same name are removed first; being unable to remove them
  // counts as a failed query.
  for (const std::string& f : {files.request, files.answer})
    if (!erase(f)) return failed_query(err, "Nu se poate sterge " + f + " !");
  if (!write_all(files.request, request)) return failed_query(err, "Nu se poate crea " + files.request + " !");
  tvai::HttpReply reply = ask(request);
  // Set after every exchange, failed or not, so pacing also follows failures. The cache uses the
  // same time.
  st().last_end = now();
  // The request file is removed whatever the answer; an error removing it is ignored.
  erase(files.request);
  if (!reply.answered || !write_all(files.answer, reply.body)) {
    const std::string why = reply.answered ? "raspuns nesalvat" : reply.reason;
    return failed_query(err, "Interogare WS ANAF nereusita ! (" + why + ")");
  }
  return true;
}

}  // namespace

namespace tvai {

// Keys are scanned in order, and the first one equal to the wanted key in upper case wins.
const Value* answer_field(const Value& object, std::string_view key) {
  if (!object.is_hash()) return nullptr;
  const std::string wanted = xb::text::upper_ascii(key);
  const xb::Hash& h = *object.hash_ptr();
  for (const Value& k : h.keys())
    if (k.is_string() && xb::text::upper_ascii(k.str()) == wanted) return h.get(k);
  return nullptr;
}

std::string iso_date(xb::Date d) {
  const std::string s = d.dtos();
  // dtos gives yyyymmdd, which is split into yyyy-mm-dd.
  return s.substr(0, 4) + "-" + s.substr(4, 2) + "-" + s.substr(6, 2);
}

}  // namespace tvai

bool GET_ANAFWS(const Value& pairs_value, bool erase_answer, std::string* answer_file, std::string* err) {
  *err = "";
  const Value& pairs_v = pairs_value.deref();
  if (!valid_pairs(pairs_v)) return fail(err, "Functia get_ANAFWS() argument eronat");
  // The caller's array is filled in place: each pair grows to at least three elements, the third
  // NIL until an answer matches.
  xb::Array& pairs = pairs_v.arr();
  std::vector<std::string> digits(pairs.size());
  for (size_t i = 0; i < pairs.size(); ++i)
    if (!service_digits(pairs[i].arr()[0], &digits[i])) return fail(err, "Functia get_ANAFWS() exista CIF-uri incorecte");
  // Settings are read only after the arguments pass, so bad arguments neither start the service
  // nor count as failures.
  first_use();
  if (st().service == Service::Unavailable) return fail(err, kAnafWsDown);
  for (Value& p : pairs) {
    p.arr().resize(std::max<size_t>(p.arr().size(), 3));
    p.arr()[2] = Value();
  }
  // Paced before the files are named, so a kept answer of the second
  // before is not overwritten.
  keep_pace();
  const Exchange files = exchange_files();
  if (!run_exchange(files, request_text(pairs, digits), err)) return false;
  const std::optional<std::string> text = read_all(files.answer);
  // The name is returned even when the file is then erased.
  if (answer_file) *answer_file = files.answer;
  if (erase_answer) erase(files.answer);
  bool counts = true;
  // An unreadable answer file decodes to NIL and counts as a failed query.
  const Value decoded = text ? decode_json(plain_letters(*text)) : Value();
  const xb::Array* found = found_list(decoded, &counts);
  if (!found) {
    const std::string bad = "Structura raspuns WS ANAF incorecta !";
    return counts ? failed_query(err, bad) : fail(err, bad);
  }
  attach(*found, pairs, digits, st().last_end);
  return true;
}

bool GET_CIFANAFWS(const Value& cif_value, const Value& date_value, Value* answer, std::string* err) {
  *err = "";
  *answer = Value();
  const Value& cif = cif_value.deref();
  const Value& date = date_value.deref();
  if (!cif.is_string() || xb::text::trim(cif.str()).empty() || !date.is_date() || date.date().empty())
    return fail(err, "Functia get_CIFANAFWS() argument eronat");
  std::string digits;
  if (!service_digits(cif, &digits)) return fail(err, "CIF " + xb::text::trim(cif.str()) + " incorect!");
  WsState& s = st();
  // The cache is searched newest first. In the Unavailable state, answers under an hour old are
  // still served before kAnafWsDown.
  if (s.service != Service::Unknown) {
    for (auto it = s.cache.rbegin(); it != s.cache.rend(); ++it)
      if (it->digits == digits && it->date == date.date() && now() - it->at < kCacheSeconds) {
        *answer = it->answer;
        return true;
      }
    if (s.service == Service::Unavailable) return fail(err, kAnafWsDown);
  }
  // A one-pair batch; the answer stays NIL when the service knew the code on no such date.
  Value pairs = Value::array({Value::array({cif, date})});
  if (!GET_ANAFWS(pairs, true, nullptr, err)) return false;
  *answer = pairs.arr()[0].arr()[2];
  return true;
}

void set_anafws_clock(AnafWsClock clock) { st().clock = std::move(clock); }

namespace tvai {

// The clock survives the reset, so a test's clock stays in place across resets.
void reset_ws() {
  AnafWsClock clock = std::move(st().clock);
  st() = {};
  st().clock = std::move(clock);
}

}  // namespace tvai

}  // namespace vd
