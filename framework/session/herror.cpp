#include "framework/session/herror.h"

#include <cerrno>
#include <filesystem>
#include <iostream>
#include <optional>

#include "framework/session/batch.h"
#include "framework/session/hend.h"
#include "framework/commands/prgexec.h"
#include "platform/console/console.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/cp852.h"
#include "platform/xbase/errorobj.h"
#include "platform/xbase/text.h"

namespace vd {

namespace {

using xb::Value;

constexpr size_t kPlaceWidth = 73;
constexpr int kRowsKept = 9;  // screen rows the end's message box leaves free

PrinterHooks& printer_hooks() {
  static PrinterHooks h;
  return h;
}

int g_printer_nesting = 0;

constexpr const char* kErrorLog = "error.log";

std::string& log_path() {
  static std::string path = kErrorLog;
  return path;
}

// The named file, else the one in the current folder.
void write_report(const std::vector<std::string>& report) {
  if (write_error_log(report, log_path()) || log_path() == kErrorLog) return;
  // Neither file takes it: the terminal is the last place left to say it.
  if (!write_error_log(report, kErrorLog))
    for (const std::string& line : report) std::cerr << line << '\n';
}

dbf::WorkAreas* areas(xb::Runtime& rt) { return dynamic_cast<dbf::WorkAreas*>(rt.fields()); }


bool create_or_open(const xb::Error& e) { return e.gencode == xb::EG_CREATE || e.gencode == xb::EG_OPEN; }

bool folder_missing(const std::string& file) {
  std::filesystem::path parent = std::filesystem::path(file).parent_path();
  std::error_code ec;
  return !parent.empty() && !std::filesystem::exists(parent, ec);
}

// A refusal by another station: the caller's open or append loop retries.
std::optional<Value> network_rule(xb::Runtime& rt, const xb::Error& e, int dos) {
  if (!e.can_default) return std::nullopt;
  dbf::WorkAreas* w = areas(rt);
  if (e.gencode == xb::EG_OPEN && w && w->neterr) return std::optional<Value>(std::in_place, false);
  bool refused = e.gencode == xb::EG_OPEN && (dos == 5 || dos == 32 || dos == 65);
  if (!refused && e.gencode != xb::EG_APPENDLOCK) return std::nullopt;
  if (w) w->neterr = true;
  return std::optional<Value>(std::in_place, false);
}

// Missing files and folders and refused access end the program: the site
// must repair its installation.
void file_rules(const xb::Error& e, int dos) {
  const std::string& file = e.filename;
  if (create_or_open(e) && dos == 2) H_END(kEndConfig, "Fisierul " + file + " NU exista !");
  if (create_or_open(e) && dos == 3) H_END(kEndConfig, "Subdirectorul " + file + " NU exista !");
  if (e.gencode == xb::EG_OPEN && dos == 4)
    H_END(kEndConfig, "Numarul de fisiere pe care programul le poate deschide este prea mic (" + file + ") !");
  if (create_or_open(e) && dos == 5) H_END(kEndConfig, "Acces nepermis in retea. (" + e.filename + ")");
}

// A write the disk refused (its system error known) ends the program in
// its own words, naming the table and the disk's answer, as the journal's
// refusals do: a run-time error of the engine would tell the clerk
// nothing, and the next start rolls back the update it left.
void disk_rule(const xb::Error& e) {
  if (e.gencode != xb::EG_WRITE || e.oscode == 0) return;
  H_END(kEndConfig, "Eroare DOS " + std::to_string(e.oscode) + ": " + e.filename + " (" + e.description + ")");
}

bool output_redirected(xb::Runtime& rt) {
  const Value* v = rt.var("H_XDEVOUTIND");
  return v && v->deref().is_logical() && v->deref().logical();
}

// A ready printer retries, except while output goes through the print
// engine's indirection: then the line is restarted (once, not from inside
// the restart itself) and the output statement abandoned.  A printer that
// is not ready shows its status and abandons the operation.
Value printer_fault(xb::Runtime& rt) {
  PrinterHooks& h = printer_hooks();
  if (h.ready && h.ready()) {
    if (!output_redirected(rt)) return Value(true);
    if (g_printer_nesting == 0 && h.restart_line) {
      struct Nesting {
        Nesting() { ++g_printer_nesting; }
        ~Nesting() { --g_printer_nesting; }
      } nesting;
      h.restart_line();
    }
    throw xb::BreakSignal{Value()};
  }
  if (h.show_status) h.show_status();
  throw xb::BreakSignal{Value()};
}

// Words of text in lines of at most width (a longer word is cut).
std::vector<std::string> wrap(const std::string& text, size_t width) {
  std::vector<std::string> out;
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    std::string word = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    if (!line.empty() && line.size() + 1 + word.size() > width) out.push_back(std::move(line)), line.clear();
    line += (line.empty() ? "" : " ") + word;
    while (line.size() > width) out.push_back(line.substr(0, width)), line.erase(0, width);
  }
  if (!line.empty()) out.push_back(line);
  return out;
}

// An unattended run keeps the lines among its collected messages.
void collect_in_batch(const std::vector<std::string>& lines) {
  if (!batch_mode()) return;
  for (const std::string& l : lines) H_MESBAT("*** " + l);
}

int shown_rows() {
  con::Console* c = con::current_console();
  return (c ? c->screen().rows() : 25) - kRowsKept;
}

ErrorsStopOperation*& innermost_scope() {
  static ErrorsStopOperation* scope = nullptr;
  return scope;
}

[[noreturn]] void report_and_end(xb::Runtime& rt, const xb::Error& e) {
  std::string message = error_message(e);
  std::vector<std::string> lines = error_lines(rt, message);
  try {
    write_report(error_report(rt, e, lines));
  } catch (const std::exception&) {
    // the end goes on without a report
  }
  if (ErrorsStopOperation* scope = ErrorsStopOperation::innermost()) {
    scope->keep(lines);
    if (scope->raise() == ErrorsStopOperation::kBreak) throw xb::BreakSignal{Value(message)};
    throw xb::ScriptError(e);
  }
  collect_in_batch(lines);
  if (lines.size() == 1) H_END(kEndRuntime, message);
  lines.resize(std::min(lines.size(), static_cast<size_t>(std::max(1, shown_rows()))));
  H_END(kEndRuntime, message, lines);
}

}  // namespace

