// The cash document's entry form INC_GETS and the record operations
// around it.
//
//   access test ─▶ buffer (INC_READ / INC_INIT) ─▶ form INC_GETS
//     ─▶ edit: the save under the record lock, then "VALIDARE/INVALIDARE"
//     ─▶ add:  the typed document, and when its amount exceeds what the
//              named invoice still owes, the surplus spread over the
//              client's next open invoices, one split document each
//              (number + "/01", "/02" ...), the rest on a last one.
//
// Buffer, sheet test and validation belong to other modules and are
// called by their script names; one that is not in the program is
// skipped or refused with the "not available" message.
#pragma once

#include <string>

#include "platform/xbase/runtime.h"
#include "ui/window/window.h"

namespace vd {

// The form of the running operation (X_OPER and the buffer set).
// closed: the sheet is closed; final: the document is validated or
// generated; state: "g" for a generated allocation document.
Window INC_GETS(bool closed, bool final, const std::string& state = "");

bool INC_EDIT();
bool INC_ADD();

// Whether the number of a cash-desk collection is free (type + number);
// with add the split documents of its base must agree with the buffer.
// why receives the reason of a refusal.
bool INC_UNRDOC(bool add, const std::string& type_and_number, std::string* why = nullptr);

// The text of a kind ("I", "P", "S"); "" for an empty kind.
std::string INC_DENUM(const std::string& kind, const std::string& for_i, const std::string& for_p,
                      const std::string& for_s);

// The browse's F2: the total of the split document the table stands on
// (a beep on any other).
bool INC_SUM();

void register_inc_form_functions(xb::Registry& r);

}  // namespace vd
