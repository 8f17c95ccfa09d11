// The goods catalogue's records (table nomm): the record buffer NOMM_*,
// the lookup VF_NOMM, the form NOMM_GETS with its linked prices, the
// record operations and the upkeep of the equivalence groups.
//
// Equivalence groups: the articles sharing one non-blank COD_ECH key are
// interchangeable; a group never keeps a single member.  The save of an
// article that is or becomes part of a group holds the whole table:
//
//   form names B as equivalent ──▶ lock table (else lock record)
//     │  B, the group and the unit still as read?  no ─▶ refusal, unlock
//     ▼ yes
//   H_LOG("<") ─▶ NOMM_WRECH: leave the old group (its last other member
//   is blanked), found a group with B when B had none ─▶ NOMM_WRITE ─▶
//   H_LOG(">") ─▶ unlock, commit
#pragma once

#include <string>

#include "platform/xbase/runtime.h"
#include "reference/pattern/refpattern.h"
#include "ui/window/window.h"

namespace vd {

// The catalogue's configuration on the reference-table component.  It is
// not kept under its code: the browse belongs to the catalogue's entry.
const ref::RefTable& nomm_ref();

void NOMM_INIT();
void NOMM_READ();
bool NOMM_WRITE();

// Seeks code (a prefix) in order 1; see VF_NOMM in the script table.
bool VF_NOMM(const xb::Value& code, xb::Value* name = nullptr, xb::Value* nb_upd = nullptr);

// The form of the running operation.
Window NOMM_GETS();

bool NOMM_VIEW();
bool NOMM_EDIT();
bool NOMM_ADD(const std::string& mode);  // "r" empty record, "o" copy
bool NOMM_DELETE();

// The equivalence upkeep of a save ("E", "A", "D") with the table locked.
void NOMM_WRECH(const std::string& op);

void register_nomm_functions(xb::Registry& r);

}  // namespace vd
