// The workbook's parts as the layer keeps them between open and save.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "output/xlsx/workbook.h"

namespace vd::xlsx {

struct SheetPart {
  std::string name, path;
  pugi::xml_document doc;
};

struct Workbook::Impl {
  // Every entry of the archive in its order; the XML parts below replace
  // their entry's bytes when saved.
  std::vector<std::pair<std::string, std::string>> entries;
  std::string workbook_path, styles_path;
  pugi::xml_document workbook, styles;
  std::vector<std::unique_ptr<SheetPart>> sheets;
  char list = ',', decimal = '.';
  std::map<std::string, int> derived;  // style key -> cellXfs index
  std::vector<std::string> shared;     // the shared strings, read on open

  std::string* entry(const std::string& name);
  SheetPart* sheet(const std::string& name);
  int sheet_index(const std::string& name) const;
  // The cell's element, made (in row and column order) when missing.
  pugi::xml_node cell(SheetPart& s, int row, int column);
  // The cellXfs index of base with a format, bold and borders set.
  int derive(int base, const std::string& format, bool bold, bool borders);
  // From the user's notation to OOXML's.
  std::string formula_text(const std::string& user) const;
  std::string format_code(const std::string& user) const;
};

// The child of that name, placed by the schema's order of children when it
// is made.
pugi::xml_node ordered_child(pugi::xml_node parent, const char* name, const std::vector<const char*>& order);
const std::vector<const char*>& worksheet_order();
const std::vector<const char*>& workbook_order();

// The sheet's used range brought up to date (when it keeps one).
void refresh_dimension(SheetPart& s);

// The archive's parts of a new workbook with one sheet.
std::vector<std::pair<std::string, std::string>> blank_parts(const std::string& sheet);

}  // namespace vd::xlsx
