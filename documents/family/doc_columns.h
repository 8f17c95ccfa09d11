// The filter tests and filter helps the document browses' columns share
// (receipts, issues, cash, the accounting exports): each a code block a
// column keeps and the browse calls when the user filters or asks for a
// pick list.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/xbase/value.h"

namespace vd::docbrowse {

// The cells of a document browse's row: the fields of the current record
// of the open table of `alias` (zero, blanks or an empty date when the
// table is not open or the field is not there).
struct RowFields {
  const char* alias;
  double num(std::string_view field) const;
  std::string text(std::string_view field) const;
  // A date field in `pattern`, blank-filled.
  std::string date_text(std::string_view field, const char* pattern) const;
};

// A column of a family's browse: the stored field it shows (nullptr: the
// family computes its value), its picture and the index order behind its
// heading (0: none).
template <class Col>
struct ColumnDef {
  Col col;
  const char* field;
  const char* picture;
  int order;
};

// The definition of `c` among `defs`; the first one when it is missing.
template <class Col, size_t N>
const ColumnDef<Col>& def_of(const ColumnDef<Col> (&defs)[N], Col c) {
  for (const ColumnDef<Col>& d : defs)
    if (d.col == c) return d;
  return defs[0];
}

// The columns of a view's `layout` added to `out`: each made by
// `column`, the supplementary ones (`supl_col`, numbered by `.supl`)
// taken from `supl_columns`.
template <class Layout, class Col, class Make>
void add_layout(xb::Array& out, const Layout& layout, Col supl_col, const xb::Value& supl_columns, Make column) {
  const xb::Value& supl = supl_columns.deref();
  for (const auto& c : layout) {
    if (c.col != supl_col) {
      out.push_back(column(c));
      continue;
    }
    const size_t i = static_cast<size_t>(c.supl - 1);
    if (supl.is_array() && i < supl.arr().size()) out.push_back(supl.arr()[i]);
  }
}

// Whether `layout` shows column `col`.
template <class Layout, class Col>
bool shows(const Layout& layout, Col col) {
  return std::any_of(layout.begin(), layout.end(), [col](const auto& c) { return c.col == col; });
}

// A column kept, hidden, for its filter: a view that leaves the journal
// out to fit still shows only the journal's documents.
xb::Value hidden(xb::Value column);

// s from `from`, cut or padded with blanks to `width`.
std::string cut(const std::string& s, size_t width, size_t from = 0);

// A column's filter: `fn` tests the value against the text typed; no
// text lets every row through.
xb::Value filter_block(bool (*fn)(const xb::Value&, const std::string&), const char* name);

// A pick list reached by name; its arguments are read when it is asked
// for.  A function not in the program beeps.
xb::Value named_help(const std::string& function, std::function<std::vector<xb::Value>()> args);
xb::Value named_help(const std::string& function, std::vector<xb::Value> args);
// A table's pick list (four NIL arguments).
xb::Value table_help(const char* function);

// The dictionary's pick list of a rubric, read when it is asked for.
xb::Value dictionary_help(std::function<std::string()> rubric);
xb::Value rubric_help(const char* rubric);

// The calendar over the date typed, in `pattern`.
xb::Value calendar_help(const char* pattern);

// A fixed pick list: each item's text and the value it types.
using PickItems = std::vector<std::pair<const char*, const char*>>;
xb::Value pick_help(const char* title, PickItems items);

}  // namespace vd::docbrowse
