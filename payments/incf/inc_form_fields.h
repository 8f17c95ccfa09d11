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
  kPaymentKind,      // a payment's kind of receipt part (F, V, C)
  kOrder,            // the order number
  kCentre,           // the cost centre
  kSupplementary,    // the table's supplementary fields
};

// The buffer fields the form types into (GETN_<name>).
inline const char* const kFields[] = {"NRJUR",   "NRFILA",  "DATA",    "MODEL",    "NRDOC",   "DATADOC",
                                      "NRFAC",   "TIPFACT", "OBS1FAC", "OBS2FAC",  "TIPPART", "PARTENER",
                                      "OBSPART", "CONTCR",  "SUMAVAL", "MONEDA",   "CURS",    "SUMA",
                                      "TVAIP",   "NRCMD",   "CENTDOC"};

int field_status(Field k, const Facts& f);
// A field's rule: true accepts; changed tells whether the value was typed.
using Rule = bool (*)(bool changed);
// The rules of the heading, the partner, the optional rows and the rate
// (inc_form_checks.cpp); nullptr when the field has none there.
Rule heading_rule(const std::string& name);
// F1 of a field (inc_form_helps.cpp); NIL when it has none.
xb::Value help_of(const std::string& name);
// F2 of the form: the invoice or goods-receipt list of the reference.
bool reference_list();
// The message of the journal check, "" when the journal may hold the
// buffer's document.
std::string journal_refusal(const std::string& journal);
// The picture of the second explanation line: the rubric's when the type
// takes its terms from "Tip incasare" / "Tip plata   ".
std::string second_line_picture();
bool second_line_from_rubric();

// The named document (inc_form_fields.cpp, inc_form_receipt.cpp): the
// invoice of a collection, the goods receipt of a payment.
inline bool allocating() { return text("INC_ALLOC") == "g"; }
bool check_invoice();
bool check_receipt();
// No document named: what one brought is cleared.
bool no_reference();
// During an allocation a newly named document takes what it owes, no more
// than what is left.
void allocated_amounts(const Due& due);
// Explanation, partner and account are typed only while nothing is named.
void restate_reference_fields();
// The post-validation of a field (NIL: none).
xb::Value post_of(const std::string& name);
xb::Value form_field(const std::string& name);
// Every field and shown value drawn again after a rule changed the buffer.
void refresh_all();

}  // namespace vd::incform
