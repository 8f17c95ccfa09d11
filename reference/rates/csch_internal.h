// What the exchange-rate screens share: the two kinds of rate, the kept
// table description, the forms, the browse, the listings and the picker.
#pragma once

#include <optional>
#include <string>

#include "platform/xbase/runtime.h"
#include "reference/pattern/refpattern.h"
#include "ui/window/window.h"

namespace vd::csch {

// The operation rate (CURS) or the revaluation rate (CURSREV).
enum class Kind { kOperation, kRevaluation };

inline const char* rate_field(Kind k) { return k == Kind::kOperation ? "CURS" : "CURSREV"; }

// The kept description of the table (nullptr before registration).
const ref::RefTable* table();

// The application's current date (DATACURENTA, else today).
xb::Date current_date();

// The form of an operation ("V", "E", "A" over the rate of the kind; "D"
// the delete variant with both rates).
Window gets(ref::Operation& op, Kind kind);

// The edit and the repeated add of a rate of the kind (the table open and
// selected); the save follows the form at once.
bool edit(Kind kind);
bool add(Kind kind);

// The browse with its menu bar (CSCH_ALL) and the delete of every row the
// browse's filters pass (CSCH_SELDEL).
bool browse(const ref::RefTable& t);
bool CSCH_SELDEL(const Window& browse);

// The banks' pages (CSCH_VIEW) and their entries ({name, address} each).
bool CSCH_VIEW();
xb::Array bank_entries();

// Filter helps of the browse and picker columns: the calendar on a date,
// the dictionary's currencies on a currency.
xb::Value calendar_help();
xb::Value currency_help();

// The listings (CSCH_PRINT, CSCH_PRINTREV) in the table's current order.
bool print(Kind kind);
// The cell of currency n (1-based) on the sheet line being printed
// (CSCH_AFCURS, CSCH_AFCURSREV); "" outside the sheet.
std::string rate_cell(int n);

// HLP_CSCH: in order 1, or by date limited to a currency.
struct PickerArgs {
  std::optional<int> top, left, bottom;
  xb::Value ret;
  std::string currency;  // "" every currency
  xb::Value start;       // NIL: the caller's column or field
  bool revaluation = false;
};
bool HLP_CSCH(const PickerArgs& a);
// OP_CSCH("H"): the picker, limited to the cash document's currency when
// called from a browse of cash documents.
bool picker_from_caller();

}  // namespace vd::csch
