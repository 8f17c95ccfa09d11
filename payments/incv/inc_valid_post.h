// The settled document's side of a cash document's validation.
#pragma once

#include <optional>
#include <string>

#include "payments/incv/inc_valid_internal.h"

namespace vd::incvalid {

// What one validation (or invalidation) moves.  For a validation the new
// amounts, for an invalidation the old ones; booked and tvaip come back as
// the cash record is to keep them.
struct Posting {
  bool validate = true;
  std::string state;   // the state being set
  std::string flags;   // the type's layout letters
  bool currency_journal = false;
  bool second_method = false;  // exchange differences in VALREV2
  xb::Date date;
  double currency_amount = 0, lei_amount = 0;
  double booked = 0, revaluation = 0, provision = 0;
  double old_tvaip = 0, tvaip = 0;
  std::string update_id;
};

// Moves the amounts onto the settled document d (positioned, locked, its
// before-image written); a refusal's message ("" a failed write).
std::optional<std::string> post_settled(dbf::Table* d, bool payment, const std::string& kind, Posting& p);

}  // namespace vd::incvalid
