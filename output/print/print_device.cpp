// Device naming, the printer test and the printers of this system.
#include <cctype>
#include <cstdlib>

#include "framework/data/catalog.h"
#include "framework/commands/gcmd.h"
#include "framework/commands/htools_dates.h"
#include "framework/data/netlib.h"
#include "output/print/print.h"
#include "output/print/print_internal.h"
#include "output/print/prtlist.h"
#include "output/print/prtseq.h"
#include "platform/xbase/text.h"
#include "ui/window/messages.h"

namespace vd {

using xb::Value;

namespace {

using xb::text::upper_ascii;

std::string trim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  size_t b = s.find_first_not_of(' ');
  return b == std::string::npos ? std::string() : s.substr(b);
}

bool is_lpt(const std::string& device) {
  std::string d = upper_ascii(device);
  if (d.size() < 4 || d.compare(0, 3, "LPT") != 0) return false;
  for (size_t i = 3; i < d.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(d[i]))) return false;
  return true;
}

// The count of consecutive c from position at; it is 0 when at is past the end.
size_t run_length(const std::string& s, size_t at, char c) {
  size_t n = 0;
  while (at + n < s.size() && s[at + n] == c) ++n;
  return n;
}

// The last two decimal digits: 2024 gives "24" and 5 gives "05".
std::string two(int n) { return std::string(1, char('0' + n / 10 % 10)) + char('0' + n % 10); }

std::string appl_code() {
  // The runtime variable H_APPLCODE as text, or "" when it is not defined.
  const Value* v = print::rt().var("H_APPLCODE");
  return v ? print::as_text(*v) : std::string();
}

