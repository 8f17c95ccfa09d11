// Shared pieces of the units, groups and article-relation catalogues:
// their configurations on the reference-table component, and a small form
// builder for the forms that show a related record's name after "--> ".
#pragma once

#include <functional>
#include <string>

#include "platform/xbase/text.h"
#include "reference/pattern/refpattern.h"
#include "ui/window/window.h"

namespace vd::umgrm {

ref::RefTable um_table();
ref::RefTable grm_table();
ref::RefTable relation_table(bool suppliers);  // furn (true) or clie

// A key sought in order 1 of an open table, remembered as the form's
// lookup of a related record (<ALIAS>_NB_UPD, _RECNO, _RKEY); false when
// the table is not open or has no such live record.  name receives the
// field name_field of the record found ("" when none).
bool note_related(const std::string& alias, const std::string& key, const std::string& name_field = "",
                  std::string* name = nullptr);

// A text padded or cut to n.
std::string pad(std::string s, size_t n);
using xb::text::trim;

// A post-validation from a rule giving the refusal ("" accepted).
xb::Value rule_check(std::function<std::string(const std::string&)> rule);

// "Cod vid !" for an empty key, the table's exists text for a key already
// there, else "".
std::string new_key_refusal(const ref::RefTable& t, const std::string& key);

// An F1 action calling a picker by name with (5, left, 20, .F.); inert
// while the function is not in the program.
xb::Value picker_at(const std::string& name, int left);

// Builds the items of a record operation's form over the table's buffer.
struct FormBuilder {
  const ref::RefTable& t;
  std::string op;
  xb::Array items;

  void say(int row, int col, const std::string& text);
  // A Say item whose text is computed at each display (X_REFRESH).
  xb::Value shown(int row, int col, std::function<std::string()> text);
  // A field of the buffer; key fields are typed when adding only; visit:
  // adding visits it before the save.
  xb::Value field(int row, int col, const std::string& name, const std::string& picture, xb::Value post,
                  xb::Value f1 = {}, bool key = false, bool visit = true);
  Window window() const;
};

}  // namespace vd::umgrm

namespace vd::umgrm {

// The field of the record with key in order 1 of an open table; "" when
// the table is not open or the key is blank or missing.  Leaves the
// table's position as it was.
std::string name_in(const std::string& alias, const std::string& key, const std::string& field);

}  // namespace vd::umgrm
