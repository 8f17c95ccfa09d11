// What the validation, variables, printing and posting files share.
#pragma once

#include <functional>
#include <string>

#include "goods/stock/doc_valid.h"
#include "platform/dbf/table.h"
#include "platform/xbase/value.h"

namespace vd::facvalid {

// The run's variables and rounding, shared with the other document
// validations.
using docvalid::get_var;
using docvalid::round_to;
using docvalid::set_var;
using docvalid::var_number;
using docvalid::var_text;

// The type's key: journal (5) + type (5) + model (1), from a fac record.
std::string type_key(dbf::Table* fac);

// The lines of a document (TIP + NRFAC) in order 4 of facr: calls each
// with facr on the line; stops when each returns false (then false).
// The order and position of facr are given back.
bool for_each_line(const std::string& tip, const std::string& nrfac, const std::function<bool()>& each);

// Every XF_ variable made private and reset (NIL) in the running scope.
void declare_all();

// The module's activity ('V', 'M' or ' '), set for the length of a scope.
void set_activity(char a);
struct Activity {
  char before;
  explicit Activity(char a);
  ~Activity();
};

}  // namespace vd::facvalid
