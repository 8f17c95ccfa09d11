// EXP_LD: the layout of the current VAT journal as a spreadsheet XML file
// in the temporary folder, opened afterwards through the general command
// "RUND".  Grouping levels become columns, subtotal levels or nothing.
#include <optional>

#include "framework/commands/gcmd.h"
#include "framework/data/disk_status.h"
#include "framework/session/hend.h"
#include "framework/commands/xsales.h"
#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "output/view/xmlexp.h"
#include "platform/dbf/table.h"
#include "ui/browse/browse.h"
#include "ui/window/messages.h"
#include "userfiles/filewin/filewin.h"
#include "userfiles/model/tfl_defs.h"
#include "vdremt/jurlist/jur_columns.h"
#include "vdremt/jurlist/jurlist.h"

namespace vd::vdremt {

namespace {

using xb::Value;
using namespace jurlist;

// Chosen in EXP_LD from the totals argument: NIL gives kColumns, true gives kSubtotals and false
// gives kNone. export_file also turns the mode into the file suffix "_C", "_T" or "_F".
enum class Levels { kColumns, kSubtotals, kNone };

// What columns_of builds for one export: the column descriptors handed to the "<" phase of
// H_EXPXLSXML, the level expressions Walk compares from row to row, and the parts of the temporary
// index key.
struct Export {
  xb::Array columns;
  std::vector<std::string> levels;       // subtotal levels' expressions
  // Filled in every mode, so rows come out in group order even when the levels are neither columns
  // nor subtotals.
  std::vector<std::string> index_parts;  // every grouping level's expression
};

// Keeps a header line only when its trimmed text is not empty and does not start with '-'. Kept
// lines are right-trimmed only, so leading spaces stay; {"Valoare", "---", ""} gives {"Valoare"}.
Value headings(const LayoutColumn& c) {
  xb::Array h;
  for (const std::string& line : c.head)
    if (!nl::trim(line).empty() && nl::trim(line)[0] != '-') h.push_back(Value(nl::rtrim(line)));
  return Value::array(std::move(h));
}

// An empty expression becomes the literal "" expression, so evaluation and the index key always
// have something to run.
std::string expr_of(const LayoutColumn& c) { return c.expr.empty() ? "\"\"" : c.expr; }

// Ten-element descriptor: headings, "E", expression, type letter, width raised to at least 1,
// decimals raised to at least 0, "", false, the subtotal flag (true or NIL) and the freeze flag.
// Element 8, the subtotal flag, is the one columns_of overwrites on the first column.
Value xls_column(const LayoutColumn& c, char type, int width, int decimals, bool subtotal, bool freeze) {
  return Value::array({headings(c), Value("E"), Value(expr_of(c)), Value(std::string(1, type)),
                       Value::num(std::max(width, 1)), Value::num(std::max(decimals, 0)), Value(""), Value(false),
                       subtotal ? Value(true) : Value(), Value(freeze)});
}

// A grouping level shown as a column takes its type and size from the
// current row's value.
Value level_column(const LayoutColumn& c, bool freeze) {
  Value v;
  try {
    // Evaluated on whatever record is current when columns_of runs, before the temporary index
    // exists.
    v = xb::Runtime::current().eval(expr_of(c)).deref();
  } catch (const ProgramEnd&) {
    throw;  // the program is ending: never a value
  } catch (...) {
    // A failing expression becomes a character column: Value("") has length 0, and xls_column
    // raises that width to 1.
    v = Value("");
  }
  // Numbers get width 15 and the value's own decimal count, so 12.50 held with 2 decimals gives
  // 'N', 15, 2.
  if (v.is_number()) return xls_column(c, 'N', 15, v.number().dec, false, freeze);
  if (v.is_date()) return xls_column(c, 'D', 10, 0, false, freeze);
  if (v.is_logical()) return xls_column(c, 'L', 1, 0, false, freeze);
  // A string column is as wide as this row's value, untrimmed; values of any other type fall back
  // to width 10.
  return xls_column(c, 'C', v.is_string() ? static_cast<int>(v.str().size()) : 10, 0, false, freeze);
}

// True only when freeze is a string equal, after trimming and upper-casing, to the column's code
// with every "TX" replaced by the journal prefix. Code "tx01" on T2 becomes "T201" and matches a
// freeze of " t201 ".
bool freezes(const LayoutColumn& c, const JournalFile& j, const Value& freeze) {
  if (!freeze.deref().is_string()) return false;
  std::string code = nl::upper(c.code);
  // The search resumes two characters after each match, so the inserted prefix, also two
  // characters long, is never scanned again.
  for (size_t at = code.find("TX"); at != std::string::npos; at = code.find("TX", at + 2))
    code.replace(at, 2, j.prefix);
  return code == nl::upper(nl::trim(freeze.deref().str()));
}

// One pass in layout order. 'S' rows always add an index part; they add a level column only in
// kColumns and a subtotal level only in kSubtotals. Other rows become columns, with decimals only
// for 'N' and the subtotal flag only for 'N' in subtotal mode.
Export columns_of(const std::vector<LayoutColumn>& rows, const JournalFile& j, Levels mode, const Value& freeze) {
  Export e;
  for (const LayoutColumn& c : rows) {
    const bool frozen = freezes(c, j, freeze);
    if (c.kind == 'S') {
      e.index_parts.push_back(expr_of(c));
      if (mode == Levels::kColumns) e.columns.push_back(level_column(c, frozen));
      if (mode == Levels::kSubtotals) e.levels.push_back(expr_of(c));
      continue;
    }
    e.columns.push_back(xls_column(c, c.kind, c.width, c.kind == 'N' ? c.decimals : 0,
                                   c.kind == 'N' && mode == Levels::kSubtotals, frozen));
  }
  // The first column carries the label of the subtotal rows.
  if (!e.levels.empty() && !e.columns.empty()) e.columns.front().arr()[8] = Value("XX_SUBTOTS");
  // The first column's subtotal slot now holds the name of the variable Walk fills with each
  // subtotal label.
  return e;
}

// DTOS gives the date as year, month and day digits, which are reordered into day/month/year. Only
// the first five characters of TIME() are kept. A part of another type becomes "", which can leave
// a bare space.
std::string today_and_time() {
  const Value today = xb::Runtime::current().eval("DATE()").deref();
  const Value now = xb::Runtime::current().eval("TIME()").deref();
  std::string d;
  if (today.is_date()) {
    const std::string s = today.date().dtos();
    d = s.substr(6, 2) + "/" + s.substr(4, 2) + "/" + s.substr(0, 4);
  }
  return d + " " + (now.is_string() ? now.str().substr(0, 5) : std::string());
}

// The browse's column filters as the listings' selection line shows them.
std::string selection() {
  // No browse window means no selection text.
  const Window w = filewin::file_browse();
  if (!w) return "";
  const Value cols = w.slot(W_ITEMS).deref();
  std::string desc;
  if (!cols.is_array()) return desc;
  for (const Value& c : cols.arr()) {
    const Value& col = c.deref();
    // FC_ positions are 1-based, hence the -1. A column array too short to hold the filter text is
    // skipped.
    if (!col.is_array() || col.arr().size() < FC_FTEXT) continue;
    const Value& ft = col.arr()[FC_FTEXT - 1].deref();
    const std::string f = ft.is_string() ? nl::trim(ft.str()) : "";
    if (f.empty()) continue;
    const Value& h = col.arr()[FC_HEADING - 1].deref();
    // A filter already starting with <, >, = or # keeps its operator; any other gets "=". Heading
    // "Cod" with ">100" gives "Cod>100", with "AB" gives "Cod=AB". Several filters are joined with
    // " si ".
    const bool has_op = std::string_view("<>=#").find(f[0]) != std::string_view::npos;
    desc += (desc.empty() ? "" : " si ") + (h.is_string() ? nl::trim(h.str()) : "") + (has_op ? "" : "=") + f;
  }
  return desc;
}

// A title is a pair of the text and its alignment letter.
Value title(const std::string& text, const char* align) { return Value::array({Value(text), Value(align)}); }

// The file's header lines come from SAL_BLDANTET. When that returns no lines, the trimmed company
// text from X_SOCDATA is used instead.
Value titles_of(const std::string& list_name, const std::string& period) {
  xb::Array t;
  std::vector<std::string> head = filewin::SAL_BLDANTET();
  if (head.empty()) {
    const Value company = X_SOCDATA();
    head.push_back(company.is_string() ? nl::trim(company.str()) : "");
  }
  for (const std::string& l : head) t.push_back(title(l, "L"));
  t.push_back(title("Data:" + today_and_time(), "L"));
  t.push_back(title(list_name + " - " + period, "C"));
  const std::string sel = selection();
  // A blank centred title is still added when nothing is filtered, so the count of titles after
  // the header lines never changes.
  t.push_back(title(sel.empty() ? "" : "Selectie:" + sel, "C"));
  return Value::array(std::move(t));
}

// NRLIST's text, or "" when it is undefined or not a string. An empty result also skips the list
// definition lookup in export_journal.
std::string list_number() {
  const Value* v = nl::var("NRLIST");
  return v && v->deref().is_string() ? v->deref().str() : "";
}

// Tmp folder + prefix + list number + mode suffix + "_" + station code + ".XML". For T2, NRLIST
// "07" and subtotals this gives "T207_T_" followed by the station code and ".XML" inside the tmp
// folder.
std::string export_file(const JournalFile& j, Levels mode) {
  const char* suffix = mode == Levels::kColumns ? "_C" : mode == Levels::kSubtotals ? "_T" : "_F";
  return catalog_path(catalog_entry("tmp")) + j.prefix + list_number() + suffix + "_" + station_file_code() + ".XML";
}

// The export's rows: before each row the levels that changed are closed,
// innermost first, and opened again with their new values.
class Walk {
 public:
  // err_ is a reference, so the caller's string must outlive the Walk; every phase writes its
  // error there.
  Walk(const std::vector<std::string>& levels, std::string& err) : levels_(levels), err_(err) {}

