// What the cash listings share: columns separated by one blank, listings
// built row by row in memory (the register, the bordereau, the journal
// balances), amounts that print blank when zero and the signature lines.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/xbase/value.h"

namespace vd::incl {

// A printed column: its heading lines (the widest gives the width), the
// value block, the picture, the wrap characters and whether a total sums it.
struct Columns {
  xb::Array columns;
  xb::Array totals;
  size_t width = 0;
  // Called by the blank between columns: whether the row is a rule line.
  std::function<bool()> rule;
  void add(const std::vector<std::string>& heading, std::function<xb::Value()> value, const std::string& picture = "",
           const std::string& wrap = "", bool summed = false);
};

// A listing made of rows of ready texts, one per column; a rule row prints
// a line of horizontal line characters across the page.
struct Row {
  std::vector<std::string> cells;
  bool rule = false;
};
struct RowListing {
  std::vector<Row> rows;
  size_t at = 0;
  const Row* current() const { return at < rows.size() ? &rows[at] : nullptr; }
};

// The columns of a row listing: column i shows cell i of the current row.
struct RowColumn {
  std::vector<std::string> heading;
  std::string wrap;
};
Columns row_columns(const std::shared_ptr<RowListing>& rows, const std::vector<RowColumn>& defs);

struct PrintPlan {
  std::string list_code, title;
  std::vector<std::string> header;  // page header lines (the signature header added when signed)
  bool signatures = true;
};
// Prints the rows through the print dialog; true when printed.
bool print_rows(const std::shared_ptr<RowListing>& rows, Columns cols, const PrintPlan& plan);

// An amount right-aligned in width, blank when it rounds to zero.
std::string amount(double v, size_t width, int decimals = 2);
// A rate (lei over currency, absolute) in width, blank without currency.
std::string rate(double lei, double currency, size_t width);
std::string right(const std::string& s, size_t width);
std::string left(const std::string& s, size_t width);
std::string trim(const std::string& s);

// The signature layout of the cash listings.
inline constexpr const char* kSignatures = "12I";

// The browse's journal (X_JUR, padded) and currency (X_MONEDA, trimmed).
std::string browse_journal();
std::string browse_currency();
// The journal's name ("" unknown).
std::string journal_name(const std::string& journal);

}  // namespace vd::incl
