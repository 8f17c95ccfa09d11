// General-purpose functions stored scripts call by their usual xBase names:
// code-page conversion (HB_TRANSLATE, HB_STRTOUTF8, HB_UTF8TOSTR,
// HB_CDPSELECT), whole files and folders (HB_MEMOREAD, HB_MEMOWRIT,
// HB_DIRSCAN), the console window title (HB_SETCONSOLETITLE and
// SETCONSOLETITLE) and the automation objects of another platform
// (CREATEOBJECT, WIN_OLECREATEOBJECT), which can only be refused here.
#include <fnmatch.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "framework/functions.h"
#include "platform/codepage/codepage.h"
#include "platform/xbase/runtime.h"

namespace vd {
namespace {

using xb::Args;
using xb::Value;
namespace fs = std::filesystem;

// A code-page name argument; an unknown name is an argument error.
codepage::CodePage page_arg(Args& a, size_t i, codepage::CodePage def) {
  if (!a.has(i)) return def;
  auto cp = codepage::parse_codepage(a.str(i));
  if (!cp) a.fail();
  return *cp;
}

// HB_TRANSLATE(text, [from page], [to page]) -> the text in the target page;
// either page defaults to the program's own
Value s_HB_TRANSLATE(Args& a) {
  const std::string& text = a.str(1);
  auto host = codepage::settings().host;
  return Value(codepage::cp_to_cp(text, page_arg(a, 2, host), page_arg(a, 3, host)));
}

// HB_STRTOUTF8(text, [from page]) -> UTF-8
Value s_HB_STRTOUTF8(Args& a) {
  const std::string& text = a.str(1);
  return Value(codepage::cp_to_utf8(text, page_arg(a, 2, codepage::settings().host)));
}

// HB_UTF8TOSTR(text, [to page]) -> the text in the page ("?" for what it lacks)
Value s_HB_UTF8TOSTR(Args& a) {
  const std::string& text = a.str(1);
  return Value(codepage::utf8_to_cp(text, page_arg(a, 2, codepage::settings().host)));
}

// HB_CDPSELECT([page]) -> the name of the program's page before the call.
// The program's page holds one byte per character, so UTF-8 is refused.
Value s_HB_CDPSELECT(Args& a) {
  codepage::Settings s = codepage::settings();
  Value old(std::string(codepage::codepage_name(s.host)));
  if (a.has(1)) {
    codepage::CodePage cp = page_arg(a, 1, s.host);
    if (cp == codepage::CodePage::Utf8) a.fail();
    s.host = cp;
    codepage::set_settings(s);
  }
  return old;
}

// HB_MEMOREAD(name) -> the file's bytes exactly ("" when it cannot be read)
Value s_HB_MEMOREAD(Args& a) {
  std::ifstream in(a.str(1), std::ios::binary);
  if (!in) return Value("");
  std::ostringstream buf;
  buf << in.rdbuf();
  return Value(buf.str());
}

// HB_MEMOWRIT(name, text) -> .T. when written; no end-of-file mark
Value s_HB_MEMOWRIT(Args& a) {
  std::vector<Value> args{a[1], a[2], Value(false)};
  return a.rt().call("MEMOWRIT", args);
}

Value dir_entry(const fs::directory_entry& e, const fs::path& root) {
  std::error_code ec;
  bool dir = e.is_directory(ec);
  double size = dir ? 0 : static_cast<double>(e.file_size(ec));
  auto ftime = e.last_write_time(ec);
  auto sys = std::chrono::file_clock::to_sys(ftime);
  std::time_t t = std::chrono::system_clock::to_time_t(
      std::chrono::time_point_cast<std::chrono::system_clock::duration>(sys));
  std::tm tm{};
  localtime_r(&t, &tm);
  char hms[16];
  std::snprintf(hms, sizeof hms, "%02d:%02d:%02d", tm.tm_hour % 24, tm.tm_min % 60, tm.tm_sec % 62);
  return Value::array(xb::Array{
      Value(e.path().lexically_relative(root).generic_string()), Value::num(ec ? 0 : size),
      Value(xb::Date::from_ymd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday)), Value(hms),
      Value(dir ? "D" : "A")});
}

// HB_DIRSCAN(folder, [mask], [attributes]) -> {{relative name, size, date,
// time, attributes}, ...} for every file below the folder; folders are
// listed too when the attributes contain "D".  Links are not followed, so
// a loop of links cannot make the walk endless.
Value s_HB_DIRSCAN(Args& a) {
  fs::path root(a.str(1, "."));
  std::string mask = a.str(2, "*");
  bool dirs = a.str(3, "").find_first_of("dD") != std::string::npos;
  xb::Array out;
  std::error_code ec;
  fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    bool is_dir = it->is_directory(ec);
    if (is_dir && !dirs) continue;
    if (::fnmatch(mask.c_str(), it->path().filename().c_str(), 0) != 0) continue;
    out.push_back(dir_entry(*it, root));
  }
  return Value::array(std::move(out));
}

// HB_SETCONSOLETITLE(title) -> .T.  The program's screen is a terminal:
// its title belongs to the terminal emulator, so nothing is written into the
// screen stream and the call only succeeds.
Value s_SETCONSOLETITLE(Args& a) {
  a.str(1, "");
  return Value(true);
}

// CREATEOBJECT("Excel.Application") and the like: automation servers of
// another platform; always an "unsupported" error naming the class.
Value s_CREATEOBJECT(Args& a) {
  xb::Error e;
  e.gencode = xb::EG_UNSUPPORTED;
  e.description = xb::gencode_description(xb::EG_UNSUPPORTED) + " (automation object " +
                  (a[1].is_string() ? a[1].str() : std::string("?")) + " is not available)";
  e.operation = std::string(a.function());
  e.can_default = true;
  return a.rt().raise(std::move(e));
}

const xb::FunctionEntry kExtMiscFunctions[] = {
    {"HB_TRANSLATE", s_HB_TRANSLATE},
    {"HB_STRTOUTF8", s_HB_STRTOUTF8},
    {"HB_UTF8TOSTR", s_HB_UTF8TOSTR},
    {"HB_CDPSELECT", s_HB_CDPSELECT},
    {"HB_MEMOREAD", s_HB_MEMOREAD},
    {"HB_MEMOWRIT", s_HB_MEMOWRIT},
    {"HB_DIRSCAN", s_HB_DIRSCAN},
    {"HB_SETCONSOLETITLE", s_SETCONSOLETITLE},
    {"SETCONSOLETITLE", s_SETCONSOLETITLE},
    {"CREATEOBJECT", s_CREATEOBJECT},
    {"WIN_OLECREATEOBJECT", s_CREATEOBJECT},
};

}  // namespace

XB_REGISTRATION void register_extfuncs_misc(xb::Registry& r) { r.add(kExtMiscFunctions); }

}  // namespace vd
