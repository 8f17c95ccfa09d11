// Opening a spreadsheet export: the arguments are checked, the columns laid
// out, and the workbook's header, styles, column widths, title rows and
// heading row written.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "output/view/xmlexp_internal.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/file_rights.h"
#include "platform/xbase/runtime.h"
#include "platform/xbase/text.h"

namespace vd::xls {

namespace {

const xb::Value& at(const xb::Array& a, size_t i) {
  static const xb::Value nil;
  // Positions are 1-based, and one past the end gives a static NIL.
  return i <= a.size() ? a[i - 1].deref() : nil;
}

using xb::text::rtrim;

// --- Titles -----------------------------------------------------------------

std::vector<Title> read_titles(const xb::Value& v) {
  // Titles must be an array (102), and each title an array of at least two entries (103). Text
  // that is not a string becomes empty, and any alignment other than "R" or "C" becomes "L".
  if (!v.deref().is_array()) throw Failure{102, ""};
  std::vector<Title> out;
  for (const xb::Value& t : v.deref().arr()) {
    if (!t.deref().is_array() || t.deref().arr().size() < 2) throw Failure{103, ""};
    const xb::Array& a = t.deref().arr();
    Title title;
    title.text = at(a, 1).is_string() ? at(a, 1).str() : "";
    const std::string al = at(a, 2).is_string() ? at(a, 2).str() : "";
    if (al == "R" || al == "C") title.align = al[0];
    out.push_back(title);
  }
  return out;
}

// --- Columns ----------------------------------------------------------------

std::string default_format(const Column& c) {
  if (c.type == 'D') return "Short Date";
  // Logical columns too: their cells stay typed Boolean, the format only
  // keeps what is typed into the column afterwards as text.
  if (c.type != 'N') return "@";
  // For example, N with 2 decimals gives "#,##0.00" and with 0 gives "#,##0".
  return c.dec > 0 ? "#,##0." + std::string(static_cast<size_t>(c.dec), '0') : "#,##0";
}

int longest(const std::vector<std::string>& lines) {
  size_t n = 0;
  for (const std::string& s : lines) n = std::max(n, s.size());
  return static_cast<int>(n);
}

void field_column(Column& c, const xb::Array& a) {
  dbf::Table* t = dbf::WorkAreas::of(xb::Runtime::current()).table();
  // The name is trimmed and upper-cased for the lookup, and then replaced by the field's own name.
  const int idx = t ? t->field_index(xb::upper_name(rtrim(c.contents))) : -1;
  if (idx < 0) throw Failure{112, ""};
  const dbf::Field& f = t->fields()[static_cast<size_t>(idx)];
  c.contents = f.name;
  c.type = f.type;
  const xb::Value& w = at(a, 5);
  // Width comes from the given value when it is at least 1, otherwise 50 for a memo or the field's
  // length; it is then widened to the longest heading line.
  c.width = w.is_number() && w.n() >= 1 ? static_cast<int>(w.n()) : (f.type == 'M' ? 50 : f.len);
  c.width = std::max(c.width, longest(c.heading));
  const xb::Value& d = at(a, 6);
  // Given decimals count only within 0..width; otherwise the field's own are used.
  c.dec = d.is_number() && d.n() >= 0 && d.n() <= c.width ? static_cast<int>(d.n()) : f.dec;
}

void typed_column(Column& c, const xb::Array& a) {
  const xb::Value& type = at(a, 4);
  // E and V columns must give the type as one letter of DCNLM (109), a width of at least 1 (110),
  // and decimals within 0..width (111).
  if (!type.is_string() || type.str().size() != 1 || std::string("DCNLM").find(type.str()[0]) == std::string::npos)
    throw Failure{109, ""};
  c.type = type.str()[0];
  const xb::Value& w = at(a, 5);
  if (!w.is_number() || w.n() < 1) throw Failure{110, ""};
  c.width = static_cast<int>(w.n());
  const xb::Value& d = at(a, 6);
  if (!d.is_number() || d.n() < 0 || d.n() > c.width) throw Failure{111, ""};
  c.dec = static_cast<int>(d.n());
}

Column read_column(const xb::Value& v) {
  // A column needs at least 8 entries (105) and a heading array (106), whose non-string entries
  // are skipped.
  if (!v.deref().is_array() || v.deref().arr().size() < 8) throw Failure{105, ""};
  const xb::Array& a = v.deref().arr();
  Column c;
  if (!at(a, 1).is_array()) throw Failure{106, ""};
  for (const xb::Value& h : at(a, 1).arr())
    if (h.deref().is_string()) c.heading.push_back(h.deref().str());
  const xb::Value& kind = at(a, 2);
  if (!kind.is_string() || (kind.str() != "F" && kind.str() != "E" && kind.str() != "V")) throw Failure{107, ""};
  c.kind = kind.str()[0];
  if (c.kind == 'V') {
    // A V column may hold NIL, which gives empty cells.
    c.value = at(a, 3);
  } else {
    // F and E need a non-blank string (108).
    if (!at(a, 3).is_string() || rtrim(at(a, 3).str()).empty()) throw Failure{108, ""};
    c.contents = at(a, 3).str();
  }
  if (c.kind == 'F') field_column(c, a);
  else typed_column(c, a);
  c.format = at(a, 7).is_string() && !at(a, 7).str().empty() ? at(a, 7).str() : default_format(c);
  // Memo columns always wrap; others wrap only when entry 8 is true.
  c.wrap = c.type == 'M' || (at(a, 8).is_logical() && at(a, 8).logical());
  const xb::Value& sub = at(a, 9);
  // True makes subtotals only in N columns; a string becomes the label; any other value is
  // ignored.
  c.subtotal = sub.is_logical() && sub.logical() && c.type == 'N';
  if (sub.is_string()) c.label = sub.str(), c.labelled = true;
  c.freeze = at(a, 10).is_logical() && at(a, 10).logical();
  // Column width in points, the larger of 8 per heading character and 6.5 per width character.
  // Width 10 with a 6-character heading gives max(48, 65) = 65.
  c.points = std::max(longest(c.heading) * 8.0, c.width * 6.5);
  return c;
}

void read_columns(Export& e, const xb::Value& v) {
  if (!v.deref().is_array() || v.deref().arr().empty()) throw Failure{104, ""};
  for (const xb::Value& c : v.deref().arr()) e.columns.push_back(read_column(c));
  double sum = 0;
  size_t widest = 0;
  for (const Column& c : e.columns) sum += c.points;
  for (const Title& t : e.titles) widest = std::max(widest, static_cast<size_t>(longest(memo_lines(t.text))));
  // Adds an empty filler column when the titles are wider than all the columns together. A
  // 40-character title asks for 260 points, so columns totalling 200 get a filler of 60.
  if (sum < widest * 6.5) {
    Column filler;
    filler.value = xb::Value("");
    filler.format = "@";
    filler.points = widest * 6.5 - sum;
    e.columns.push_back(filler);
  }
  for (size_t i = 0; i < e.columns.size(); ++i) {
    // Heading rows take the most heading lines of any column; the first column marked freeze sets
    // the split.
    e.heading_lines = std::max(e.heading_lines, static_cast<int>(e.columns[i].heading.size()));
    if (e.columns[i].freeze && e.freeze_col == 0) e.freeze_col = static_cast<int>(i + 1);
  }
}

// --- The file ---------------------------------------------------------------

void check_file(const xb::Value& v) {
  if (!v.deref().is_string()) throw Failure{101, ""};
  const std::string name = rtrim(v.deref().str());
  // A blank name, or one ending in "/", is rejected with its own message.
  if (name.empty() || name.back() == '/') throw Failure{0, "Erorare Parametrii h_ExpXlsXml(): Nume fisier eronat !"};
  const size_t slash = name.rfind('/');
  // A name with no folder, or one directly under "/", needs no folder check.
  if (slash == std::string::npos || slash == 0) return;
  const std::string folder = name.substr(0, slash);
  struct stat st {};
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) throw Failure{0, "Nu exista catalogul: " + folder};
}

void create_file(Export& e) {
  // The rights of the file being replaced are read before it is removed and set on the new one. A
  // missing file is not an error, any other removal failure is 201, and an open failure is 202.
  const mode_t replaced = xb::rights::rights_of(e.file);
  if (std::remove(e.file.c_str()) != 0 && errno != ENOENT) throw Failure{201, ""};
  e.f = xb::rights::open_file(e.file, "wb");
  xb::rights::set_rights(e.file, replaced);
  if (!e.f) throw Failure{202, ""};
}

// The sheet's name: the file's name without folder, extension and blanks.
std::string sheet_name(const std::string& file) {
  // For example, "/tmp/my report.xml" gives "myreport". A dot at position 0 is kept, so ".xml"
  // stays whole.
  std::string base = file.substr(file.rfind('/') == std::string::npos ? 0 : file.rfind('/') + 1);
  const size_t dot = base.rfind('.');
  if (dot != std::string::npos && dot > 0) base.erase(dot);
  base.erase(std::remove(base.begin(), base.end(), ' '), base.end());
  return base;
}

// --- Writing ----------------------------------------------------------------

void header() {
  line("<?xml version=\"1.0\"?>");
  line("<?mso-application progid=\"Excel.Sheet\"?>");
  line("<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"");
  line(" xmlns:o=\"urn:schemas-microsoft-com:office:office\"");
  line(" xmlns:x=\"urn:schemas-microsoft-com:office:excel\"");
  line(" xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"");
  line(" xmlns:html=\"http://www.w3.org/TR/REC-html40\">");
  line(" <DocumentProperties xmlns=\"urn:schemas-microsoft-com:office:office\">");
  line(" </DocumentProperties>");
  line(" <OfficeDocumentSettings xmlns=\"urn:schemas-microsoft-com:office:office\">");
  line(" </OfficeDocumentSettings>");
  line(" <ExcelWorkbook xmlns=\"urn:schemas-microsoft-com:office:excel\">");
  line(" </ExcelWorkbook>");
}

void style(const std::string& id, const std::string& alignment, const std::string& rest = "") {
  line("  <Style ss:ID=\"" + id + "\">");
  line("   <Alignment " + alignment + "/>");
  // The rest is written as given and may span several lines.
  if (!rest.empty()) line(rest);
  line("  </Style>");
}

const char* horizontal(char type) {
  if (type == 'D' || type == 'N') return "Right";
  if (type == 'L') return "Center";
  return "Left";
}

void styles(const Export& e) {
  line(" <Styles>");
  line("  <Style ss:ID=\"Default\" ss:Name=\"Normal\">");
  line("   <Alignment ss:Horizontal=\"Center\" ss:Vertical=\"Bottom\"/>");
  line("   <Font ss:FontName=\"Courier New\" x:CharSet=\"238\" x:Family=\"Modern\" ss:Color=\"#000000\"/>");
  line("  </Style>");
  style("captabel", "ss:Horizontal=\"Center\" ss:Vertical=\"Center\" ss:WrapText=\"1\"",
        "   <Font ss:FontName=\"Courier New\" x:CharSet=\"238\" x:Family=\"Modern\" ss:Bold=\"1\"/>\n"
        "   <Interior ss:Color=\"#9999FF\" ss:Pattern=\"Solid\"/>");
  const std::string bold = "   <Font ss:FontName=\"Courier New\" x:CharSet=\"238\" x:Family=\"Modern\" ss:Bold=\"1\"/>\n"
                           "   <NumberFormat ss:Format=\"@\"/>";
  style("TotalS", "ss:Horizontal=\"Left\"", bold);
  // Title styles are written only when there are titles.
  if (!e.titles.empty()) {
    style("AntetR", "ss:Horizontal=\"Right\"", bold);
    style("AntetL", "ss:Horizontal=\"Left\"", bold);
    style("AntetC", "ss:Horizontal=\"Center\"", bold);
  }
  for (size_t i = 0; i < e.columns.size(); ++i) {
    const Column& c = e.columns[i];
    std::string al = std::string("ss:Horizontal=\"") + horizontal(c.type) + "\" ss:Vertical=\"Top\"";
    if (c.wrap) al += " ss:WrapText=\"1\"";
    // The id Column{i+1} is the one style_of names, and the format is escaped for XML.
    style("Column" + std::to_string(i + 1), al, "   <NumberFormat ss:Format=\"" + xml(c.format) + "\"/>");
  }
  line(" </Styles>");
}

void table_start(Export& e) {
  line(" <Worksheet ss:Name=\"" + xml(sheet_name(e.file)) + "\">");
  const std::string start = "  <Table ss:ExpandedColumnCount=\"" + std::to_string(e.columns.size()) + "\" ";
  // Written without a line end, so count_pos marks where the row-count attribute begins;
  // close_export overwrites it there.
  if (std::fputs(start.c_str(), e.f) < 0) throw Failure{301, ""};
  e.count_pos = std::ftell(e.f);
  line("ss:ExpandedRowCount=\"9999999\" x:FullColumns=\"1\"  x:FullRows=\"1\" ss:DefaultColumnWidth=\"50\""
       " ss:DefaultRowHeight=\"15\">");
  // No column is narrower than 10 points.
  for (const Column& c : e.columns) line("   <Column ss:Width=\"" + points(std::max(c.points, 10.0)) + "\"/>");
}

void title_rows(Export& e) {
  // Title cells merge across every column; with 5 columns MergeAcross is 4.
  const std::string across = std::to_string(e.columns.size() - 1);
  for (const Title& t : e.titles) {
    const std::vector<std::string> lines = memo_lines(t.text);
    // 15 points per title line, with no upper limit.
    const int height = std::max(15, static_cast<int>(lines.size()) * 15);
    line("   <Row ss:AutoFitHeight=\"0\" ss:Height=\"" + std::to_string(height) + "\">");
    line("    <Cell ss:MergeAcross=\"" + across + "\" ss:StyleID=\"Antet" + std::string(1, t.align) +
         "\"><Data ss:Type=\"String\">" + xml(join_lines(lines)) + "</Data></Cell>");
    line("   </Row>");
    ++e.rows;
  }
}

void heading_row(Export& e) {
  if (e.heading_lines == 0) return;
  // 15 points per heading line, capped at 75.
  line("   <Row ss:AutoFitHeight=\"0\" ss:Height=\"" + std::to_string(std::min(75, e.heading_lines * 15)) + "\">");
  for (const Column& c : e.columns)
    line("    <Cell ss:StyleID=\"captabel\"><Data ss:Type=\"String\">" + xml(join_lines(c.heading)) +
         "</Data></Cell>");
  line("   </Row>");
  ++e.rows;
}

}  // namespace

// A subtotal label that is an expression giving text is replaced by that
// text; anything that does not evaluate quietly stays as written.
std::string label_of(const std::string& text) {
  xb::Runtime& rt = xb::Runtime::current();
  // Blank text, or text for which rt.check holds, is returned as written.
  if (rtrim(text).empty() || rt.check(text)) return text;
  // The error block is emptied for the evaluation and put back afterwards. A ScriptError or a
  // non-string result leaves the text as written.
  xb::Value saved = rt.error_block();
  rt.error_block() = xb::Value();
  std::string out = text;
  try {
    xb::Value v = rt.eval(text);
    if (v.is_string()) out = v.str();
  } catch (const xb::ScriptError&) {
  }
  rt.error_block() = saved;
  return out;
}

void open_export(const xb::Value& titles, const xb::Value& columns, const xb::Value& file) {
  Export& e = state();
  // The file name, titles and columns are all checked before the file is removed and created, so
  // bad arguments leave an existing file untouched.
  check_file(file);
  e.titles = read_titles(titles);
  read_columns(e, columns);
  e.file = rtrim(file.deref().str());
  create_file(e);
  // The export counts as open only once its file exists; the header and the rest follow in file
  // order.
  e.open = true;
  header();
  styles(e);
  table_start(e);
  title_rows(e);
  heading_row(e);
}

}  // namespace vd::xls
