// The XF_ functions the document type's formulas, the printed forms and
// the stored scripts call by name (registered in fac_xf_script.cpp).
#pragma once

#include <string>

#include "platform/xbase/value.h"

namespace vd {

// The name of the document's VAT operation (XF_OPTVA, else the fac
// record's): the term of rubric "Oper.TVA-den" keyed by the code's upper-
// case letters followed by its lower-case ones; "" when none.
std::string XF_DENOPTVA();
// The key of index order n of the current area's record; XF_GRCHEIE its
// group part, the key expression cut at its first "//".  NIL without such
// an order.
xb::Value XF_CHEIE(const xb::Value& order);
xb::Value XF_GRCHEIE(const xb::Value& order);
// The packing texts of the current line's lot ("" outside a line).
std::string XF_UMAMB();
std::string XF_CANTAMB();
// The distinct applied rates of the current document's lines, in line
// order; computed once per document.
xb::Value XF_COTETVA();
// The second element of the first row of table whose first element is
// not below value; 0 when none.
xb::Value XF_FCTINT(const xb::Value& value, const xb::Value& table);
// The weighted-average book price of an article (in one location when
// given) from the validated receipts' lots less the validated documents'
// issues, within the date limits and conditions; 0 with a message on an
// error.  Every table's position is given back.
double XF_CALCCMP(const xb::Value& article, const xb::Value& location, const xb::Value& issues_until,
                  const xb::Value& receipts_until, const xb::Value& decimals, const xb::Value& conditions);

}  // namespace vd