  // Takes every level's value for the current row and finds the first open level whose value
  // differs. The levels from there inward are closed, then reopened with the new values. With open
  // {a1, b1} and a row a1, b2, changed is 1: b1 is closed and b2 opened before the "-" row phase.
  // On the first row open_ is empty, so changed is 0 and every level opens.
  bool row() {
    std::vector<std::string> now;
    for (const std::string& e : levels_) now.push_back(value_of(e));
    // Once the first row has run, open_ holds one entry per level, so now[i] is always in range.
    // With no levels, now is empty and each row only writes "-".
    size_t changed = open_.size();
    for (size_t i = 0; i < open_.size(); ++i)
      if (now[i] != open_[i]) {
        changed = i;
        break;
      }
    if (!close_to(changed)) return false;
    for (size_t i = changed; i < now.size(); ++i) {
      // One label serves both the "_" and the "[" phases of the level being opened.
      set_label(now[i]);
      if (!phase("_") || !phase("[")) return false;
      open_.push_back(now[i]);
    }
    return phase("-");
  }

  // Closes every open level innermost first, then writes the grand total under "Total general:"
  // with ">". This runs even when no levels were given.
  bool finish() {
    if (!close_to(0)) return false;
    set_label("Total general:");
    return phase(">");
  }

 private:
  // Level values compared as text: strings right-trimmed, others through key_text and trimmed. A
  // failing expression yields "", which compares equal to any other failure.
  static std::string value_of(const std::string& e) {
    Value v;
    try {
      v = xb::Runtime::current().eval(e).deref();
    } catch (const ProgramEnd&) {
      throw;  // the program is ending: never a value
    } catch (...) {
      return "";
    }
    return v.is_string() ? nl::rtrim(v.str()) : nl::trim(key_text(v));
  }

