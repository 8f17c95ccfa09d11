// The spreadsheet export's rows, groups and closing, and the call sequence
// that H_EXPXLSXML keeps.
//
//   (none) ──"<"──▶ "<" ──"-"──▶ "-" ──"]"──▶ "]"
//                    │  ▲         ▲  │        │ ▲
//                    "[" └───"-"──┘  └──"]"───┘ "]"
//                    ▼                          │
//                   "[" ◀─────────"["───────────┘
//
// "_" and ">" are accepted in any open phase; ">" and every error end the
// export (the file is closed, the state cleared).
#include "output/view/xmlexp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "framework/commands/htools_texts.h"
#include "output/view/xmlexp_internal.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/text.h"

namespace vd {

namespace xls {

namespace {

// The single export state, shared by every phase call until reset_xls_export replaces it.
Export g_export;

xb::Runtime& rt() { return xb::Runtime::current(); }

// The characters XML must not carry raw, as character references.  Control
// bytes other than tab, line feed and carriage return are not XML
// characters at all (not even as references), so they are left out.
const xb::Value& specials() {
  // Built once, on first use.
  static const xb::Value list = [] {
    // Each pair is a raw character and its numeric reference; the list goes to H_CVHTML in xml().
    const char* pairs[][2] = {{"\n", "&#10;"}, {"\r", "&#13;"}, {"\"", "&#34;"}, {"&", "&#38;"}, {"'", "&#39;"},
                              {">", "&#62;"},  {"<", "&#60;"},  {"^", "&#94;"},  {"~", "&#126;"}};
    xb::Value v = xb::Value::array();
    for (auto& p : pairs) v.arr().push_back(xb::Value::array({xb::Value(p[0]), xb::Value(p[1])}));
    return v;
  }();
  return list;
}

using xb::text::rtrim;

const char* row_start(int height) {
  // The returned pointer stays valid only until the next call, and written_row passes it to line
  // at once.
  static std::string s;
  s = "   <Row ss:AutoFitHeight=\"0\" ss:Height=\"" + std::to_string(height) + "\">";
  return s.c_str();
}

// These ids match the Column1, Column2, ... styles that styles() writes, one for each column in
// the same order.
std::string style_of(size_t i) { return "Column" + std::to_string(i + 1); }

std::string empty_cell(size_t i) { return "    <Cell ss:StyleID=\"" + style_of(i) + "\"/>"; }

std::string cell(size_t i, const char* type, const std::string& data) {
  return "    <Cell ss:StyleID=\"" + style_of(i) + "\"><Data ss:Type=\"" + type + "\">" + data + "</Data></Cell>";
}

std::string number_text(double v, int dec) {
  char buf[64];
  // Decimals are limited to 0..15 for the format.
  std::snprintf(buf, sizeof buf, "%.*f", std::clamp(dec, 0, 15), v);
  std::string s = buf;
  // Drops the sign of a negative zero. For example, -0.001 with 2 decimals prints "-0.00", every
  // character is in "-0.", and the result is "0.00".
  if (s.find_first_not_of("-0.") == std::string::npos && s[0] == '-') s.erase(0, 1);
  return s;
}

std::string date_text(const xb::Date& d) {
  int y = 0, m = 0, day = 0;
  d.to_ymd(y, m, day);
  char buf[40];
  // Dates carry no time, so midnight is written.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT00:00:00.000", y, m, day);
  return buf;
}

// A V column gives its fixed value and an E column is evaluated again for every row. An F column
// reads the field of the current table, and a missing table or failed read is Failure 112.
xb::Value column_value(const Column& c) {
  if (c.kind == 'V') return c.value.deref();
  if (c.kind == 'E') return rt().eval(c.contents);
  xb::Value v;
  dbf::Table* t = dbf::WorkAreas::of(rt()).table();
  if (!t || !t->get(c.contents, &v).ok()) throw Failure{112, ""};
  return v;
}

bool type_fits(const Column& c, const xb::Value& v) {
  const char letter = v.type_letter();
  // A memo column also accepts a character value; any other column needs the exact type letter.
  return letter == c.type || (c.type == 'M' && letter == 'C');
}

// One cell; memo_height grows with the lines of a memo.
std::string data_cell(size_t i, const Column& c, int& memo_height) {
  const xb::Value v = column_value(c);
  // NIL gives an empty cell that still carries the column's style.
  if (v.is_nil()) return empty_cell(i);
  if (!type_fits(c, v)) throw Failure{130, ""};
  switch (v.type()) {
    case xb::Type::String: {
      if (c.type == 'M') {
        const std::vector<std::string> lines = memo_lines(v.str());
        if (lines.empty()) return empty_cell(i);
        // Each memo line adds 15 points, so 3 lines ask for 45; data_row keeps the row between 15
        // and 75.
        memo_height = std::max(memo_height, static_cast<int>(lines.size()) * 15);
        return cell(i, "String", xml(join_lines(lines)));
      }
      // Trailing blanks are dropped, and a blank string gives an empty styled cell.
      const std::string s = rtrim(v.str());
      return s.empty() ? empty_cell(i) : cell(i, "String", xml(s));
    }
    case xb::Type::Number: return cell(i, "Number", number_text(v.n(), c.dec));
    case xb::Type::Date: return v.date().empty() ? empty_cell(i) : cell(i, "DateTime", date_text(v.date()));
    case xb::Type::Logical: return cell(i, "Boolean", v.logical() ? "1" : "0");
    // Values of any other type give an empty String cell.
    default: return cell(i, "String", "");
  }
}

void written_row(const std::vector<std::string>& cells, int height) {
  line(row_start(height));
  for (const std::string& c : cells) line(c);
  line("   </Row>");
  Export& e = state();
  // data_rows also counts label, total and empty rows, so group spans and the final total include
  // them; SUBTOTAL(9, …) skips cells that are themselves SUBTOTAL results.
  ++e.rows;
  ++e.data_rows;
}

// A group's label row: the labels, and empty styled cells elsewhere.
// A subtotal or total row (k > 0): the same with formulas over the k rows
// above in the subtotal columns.
void total_row(int k) {
  const Export& e = state();
  std::vector<std::string> cells;
  // An R1C1 range relative to the total row's own cell. For k=3 it covers the three rows directly
  // above, in the same column.
  const std::string range = "=SUBTOTAL(9,R[-" + std::to_string(k) + "]C:R[-1]C)";
  for (size_t i = 0; i < e.columns.size(); ++i) {
    const Column& c = e.columns[i];
    // Formulas go only into subtotal columns of total rows (k > 0). Label rows (k == 0) and other
    // columns get the label, or an empty cell.
    if (c.subtotal && k > 0)
      cells.push_back("    <Cell ss:StyleID=\"" + style_of(i) + "\" ss:Formula=\"" + range + "\"/>");
    else if (const std::string label = c.labelled ? rtrim(label_of(c.label)) : ""; !label.empty())
      cells.push_back("    <Cell ss:StyleID=\"TotalS\"><Data ss:Type=\"String\">" + xml(label) + "</Data></Cell>");
    else
      cells.push_back(empty_cell(i));
  }
  written_row(cells, 15);
}

}  // namespace

bool Export::has_subtotals() const {
  // A label alone is enough, so a column with only a label text also turns on the group and total
  // rows.
  return std::any_of(columns.begin(), columns.end(), [](const Column& c) { return c.subtotal || c.labelled; });
}

Export& state() { return g_export; }

void line(const std::string& text) {
  std::FILE* f = state().f;
  // A missing file or any failed write is Failure 301.
  if (!f || std::fputs(text.c_str(), f) < 0 || std::fputc('\n', f) == EOF) throw Failure{301, ""};
}

std::string xml(const std::string& text) {
  std::string clean;
  for (char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    // Control bytes other than tab, line feed and carriage return are dropped before conversion.
    if (b >= 32 || b == '\t' || b == '\n' || b == '\r') clean += ch;
  }
  return H_CVHTML(clean, specials(), xb::Value(state().page));
}

std::vector<std::string> memo_lines(const std::string& text) {
  std::vector<std::string> out;
  std::string cur;
  auto flush = [&] {
    // Cuts the pending line into pieces of 254 characters, so 600 characters give 254, 254 and 92.
    // The `p == 0` test makes an empty line yield one empty entry, and the break ends the loop
    // when the line fits in one piece.
    for (size_t p = 0; p < cur.size() || p == 0; p += 254) {
      out.push_back(rtrim(cur.substr(p, 254)));
      if (cur.size() <= 254) break;
    }
    cur.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == '\r' || ch == '\n') {
      // A CR LF pair counts as one break.
      if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      flush();
    } else if (static_cast<unsigned char>(ch) == 0x8D && i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;  // a soft line break
      flush();
    } else {
      cur += ch;
    }
  }
  // A last line without a break is still kept; text ending in a break adds no empty line for it.
  if (!cur.empty()) flush();
  while (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

std::string join_lines(const std::vector<std::string>& lines) {
  std::string s;
  // Lines are joined with line feeds, which xml() then writes as &#10;.
  for (size_t i = 0; i < lines.size(); ++i) s += (i ? "\n" : "") + lines[i];
  return s;
}

std::string points(double p) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", p);
  return buf;
}

void data_row() {
  const Export& e = state();
  std::vector<std::string> cells;
  int height = 0;
  for (size_t i = 0; i < e.columns.size(); ++i) cells.push_back(data_cell(i, e.columns[i], height));
  // A row with no memo has a height of 0, which is raised to 15; tall memos stop at 75.
  written_row(cells, std::clamp(height, 15, 75));
}

void group_start() {
  Export& e = state();
  // Without subtotal entries, groups write nothing and keep no stack, so "[" and "]" are only
  // checked for order.
  if (!e.has_subtotals()) return;
  total_row(0);
  // Remembers data_rows after the label row, so the group's span begins just below it.
  e.groups.push_back(e.data_rows);
}

void group_end() {
  Export& e = state();
  if (!e.has_subtotals()) return;
  // A "]" with no open group is Failure 150. allowed() permits "]" after "-", so "<", "-", "]"
  // reaches this point.
  if (e.groups.empty()) throw Failure{150, ""};
  // k counts the rows written since the group's label row, and is at least 1. For example, a label
  // row leaves 4 on the stack, three data rows raise data_rows to 7, and k is 3.
  const int k = std::max(e.data_rows - e.groups.back(), 1);
  e.groups.pop_back();
  total_row(k);
}

void empty_row() { written_row({}, 15); }

void close_export() {
  Export& e = state();
  if (e.has_subtotals()) {
    // Groups still open at close are Failure 150.
    if (!e.groups.empty()) throw Failure{150, ""};
    // Covers every counted row plus the empty row written next. With data_rows 10, the empty row
    // makes 11, and the total row's range reaches from R[-11] to R[-1].
    const int k = e.data_rows + 1;
    empty_row();
    total_row(k);
  }
  line("  </Table>");
  line("  <WorksheetOptions xmlns=\"urn:schemas-microsoft-com:office:excel\">");
  // rows minus data_rows leaves the title and heading rows, which are frozen above the split.
  const int split = e.rows - e.data_rows;
  if (split > 0 || e.freeze_col > 0) {
    line("   <FreezePanes/>");
    line("   <FrozenNoSplit/>");
  }
  if (split > 0) {
    line("   <SplitHorizontal>" + std::to_string(split) + "</SplitHorizontal>");
    line("   <TopRowBottomPane>" + std::to_string(split) + "</TopRowBottomPane>");
  }
  if (e.freeze_col > 0) {
    line("   <SplitVertical>" + std::to_string(e.freeze_col) + "</SplitVertical>");
    line("   <LeftColumnRightPane>" + std::to_string(e.freeze_col) + "</LeftColumnRightPane>");
  }
  // The pane that has the cursor: the lower right one of those the splits make.
  if (split > 0 || e.freeze_col > 0)
    line("   <ActivePane>" + std::string(split > 0 ? (e.freeze_col > 0 ? "0" : "2") : "1") + "</ActivePane>");
  line("  </WorksheetOptions>");
  line(" </Worksheet>");
  line("</Workbook>");
  // The 7-digit placeholder written at opening is overwritten in place by the real count, padded
  // with blanks to the same length so that no later byte moves. For example, 42 rows gives `"42"`
  // plus five blanks.
  std::string count = "ss:ExpandedRowCount=\"" + std::to_string(e.rows) + "\"";
  count.resize(std::string("ss:ExpandedRowCount=\"9999999\"").size(), ' ');
  if (std::fseek(e.f, e.count_pos, SEEK_SET) != 0 || std::fputs(count.c_str(), e.f) < 0) throw Failure{301, ""};
  std::FILE* f = e.f;
  // f is cleared before fclose, so a later reset_xls_export does not close the same file again.
  e.f = nullptr;
  if (std::fclose(f) != 0) throw Failure{203, ""};
}

}  // namespace xls

using namespace xls;

namespace {

bool known_page(const xb::Value& v, std::string& page) {
  const xb::Value& p = v.deref();
  // NIL or an empty string means 852; otherwise only "852", "437" and "1250" are accepted.
  if (p.is_nil() || (p.is_string() && p.str().empty())) return page = "852", true;
  if (!p.is_string() || (p.str() != "852" && p.str() != "437" && p.str() != "1250")) return false;
  page = p.str();
  return true;
}

std::string message_of(const Failure& f, const std::string& file) {
  // A Failure with its own text keeps it; otherwise the code's range chooses the message,
  // following the ranges in xmlexp.h.
  if (!f.message.empty()) return f.message;
  const std::string code = "Cod:" + std::to_string(f.code);
  if (f.code < 140) return code + ".Erorare parametrii!";
  if (f.code < 200) return code + ".Erorare secventa de apel h_ExpXlsXml() !";
  if (f.code < 300) return code + ".Eroare fisier " + file + "!";
  return code + ".Eroare scriere in fisier " + file + "!";
}

// "<" and "" need no open export, while every other phase needs one. "-", "[" and "]" each depend
// on the last phase, and "_" and ">" take any.
bool allowed(char phase, char last, bool open) {
  switch (phase) {
    case '<': case 0: return !open;
    case '-': return open && (last == '<' || last == '[' || last == '-');
    case '[': return open && (last == '<' || last == '[' || last == ']');
    case ']': return open && (last == '[' || last == '-' || last == ']');
    default: return open;  // '_' and '>'
  }
}

// The whole current table, from its first record; the position is kept.
void whole_table(const xb::Value& titles, const xb::Value& columns, const xb::Value& file) {
  open_export(titles, columns, file);
  dbf::Table* t = dbf::WorkAreas::of(xb::Runtime::current()).table();
  // With no current table the export is closed at once, with only its titles and headings.
  if (!t) {
    close_export();
    return;
  }
  const uint32_t saved = t->recno();
  struct Restore {
    dbf::Table* t;
    uint32_t rec;
    // The destructor puts the record back on every way out, including a Failure thrown by
    // data_row.
    ~Restore() { (void)t->go_to(rec); }  // a position that cannot be given back leaves it at its end
  } restore{t, saved};
  // Rows run from the top until end of file or the first failed move.
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip()) data_row();
  close_export();
}

void run_phase(char phase, const xb::Value& titles, const xb::Value& columns, const xb::Value& file) {
  Export& e = state();
  if (!allowed(phase, e.phase, e.open)) throw Failure{140, ""};
  switch (phase) {
    case '<': open_export(titles, columns, file); break;
    case '-': data_row(); break;
    case '[': group_start(); break;
    case ']': group_end(); break;
    // "_", ">" and "" return before e.phase is set. So "_" leaves the last phase in place: "<",
    // "_", "-" checks "-" against "<".
    case '_': empty_row(); return;
    case '>': close_export(); reset_xls_export(); return;
    default: whole_table(titles, columns, file); reset_xls_export(); return;
  }
  // The phase is recorded only after its step succeeded.
  e.phase = phase;
}

}  // namespace

