// OOXML workbooks (.xlsx): a template opened, its defined names read,
// cells filled with values, formats, bold, borders and formulas, the page
// set up, and the whole saved under a new name.
//
//   template.xlsx ──open──▶ Workbook ──set_*──▶ cells, styles, page
//                                  └──save──▶ target.xlsx.tmp ──rename──▶ target.xlsx
//
// Formulas and number formats are given as the user types them, with the
// list and decimal separators of set_separators(); the file always stores
// them in OOXML's own notation ("," between arguments, "." before decimals).
// Formulas are stored without a value: the workbook asks to be recalculated
// when it is opened.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/xbase/value.h"

namespace vd::xlsx {

// Where a defined name points: its sheet, column (1-based) and row (0 when
// it names whole columns).
struct NameRef {
  std::string sheet;
  int column = 0;
  int row = 0;
};

// How a cell is shown: a number format ("@", "dd/mm/yyyy", "0.00"; empty
// keeps the cell's own) and bold.
struct Style {
  std::string format;
  bool bold = false;
};

// "A", "Z", "AA" for 1, 26, 27.
std::string column_name(int column);

class Workbook {
 public:
  ~Workbook();
  Workbook(const Workbook&) = delete;
  Workbook& operator=(const Workbook&) = delete;

  // A workbook with one empty sheet of that name.
  static std::unique_ptr<Workbook> create(const std::string& sheet);
  // nullptr with a reason when the file is not a workbook we can read.
  static std::unique_ptr<Workbook> open(const std::string& path, std::string* error);

  void set_separators(char list, char decimal);

  // The names whose reference is a valid cell or column of a sheet; print
  // areas and other built-in names are left out.
  std::map<std::string, NameRef> names() const;
  void define_name(const std::string& name, const std::string& sheet, int column, int row = 0);

  // Cells (row and column 1-based).  False when the sheet does not exist.
  bool set_text(const std::string& sheet, int row, int column, const std::string& value, const Style& s = {});
  bool set_number(const std::string& sheet, int row, int column, double value, const Style& s = {});
  bool set_date(const std::string& sheet, int row, int column, xb::Date value, const Style& s = {});
  // formula: "=SUBTOTAL(9;A1:A4)" with the user's list separator.
  bool set_formula(const std::string& sheet, int row, int column, const std::string& formula, const Style& s = {});
  // The text a cell shows as stored (shared, inline or a plain value); ""
  // for none.
  std::string text(const std::string& sheet, int row, int column) const;
  // Thin top and bottom borders, the cell's value and format kept.
  bool set_borders(const std::string& sheet, int row, int column);

  // A column that shares a width setting with others changes them all.
  bool set_column_width(const std::string& sheet, int column, double width);
  bool set_print_area(const std::string& sheet, int row1, int column1, int row2, int column2);
  bool set_header(const std::string& sheet, const std::string& left, const std::string& centre);

  // Written under a temporary name beside path and renamed onto it, so that
  // a failure leaves no partial workbook under path.
  bool save(const std::string& path, std::string* error);

  struct Impl;

 private:
  explicit Workbook(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace vd::xlsx
