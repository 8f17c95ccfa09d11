// Report-form files (.FRM): the layout of a user listing that users keep in
// the forms folder (catalogue entry frm).
//
// A form is 1990 bytes; words are two bytes, low byte first; positions
// below are 0-based.
//
//   OFFSET  SIZE  CONTENT
//   0       2     signature: word 2
//   4       110   55 words: length of each expression, its zero byte included
//   114     110   55 words: offset of each expression in the expression area
//   224     1440  expression area
//   1664    300   column area: 24 descriptors of 12 bytes from its byte 12
//   1964    24    parameters
//   1988    2     end mark: word 2
//
//   Descriptor: 0 width, 5 "Y" totalled, 6 decimals, 8 contents, 10 heading
//   Parameters: 0 page title, 2 group, 4 subgroup, 6 group heading, 8
//   subgroup heading (expression numbers, 65535 none), 10 page width, 12
//   lines per page, 14 left margin, 16 right margin, 18 columns, 20 "Y"
//   double spacing, 21 "Y" summary, 22 "Y" new page after each group.
//
// Every expression number, offset and length is checked against its area
// before anything is read, so a damaged file is refused as a whole.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vd::frm {

inline constexpr size_t kSize = 1990;
inline constexpr size_t kLengths = 4, kOffsets = 114, kExprArea = 224, kExprAreaSize = 1440;
inline constexpr size_t kColumnArea = 1664, kFirstColumn = kColumnArea + 12, kColumnSize = 12;
inline constexpr size_t kParams = 1964, kEndMark = 1988;
inline constexpr size_t kMaxExpressions = 55, kMaxColumns = 24;
inline constexpr unsigned kNone = 65535;
// Wider columns than any printer carries are taken for damage.
inline constexpr int kMaxWidth = 999;

struct Column {
  int width = 10;
  bool total = false;
  int decimals = 0;
  std::string contents, heading;
};

struct Form {
  std::string title, group, subgroup, group_heading, subgroup_heading;
  int page_width = 80, page_len = 58, left = 8, right = 0;
  bool double_spacing = false, summary = false, group_eject = false;
  std::vector<Column> columns;
};

// The word at pos (0-based); 0 past the end.
unsigned word_at(std::string_view bytes, size_t pos);
// Expression n of a form ("" none, empty or out of its area).
std::string expression(std::string_view bytes, unsigned n);
// The form the bytes hold; nullopt when they are not a sound form.
std::optional<Form> parse(std::string_view bytes);
// One column from the descriptor at pos (0-based) of a sound form.
Column column_at(std::string_view bytes, size_t pos);

// The bytes of a form; "" when it does not fit (more than 55 expressions,
// 1440 bytes of them, or 24 columns).
std::string write(const Form& form);

}  // namespace vd::frm
