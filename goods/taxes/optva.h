// VAT operation codes: up to five characters read as four parts by
// character class, each part a term of the dictionary rubric
// "Oper.TVA  /E" (issues) or "Oper.TVA  /I" (receipts):
//
//   "1Ab#"  ─▶  class "1" digits "1", class "A" upper case "A",
//               class "a" lower case "b", class "*" the rest "#"
//
// The first three parts are required, the fourth optional; an empty code
// keeps the document out of the VAT operations ("Neinclus").
#pragma once

#include <string>
#include <vector>

#include "platform/xbase/value.h"

namespace vd::taxes {

// The part of code of class "1", "A", "a" or "*" (blanks around the code
// are not part of it); "" for another class.
std::string GET_OPTVA(const std::string& cls, const std::string& code);

// Replaces the part of part's class (its first character's) by part, or
// appends part to the right-trimmed code when it has none.
std::string PUT_OPTVA(const std::string& part, const std::string& code);

// Checks a code of kind "E" or "I"; text gets the parts' names joined by
// ", " when valid, the error message otherwise.
bool VAL_OPTVA(const std::string& kind, const std::string& code, std::string* text = nullptr);

// The codes offered for the kind (XF_LOPTVA for "E", XR_LOPTVA for "I").
std::vector<std::string> offered_codes(const std::string& kind);

// The first valid offered code padded to 5; 5 blanks when none is.
std::string READ_1OPTVA(const std::string& kind);

// The offered codes' pick list (or the rubric's terms when none are
// offered); the choice is typed into the active field.  Always true.
bool HLP_OPTVA(const std::string& kind, const std::string& current);

}  // namespace vd::taxes
