// How the document browses fit a view's columns to the screen (receipts,
// issue documents, cash documents, the catalogue): each column takes its
// width and one separator, and the last must end before the right frame.
// A family's column has `col` (its Col, with a kSupl for the user's own
// fields) and `width`.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace vd::docviews {

template <class Column>
int span(const std::vector<Column>& cols) {
  int n = 0;
  for (const Column& c : cols) n += c.width + 1;
  return n;
}

template <class Column>
bool fits(const std::vector<Column>& cols, int screen_cols) {
  return span(cols) <= screen_cols - 1;
}

template <class Column, class Col>
void erase_col(std::vector<Column>& cols, Col c) {
  cols.erase(std::remove_if(cols.begin(), cols.end(), [c](const Column& v) { return v.col == c; }), cols.end());
}

// The columns of `order` go one by one until the view fits; then the
// supplementary columns from the right.
template <class Column, class Col>
void fit_dropping(std::vector<Column>& cols, int screen_cols, std::initializer_list<Col> order) {
  for (Col c : order) {
    if (fits(cols, screen_cols)) return;
    erase_col(cols, c);
  }
  while (!fits(cols, screen_cols) && !cols.empty() && cols.back().col == Col::kSupl) cols.pop_back();
}

}  // namespace vd::docviews
