// The station-side helper vPUNTE: a command script and an order file are
// dropped where the helper looks, and its result file is awaited.
//
// Every wait has a limit: the helper must pick the order up (it removes
// the order file) within the pick-up limit, or it counts as absent and the
// order is taken back; the result is awaited for the caller's time-out, or
// for a long default limit when none is given.
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "framework/commands/xtools_outside.h"
#include "framework/paths/paths.h"
#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "framework/session/prompts.h"
#include "platform/xbase/file_rights.h"

namespace vd {

namespace {

namespace fs = std::filesystem;

constexpr double kDefaultLimit = 4 * 3600;  // no time-out given: a working session
double g_pickup = 10;
double g_poll = 1;

const char* const kNoScat = "scat -nedefinit in Catalogul fisierelor !";
const char* const kNoScript = "Generare fisier comanda nereusita !";
const char* const kNoOrder = "Generare fisier comanda vPUNTE nereusita !";
const char* const kTimeOut = "Timpul disponibil pentru asteptare a epuizat !";
const char* const kAbsent = "Programul vPUNTE nu a preluat comanda !";
const char* const kBadRun = "Rularea porgramului extern nu a decurs corect !";

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

void pause(double seconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<long>(seconds * 1000)));
}

bool exists(const std::string& f) {
  std::error_code ec;
  return fs::exists(f, ec);
}

// A name that is a plain file name (no folder, no wildcard, nothing a
// script line could take for syntax).
bool plain_name(const std::string& s) {
  if (s.empty()) return false;
  for (unsigned char c : s)
    if (c < 0x20 || std::string_view("\\/*?:\"<>|%&^").find(static_cast<char>(c)) != std::string_view::npos)
      return false;
  return true;
}

// Written under a temporary name in the same folder and then renamed, so
// the helper never sees half a file.
bool write_whole(const std::string& file, const std::string& text) {
  const std::string part = fs::path(file).replace_extension(".~~~").string();
  {
    std::ofstream out = xb::rights::new_stream(part);
    out << text;
    if (!out.flush()) return false;
  }
  xb::rights::keep_rights(file, part);
  for (int i = 0; i < 20; ++i) {
    std::error_code ec;
    fs::rename(part, file, ec);
    if (!ec) return true;
    pause(0.1);
  }
  fs::remove(part);
  return false;
}

std::string read_whole(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string stamp_of(const std::string& name) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y.%m.%d-%H:%M:%S", &tm);
  return name + H_STATID() + "-" + buf + ":";
}

struct Exchange {
  std::string bat, rez, cmd;
};

std::optional<std::string> script_text(const Exchange& x, const std::string& command, const std::string& title,
                                       const std::string& stamp) {
  std::string shown = title;
  for (char& c : shown)
    if (c == '"') c = '\'';
  auto t = quote_argument(shown, QuoteFor::BatchText);
  auto s = quote_argument(stamp, QuoteFor::BatchText);
  auto r = quote_argument(H_STPATH(x.rez), QuoteFor::BatchArg);
  for (unsigned char c : command)
    if (c < 0x20) return std::nullopt;  // one command, on one line
  if (!t || !s || !r || trim(command).empty()) return std::nullopt;
  std::string out = "@echo off\r\necho Ruleaza: " + *t + "\r\necho.\r\n";
  if (lower(command).find("/wait") != std::string::npos)
    out += "echo Asteptati ... nu inchideti fereastra de comanda !\r\necho.\r\n";
  return out + command + "\r\n\r\necho " + *s + "%ERRORLEVEL% >" + *r + "\r\n";
}

std::string order_text(const Exchange& x) {
  return "[RUN]\r\nMODE=/MIN\r\nDIRECTORY=\r\nEXE=" + H_STPATH(x.bat) + "\r\nPARAMETERS=\r\n";
}

// Waits for the result file; "" when it came, else the error.
std::string await_result(const Exchange& x, double limit) {
  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  while (!exists(x.rez)) {
    if (elapsed() >= limit) return kTimeOut;
    if (elapsed() >= g_pickup && exists(x.cmd)) {
      std::error_code ec;
      fs::remove(x.cmd, ec);  // a helper started later must not run a stale order
      return kAbsent;
    }
    pause(g_poll);
  }
  return "";
}

