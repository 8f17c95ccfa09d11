// The VAT-on-payment rule table and the choice and check of the VAT
// operation codes that follow from it.
//
// The table (named variable ATVAI, built by BLD_AVTVAI) is a list of rows:
//
//   ELEMENT  MEANING
//   1        journal kind: "MR" receipts, "MV" issues
//   2        the company's VAT-on-payment status: "D", "N" or blank
//   3        NIL or a logical, answered by GET_ATVAIR
//   4        the partner's status: "D", "N", "?", blank, "&"; NIL: any
//   5        the operation-code marker allowed first: "Ix", "Iz" or NIL
//   6        a second allowed marker (not the same as 5) or NIL
//   7        optional: the message when the code has the second marker
//            or none
//
// A code carries a marker when its upper-case letters are "I" and its
// lower-case letters "x" or "z"; codes without one are not affected.
#pragma once

#include <string>

#include "platform/xbase/runtime.h"

namespace vd {

// The table from parameter section [TVAI] (keys OP_TVAI_01 .. OP_TVAI_30),
// or the built-in table when the section holds no row.  A bad row shows
// an error and gives an empty table.
xb::Value BLD_AVTVAI();
xb::Value builtin_tvai_table();

// The marker of a code ("Ix", "Iz") or "".
std::string tvai_marker(const std::string& code);

// Element 3 of the first row of the kind and company status.
xb::Value GET_ATVAIR(const xb::Value& kind, const xb::Value& company);
// The codes to offer from aOffered.
xb::Value GET_LOPTVA(const xb::Value& kind, const xb::Value& company, const xb::Value& partner,
                     const xb::Value& offered, const xb::Value& mode);
// Whether a chosen code is allowed; msg gets the message (or "").
bool VAL_OPTVAI(const xb::Value& kind, const xb::Value& company, const xb::Value& partner,
                const xb::Value& code, const xb::Value& mode, std::string* msg);
// The company's status on a date, through GET_TVAISOC, with the last
// answer kept for the same date.
std::string GET_STVAISOC(const xb::Value& date, std::string* err);
void reset_stvaisoc_cache();

}  // namespace vd
