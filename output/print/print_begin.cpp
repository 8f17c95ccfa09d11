// Beginning and ending a job: the output opened and closed, the listing
// registered, the spool file renamed to its final name.
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "framework/data/catalog.h"
#include "framework/commands/htools_dates.h"
#include "output/print/lst.h"
#include "output/print/print.h"
#include "output/print/print_internal.h"
#include "output/print/prtseq.h"
#include "platform/xbase/text.h"
#include "ui/input/keys.h"
#include "ui/window/messages.h"
#include "platform/xbase/file_rights.h"

namespace vd {

using xb::Value;
namespace fs = std::filesystem;

namespace {

// Letters, digits and $%'_@{}!#()& are kept; every other character is "_".
std::string file_safe(const std::string& code) {
  // Only the first eight characters count, each upper-cased before the test: "ab.c" gives "AB_C",
  // and a ten-character code loses its last two characters.
  std::string out;
  for (char c : code.substr(0, 8)) {
    const unsigned char u = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(c)));
    out += std::isalnum(u) || std::string_view("$%'_@{}!#()&").find(static_cast<char>(u)) != std::string_view::npos
               ? static_cast<char>(u)
               : '_';
  }
  return out;
}

using xb::text::rtrim;

void stamp(const Value& job) {
  xb::Date d, again;
  std::string t;
  // The time is cut to its first five characters, hours and minutes when H_DATETIME gives
  // hh:mm:ss.
  H_DATETIME(d, t);
  job_slot(job, PJ_DATE) = Value(d);
  job_slot(job, PJ_TIME) = Value(t.substr(0, 5));
}

// The list code is made file-safe here before open_listing_file and the device templates use it;
// the job also starts again at column 1, page 0 and level 0, and gets a fresh date and time.
void prepare(const Value& job) {
  job_slot(job, PJ_LISTCODE) = Value(file_safe(rtrim(job_text(job, PJ_LISTCODE))));
  job_slot(job, PJ_COLUMN) = Value::num(1);
  job_slot(job, PJ_PAGE) = Value::num(0);
  job_slot(job, PJ_LEVEL) = Value::num(0);
  // A bottom margin of zero or less is raised to one line.
  if (job_int(job, PJ_BOTTOMLINES) < 1) job_slot(job, PJ_BOTTOMLINES) = Value::num(1);
  H_PRINTWCB(job);
  stamp(job);
}

// Every failed begin ends here, so that no half-opened output, active job or wait notice is left
// behind; it returns false so that callers can write `return fail_begin(...)`, and an empty
// message shows nothing.
bool fail_begin(const std::string& message) {
  print::Engine& e = print::engine();
  if (!message.empty()) H_MESERR(message, 0);
  e.sink.close();
  e.job = Value();
  e.status = kPrnNormal;
  e.device_cache.reset();
  e.waiting.reset();
  return false;
}

// This is case-insensitive: "prn" and "lpt2" are ports, while "LPT" (no digit) and "LPTX" are not.
bool is_port(const std::string& device) {
  std::string d;
  for (char c : device) d += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (d == "PRN") return true;
  if (d.size() < 4 || d.compare(0, 3, "LPT") != 0) return false;
  for (size_t i = 3; i < d.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(d[i]))) return false;
  return true;
}

bool open_listing_file(const Value& job) {
  print::Engine& e = print::engine();
  e.opened = listing_path(job_text(job, PJ_LISTCODE));
  if (!e.sink.open(e.opened)) return fail_begin("Lista nu poate fi scrisa: " + e.opened + " (" + e.sink.error() + ")");
  INLIST(job);
  return true;
}

// The printer test comes first, so the user can abandon before anything opens. Mode "<" gives the
// spool name of a .LST device. A "|command" or a port skips the folder check, but a file whose
// folder is missing fails. An empty resolved device means the printer cannot be used.
bool open_printer(const Value& job) {
  print::Engine& e = print::engine();
  if (!H_PRINTTEST(false)) return fail_begin("");
  const std::string device = H_PDEVICE("", "<", job);
  const bool command = !device.empty() && device[0] == '|';
  if (!command && !is_port(device)) {
    const fs::path folder = fs::path(device).parent_path();
    std::error_code ec;
    if (!folder.empty() && !fs::is_directory(folder, ec))
      return fail_begin("Cat.spooler inexistent: " + folder.string() + " !");
  }
  const std::string target = print::resolve_printer_device(device, job);
  if (target.empty()) return fail_begin(" Imprimanta NEOPERATIONALA ! ");
  // The spool head is dropped only for PRN or LPTn, whose output the resolved printer delivers.
  e.strip_head = is_port(device);
  e.opened = target;
  if (!e.sink.open(target, job_text(job, PJ_LISTCODE), job_text(job, PJ_TITLE)))
    return fail_begin("Imprimanta NEOPERATIONALA: " + target + " (" + e.sink.error() + ")");
  return true;
}