// The exit level after the stamp; nullopt when the result is not this call's.
std::optional<std::string> read_result(const Exchange& x, const std::string& stamp) {
  for (int i = 0; i < 3; ++i) {
    if (i) pause(g_poll);
    std::string text = read_whole(x.rez);
    if (text.rfind(stamp, 0) == 0) {
      std::string rest = text.substr(stamp.size());
      return trim(rest.substr(0, rest.find_first_of("\r\n")));
    }
  }
  return std::nullopt;
}

bool run(const std::string& name, const std::string& command, const std::string& title, double timeout,
         std::string& result) {
  int scat = catalog_entry("scat");
  if (scat == 0) return result = kNoScat, false;
  const std::string base = upper(name + H_STATID());
  const std::string tmp = catalog_path(catalog_entry("tmp"));
  if (!plain_name(name)) return result = kNoScript, false;
  Exchange x{tmp + base + ".BAT", tmp + base + ".REZ", catalog_path(scat) + base + ".CMD"};
  const std::string stamp = stamp_of(name);
  for (const std::string& f : {x.rez, x.bat, tmp + base + ".~~~"}) H_SAFEERASE(f);
  auto script = script_text(x, command, title, stamp);
  if (!script || !write_whole(x.bat, *script)) return result = kNoScript, false;
  if (!write_whole(x.cmd, order_text(x))) return result = kNoOrder, false;
  std::string error = await_result(x, timeout > 0 ? timeout : kDefaultLimit);
  if (error.empty()) {
    auto level = read_result(x, stamp);
    if (level) result = *level;
    else error = kBadRun;
  }
  H_SAFEERASE(x.rez);
  H_SAFEERASE(x.bat);
  if (!error.empty()) result = error;
  return error.empty();
}

std::string file_name_of(const std::string& path) {
  size_t s = path.find_last_of("/\\");
  return s == std::string::npos ? path : path.substr(s + 1);
}

std::string helper_name() {
  const xb::Value* v = xb::Runtime::current().var("H_APPLIDNT");
  if (v && v->deref().is_array() && v->deref().arr().size() >= 2 && v->deref().arr()[1].deref().is_string()) {
    std::string p = trim(v->deref().arr()[1].deref().str());
    if (plain_name(p)) return p;
  }
  return "VDREM";
}

// Whether the desktop's folder listing names the file.
bool listed(const std::string& list, const std::string& name) {
  std::istringstream in(read_whole(list));
  std::string line;
  while (std::getline(in, line))
    if (lower(trim(line)) == lower(name)) return true;
  return false;
}

}  // namespace

void set_vpunte_timing(double pickup_seconds, double poll_seconds) {
  g_pickup = pickup_seconds;
  g_poll = poll_seconds;
}

bool H_RUNVPUNTE(const std::string& name, const std::string& command, const std::string& title, double timeout,
                 std::string& result, bool show_error) {
  bool ok = run(name, command, title, timeout, result);
  if (!ok && show_error) prompt::error(result, 0);
  return ok;
}

bool H_STFILEEX(const std::string& path, std::string& error, bool show_error) {
  const std::string name = file_name_of(path);
  const std::string list = catalog_path(catalog_entry("tmp")) + "DIR_" + H_STATID() + ".TXT";
  H_SAFEERASE(list);
  auto target = quote_argument(path, QuoteFor::BatchArg);
  auto out = quote_argument(H_STPATH(list), QuoteFor::BatchArg);
  std::string result;
  bool ok = target && out &&
            run(helper_name(), "dir " + *target + " /b >" + *out, "Verificare " + name, 3, result);
  error.clear();
  if (!ok || !exists(list)) error = "Verificare nereusita " + name + " !";
  else if (!listed(list, name)) error = name + " nu se gaseste in calea indicata !";
  H_SAFEERASE(list);
  if (!error.empty() && show_error) prompt::error(error, 0);
  return error.empty();
}

}  // namespace vd
