// Exchange rates against the lei (`csch`): an operation rate and a
// revaluation rate per currency and day, stored sparsely (a row only for
// a day a rate was set or changed).  Every lookup takes the last non-zero
// rate on or before the date asked.
//
// Orders: 1 = MONEDA + DESCEND(DTOS(DATAC)) (a currency's latest date
// first, so a soft seek of currency + descend(date) lands on the latest row
// on or before it); 2 = DATAC.
#pragma once

#include <string>
#include <vector>

#include "framework/data/schema.h"
#include "platform/xbase/runtime.h"

namespace vd {

namespace schema {
const TableLayout& csch();
}

// The order-1 key of a currency and a date.
std::string csch_key(const std::string& currency, xb::Date date);

// The operation rate in force on a date (0 and an empty date when none).
double VF_CSCHD(const std::string& currency, xb::Date date, xb::Date* rate_date = nullptr);
double VF_CSCHREV(const std::string& currency, xb::Date date, xb::Date* rate_date = nullptr);
double CSCH_CALCUL(double rate1, double rate2);
// The currency codes of the dictionary rubric "Moneda      ".
std::vector<std::string> CSCH_LISTMONEDE();

// The take-over runs without their dialogs: the rows written and the log
// kept in the temporary folder (BNROPE<station>.TXT / BNRREV<station>.TXT).
// The bank's data of the period's year must be loaded (H_INITBNRCURS).
struct TakeOverResult {
  bool ran = false;  // false: the locks were refused
  int errors = 0;
  int warnings = 0;
  std::string log_file;
};
TakeOverResult bnr_take_over_operation(xb::Date first, xb::Date last, const std::vector<std::string>& currencies,
                                       xb::Date first_allowed, xb::Date last_allowed, xb::Date last_pub);
TakeOverResult bnr_take_over_revaluation(const std::string& first, const std::string& last,
                                         const std::vector<std::string>& currencies);

// The dialogs around them (run from the browse's menu).
bool CSCH_BNROPE();
bool CSCH_BNRREV();

void register_csch_functions(xb::Registry& r);

}  // namespace vd
