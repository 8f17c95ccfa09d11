// What the validation, printing and posting files share.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/dbf/table.h"
#include "platform/xbase/value.h"

namespace vd::tranvalid {

// Sets an XR_ variable: assigned when it exists, else made private to
// the running operation.
void set_var(const std::string& name, xb::Value v);
xb::Value get_var(const std::string& name);
std::string var_text(const std::string& name);
double var_number(const std::string& name);

// Rounding to n decimals, half away from zero.
double round_to(double v, int n);

// The type's key: journal (5) + type (5) + model, from the tran record.
std::string type_key(dbf::Table* tran);

// The lots of a receipt in order 4 of lotm: calls each with lotm on the
// lot; stops when each returns false (then false).
bool for_each_lot(const std::string& number, const std::function<bool()>& each);

// Every XR_ variable made private and reset (NIL) in the running scope.
void declare_all();

}  // namespace vd::tranvalid
