// The report an error that ends the program leaves in error.log, newest
// first.  Sections, in order: title, date and time, program and machine,
// current work area, the message, the screen, the calling functions, the
// run-time settings, every open work area, and the error record itself.
#include <sys/utsname.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "framework/session/herror.h"
#include "framework/commands/htools_dates.h"
#include "framework/commands/htools_texts.h"
#include "framework/commands/prgexec_text.h"
#include "framework/session/vsolbeg.h"
#include "platform/console/console.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/cp852.h"
#include "platform/xbase/file_rights.h"
#include "platform/xbase/format.h"
#include "platform/xbase/text.h"

namespace vd {

namespace {

using Lines = std::vector<std::string>;

constexpr size_t kTitleWidth = 79;

std::string centred(const std::string& text, size_t width, char fill) { return H_PADC(text, width, fill); }

using xb::text::upper_cp852;

// A value as the report writes it: numbers without blanks, logicals .T./.F.
std::string value_text(const xb::Value& v, const xb::Settings& s) {
  const xb::Value& d = v.deref();
  if (d.is_logical()) return d.logical() ? ".T." : ".F.";
  if (d.is_number()) return script::trim(xb::display(d, s));
  if (d.is_string() || d.is_date()) return upper_cp852(xb::display(d, s));
  return std::string(1, d.type_letter());
}

std::string program_path() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string arg0;
  std::getline(in, arg0, '\0');
  return arg0;
}

std::string host_name() {
  char buf[HOST_NAME_MAX + 1] = {};
  return ::gethostname(buf, sizeof buf - 1) == 0 ? buf : "";
}

std::string current_dir() {
  std::error_code ec;
  return std::filesystem::current_path(ec).string();
}

std::string system_name() {
  struct utsname u {};
  if (::uname(&u) != 0) return "";
  return std::string(u.sysname) + " " + u.release + " " + u.machine;
}

// "999,999": right-aligned in 7, thousands separated.
std::string line_number(int n) {
  std::string digits = std::to_string(std::max(0, n) % 1000000);
  if (digits.size() > 3) digits.insert(digits.size() - 3, ",");
  return std::string(digits.size() < 7 ? 7 - digits.size() : 0, ' ') + digits;
}

void header(Lines& out, xb::Runtime& rt) {
  xb::Date date;
  std::string time;
  H_DATETIME(date, time);
  out.push_back(centred(" Error Log ", kTitleWidth, '-'));
  out.emplace_back();
  out.push_back("Date...............: " + xb::dtoc(date, rt.settings()));
  out.push_back("Time...............: " + time);
  out.emplace_back();
  std::string dir = current_dir();
  out.push_back("Application name...: " + program_path());
  out.push_back("Workstation name...: " + host_name());
  out.push_back("Available memory...: " + std::to_string(free_memory_kb()) + " KB");
  out.push_back("Current disk.......: /");
  out.push_back("Current directory..: " + dir);
  out.push_back("Free disk space....: " + std::to_string(free_disk_mb(dir.empty() ? "." : dir)) + " MB");
  out.emplace_back();
  out.push_back("Operating system...: " + system_name());
  out.push_back("Program build......: " + H_BUILD());
  out.push_back("Compiled...........: " + std::string(__DATE__) + " " + __TIME__);
}

void message(Lines& out, const Lines& lines, dbf::WorkAreas* w) {
  out.emplace_back();
  out.push_back("Current Area ......: " + std::to_string(w ? w->current() : 1));
  out.emplace_back();
  out.push_back(" Error message");
  out.push_back("--------------");
  out.insert(out.end(), lines.begin(), lines.end());
  out.emplace_back();
  out.emplace_back();
}

void screen_dump(Lines& out) {
  con::Console* c = con::current_console();
  if (!c) {
    out.push_back(" Video Screen Dump not available");
    return;
  }
  const con::Screen& s = c->screen();
  size_t width = static_cast<size_t>(s.cols());
  out.push_back(centred(" Video Screen Dump ", width, '#'));
  out.emplace_back();
  std::string border = "+" + std::string(width + 1, '-') + "+";
  out.push_back(border);
  for (int r = 0; r < s.rows(); ++r) out.push_back("|" + s.row_text(r) + "|");
  out.push_back(border);
  out.emplace_back();
  out.emplace_back();
}

// The calling functions, from the one where the error arose outwards: the
// handler's own frames (H_ERROR and the block that called it) are left out.
void trace(Lines& out, xb::Runtime& rt) {
  const auto& frames = rt.frames();
  size_t top = frames.size();
  for (size_t i = frames.size(); i-- > 0;) {
    if (xb::upper_name(frames[i].name) != "H_ERROR") continue;
    top = i;
    while (top > 0 && frames[top - 1].name.rfind("(b)", 0) == 0) --top;
    break;
  }
  std::string module = std::filesystem::path(program_path()).filename().string();
  out.emplace_back();
  out.push_back(" Trace Through:");
  out.push_back("----------------");
  for (size_t i = top; i-- > 0;)
    out.push_back(H_PADR(frames[i].name, 21) + " : " + line_number(frames[i].line) + " in Module: " + module);
}

void setting(Lines& out, const std::string& name, const std::string& value) {
  out.push_back(H_PADR(name, 19, '.') + ": " + upper_cp852(value));
}

void environment(Lines& out, xb::Runtime& rt, dbf::WorkAreas* w) {
  const xb::Settings& s = rt.settings();
  out.emplace_back();
  out.push_back(centred(" Environmental Information ", kTitleWidth, '-'));
  out.emplace_back();
  setting(out, "Date format", s.date_format);
  setting(out, "Century", s.century() ? ".T." : ".F.");
  setting(out, "Epoch", std::to_string(s.epoch));
  setting(out, "Decimals", std::to_string(s.decimals));
  setting(out, "Fixed", s.fixed ? ".T." : ".F.");
  setting(out, "Exact", s.exact ? ".T." : ".F.");
  setting(out, "Softseek", s.softseek ? ".T." : ".F.");
  setting(out, "Deleted", s.deleted ? ".T." : ".F.");
  setting(out, "Exclusive", w && w->default_exclusive ? ".T." : ".F.");
  setting(out, "Error level", std::to_string(rt.errorlevel));
}

void area_items(Lines& out, dbf::WorkAreas& w, int area) {
  dbf::Table* t = w.table(area);
  int order = t->order();
  std::string key = order > 0 ? t->order_info(order).key : "";
  out.push_back("Work Area No ......: " + std::to_string(area));
  out.push_back("Alias .............: " + upper_cp852(w.alias(area)));
  out.push_back("Current Recno .....: " + std::to_string(t->recno()));
  out.push_back("Current Filter ....: " + upper_cp852(t->filter_text()));
  out.push_back("Relation Exp. .....: ");
  out.push_back("Index Order .......: " + std::to_string(order));
  out.push_back("Active Key ........: " + upper_cp852(key));
  out.emplace_back();
}

void work_areas(Lines& out, dbf::WorkAreas* w) {
  con::Console* c = con::current_console();
  out.push_back(centred("Detailed Work Area Items", c ? static_cast<size_t>(c->screen().cols()) : 80, '-'));
  out.emplace_back();
  if (!w) return;
  for (int area = 1; area <= dbf::WorkAreas::kMaxArea; ++area)
    if (w->used(area)) area_items(out, *w, area);
}

void arguments(Lines& out, const xb::Error& e, const xb::Settings& s) {
  std::string line = "Arguments .........: ";
  for (size_t i = 0; i < e.args.size(); ++i) {
    const xb::Value& v = e.args[i].deref();
    std::string n = std::to_string(i + 1);
    line += " [" + std::string(n.size() < 2 ? 1 : 0, ' ') + n + "] = Type: " + v.type_letter();
    if (!v.empty()) line += " Val: " + value_text(v, s);
  }
  out.push_back(line);
}

void internal(Lines& out, const xb::Error& e, const xb::Settings& s) {
  out.emplace_back();
  out.push_back(centred(" Internal Error Handling Information  ", kTitleWidth, '-'));
  out.emplace_back();
  out.push_back("Subsystem Call ....: " + upper_cp852(e.subsystem));
  out.push_back("System Code .......: " + std::to_string(e.subcode));
  out.push_back("Default Status ....: " + std::string(e.can_default ? ".T." : ".F."));
  out.push_back("Description .......: " + upper_cp852(e.description));
  out.push_back("Operation .........: " + upper_cp852(e.operation));
  arguments(out, e, s);
  out.push_back("Involved File .....: " + e.filename);
  out.push_back("Dos Error Code ....: " + std::to_string(e.oscode));
  out.emplace_back();
}

}  // namespace

std::vector<std::string> error_report(xb::Runtime& rt, const xb::Error& e,
                                      const std::vector<std::string>& message_lines) {
  auto* w = dynamic_cast<dbf::WorkAreas*>(rt.fields());
  Lines out;
  header(out, rt);
  message(out, message_lines, w);
  screen_dump(out);
  trace(out, rt);
  environment(out, rt, w);
  work_areas(out, w);
  internal(out, e, rt.settings());
  return out;
}

bool write_error_log(const std::vector<std::string>& report, const std::string& path) {
  std::filesystem::path log(path);
  std::filesystem::path temp = log.parent_path() / "_error.log";
  std::error_code ec;
  {
    std::ofstream out = xb::rights::new_stream(temp.string());
    if (!out) return false;
    for (const std::string& line : report) out << line << '\n';
    std::ifstream old(log, std::ios::binary);
    if (old && old.peek() != std::ifstream::traits_type::eof()) out << old.rdbuf();
    if (!out.flush()) return false;
  }
  xb::rights::keep_rights(log.string(), temp.string());
  std::filesystem::rename(temp, log, ec);
  if (!ec) return true;
  std::filesystem::remove(temp, ec);
  return false;
}

}  // namespace vd