void reset_xls_export() {
  Export& e = state();
  if (e.f) std::fclose(e.f);
  // A fresh Export also puts the code page back to 852.
  e = Export{};
}

bool H_EXPXLSXML(const std::string& phase, const xb::Value& titles, const xb::Value& columns,
                 const xb::Value& file, std::string& err, const xb::Value& code_page) {
  err.clear();
  // The phase must be empty or exactly one of the six characters; anything else is error 100, and
  // any open export is dropped.
  const bool known = phase.empty() || (phase.size() == 1 && std::string("<-[]_>").find(phase[0]) != std::string::npos);
  if (!known) {
    err = "Erorare Parametrii!!! Cod Eroare:100";
    reset_xls_export();
    return false;
  }
  const char p = phase.empty() ? 0 : phase[0];
  try {
    if (p == '<' || p == 0) {
      std::string page;
      if (!known_page(code_page, page)) throw Failure{113, ""};
      // An open export keeps its page, and a "<" then fails with 140 in run_phase.
      if (!state().open) state().page = page;
    }
    run_phase(p, titles, columns, file);
    return true;
  } catch (const Failure& f) {
    // The message names the export's file once it is known, and otherwise the file argument when
    // it is a string.
    const std::string name = state().file.empty() && file.deref().is_string() ? file.deref().str() : state().file;
    err = message_of(f, name);
  } catch (...) {
    // Other exceptions, such as a script error from an E column, also drop the export before they
    // pass on.
    reset_xls_export();
    throw;
  }
  // Every Failure ends the export and closes its file.
  reset_xls_export();
  return false;
}

}  // namespace vd