  // Pops levels innermost first, each labelled "Subtotal <value>:". The first failing phase
  // returns false and leaves the remaining levels open.
  bool close_to(size_t level) {
    while (open_.size() > level) {
      set_label("Subtotal " + open_.back() + ":");
      if (!phase("]")) return false;
      open_.pop_back();
    }
    return true;
  }

  // XX_SUBTOTS is the private made in export_journal, the same name columns_of writes into the
  // first column.
  static void set_label(const std::string& s) { xb::Runtime::current().assign("XX_SUBTOTS", Value(s)); }
  // Row phases pass only the phase letter; titles, columns and file are NIL here, since only the
  // "<" phase carries them.
  bool phase(const char* p) { return H_EXPXLSXML(p, Value(), Value(), Value(), err_); }

  std::vector<std::string> levels_;
  std::vector<std::string> open_;
  std::string& err_;
};

// Softseek is forced on just for the seek and then restored, so a period code with no exact key
// lands on the next key instead of end of file. An empty code starts at the top.
bool write_rows(dbf::Table& t, const JournalFile& j, const std::string& code, const Export& e, std::string& err) {
  bool& soft = nl::rt().settings().softseek;
  const bool before = soft;
  soft = true;
  if (code.empty()) (void)t.go_top();
  else (void)t.seek(Value(code), true);
  soft = before;
  Walk walk(e.levels, err);
  const std::string field = j.period_field();
  // Each skip's status goes through disk_ok before eof is tested again.
  for (; !t.eof(); vd::nl::disk_ok(t.skip(1))) {
    Value v;
    // The loop stops at the first row whose period field is unreadable, not a string or does not
    // start with the code. The index leads with that field, so the period's rows are contiguous.
    // An empty code matches every row.
    if (!t.get(field, &v).ok() || !v.is_string() || v.str().rfind(code, 0) != 0) break;
    if (!walk.row()) return false;
  }
  return walk.finish();
}

// Always returns true; every failure is reported by message instead.
bool export_journal(const JournalFile& j, Levels mode, const Value& freeze, const ListingPeriod& p,
                    const std::vector<LayoutColumn>& rows) {
  const std::string file = export_file(j, mode);
  // A file that cannot be erased stops the export before the journal is touched.
  if (!H_SAFEERASE(file)) {
    (void)H_MESERR("Nu se poate genera " + file + " !");
    return true;
  }
  const Export e = columns_of(rows, j, mode, freeze);
  if (e.columns.empty()) {
    (void)H_MESERR("Nu exista coloane definite!");
    return true;
  }
  // The list definition's name, when one is found, replaces the journal title in the titles.
  const std::optional<sal::Definition> d =
      list_number().empty() ? std::nullopt : sal::find_definition(j.prefix, '5', list_number());
  // XX_SUBTOTS and X_1 are made private inside this scope.
  xb::Runtime::PrivateScope scope(xb::Runtime::current());
  xb::Runtime::current().make_private("XX_SUBTOTS", Value(""));
  const nl::AreaRestore area;
  // Records the browse's filter, order and record before the temporary index replaces them.
  JournalOrder order(j);
  (void)nl::areas().select(nl::areas().area_of(j.alias));
  std::string err;
  bool ok = false;
  // The key is the period field, then the group levels, then the journal's first index key, so
  // Walk meets each group's rows together.
  if (order.order_by(index_key(j, e.index_parts))) {
    const Value titles = titles_of(d ? d->name : journal_title(j.purchases), p.name);
    // Rows are written only after the "<" phase succeeds with titles, columns and file.
    ok = H_EXPXLSXML("<", titles, Value::array(e.columns), Value(file), err) &&
         write_rows(*order.table(), j, p.code, e, err);
  }
  // The table is restored before any error is shown, whatever the outcome.
  order.reopen();
  if (!ok) {
    // An index that could not be built leaves err empty, so that failure shows no message.
    if (!err.empty()) (void)H_MESERR(err);
    return true;
  }
  // X_1 passes the file path to the "RUND" command that opens it.
  xb::Runtime::current().make_private("X_1", Value(file));
  std::string result;
  (void)GCMD_EXEC("RUND", "", result);
  return true;
}

}  // namespace

bool EXP_LD(const Value& journal, const Value& layout, const Value& totals, const Value& freeze) {
  const Value& t = totals.deref();
  const Value& f = freeze.deref();
  // totals must be NIL or logical and freeze NIL or a string; the journal code and layout are
  // checked by valid_layout_args.
  if (!valid_layout_args(journal, layout) || !(t.is_nil() || t.is_logical()) || !(f.is_nil() || f.is_string())) {
    (void)H_MESERR("Functia exp_ld() -argumente eronate!", 0);
    return true;
  }
  const std::optional<JournalFile> j = current_journal();
  if (!j) return true;
  // The layout argument's single character selects the P_ flag field that is read.
  const std::optional<std::vector<LayoutColumn>> rows = layout_rows(*j, journal.deref().str(), layout.deref().str()[0]);
  if (!rows) return true;
  const std::optional<ListingPeriod> p = ask_period(*j);
  if (!p) return true;
  const Levels mode = t.is_nil() ? Levels::kColumns : t.logical() ? Levels::kSubtotals : Levels::kNone;
  return export_journal(*j, mode, freeze, *p, *rows);
}

}  // namespace vd::vdremt
