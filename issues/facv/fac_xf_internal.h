// What the XF_ variable files share: typed reads of the current record.
#pragma once

#include <string>

#include "goods/stock/doc_valid.h"
#include "platform/dbf/table.h"
#include "platform/xbase/value.h"

namespace vd::facxf {

// A number field (0 when missing) as a number of dec decimals.
xb::Value fnum(dbf::Table* t, const char* field, int dec);
double fval(dbf::Table* t, const char* field);
// A date field (empty when missing).
using docvalid::fdate;
// A text field of the record order 1 keys with `key` in the open table
// `alias`, or `missing` when the table is closed or has no such record;
// the table's order and position are given back.
std::string lookup_text(const char* alias, const std::string& key, const char* field, const std::string& missing);
// Whether the document on fac carries VAT.
bool with_vat(dbf::Table* fac);

// The applied rates' cache of XF_COTETVA, forgotten for each document.
void forget_rates();

}  // namespace vd::facxf
