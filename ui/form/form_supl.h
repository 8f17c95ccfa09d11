// Supplementary fields: fields a table carries after its update counter
// NB_UPD that the program does not know by name.  Forms and browses show
// and edit them generically from a list of descriptors.
//
// Descriptor (an xBase array of eleven):
//   {cName, cType, nWidth, nFieldPos, cLabel, xValue, cPicture, cRubric,
//    lUpper, nCodeLen, nOrder}
// cRubric, lUpper and nCodeLen come from the dictionary entry whose rubric
// is the field's name (padded to 12); nOrder is the index order whose key
// is the field (0 none).
//
// Groups: a logical field named "?_xxx" followed by fields beginning with
// the same two characters heads a group; it gets no descriptor, and its
// members are labelled "Xxx     :Member" (the first) and blanks of that
// width before the name (the others).
#pragma once

#include <optional>
#include <string>

#include "platform/xbase/runtime.h"
#include "platform/xbase/value.h"

namespace vd {

enum CsSlot : size_t {
  CS_NAME = 1, CS_TYPE, CS_WIDTH, CS_FIELDPOS, CS_LABEL, CS_VALUE, CS_PICTURE,
  CS_RUBRIC, CS_UPPER, CS_CODELEN, CS_ORDER, CS_SLOTS = CS_ORDER
};

// Descriptors of the current table's fields after NB_UPD (memos skipped).
// With a form width, text fields get pictures fitted to it.  A table
// without NB_UPD ends the program (level 1).
xb::Value H_CSUPL(std::optional<int> form_width = {});
// Appends the label Say and the field of descriptor index at the row.
void H_CSGETA(int index, int row, const xb::Value& status, xb::Value& items, const xb::Value& fields);
// Appends "Campuri neafisate: nn" at the row.
void H_CSSAYA(int count, int row, xb::Value& items);
// Browse columns of the descriptors that fit the screen from first_col.
xb::Value H_CSFCOL(const xb::Value& fields, std::optional<int> first_col = {});
// Appends the columns whose headings are named, while they fit.
void H_CSHCOL(const xb::Value& fields, const xb::Value& names, xb::Value& columns);
// Removes columns by priority (1 first) until they fit the screen.
void H_CSDCOL(xb::Value& columns, const xb::Value& priority);
// Items from position starts[1] on move up one row; that start is removed.
bool CS_COMPRESS(xb::Value& items, xb::Value& starts);

xb::Value H_CSVREAD(const xb::Value& fields, const std::string& name);
bool H_CSVWRITE(const xb::Value& fields, const std::string& name, const xb::Value& value);
int H_CSINDEX(const xb::Value& fields, const std::string& name);

// The picture of a text field fitted to a form width (the rules above).
std::string cs_text_picture(int width, bool upper, int code_len, std::optional<int> form_width);

void register_form_supl_functions(xb::Registry& r);

}  // namespace vd
