// What the validation, variables, printing and posting files share.
#pragma once

#include <functional>
#include <string>

#include "platform/dbf/table.h"
#include "platform/xbase/value.h"

namespace vd::facvalid {

// Sets an XF_ variable: assigned when it exists, else made private to the
// running operation.
void set_var(const std::string& name, xb::Value v);
xb::Value get_var(const std::string& name);
std::string var_text(const std::string& name);
double var_number(const std::string& name);

// Rounding to n decimals, half away from zero.
double round_to(double v, int n);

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
