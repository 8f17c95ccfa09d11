// The layout of the VAT rate types icm.  A type may have several dated
// records (its history); order 1 keeps them together, oldest first.
#pragma once

#include <string>

#include "framework/data/schema.h"
#include "platform/xbase/value.h"

namespace vd::schema {

// VAT rate types: order 1 ICMPOZ + DATA as "aaaa.ll.zz", order 2 by date.
const TableLayout& icm();

// A date as order 1 writes it after the type: "aaaa.ll.zz" (blanks for an
// empty date).
std::string icm_date_key(const xb::Date& d);

}  // namespace vd::schema
