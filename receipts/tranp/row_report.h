// Listings printed from rows gathered in memory: the document listings and
// the VAT journals walk their tables themselves (several rows per
// document, amounts rebuilt from other tables) and hand the print engine
// the rows, which it reports like records, with boxed headings, a
// " TOTAL:" group, an optional group by partner and the signature lines.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/xbase/value.h"
#include "ui/window/window.h"

namespace vd::rowrep {

using Row = std::vector<xb::Value>;

struct Column {
  std::vector<std::string> heading;  // one text per heading line
  size_t width = 0;
  std::string picture;  // "" for a text cell
  bool sum = false;
  size_t cell = 0;   // index of the row's value
  size_t lines = 1;  // a column of several lines reads cell, cell + 1, ...
};

// The rows of one key form a group with a title; its total line is
// printed only when the group has more than one row.
struct Grouping {
  size_t key_cell = 0;
  std::function<std::string(const Row&)> title;
  std::string total_label;
};

struct Report {
  std::string list_code, title;
  std::vector<std::string> headings;  // the title lines under the page header
  std::vector<Column> columns;
  std::vector<Grouping> groups;  // at most one
  std::string total_label = " TOTAL:";
  std::string signatures = "13I";  // "" for none
  int left = 0, right = 0;         // margins
};

// The browse of the table the listing walks (the running browse, X_WFILE,
// when it shows that alias), else none.
Window current_browse(const std::string& alias);
// The browse's index order (the table's own without a browse).
int browse_order(const Window& browse, int table_order);

// Prints the report through the listing path of the browse (its filters
// installed on the current table, the print dialog), the rows being
// gathered by collect once the dialog was accepted.  true when printed.
bool list_rows(const Report& r, const std::function<std::vector<Row>()>& collect, const Window& browse);

// A row of every undeleted record of alias, from the current one on.
std::vector<Row> record_rows(const std::string& alias, const std::function<Row(dbf::Table*)>& row);

// The user report forms (X_REPO with file, form and title) over the
// browse of alias; the forms belong to the output tools, and without
// them the item says so.
void user_reports(const std::string& alias, const std::string& file, const std::string& form,
                  const std::string& title);

// The rows printed straight into a begun job (the error listings).
xb::Value new_job(const Report& r, const std::shared_ptr<std::vector<Row>>& rows, const std::shared_ptr<size_t>& at);

// A field of the current record as a number (0 when it is not one) and
// as a date (empty when it is not one).
double num(dbf::Table* t, const char* field);
xb::Date date(dbf::Table* t, const char* field);

// Number and date cells.
xb::Value money(double v);
double cents(double v);
std::string picture(int digits, int decimals = 2);

}  // namespace vd::rowrep
