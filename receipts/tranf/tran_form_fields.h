// The header's field checks and helps (tran_form_fields.cpp).
#pragma once

#include <string>

#include "platform/xbase/value.h"

namespace vd::tranform {

// A check gives the refusal ("" accepted) for the buffer the field wrote;
// changed tells whether the user changed the value.
using Rule = std::string (*)(const std::string& field, bool changed);
// The post-validation of a field from its rule.
xb::Value check(std::string field, Rule rule);
// The rule of a buffer field (accepting anything when it has none).
Rule rule_of(const std::string& field);
// The lei value of the import layout: a change recomputes the rate.
Rule lei_value_rule();

// F1 helps: the due-date calculator from a date variable, the partners of
// the supplier's kind, the VAT codes, the document kinds ("f", "v", "c").
xb::Value due_calculator(std::string day_var);
// The pre-validation of a due date ("f", "v", "c"): computed when empty.
xb::Value due_default(std::string which);
xb::Value partner_picker();
xb::Value vat_code_picker();
xb::Value kind_picker(std::string which);
// The pre-validation of a kind field: its default when still to be typed.
xb::Value kind_default(std::string which);

}  // namespace vd::tranform
