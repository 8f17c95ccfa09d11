// Cash documents travelling in packages, and the script functions of split
// documents and of spreading an amount over a client's invoices.
//
// Export: the inc records of a journal (or all) through an export package.
// Import: one record per PAC_RIND, appended as an unvalidated document of
// its journal after the checks of the form (journal, type, sheet, working
// month, archive date, settled invoice or receipt, partner, number).
#pragma once

#include <string>
#include <vector>

#include "platform/xbase/runtime.h"

namespace vd {

// Export package `code` over inc, limited to the journal (or its family)
// when one is given.  true when the package ran to its end.
bool INC_EXPORT(const std::string& code, const std::string& journal = "");
// The unattended entry: the browse's variables created, no journal limit.
bool INC_IMPORT(const std::string& code);
// The import; with a journal only its records (and its family's) are
// taken.  false when the import stopped: PAC_ERRMSG says why.
bool INC_JIMPORT(const std::string& code, const std::string& journal = "");

// The split document of the current inc record: its base number, lei total
// and joined explanations; err holds what stops it being whole.  Outside
// inc: false with the error text.
struct SplitTotal {
  std::string number;
  double sum = 0;
  std::string explanation;
  std::string err;
};
bool INC_SUMAMULTIFACTURA(SplitTotal& out);

// One row of a spread: client kind and code, short name, group code,
// invoice type, number, date, total, collected, allocated.
struct IncAllocation {
  std::string kind, client, initials, group, type, number;
  xb::Date date;
  double total = 0, collected = 0, allocated = 0;
  double due() const;
};
// The candidate invoices of a spread, each given what it is due out of the
// sum in date order; rest is what no invoice took.  false with err.
bool inc_spread(const std::string& firm, double sum, xb::Date date, std::vector<IncAllocation>& rows, double& rest,
                std::string& err);
// The spread shown in its editable list; false with err.
bool H_INCMREPS(const std::string& firm, double sum, xb::Date date, std::vector<IncAllocation>& rows, double& rest,
                std::string& err);

void register_inc_io_functions(xb::Registry& r);

}  // namespace vd
