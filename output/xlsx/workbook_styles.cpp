// The workbook's cell styles: a cell's style copied with another number
// format, bold font or top and bottom borders (each combination made once),
// and the parts of a new workbook.
#include <algorithm>
#include <iterator>
#include <sstream>

#include "output/xlsx/workbook_internal.h"

namespace vd::xlsx {

namespace {

// Formats every spreadsheet program knows by number.
int builtin_format(const std::string& code) {
  // Only these exact codes map to built-in ids; any other text, even "0.0", becomes a custom
  // numFmt.
  static const std::pair<const char*, int> known[] = {{"General", 0}, {"0", 1},         {"0.00", 2},
                                                      {"#,##0", 3},   {"#,##0.00", 4}, {"0%", 9},
                                                      {"0.00%", 10},  {"@", 49}};
  for (const auto& [text, id] : known)
    if (code == text) return id;
  return -1;
}

void set_count(pugi::xml_node list) {
  // count is set to the number of children the list holds after an edit.
  const auto n = static_cast<unsigned>(std::distance(list.begin(), list.end()));
  if (!list.attribute("count")) list.append_attribute("count");
  list.attribute("count").set_value(n);
}

void set_attr(pugi::xml_node n, const char* name, int value) {
  if (!n.attribute(name)) n.append_attribute(name);
  n.attribute(name).set_value(value);
}

// The child of the style sheet, in the schema's order.
pugi::xml_node style_list(pugi::xml_document& doc, const char* name) {
  // Lists missing from the style sheet are created in this schema order.
  static const std::vector<const char*> order = {"numFmts", "fonts", "fills", "borders", "cellStyleXfs",
                                                 "cellXfs", "cellStyles", "dxfs", "tableStyles", "colors", "extLst"};
  return ordered_child(doc.child("styleSheet"), name, order);
}

int format_id(pugi::xml_document& doc, const std::string& code) {
  // Custom ids start at 164 and go one above the highest present: with 164 and 170 in use, a new
  // code gets 171. A code already listed is reused.
  if (int id = builtin_format(code); id >= 0) return id;
  pugi::xml_node list = style_list(doc, "numFmts");
  int next = 164;
  for (pugi::xml_node f : list.children("numFmt")) {
    if (code == f.attribute("formatCode").value()) return f.attribute("numFmtId").as_int();
    next = std::max(next, f.attribute("numFmtId").as_int() + 1);
  }
  pugi::xml_node f = list.append_child("numFmt");
  f.append_attribute("numFmtId") = next;
  f.append_attribute("formatCode") = code.c_str();
  set_count(list);
  return next;
}

// The index of a copy of the list's element at index (the first when out
// of range), changed by edit.
template <class Edit>
int copy_of(pugi::xml_node list, const char* name, int index, Edit edit) {
  pugi::xml_node source = list.first_child();
  // The walk stops at the last sibling of that name, so an index past the end copies the last one,
  // and an empty list gets a fresh element. The copy is appended, so existing indices stay valid;
  // the result is its position, e.g. 2 when two fonts were there.
  for (int i = 0; i < index && source.next_sibling(name); ++i) source = source.next_sibling(name);
  pugi::xml_node copy = source ? list.append_copy(source) : list.append_child(name);
  edit(copy);
  set_count(list);
  return static_cast<int>(std::distance(list.begin(), list.end())) - 1;
}

void thin(pugi::xml_node border, const char* side) {
  // A side already present is reused in place; its children and style are replaced by a thin line
  // in automatic colour.
  pugi::xml_node s = border.child(side);
  if (!s) {
    // Sides come in the order left, right, top, bottom, diagonal.
    static const std::vector<const char*> order = {"start", "left", "end", "right", "top", "bottom", "diagonal",
                                                   "vertical", "horizontal"};
    s = ordered_child(border, side, order);
  }
  while (s.first_child()) s.remove_child(s.first_child());
  s.remove_attribute("style");
  s.append_attribute("style") = "thin";
  s.append_child("color").append_attribute("auto") = 1;
}

}  // namespace

int Workbook::Impl::derive(int base, const std::string& format, bool bold, bool borders) {
  // Asking for nothing returns base itself, so plain writes never grow cellXfs.
  if (format.empty() && !bold && !borders) return base;
  // Base 3 with format 0.00 and bold gives the key "3|0.00|b". Each key is built once and kept in
  // derived, so cells styled alike share one xf.
  const std::string key = std::to_string(base) + "|" + format + "|" + (bold ? "b" : "") + (borders ? "t" : "");
  if (auto it = derived.find(key); it != derived.end()) return it->second;
  pugi::xml_node xfs = style_list(styles, "cellXfs");
  // -1 marks a part that is left as it is in the base.
  int font = -1, border = -1, numfmt = -1;
  pugi::xml_node source = xfs.first_child();
  // The same walk as copy_of: the base xf whose font and border ids are copied.
  for (int i = 0; i < base && source.next_sibling("xf"); ++i) source = source.next_sibling("xf");
  // The format is turned into OOXML notation first, so "0,00" with a "," decimal finds built-in id
  // 2.
  if (!format.empty()) numfmt = format_id(styles, format_code(format));
  if (bold)
    font = copy_of(style_list(styles, "fonts"), "font", source.attribute("fontId").as_int(), [](pugi::xml_node f) {
      if (!f.child("b")) f.prepend_child("b");
    });
  if (borders)
    border = copy_of(style_list(styles, "borders"), "border", source.attribute("borderId").as_int(),
                     [](pugi::xml_node b) { thin(b, "top"), thin(b, "bottom"); });
  const int index = copy_of(xfs, "xf", base, [&](pugi::xml_node xf) {
    // Ids the base omitted are written as 0 so the copy is complete; the apply* flags tell readers
    // to use the changed format, font or border.
    for (const char* a : {"numFmtId", "fontId", "fillId", "borderId"})
      if (!xf.attribute(a)) xf.append_attribute(a) = 0;
    if (numfmt >= 0) set_attr(xf, "numFmtId", numfmt), set_attr(xf, "applyNumberFormat", 1);
    if (font >= 0) set_attr(xf, "fontId", font), set_attr(xf, "applyFont", 1);
    if (border >= 0) set_attr(xf, "borderId", border), set_attr(xf, "applyBorder", 1);
  });
  derived[key] = index;
  return index;
}

// Six parts: content types, package and workbook relationships, a workbook listing the one sheet,
// the sheet itself and a style sheet.
std::vector<std::pair<std::string, std::string>> blank_parts(const std::string& sheet) {
  const std::string decl = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
  const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  pugi::xml_document name_doc;
  // The sheet name is escaped by letting pugixml print a sheet element that carries it; sheetId
  // and r:id are then spliced in before the closing "/>".
  name_doc.append_child("sheet").append_attribute("name") = sheet.c_str();
  std::ostringstream escaped;
  name_doc.first_child().print(escaped, "", pugi::format_raw);
  std::string sheet_tag = escaped.str();
  sheet_tag.insert(sheet_tag.size() - 2, R"( sheetId="1" r:id="rId1")");
  // The style sheet holds one font, the none and gray125 fills, one border and one xf at index 0,
  // the base that cells without an s attribute use and that derive() copies from.
  return {
      {"[Content_Types].xml",
       decl + R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
              R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
              R"(<Default Extension="xml" ContentType="application/xml"/>)"
              R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
              R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
              R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
              R"(</Types>)"},
      {"_rels/.rels", decl + R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                             R"(<Relationship Id="rId1" Type=")" + rel + R"(/officeDocument" Target="xl/workbook.xml"/>)"
                             R"(</Relationships>)"},
      {"xl/workbook.xml", decl + R"(<workbook xmlns=")" + main + R"(" xmlns:r=")" + rel + R"("><sheets>)" +
                              sheet_tag + R"(</sheets></workbook>)"},
      {"xl/_rels/workbook.xml.rels",
       decl + R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
              R"(<Relationship Id="rId1" Type=")" + rel + R"(/worksheet" Target="worksheets/sheet1.xml"/>)"
              R"(<Relationship Id="rId2" Type=")" + rel + R"(/styles" Target="styles.xml"/>)"
              R"(</Relationships>)"},
      {"xl/worksheets/sheet1.xml", decl + R"(<worksheet xmlns=")" + main + R"(" xmlns:r=")" + rel +
                                       R"("><sheetData/><pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/></worksheet>)"},
      {"xl/styles.xml",
       decl + R"(<styleSheet xmlns=")" + main + R"(">)"
              R"(<fonts count="1"><font><sz val="10"/><name val="Arial"/></font></fonts>)"
              R"(<fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills>)"
              R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
              R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
              R"(<cellXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/></cellXfs>)"
              R"(<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>)"
              R"(</styleSheet>)"},
  };
}

}  // namespace vd::xlsx
