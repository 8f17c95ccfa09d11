// The rates an article gives an issue line, for lines that do not come
// through the form.
#pragma once

#include <string>

#include "issues/facr/facr_price.h"

namespace vd::facr {

// The rates a chosen article gives its line: TVAN, ICM (0 for an exempt
// operation), ACC and the VAT type in force; a line imported by package
// takes the same.
void article_rates(Line& l, const Document& d, const Article& a, std::string* vat_type);

}  // namespace vd::facr