// The file name of a device template with its letters replaced.
std::string fill_template(const std::string& name, const Value& job) {
  xb::Date d;
  std::string time;
  H_DATETIME(d, time);
  int y = 0, m = 0, day = 0;
  d.to_ymd(y, m, day);
  // Assumes H_DATETIME's time has the form hh:mm:ss.
  const std::string hh = time.substr(0, 2), mm = time.substr(3, 2), ss = time.substr(6, 2);
  const std::string code = is_print_job(job) ? trim(job_text(job, PJ_LISTCODE)) : std::string();
  std::string out;
  for (size_t i = 0; i < name.size();) {
    const char c = name[i];
    const size_t run = run_length(name, i, c);
    if (c == 'c') {
      // Each 'c' in a run keeps one character from the end of the code: "ccc" with "SALES" gives
      // "LES", and a shorter code goes in whole.
      out += code.size() > run ? code.substr(code.size() - run) : code;
      i += run;
    } else if (c == 't' && run >= 2) {
      out += run >= 6 ? hh + mm + ss : run >= 4 ? mm + ss : ss;
      // A run longer than six (or four, or two) uses only that many letters, and the rest is read
      // again, so a seventh 't' stays a literal 't'.
      i += run >= 6 ? 6 : run >= 4 ? 4 : 2;
    } else if (c == 'a' && run >= 2) {
      out += run >= 4 ? std::to_string(y) : two(y % 100);
      i += run >= 4 ? 4 : 2;
    } else if ((c == 'l' || c == 'z' || c == 's') && run >= 2) {
      out += c == 'l' ? two(m) : c == 'z' ? two(day) : H_STATID();
      // These letters are consumed in pairs, so "lll" gives the month followed by a literal 'l'; a
      // single 'l', 'z', 's', 't' or 'a' is copied as is.
      i += 2;
    } else if (c == 'x') {
      out += appl_code();
      ++i;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

// The general command FN_PRN may name the device itself.
std::optional<std::string> device_from_command(const std::string& path, const Value& job) {
  // The command sees the job as PRINTO and the path as FN_PRN in a private scope that ends on
  // return. A changed FN_PRN is the device, and an unchanged one lets template filling go on.
  if (!VF_GCMD("FN_PRN")) return std::nullopt;
  xb::Runtime::PrivateScope scope(print::rt());
  print::rt().make_private("PRINTO", job);
  print::rt().make_private("FN_PRN", Value(path));
  std::string result;
  GCMD_EXEC("FN_PRN", "", result);
  const Value* v = print::rt().var("FN_PRN");
  std::string now = v ? print::as_text(*v) : path;
  if (now != path) return now;
  return std::nullopt;
}

std::string compute_device(const Value& job) {
  const int n = catalog_entry("prn");
  const std::string path = n ? catalog_file_name(n) : std::string();
  // A missing catalog entry or an empty name gives "PRN".
  if (path.empty()) return "PRN";
  if (std::optional<std::string> d = device_from_command(path, job)) return *d;
  // A command is configuration: list codes never enter its text.
  if (path[0] == '|') return path;
  const size_t cut = path.find_last_of("/\\");
  const std::string folder = cut == std::string::npos ? "" : path.substr(0, cut + 1);
  const std::string file = cut == std::string::npos ? path : path.substr(cut + 1);
  const std::string filled = fill_template(file, job);
  // Only the file part is filled, and the folder is kept. With code "SALES" on 7 March 2024,
  // "ccaall.LST" gives "ES2403.LST".
  return filled == file ? path : folder + filled;
}

std::string extension(const std::string& name) {
  const size_t dot = name.find_last_of('.');
  const size_t sep = name.find_last_of("/\\");
  // A dot inside the folder part does not count: "a.b/c" has no extension.
  if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return "";
  return upper_ascii(name.substr(dot + 1));
}

}  // namespace

std::string H_PDEVICE(const std::string& set, const std::string& mode, const Value& job) {
  print::Engine& e = print::engine();
  // "-" returns the cached name and forgets it, so that the next call computes it again.
  if (set == "-") {
    std::string name = e.device_cache.value_or("");
    e.device_cache.reset();
    return name;
  }
  // The device is computed once per job, from the given job or otherwise the active one.
  if (!e.device_cache) e.device_cache = compute_device(is_print_job(job) ? job : e.job);
  std::string name = *e.device_cache;
  // A non-empty set replaces the cache, but this call still returns the previous name.
  if (!set.empty()) e.device_cache = set;
  // The extension test ignores case, so "out.lst" gives "out.~~~"; any other mode returns the name
  // as stored.
  if ((mode.empty() || mode == "<") && extension(name) == "LST")
    return name.substr(0, name.size() - 3) + "~~~";
  return name;
}

namespace print {

std::string resolve_printer_device(const std::string& device, const Value& job) {
  // A command and any name other than PRN or LPTn pass through unchanged. PRN or LPTn becomes the
  // printer named by the job's start head, or otherwise the system default, and "" when no such
  // printer is found.
  if (!device.empty() && device[0] == '|') return device;
  const std::string d = upper_ascii(trim(device));
  if (d != "PRN" && !is_lpt(d)) return device;
  std::string name;
  if (is_print_job(job)) name = start_head_printer(job_text(job, PJ_INIT));
  if (name.empty()) name = GETDEFAULTPRINTER();
  const PrinterInfo* p = find_printer(name);
  return p ? p->device : std::string();
}

}  // namespace print

bool H_PRINTTEST(bool force) {
  const std::string device = upper_ascii(trim(print::engine().device_cache.value_or("PRN")));
  const bool prn = device == "PRN" || device == "LPT1";
  // Only PRN and LPT1 are tested unless the test is forced; other devices pass at once.
  if (!prn && !force) return true;
  const bool lpt = prn || is_lpt(device);
  std::vector<std::string> buttons = lpt ? std::vector<std::string>{" Reluare ", " Abandon "}
                                         : std::vector<std::string>{" Abandon "};
  auto box = [&] {
    Window w = H_NEWOPTIONS("OE", std::nullopt, std::nullopt, Value(), Value("ERROR"),
                            {"", " Imprimanta NEOPERATIONALA ! "}, buttons, 1);
    const Value r = H_POPUPWINDOW(w);
    // The chosen button is returned only when the popup returns logical true; otherwise the result
    // is 0.
    return r.deref().is_logical() && r.deref().logical() ? chosen_option(w) : 0;
  };
  if (prn) {
    const char* test = std::getenv("TEST_LPT1");
    if (test && upper_ascii(test) == "OFF") return true;
    // Setting the environment variable TEST_LPT1 to OFF skips the test. Otherwise the box repeats
    // until the printer resolves, and any choice other than "Reluare" (option 1) gives false.
    while (print::resolve_printer_device(device, print::engine().job).empty())
      if (box() != 1) return false;
    return true;
  }
  if (lpt) return box() == 1;
  // A forced test of a device that is not a port shows only "Abandon" and always fails.
  box();
  return false;
}

}  // namespace vd
