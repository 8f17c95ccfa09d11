// The pieces of the user report forms shared by their modules.  Not for
// callers outside output/repo.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "output/repo/frm.h"
#include "platform/xbase/value.h"

namespace vd::repo {

// A block evaluating an expression text; NIL when the text does not
// compile (nothing of it runs).
xb::Value expression_block(const std::string& text);

// The script-variables function the documents of a table fill their
// variables with ("" for other tables).
std::string variables_function(const std::string& alias);
// The contents without a leading call of fn and its comma (blanks ignored,
// any case); nullopt when it does not begin so.
std::optional<std::string> without_call(const std::string& contents, const std::string& fn);

// A column of a form before its heading is boxed.
struct FormColumn {
  std::vector<std::string> heading;  // lines padded to the width
  int width = 0;
  xb::Value value;                   // NIL: an expression that does not compile
  std::string picture;
  bool total = false;
  bool uses_variables = false;       // the contents began with the variables function
};
FormColumn form_column(const frm::Column& c, const std::string& variables_fn);
// The picture of a column: "9" totalled, "#" otherwise, with decimals.
std::string column_picture(int width, int decimals, bool total);

// The headings of the columns (the border column first) made into a box.
void box_headings(std::vector<std::vector<std::string>>& headings, std::vector<int>& widths);

// The print job of a form over the browse (NIL: none); NIL when one of its
// expressions does not compile.
xb::Value form_job(const frm::Form& f, const xb::Value& browse, const std::string& alias);

}  // namespace vd::repo
