// The filter tests and filter helps the document browses' columns share
// (receipts, issues, cash, the accounting exports): each a code block a
// column keeps and the browse calls when the user filters or asks for a
// pick list.
#pragma once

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
