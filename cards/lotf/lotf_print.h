// The card listings' printer: every line, totals included, is computed
// before printing and handed to the print engine as a detail line, so a
// running stock or a card total lines up under its column like any value.
// Groups give the titles, the continuation titles and the page breaks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vd::lotf {

struct PrintLine {
  uint32_t recno = 0;              // the row the line stands on
  std::vector<std::string> cells;  // one text per column, already formatted
  std::vector<std::string> keys;   // one per group, outermost first
  std::vector<std::string> titles; // one per group (the title lines joined by '\n')
  std::string label;               // written over the leading empty cells
  std::vector<std::string> cells2; // a second line, for a listing of two-line rows
};

struct PrintColumn {
  std::vector<std::string> heading;  // the heading lines
  size_t width = 0;
};

struct PrintGroup {
  bool new_page = false;
};

struct ListingPlan {
  std::string code, title;
  std::vector<std::string> titles;  // the lines under the page heading
  std::vector<PrintColumn> columns;
  std::vector<PrintGroup> groups;
  std::vector<PrintLine> lines;
  int margin = 0;
  bool two_lines = false;  // each line prints cells above cells2
};

// Detail items of a grouped listing with their numbers, and the total
// lines computed at each change of a group's key.
struct Item {
  uint32_t recno = 0;
  std::vector<std::string> texts;
  std::vector<double> nums;
  std::vector<std::string> keys;    // one per group of the listing
  std::vector<std::string> titles;  // one per group of the listing
};
struct TotalLevel {
  std::function<std::string(const Item& last)> label;  // of the total line
  bool only_several = false;                          // only after two items or more
  std::vector<bool> summed;                           // numbers totalled (empty: all)
};
// levels[0] is the report's total; levels[i] closes the group of keys[i-1].
// format makes the cells (and second cells) of an item or of a total
// (item nullptr, the numbers summed, absent ones 0).
using ItemFormat = std::function<void(const Item* item, const std::vector<double>& nums, const std::vector<bool>& shown,
                                      PrintLine& line)>;
void add_grouped(ListingPlan& plan, const std::vector<Item>& items, const std::vector<TotalLevel>& levels,
                 const ItemFormat& format);

// The print dialog, then the report on lotf; true when printed.
bool print_lines(ListingPlan plan);

// Helpers of the cells.
std::string num_cell(double v, int width, int dec, bool blank_zero = false);
std::string text_cell(const std::string& s, size_t width);

}  // namespace vd::lotf
