// What the validation, printing and posting files share.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "goods/stock/doc_valid.h"
#include "platform/dbf/table.h"
#include "platform/xbase/value.h"

namespace vd::tranvalid {

// The run's variables and rounding, shared with the other document
// validations.
using docvalid::get_var;
using docvalid::round_to;
using docvalid::set_var;
using docvalid::var_number;
using docvalid::var_text;

// The type's key: journal (5) + type (5) + model, from the tran record.
std::string type_key(dbf::Table* tran);

// The lots of a receipt in order 4 of lotm: calls each with lotm on the
// lot; stops when each returns false (then false).
bool for_each_lot(const std::string& number, const std::function<bool()>& each);

// Every XR_ variable made private and reset (NIL) in the running scope.
void declare_all();

}  // namespace vd::tranvalid
