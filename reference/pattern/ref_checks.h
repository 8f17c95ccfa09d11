// The checks and F1 helps of the partner forms (firms, persons,
// departments): localities that must exist and bring their postal code,
// the firm a person belongs to, fiscal codes, personal numeric codes and
// bank accounts, and the pickers of the fields that name other tables.
#pragma once

#include <string>
#include <vector>

#include "platform/xbase/value.h"
#include "reference/pattern/refpattern.h"

namespace vd::ref::checks {

// F1: a picker called by name with its arguments (nothing when the
// function is not in the program).
xb::Value picker(std::string name, std::vector<xb::Value> args);
// F1: the terms of a dictionary rubric (only when the dictionary is
// catalogued), typing the chosen term.
xb::Value dictionary(std::string rubric);
// The locality field of alias's form: empty or an existing locality
// ("Localitate INEXISTENTA !"); left with a changed value, the postal code
// becomes the locality's.
xb::Value locality(std::string alias);
// The firm of a person: empty or an existing firm ("Firma INEXISTENTA !").
xb::Value firm();
// An account field: empty or an account of the chart ("Cont inexistent !"),
// checked only when the chart is open.
xb::Value account();
// A fiscal code field: blanks removed; with duplicates, the warning
// "Cod identificare fiscala referit de: <firm> !" when another firm has it.
xb::Value fiscal_code(std::string alias, std::string field, bool duplicates);
// A bank account: one that begins with a letter is checked as an IBAN and
// a failure is a warning; the value is kept.
xb::Value iban();

// The read loops: the form is read again, on the fiscal-code field, while
// the user answers "D" to "<message>, corectati ? [D,N]:".
bool read_firm(Operation& op, const Window& form);
bool read_department(Operation& op, const Window& form);

}  // namespace vd::ref::checks
