// Listings of document types through the print dialog: the full
// description of one type, the contents of the browsed types and their
// posting formulas.
#include <algorithm>
#include <memory>

#include "documents/accounts/account_internal.h"
#include "documents/tdoc/tdoc.h"
#include "documents/tdoc/tdoc_ui.h"
#include "documents/tdoc/tdoc_ui_internal.h"
#include "framework/data/disk_status.h"
#include "framework/session/access.h"
#include "framework/data/submemo.h"
#include "output/print/lst.h"
#include "output/print/print.h"
#include "output/view/viewer.h"
#include "platform/dbf/workareas.h"
#include "ui/form/block.h"

namespace vd {

using namespace tdocui;

namespace {

using xb::Value;

constexpr int kTextWidth = 254;  // the section editor's line width
constexpr int kPostingWidth = 244;

// Makes the `tdoc` work area current. It fails when the alias has no area (area_of gives 0 or
// less) or the select does not succeed, and every entry point then gives up before printing.
bool select_types() {
  dbf::WorkAreas& wa = dbf::WorkAreas::of(rt());
  const int area = wa.area_of("tdoc");
  return area > 0 && wa.select(area).ok();
}

// One printed line: its text and column (-1: the job's left margin).
struct Line {
  std::string text;
  int col = -1;
};
using Lines = std::vector<Line>;

std::string header_line() {
  return "JURNAL:" + acct::pad(field("NRJUR"), 5) + " DOCUMENT:" + acct::pad(field("COD"), 5) + "/" +
         acct::pad(field("MODEL"), 1) + " - " + acct::trim(field("DENUM"));
}

std::string descriptor() { return field("DESCR"); }

// A blank or empty section adds nothing, not even its separator. Otherwise it adds a blank line,
// the label if one is given, and the text wrapped by memo_print_lines at kTextWidth. All of these
// lines take col -1, the job's left margin.
void add_text(Lines& out, const std::string& label, const std::string& text) {
  if (acct::trim(text).empty()) return;
  out.push_back({""});
  if (!label.empty()) out.push_back({label});
  for (std::string& l : memo_print_lines(text, 4, kTextWidth)) out.push_back({std::move(l)});
}

// Right-aligns to at least three columns: 7 gives "  7" and 42 gives " 42". A longer number such
// as 1234 is kept whole, not cut.
std::string num3(int n) {
  std::string s = std::to_string(n);
  return std::string(s.size() < 3 ? 3 - s.size() : 0, ' ') + s;
}

// Slots as labelled below: 0/1 page length/width, 2/3 text length/width, 4/5 top/bottom margins,
// 6/7 left margin on odd/even pages, 8/9 right margin on odd/even pages. Slot 10, the copy count,
// is printed first.
void add_page_format(Lines& out, const PageFormat& f) {
  const auto& v = f.v;
  out.push_back({""});
  out.push_back({"FORMAT PAGINA:"});
  out.push_back({"  Numar exemplare: " + num3(v[10])});
  out.push_back({"  Pagina:  - lungime: " + num3(v[0]) + "  - latime: " + num3(v[1])});
  out.push_back({"  Text:    - lungime: " + num3(v[2]) + "  - latime: " + num3(v[3])});
  out.push_back({"  Margini: - sus:     " + num3(v[4]) + "  - jos:    " + num3(v[5])});
  out.push_back({"                        Pg.impare Pg.pare"});
  out.push_back({"           - stinga:    " + num3(v[6]) + "       " + num3(v[7])});
  out.push_back({"           - dreapta:   " + num3(v[8]) + "       " + num3(v[9])});
}

// The printed form line by line as laid out: at the type's left margin,
// cut to its text width.
void add_form(Lines& out, const std::string& form, const PageFormat& f) {
  if (acct::trim(form).empty()) return;
  out.push_back({""});
  size_t at = 0;
  // The `<=` bound means a form ending in '\n' still yields a final empty line. That line and any
  // other trailing empty form lines are popped after the loop.
  while (at <= form.size()) {
    size_t end = form.find('\n', at);
    std::string line = form.substr(at, end == std::string::npos ? std::string::npos : end - at);
    // Drops the '\r' of CRLF line ends so it is not counted in the cut or printed.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Cuts each line to the text width v[3]. A negative width clamps to 0, which empties every
    // line.
    line = line.substr(0, static_cast<size_t>(std::max(f.v[3], 0)));
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // -2 marks a form line. print_line places it at the odd/even left margin instead of the job's
    // margin. The trailing-blank cleanup only pops -2 lines, so the separator pushed above (col
    // -1) stays.
    out.push_back({line, -2});
    if (end == std::string::npos) break;
    at = end + 1;
  }
  while (!out.empty() && out.back().col == -2 && out.back().text.empty()) out.pop_back();
}

// The descriptor is read once and each section is taken from it by its submemo key. The page
// format and the form are listed only when model_letter() is not a space.
Lines type_lines() {
  const std::string d = descriptor();
  const char model = model_letter();
  Lines out;
  add_text(out, "FORMULE DE INITIALIZARE:", H_GETSUBMEMO(d, "INITIALIZARE"));
  add_text(out, "FORMULE DE VALIDARE:", H_GETSUBMEMO(d, "VALIDARE"));
  add_text(out, "TEXT LIBER:", H_GETSUBMEMO(d, "TXTLIBER"));
  if (model != ' ') {
    const PageFormat f = tdoc_page_format(H_GETSUBMEMO(d, "PgDescr:"));
    add_page_format(out, f);
    add_form(out, H_GETSUBMEMO(d, "MODEL"), f);
  }
  add_text(out, "FORMULE:", H_GETSUBMEMO(d, "FORMULE"));
  add_text(out, "FORMULE DE CONTARE:", H_GETSUBMEMO(d, "CONTARE"));
  return out;
}

// Column -1 resolves to the job's page offset. Column -2 resolves by the parity of PJ_PAGE: page 3
// gives 3 % 2 == 1, so v[6] (odd left margin); page 4 gives v[7]. Negative results clamp to 0, and
// the text goes on the row after PROW().
void print_line(const Value& job, const Line& l, const PageFormat& f) {
  H_NEWPG(job, 1, true);
  int col = l.col;
  if (col == -1) col = H_PGOFFSET(job);
  if (col == -2) col = job_int(job, PJ_PAGE) % 2 == 0 ? f.v[7] : f.v[6];
  print_at(PROW() + 1, std::max(col, 0));
  H_PDEVOUT(Value(l.text));
}

// The page the print dialog lays out: as wide as the widest line (a form
// line as wide as the type's text).
int width_of(const Lines& lines, const PageFormat& f) {
  // Starts from the header's length. A form line counts as the text width v[3], not its own
  // length, because it was cut to at most that width.
  size_t width = header_line().size();
  for (const Line& l : lines) width = std::max(width, l.col == -2 ? static_cast<size_t>(f.v[3]) : l.text.size());
  return static_cast<int>(width);
}

Value titles(const std::string& text) { return Value::array({Value(""), Value(text), Value(), Value("")}); }

// Callers open a PrivateScope before this call, so X_OPER is created inside that scope for the
// access test.
bool access_to_print() {
  rt().make_private("X_OPER", Value("P"));
  return X_ACCESTEST("P");
}

// Returns the dereferenced X_WFILE, or an empty Value when no such variable exists. The static
// keeps the returned reference valid.
const Value& browse_value() {
  static const Value none;
  const Value* w = rt().var("X_WFILE");
  return w ? w->deref() : none;
}

}  // namespace

// Returns false when there is no current type, the area cannot be selected, or print access is
// refused. Otherwise it returns what X_LIST returns and puts `tdoc` back on the record it started
// from.
bool tdoc_print_type() {
  dbf::Table* t = types();
  if (!t || t->eof() || !select_types()) return false;
  xb::Runtime::PrivateScope scope(rt());
  if (!access_to_print()) return false;
  const uint32_t recno = t->recno();
  // The lines are built once, before the job. They are shared with the print block through a
  // shared_ptr, so the block keeps them alive for as long as it exists.
  auto lines = std::make_shared<Lines>(type_lines());
  const PageFormat f = tdoc_page_format(H_GETSUBMEMO(descriptor(), "PgDescr:"));
  NewPrintArgs a;
  a.page_len = Value::num(0);
  a.titles = titles(header_line());
  Value job = H_NEWPRINT("", "DCM" + acct::trim(field("COD")), "Tip document", a);
  job_slot(job, PJ_WIDTH) = Value::num(width_of(*lines, f));
  // args[0] is the job. With no arguments the block reports false and prints nothing.
  Value body = native_block([lines, f](xb::Runtime&, std::span<Value> args) {
    if (args.empty()) return Value(false);
    H_STESCSECV();
    H_NEWPG(args[0], std::nullopt, true);
    for (const Line& l : *lines) print_line(args[0], l, f);
    return Value(true);
  });
  const bool printed = X_LIST(job, Value(), body, Value());
  // types() is looked up again after the listing, and the table goes back to the remembered record
  // only if it is still open.
  if ((t = types()) != nullptr) (void)t->go_to(recno);
  return printed;
}

bool tdoc_print_contents() {
  if (!types() || !select_types()) return false;
  xb::Runtime::PrivateScope scope(rt());
  if (!access_to_print()) return false;
  // One counter is shared by every column block and by the total label. Only the journal column
  // increments it, so each listed record is counted once.
  auto rows = std::make_shared<long>(0);
  auto column = [rows](const std::string& heading, const char* name, bool counts) {
    // Each column is as wide as its heading, with a rule of that width above and below it. The
    // name heading is padded to 30, so names print 30 wide.
    const size_t width = heading.size();
    const std::string line(width, '\xC4');
    Value value = native_block([rows, name, width, counts](xb::Runtime&, std::span<Value>) {
      if (counts) ++*rows;
      return Value(acct::pad(field(name), width));
    });
    return H_NEWPCOLUMN(Value::array({Value(line), Value(heading), Value(line)}), value, "");
  };
  Value columns = Value::array({column("Jurn.", "NRJUR", true), column(" Tip ", "COD", false),
                                column("Model", "MODEL", false), column(acct::pad("Denumire", 30), "DENUM", false)});
  // Pads the count to four columns: 12 rows gives " TOTAL:  12".
  Value label = native_block([rows](xb::Runtime&, std::span<Value>) {
    std::string n = std::to_string(*rows);
    return Value(" TOTAL:" + std::string(n.size() < 4 ? 4 - n.size() : 0, ' ') + n);
  });
  Value group = H_NEWGROUP(Value(), label, constant_block(Value(true)));
  return X_SELLIST(columns, Value::array({group}));
}

bool tdoc_print_postings() {
  if (!types() || !select_types()) return false;
  xb::Runtime::PrivateScope scope(rt());
  if (!access_to_print()) return false;
  NewPrintArgs a;
  a.page_len = Value::num(0);
  a.titles = titles("FORMULE DE CONTARE");
  Value job = H_NEWPRINT("", "", "FORMULE DE CONTARE", a);
  job_slot(job, PJ_WIDTH) = Value::num(kPostingWidth);
  // The block walks the whole `tdoc` table from the top. It skips deleted types and types whose
  // CONTARE section is blank. Each remaining type prints a blank line, its header and its formulas
  // wrapped at kPostingWidth.
  Value body = native_block([](xb::Runtime&, std::span<Value> args) {
    dbf::Table* t = types();
    if (args.empty() || !t) return Value(false);
    H_STESCSECV();
    H_NEWPG(args[0], std::nullopt, true);
    const PageFormat none;
    for (vd::nl::disk_ok(t->go_top()); !t->eof(); vd::nl::disk_ok(t->skip(1))) {
      const std::string text = H_GETSUBMEMO(descriptor(), "CONTARE");
      if (t->deleted() || acct::trim(text).empty()) continue;
      Lines lines{{""}, {header_line()}};
      for (std::string& l : memo_print_lines(text, 4, kPostingWidth)) lines.push_back({std::move(l)});
      // Every posting line has col -1, so the default PageFormat is never consulted for margins.
      for (const Line& l : lines) print_line(args[0], l, none);
    }
    return Value(true);
  });
  return X_LIST(job, Value(), body, browse_value());
}

}  // namespace vd
