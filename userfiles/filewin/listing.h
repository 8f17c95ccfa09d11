// The kinds of listing of a list definition, each printing the current
// kind's table as SAL_PRINT left it (filtered, in the list's order).
#pragma once

#include <optional>

#include "userfiles/filewin/filewin.h"

namespace vd::filewin {

// "L" and "C".
void print_columns(const sal::Definition& d);
// "E".
void print_cards(const sal::Definition& d);
// "D": only in the document-type mode.
void print_document(const sal::Definition& d);
// "X".
void print_sheet(const sal::Definition& d);
// "P": the general command's result.
bool print_programmed(const sal::Definition& d);

// A field's value in the current record formatted with its listing mask
// (use "5"), or as plain text; "" when the table lacks it.
std::string formatted(const sal::Field& f, bool plain = false);
// The listing file's code: the prefix in lower case, "L" and the number.
std::string list_code(const sal::Definition& d);
// The period name the listings put in their titles.
std::string period_name();
// The list SAL_BLDANTET reads its header formulas from.
void set_current_list(const std::optional<sal::Definition>& d);
// OPER2 beginning with "8": the job prints 8 lines per inch.
void set_density(const xb::Value& job, const sal::Definition& d);
// Runs a print job through the print dialog and the report (or body).
bool run_job(const xb::Value& job, const xb::Value& body = {});

}  // namespace vd::filewin