// The start sequence as written: without the spool head when the printer
// list delivers the output itself.
std::string start_sequence(const Value& job) {
  std::string seq = H_PRINISEQ(job);
  if (print::engine().strip_head) seq.erase(0, start_head_length(seq));
  return seq;
}

// The listing file's time from the directory.
void file_time(const Value& job, const std::string& path) {
  struct stat st;
  // If stat fails, the date and time stamped by prepare stay.
  if (stat(path.c_str(), &st) != 0) return;
  std::tm tm{};
  localtime_r(&st.st_mtime, &tm);
  job_slot(job, PJ_DATE) = Value(xb::Date::from_ymd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday));
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d:%02d", tm.tm_hour, tm.tm_min);
  job_slot(job, PJ_TIME) = Value(buf);
}

void rename_spool(const std::string& written, const std::string& final_name) {
  std::error_code ec;
  // Only an existing spool name ending ".~~~" that differs from the final name is renamed, for
  // example "OUT.~~~" to "OUT.LST"; the old final file is removed first, and its rights are passed
  // on.
  if (written.size() < 4 || written.substr(written.size() - 4) != ".~~~" || written == final_name ||
      !fs::exists(written, ec))
    return;
  xb::rights::keep_rights(final_name, written);
  fs::remove(final_name, ec);
  fs::rename(written, final_name, ec);
  if (ec) H_MESERR("Fisierul nu poate fi redenumit: " + final_name, 0);
}

}  // namespace

bool H_BEGPRINT(const Value& job) {
  print::Engine& e = print::engine();
  if (!is_print_job(job)) return false;
  // The wait notice stays up until H_ENDPRINT, or until a failed begin resets it.
  e.waiting.emplace();
  e.device_cache.reset();
  e.sections.clear();
  e.job = job.deref();
  prepare(job);
  e.row = e.col = 0;
  e.discard = e.strip_head = false;
  e.page_start = true;
  const std::string dest = job_text(job, PJ_DEST);
  if (dest == "D") {
    if (!open_listing_file(job)) return false;
  } else if (dest == "P") {
    // This fills the device cache from this job before open_printer runs, so H_PRINTTEST tests
    // this job's device rather than the default "PRN".
    H_PDEVICE("", "", job);
    if (!open_printer(job)) return false;
  } else {
    // Any destination other than "D" (file) or "P" (printer) fails without a message.
    return fail_begin("");
  }
  e.status = kPrnNormal;
  const int first = job_int(job, PJ_FIRSTPAGE);
  try {
    if (first <= 1) {
      print::out_raw(start_sequence(job));
      e.row = e.col = 0;
    } else {
      // When printing starts after page 1, output is discarded until the first page to print, and
      // the start sequence is not written here.
      e.discard = true;
    }
    // The page action gets the job as its argument. A break here returns false with the job still
    // active, so the caller must still end it.
    print::eval_value(job_slot(job, PJ_PAGEACT), {job});
  } catch (const xb::BreakSignal&) {
    return false;
  }
  return true;
}

void H_ENDPRINT(const Value& job) {
  print::Engine& e = print::engine();
  // Without an active job this returns at once, so a second call does nothing.
  if (!e.job.is_array()) return;
  const Value active = e.job;
  e.job = Value();
  const std::string dest = job_text(active, PJ_DEST);
  e.discard = false;
  try {
    if (dest == "D") {
      if (e.row != 0 || e.col != 0) print::newline();
    } else if (e.status == kPrnNormal && (e.row != 0 || e.col != 0)) {
      print::final_eject(active);
    }
  } catch (const xb::BreakSignal&) {
  }
  const bool was_abandoned = e.status == kPrnAbandoned;
  // A close error is not reported for an abandoned job, which has already been reported.
  if (!e.sink.close() && !was_abandoned) H_MESERR("Eroare la imprimare: " + e.sink.error(), 0);
  e.status = kPrnNormal;
  if (dest == "D") {
    file_time(active, e.opened);
    INLIST(active);
  } else {
    // With "OUT.LST" cached, "<" gives "OUT.~~~" and ">" gives "OUT.LST", so the spool takes its
    // final name.
    rename_spool(H_PDEVICE("", "<", active), H_PDEVICE("", ">", active));
  }
  // Page, range and level are cleared so that the job record can be begun again.
  for (PrintSlot s : {PJ_PAGE, PJ_FIRSTPAGE, PJ_LASTPAGE, PJ_LEVEL}) job_slot(active, s) = Value::num(0);
  job_slot(active, PJ_COLUMN) = Value::num(1);
  (void)job;
  e.device_cache.reset();
  e.row = e.col = 0;
  e.waiting.reset();
  H_KEYBOARD(Value(""));
}

}  // namespace vd