ErrorsStopOperation::ErrorsStopOperation(Raise raise) : raise_(raise), outer_(innermost_scope()) {
  innermost_scope() = this;
}
ErrorsStopOperation::~ErrorsStopOperation() { innermost_scope() = outer_; }
ErrorsStopOperation* ErrorsStopOperation::innermost() { return innermost_scope(); }

int dos_error_code(int os_error, const std::string& file) {
  switch (os_error) {
    case ENOENT: return folder_missing(file) ? 3 : 2;
    case ENOTDIR: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EROFS: return 5;
    case EAGAIN:
    case EBUSY:
    case ETXTBSY: return 32;
    default: return 0;
  }
}

std::string error_message(const xb::Error& e) {
  std::string m;
  if (!e.subsystem.empty()) m += " " + e.subsystem + "/" + std::to_string(e.subcode);
  if (!e.description.empty()) m += "  " + e.description;
  if (!e.operation.empty()) m += ": " + e.operation;
  if (!e.filename.empty()) m += ": " + e.filename;
  if (create_or_open(e)) {
    int dos = dos_error_code(e.oscode, e.filename);
    m += "  (Eroare DOS " + std::to_string(dos ? dos : e.oscode) + ")";
  }
  return m;
}

std::vector<std::string> error_lines(xb::Runtime& rt, const std::string& message) {
  const ScriptPosition* pos = running_script(rt);
  if (!pos) return {message};
  std::vector<std::string> lines{"Eroare rulare comanda generala", "EROARE: " + message};
  for (auto& l : wrap(PRG_EXEC_POBJ_PLACE(*pos), kPlaceWidth)) lines.push_back(std::move(l));
  return lines;
}

Value H_ERROR(const xb::Error& e) {
  xb::Runtime& rt = xb::Runtime::current();
  if (e.gencode == xb::EG_ZERODIV) return Value::num(0);
  int dos = dos_error_code(e.oscode, e.filename);
  if (auto v = network_rule(rt, e, dos)) return *v;
  if (e.gencode == xb::EG_LOCK && e.can_retry) return Value(true);
  file_rules(e, dos);
  disk_rule(e);
  if (e.gencode == xb::EG_PRINT && e.can_retry) return printer_fault(rt);
  report_and_end(rt, e);
}

void set_printer_hooks(PrinterHooks hooks) { printer_hooks() = std::move(hooks); }

void set_error_log_path(std::string path) { log_path() = path.empty() ? kErrorLog : std::move(path); }

const std::string& error_log_path() { return log_path(); }

namespace {

Value s_h_error(xb::Args& a) {
  xb::Error e;
  if (!xb::error_from_object(a[1], e)) a.fail();
  return H_ERROR(e);
}

const xb::FunctionEntry kErrorFunctions[] = {
    {"H_ERROR", s_h_error},
};

}  // namespace

void install_error_handler(xb::Runtime& rt) {
  if (!rt.registry().find("H_ERROR")) rt.registry().add(kErrorFunctions);
  rt.error_block() = rt.eval("{|e| H_ERROR(e)}");
}

XB_REGISTRATION void register_herror_functions(xb::Registry& r) { r.add(kErrorFunctions); }

}  // namespace vd
