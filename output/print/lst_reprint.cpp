// Reprinting a stored listing page by page, and the print commands.
#include "output/print/lst_reprint.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "framework/data/catalog.h"
#include "framework/commands/gcmd.h"
#include "framework/data/netlib.h"
#include "output/print/lst.h"
#include "output/print/lst_internal.h"
#include "output/print/print.h"
#include "output/print/print_internal.h"
#include "platform/xbase/file_rights.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/window/messages.h"

// Passed to posix_spawnp, so lp runs with this program's environment.
extern char** environ;

namespace vd {

using xb::Value;
namespace fs = std::filesystem;

// Codes and name are trimmed, while time, printer and paper are kept as stored. The date stays
// default unless LDATE holds a date, numbers are truncated to int, and the path is derived from
// the code.
StoredListing read_stored_listing(dbf::Table& t) {
  StoredListing e;
  e.recno = t.recno();
  e.appl = lst::trim(lst::field_text(t, "APPL_CODE"));
  e.code = lst::trim(lst::field_text(t, "LISTCODE"));
  e.name = lst::trim(lst::field_text(t, "LISTNAME"));
  e.time = lst::field_text(t, "LTIME");
  e.printer_type = lst::field_text(t, "LPRT");
  e.paper_type = lst::field_text(t, "LPAP");
  Value d;
  if (t.get("LDATE", &d).ok() && d.is_date()) e.date = d.date();
  e.width = static_cast<int>(lst::field_num(t, "PG_WIDTH"));
  e.page_len = static_cast<int>(lst::field_num(t, "PG_LEN"));
  e.pages = static_cast<int>(lst::field_num(t, "PG_NB"));
  e.seq_len = static_cast<int>(lst::field_num(t, "LSEQ"));
  e.path = listing_path(e.code);
  return e;
}

namespace {

std::string read_all(const std::string& path) {
  // Read in binary so CR, LF and form feed bytes reach the page logic unchanged; a file that
  // cannot be read gives an empty string.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Where page n begins in the text (after n - 1 form feeds).
size_t page_start(const std::string& body, int page) {
  // Example: page 3 starts after the second form feed and page 1 at 0. A page past the last form
  // feed gives body.size(), so nothing is printed for it.
  size_t at = 0;
  for (int p = 1; p < page && at < body.size(); ++p) {
    size_t ff = body.find('\f', at);
    at = ff == std::string::npos ? body.size() : ff + 1;
  }
  return at;
}

// Line ends reproduced one by one, pages ended by the job's page-end rule.
void copy_lines(const Value& job, const std::string& body, size_t at, int page, int last) {
  // Ordinary characters are gathered and written in one out_text call, flushed before every
  // control character so the output order is kept.
  std::string run;
  auto flush = [&] {
    print::out_text(run);
    run.clear();
  };
  while (at < body.size()) {
    const char c = body[at], next = at + 1 < body.size() ? body[at + 1] : '\0';
    // A CR LF or LF CR pair becomes one engine newline and a check for Escape. A lone CR or LF is
    // written raw, and the engine's column or row is adjusted by hand to match the printer.
    if ((c == '\r' && next == '\n') || (c == '\n' && next == '\r')) {
      flush();
      print::newline();
      print::poll_escape();
      at += 2;
    } else if (c == '\r' || c == '\n') {
      flush();
      print::out_raw(std::string(1, c));
      if (c == '\r') print::engine().col = 0;
      else print::engine().row++;
      ++at;
    } else if (c == '\f') {
      flush();
      H_EJECT(job);
      ++at;
      // The form feed ending page `last` has already been ejected; the loop stops before the next
      // page and sets kPrnNoEject.
      if (++page > last) {
        H_PRNSTATUS(kPrnNoEject);
        return;
      }
    } else {
      run += c;
      ++at;
    }
  }
  flush();
}

}  // namespace

bool copy_pages(const StoredListing& e, int first, int last) {
  if (!fs::exists(e.path)) return H_MESERR("Fisierul " + e.path + " nu exista", 0), false;
  const std::string file = read_all(e.path);
  // The first seq_len bytes, clamped to 0 and the file size, go to the job's PJ_INIT slot, and
  // pages are counted only in the rest. Example: a seq_len of 12 on an 8-byte file takes all 8
  // bytes.
  const size_t seq = std::min(file.size(), static_cast<size_t>(std::max(e.seq_len, 0)));
  const std::string body = file.substr(seq);
  NewPrintArgs a;
  a.page_len = Value::num(e.page_len);
  a.left_odd = a.left_even = Value::num(0);
  Value job = H_NEWPRINT("P", e.code, e.name, a);
  job_slot(job, PJ_INIT) = Value(file.substr(0, seq));
  if (!H_BEGPRINT(job)) {
    H_ENDPRINT(job);
    return false;
  }
  bool done = true;
  try {
    const size_t from = page_start(body, first);
    // Listings with an application code go line by line through the engine. Others are copied raw
    // from the start of `first` to the start of `last + 1`, including the form feed that ends
    // `last`. Example: pages 1 to 2 of 5 stop after the second form feed, and since text remains,
    // kPrnNoEject is set.
    if (!e.appl.empty()) {
      copy_lines(job, body, from, first, last);
    } else {
      const size_t to = page_start(body, last + 1);
      print::out_raw(std::string_view(body).substr(from, to - from));
      if (to < body.size()) H_PRNSTATUS(kPrnNoEject);
    }
  } catch (const xb::BreakSignal&) {
    done = false;
  }
  H_ENDPRINT(job);
  return done;
}

namespace {

// A form item showing fixed text at row, col, with a block that always returns that text.
Value say(int row, int col, const std::string& text) {
  return Value::array({Value::num(row), Value::num(col), constant_block(Value(text)), Value()});
}

// The cell is shared by the get's block and the validation rule, so the rule sees both edited
// values. A nil argument reads the cell without assigning it, and validation passes only when the
// rule's message is empty.
Value page_field(int row, int col, std::shared_ptr<Value> cell, std::function<std::string()> rule) {
  Value block = native_block([cell](xb::Runtime&, std::span<Value> a) {
    if (!a.empty() && !a[0].deref().is_nil()) *cell = a[0].deref();
    return *cell;
  });
  Value post = native_block([rule](xb::Runtime&, std::span<Value>) {
    const std::string msg = rule();
    return Value(H_VALID(msg.empty(), msg));
  });
  return GETNEW(row, col, block, "X_LPAGE", "999", Value(), post);
}

}  // namespace

bool reprint_listing(const StoredListing& e) {
  // Nothing is offered for a listing with no pages.
  if (e.pages <= 0) return false;
  auto first = std::make_shared<Value>(Value::num(1, 3, 0));
  auto last = std::make_shared<Value>(Value::num(e.pages, 3, 0));
  // Example: with 12 pages, a range of 5 to 15 gives the third message. The lambda copies e and
  // shares the two cells with the fields.
  auto rule = [=] {
    const int f = print::as_int(*first), l = print::as_int(*last);
    if (f < 1 || f > 999 || l < 1 || l > 999) return std::string("Nr.pagina: 1 - 999 !");
    if (f > l) return std::string("Prima pagina > Ultima pagina");
    return l > e.pages ? std::string("Ultima pagina > nr.pagini din lista") : std::string();
  };
  std::vector<Value> items = {
      say(0, 1, "Cod lista:     " + e.code), say(1, 1, "Tip imprimanta:" + e.printer_type),
      say(2, 1, "Tip hartie:    " + e.paper_type),
      say(3, 1, "Format pagina: " + std::to_string(e.page_len) + " x " + std::to_string(e.width)),
      say(4, 1, "Destinatia:    IMPRIMANTA"), say(5, 1, "Prima pagina:"), say(6, 1, "Ultima pagina:"),
      page_field(5, 16, first, rule), page_field(6, 16, last, rule)};
  // Items 7 and 8 are the page fields; they are marked validated so the default range is accepted
  // without editing it.
  for (size_t i = 7; i < items.size(); ++i) H_SETGETSTATUS(items[i], kValidated, true, true);
  // Ten rows by 36 columns inside the frame: the title and seven lines.
  const int top = H_WTOP(12), left = H_WLEFT(38);
  Window w = H_NEWGETWINDOW("", top, left, top + 11, left + 37, Value("Listare " + e.name), Value("*"),
                            Value::array(items), 8);
  const Value r = H_POPUPWINDOW(w);
  // Only a logical true from the popup starts the print.
  if (!r.deref().is_logical() || !r.deref().logical()) return false;
  return copy_pages(e, print::as_int(*first), print::as_int(*last));
}

namespace {

// The system's print command on the file; its messages go to a temporary
// file that is erased after.  The file name is an argument, never part of
// a command line.
bool default_print(const std::string& path) {
  // The output file is named with the station code in the tmp catalogue folder. lp's stdout is
  // opened onto it and its stderr duplicated there. "--" makes lp take a path beginning with '-'
  // as a file.
  const std::string out = catalog_path(catalog_entry("tmp")) + "PRINT" + station_file_code() + ".LST";
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, xb::rights::kFileBits);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  std::vector<std::string> args = {"lp", "--", path};
  std::vector<char*> argv;
  for (std::string& s : args) argv.push_back(s.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, "lp", &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  int status = 0;
  // Waits only for a spawned process; the output file is removed either way, and its errors are
  // ignored.
  if (rc == 0) waitpid(pid, &status, 0);
  std::error_code ec;
  fs::remove(out, ec);
  // True only when the spawn worked and lp exited with status 0.
  return rc == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool run_print_command(const std::string& code, const StoredListing& e) {
  xb::Runtime::PrivateScope scope(print::rt());
  // Element 1 starts true, and after the command the result also needs it to read as true,
  // defaulting to true for a non-logical value.
  Value params = Value::array({Value(code), Value(true), Value(e.code), Value(e.path), Value(e.name),
                               Value(e.printer_type), Value(e.paper_type), Value(e.date), Value(e.time)});
  print::rt().make_private("H_GCMDPARAM", params);
  const bool print1 = code.rfind("PRINT1", 0) == 0;
  std::string result;
  bool ok;
  // A PRINT1 command with an empty command text goes straight to lp. Other commands run between
  // GCMD_BEGIN and GCMD_END, and a failed begin returns false before any run.
  if (print1 && lst::trim(GCMD_GETCMD(code)).empty()) {
    ok = default_print(e.path);
  } else {
    if (!GCMD_BEGIN(code, print1 ? "Lansare imprimare" : "")) return false;
    ok = GCMD_RUN("", result);
    GCMD_END();
  }
  return ok && print::as_flag(params.arr()[1], true);
}

}  // namespace vd
