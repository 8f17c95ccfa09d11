// The cash document form's fields: their states by operation and the
// rules run when one is left.
#pragma once

#include <string>

#include "payments/incf/inc_form_internal.h"

namespace vd::incform {

// What a field is, for its state.
enum class Field {
  kJournal,
  kSheet,            // sheet and date
  kNumber,           // number and document date
  kModel,
  kBalanceCurrency,  // a balance's currency
  kReference,        // the invoice or goods receipt named, and its kind
  kExplanation,      // the first explanation line
  kSecondLine,
  kAccount,
  kPartner,          // partner kind, code and explanation
  kCurrencyAmount,   // currency amount and rate
  kLeiAmount,
  kVat,              // VAT that becomes due
};

// The buffer fields the form types into (GETN_<name>).
inline const char* const kFields[] = {"NRJUR",   "NRFILA",  "DATA",    "MODEL",    "NRDOC",   "DATADOC",
                                      "NRFAC",   "TIPFACT", "OBS1FAC", "OBS2FAC",  "TIPPART", "PARTENER",
                                      "OBSPART", "CONTCR",  "SUMAVAL", "MONEDA",   "CURS",    "SUMA",
                                      "TVAIP"};

int field_status(Field k, const Facts& f);
// The post-validation of a field (NIL: none).
xb::Value post_of(const std::string& name);
xb::Value form_field(const std::string& name);
// Every field and shown value drawn again after a rule changed the buffer.
void refresh_all();

}  // namespace vd::incform
