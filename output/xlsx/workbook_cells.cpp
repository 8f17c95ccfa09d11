// The workbook's cells: rows and cells kept in order, values, formulas,
// column widths, and the user's notation of formulas turned into OOXML's.
#include <algorithm>
#include <charconv>
#include <cstring>

#include "output/xlsx/workbook_internal.h"

namespace vd::xlsx {

namespace {

// An A1-style reference: row 12 and column 28 give "AB12".
std::string reference(int row, int column) { return column_name(column) + std::to_string(row); }

// The column of a cell reference such as "AB12".
int column_of(const char* ref) {
  // Letters are read as base 26 with A=1, stopping at the first non-capital: "AB12" gives 1, then
  // 1*26+2 = 28. A reference without leading capitals gives 0.
  int col = 0;
  for (; *ref >= 'A' && *ref <= 'Z'; ++ref) col = col * 26 + (*ref - 'A' + 1);
  return col;
}

// A node inserted before the first sibling for which later() holds.
template <class Later>
pugi::xml_node insert_ordered(pugi::xml_node parent, const char* name, Later later) {
  // Rows are mostly written downwards: look from the end.
  pugi::xml_node after;
  // Walks back to the last element for which later() is false and inserts right after it.
  // Non-element nodes are skipped, and when every element is later the new node goes first.
  for (pugi::xml_node n = parent.last_child(); n; n = n.previous_sibling())
    if (n.type() == pugi::node_element && !later(n)) {
      after = n;
      break;
    }
  return after ? parent.insert_child_after(name, after) : parent.prepend_child(name);
}

// The cell emptied of its value, its style kept.
pugi::xml_node cleared(pugi::xml_node c) {
  while (c.first_child()) c.remove_child(c.first_child());
  // The t attribute belongs to the old value: a stale t="s" or t="inlineStr" would make readers
  // misread the new content. The s attribute, the style, stays.
  c.remove_attribute("t");
  return c;
}

void apply(Workbook::Impl& w, pugi::xml_node c, const Style& s) {
  // derive() returns base unchanged when the style asks for nothing, so a plain write keeps the
  // cell's existing style index.
  const int base = c.attribute("s").as_int(0);
  const int xf = w.derive(base, s.format, s.bold, false);
  if (!c.attribute("s")) c.append_attribute("s");
  c.attribute("s").set_value(xf);
}

std::string number_text(double v) {
  // std::to_chars gives the shortest text that reads back to the same double, always with "." and
  // independent of the locale; for example 0.1 gives "0.1".
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Characters outside quoted text mapped: the list separator to ",", the
// decimal separator to "." (and, where the decimal separator is ",", the
// "." that is then the thousands' separator to ",").
std::string invariant(const std::string& text, char list, char decimal, char quote) {
  std::string out;
  bool quoted = false;
  // Each quote toggles the state, so a doubled quote inside a string flips twice and stays quoted.
  // With list ';' and decimal ',', ROUND(A1;2)+1,5 becomes ROUND(A1,2)+1.5; for a format (list 0),
  // #.##0,00 becomes #,##0.00.
  for (char c : text) {
    if (c == quote) quoted = !quoted;
    if (!quoted && list != 0 && c == list) c = ',';
    else if (!quoted && c == decimal) c = '.';
    else if (!quoted && list == 0 && decimal != '.' && c == '.') c = ',';
    out += c;
  }
  return out;
}

template <class Fill>
bool write(Workbook::Impl& w, const std::string& sheet, int row, int column, const Style& s, Fill fill) {
  // Nothing is touched on an unknown sheet or on a row or column below 1. The cell is cleared
  // before apply() so its current s serves as the base, and fill runs last.
  SheetPart* p = w.sheet(sheet);
  if (!p || row < 1 || column < 1) return false;
  pugi::xml_node c = cleared(w.cell(*p, row, column));
  apply(w, c, s);
  fill(c);
  return true;
}

}  // namespace

pugi::xml_node ordered_child(pugi::xml_node parent, const char* name, const std::vector<const char*>& order) {
  // An existing child is returned wherever it sits. A name missing from order ranks past every
  // entry, so it goes after the last element. Adding cols to sheetViews, sheetData, pageMargins
  // puts it after sheetViews.
  if (pugi::xml_node n = parent.child(name)) return n;
  size_t rank = 0;
  while (rank < order.size() && std::strcmp(order[rank], name) != 0) ++rank;
  return insert_ordered(parent, name, [&](pugi::xml_node n) {
    for (size_t k = rank + 1; k < order.size(); ++k)
      if (std::strcmp(order[k], n.name()) == 0) return true;
    return false;
  });
}

const std::vector<const char*>& worksheet_order() {
  static const std::vector<const char*> order = {
      "sheetPr", "dimension", "sheetViews", "sheetFormatPr", "cols", "sheetData", "sheetCalcPr",
      "sheetProtection", "protectedRanges", "scenarios", "autoFilter", "sortState", "dataConsolidate",
      "customSheetViews", "mergeCells", "phoneticPr", "conditionalFormatting", "dataValidations", "hyperlinks",
      "printOptions", "pageMargins", "pageSetup", "headerFooter", "rowBreaks", "colBreaks", "customProperties",
      "cellWatches", "ignoredErrors", "smartTags", "drawing", "legacyDrawing", "legacyDrawingHF", "picture",
      "oleObjects", "controls", "webPublishItems", "tableParts", "extLst"};
  return order;
}

const std::vector<const char*>& workbook_order() {
  static const std::vector<const char*> order = {
      "fileVersion", "fileSharing", "workbookPr", "workbookProtection", "bookViews", "sheets", "functionGroups",
      "externalReferences", "definedNames", "calcPr", "oleSize", "customWorkbookViews", "pivotCaches",
      "smartTagPr", "smartTagTypes", "webPublishing", "fileRecoveryPr", "webPublishObjects", "extLst"};
  return order;
}

pugi::xml_node Workbook::Impl::cell(SheetPart& s, int row, int column) {
  // sheetData is made when missing. Rows are matched by the exact text of r, and a missing row
  // goes before the first row with a higher number.
  pugi::xml_node data = ordered_child(s.doc.child("worksheet"), "sheetData", worksheet_order());
  pugi::xml_node r = data.find_child_by_attribute("row", "r", std::to_string(row).c_str());
  if (!r) {
    r = insert_ordered(data, "row", [&](pugi::xml_node n) { return n.attribute("r").as_int() > row; });
    r.append_attribute("r").set_value(row);
  }
  const std::string ref = reference(row, column);
  if (pugi::xml_node c = r.find_child_by_attribute("c", "r", ref.c_str())) return c;
  // Cells stay in column order within the row, so C lands between B and D whatever order they are
  // written in.
  pugi::xml_node c = insert_ordered(r, "c", [&](pugi::xml_node n) { return column_of(n.attribute("r").value()) > column; });
  c.append_attribute("r").set_value(ref.c_str());
  // A row's style applies to its new cells, as spreadsheet programs do.
  if (r.attribute("customFormat").as_bool() && r.attribute("s")) c.append_attribute("s") = r.attribute("s").value();
  return c;
}

void refresh_dimension(SheetPart& s) {
  pugi::xml_node dim = s.doc.child("worksheet").child("dimension");
  if (!dim) return;
  // Starting at 1 makes an empty sheet read A1:A1, and rows without cells do not count. Cells B3
  // and D2 give A1:D3.
  int rows = 1, cols = 1;
  for (pugi::xml_node r : s.doc.child("worksheet").child("sheetData").children("row"))
    for (pugi::xml_node c : r.children("c")) {
      rows = std::max(rows, r.attribute("r").as_int());
      cols = std::max(cols, column_of(c.attribute("r").value()));
    }
  dim.attribute("ref") ? dim.attribute("ref").set_value(("A1:" + reference(rows, cols)).c_str())
                       : dim.append_attribute("ref").set_value(("A1:" + reference(rows, cols)).c_str());
}

std::string Workbook::Impl::formula_text(const std::string& user) const {
  // The leading "=" is dropped because the f element holds the formula without it:
  // "=SUBTOTAL(9;A1:A4)" with list ';' becomes SUBTOTAL(9,A1:A4).
  std::string f = user.empty() || user[0] != '=' ? user : user.substr(1);
  return invariant(f, list, decimal, '"');
}

std::string Workbook::Impl::format_code(const std::string& user) const { return invariant(user, 0, decimal, '"'); }

bool Workbook::set_text(const std::string& sheet, int row, int column, const std::string& value, const Style& s) {
  return write(*impl_, sheet, row, column, s, [&](pugi::xml_node c) {
    // An inline string needs no shared string table. xml:space="preserve" makes readers keep
    // leading or trailing spaces, and an empty value still writes an empty t.
    c.append_attribute("t") = "inlineStr";
    pugi::xml_node t = c.append_child("is").append_child("t");
    if (!value.empty() && (value.front() == ' ' || value.back() == ' ')) t.append_attribute("xml:space") = "preserve";
    t.text().set(value.c_str());
  });
}

bool Workbook::set_number(const std::string& sheet, int row, int column, double value, const Style& s) {
  return write(*impl_, sheet, row, column, s,
               [&](pugi::xml_node c) { c.append_child("v").text().set(number_text(value).c_str()); });
}

bool Workbook::set_date(const std::string& sheet, int row, int column, xb::Date value, const Style& s) {
  // An empty date writes an empty text cell, so the style is still applied.
  if (value.empty()) return set_text(sheet, row, column, "", s);
  // Day numbers count from 1899-12-30 (the 1900 date system).
  const int serial = value.jd - xb::Date::from_ymd(1899, 12, 30).jd;
  // The day difference goes through set_number: 1900-01-01 is 2 and 2000-01-01 is 36526.
  return set_number(sheet, row, column, serial, s);
}

bool Workbook::set_formula(const std::string& sheet, int row, int column, const std::string& formula,
                           const Style& s) {
  const std::string f = impl_->formula_text(formula);
  return write(*impl_, sheet, row, column, s, [&](pugi::xml_node c) { c.append_child("f").text().set(f.c_str()); });
}

std::string Workbook::text(const std::string& sheet, int row, int column) const {
  const SheetPart* p = impl_->sheet(sheet);
  // A missing row or cell gives null pugixml nodes, whose attributes and text read as empty, so ""
  // comes back.
  if (!p || row < 1 || column < 1) return "";
  const pugi::xml_node r = p->doc.child("worksheet").child("sheetData").find_child_by_attribute(
      "row", "r", std::to_string(row).c_str());
  const pugi::xml_node c = r.find_child_by_attribute("c", "r", reference(row, column).c_str());
  const std::string type = c.attribute("t").value();
  if (type == "inlineStr") {
    std::string out;
    // All t descendants are joined, so rich text split into runs reads as one string.
    for (pugi::xpath_node t : c.child("is").select_nodes(".//t")) out += t.node().text().get();
    return out;
  }
  if (type == "s") {
    // A missing or non-numeric index reads as -1, which as size_t exceeds any table size and
    // yields "".
    const size_t i = static_cast<size_t>(c.child("v").text().as_int(-1));
    return i < impl_->shared.size() ? impl_->shared[i] : "";
  }
  return c.child("v").text().get();
}

bool Workbook::set_borders(const std::string& sheet, int row, int column) {
  SheetPart* p = impl_->sheet(sheet);
  if (!p || row < 1 || column < 1) return false;
  // Unlike the set_* writers, this does not clear the cell: only its style index changes, to a
  // copy with thin top and bottom borders.
  pugi::xml_node c = impl_->cell(*p, row, column);
  const int xf = impl_->derive(c.attribute("s").as_int(0), "", false, true);
  if (!c.attribute("s")) c.append_attribute("s");
  c.attribute("s").set_value(xf);
  return true;
}

bool Workbook::set_column_width(const std::string& sheet, int column, double width) {
  SheetPart* p = impl_->sheet(sheet);
  if (!p || column < 1) return false;
  pugi::xml_node cols = ordered_child(p->doc.child("worksheet"), "cols", worksheet_order());
  // Ranges may not overlap: a column already in a range changes the range.
  pugi::xml_node col;
  // The loop does not stop at the first match, so the last range that contains the column is the
  // one changed.
  for (pugi::xml_node n : cols.children("col"))
    if (n.attribute("min").as_int() <= column && column <= n.attribute("max").as_int()) col = n;
  if (!col) {
    col = insert_ordered(cols, "col", [&](pugi::xml_node n) { return n.attribute("min").as_int() > column; });
    col.append_attribute("min") = column;
    col.append_attribute("max") = column;
  }
  // Attributes are added only when missing, so an existing range keeps its other attributes.
  for (const char* a : {"width", "customWidth"})
    if (!col.attribute(a)) col.append_attribute(a);
  col.attribute("width").set_value(width);
  col.attribute("customWidth").set_value(1);
  return true;
}

}  // namespace vd::xlsx
