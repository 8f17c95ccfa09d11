// Helpers the extra screens of the reference tables share: the form items
// of a kept table, the buffer of the running form, the redisplay of the
// active form and the pickers' columns named by a parameter.
#pragma once

#include <string>
#include <vector>

#include "reference/pattern/refpattern.h"

namespace vd::ref::screens {

// The form item over a field (nullptr when the form has none).
FormItem* item_of(RefTable& t, const std::string& field);
// A buffer variable of the running form and its assignment.
xb::Value buffered(const std::string& alias, const std::string& field);
std::string buffered_text(const std::string& alias, const std::string& field);
void set_buffered(const std::string& alias, const std::string& field, const xb::Value& v);
// Shows every item of the active form again (computed texts included).
void refresh_form();
// The kept table of a code, copied to be changed and registered again.
RefTable kept(const std::string& code);

// The next code proposed for a new record of a table with a numeric code
// (order 1): the highest code stepped back past the nines range (codes that
// begin with as many nines as their length less one) and incremented at
// its width; "" when the highest code does not begin with a digit, nothing
// is below the nines or the incremented code exists already.  The table's
// place and order are kept.
std::string next_code(dbf::Table* tb, const std::string& key_field);

// A picker column shown only when the parameter [section] HLP_COL is empty
// or names it (in X_READ_HLPCOL's form: lower case, no blanks).
struct NamedColumn {
  std::string name;
  Column column;
};
// The picker's per-call columns: the named ones, then the supplementary
// fields HLP_COL names.
std::function<void(const RefTable&, xb::Value&)> hlp_columns(std::string section, std::vector<NamedColumn> named);

}  // namespace vd::ref::screens
