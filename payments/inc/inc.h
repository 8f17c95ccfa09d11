// The cash documents' records (table inc): the record buffer INC_*, the
// sheets of a journal and their closing, the lookups other modules use and
// the delete of a document.
//
// A journal of the family "MI" holds documents in one currency, grouped
// into sheets "yy" + four digits ("yy0000" is the opening balance).  A
// sheet is closed by its balance record (TIPIP "S"); sheets close in
// order, and once a sheet is closed its records, and those of every sheet
// before it, are frozen.  inc_sheet_closed is the one test of that rule.
//
// Record buffer.  While a document is handled each field lives in the
// operation's variable INC_<FIELD>, plus:
//
//   INC_FL                 sub-memo MACHETA of the type's model "A"
//   INC_CURS               the document's rate (currency to lei)
//   INC_CONTIT, CENTD_DENUM the account's and the cost centre's names
//   INC_DEVAL, INC_DEMONEDA, INC_DE, INC_DECURS
//                          what is still due on the settled document
//   INC_FTVANEEX           its VAT not yet due (VAT on payment)
//   INC_SUMARV, INC_SRV0, INC_SUMAR, INC_SUMAR0, INC_SMONEDA
//                          what an allocation has still to share out
//   INC_CS                 supplementary-field descriptors with values
//
// Closing a sheet (INC_INCH):
//
//   table lock ─▶ sheet asked ─▶ refusals (never closed, closed, next
//   closed, empty, previous open, mixed currencies, revaluation rate) ─▶
//   log "<" ─▶ balance appended ─▶ revaluation document rewritten ─▶
//   log ">" ─▶ commit ─▶ unlock
#pragma once

#include <string>

#include "platform/xbase/runtime.h"

namespace vd {

// --- Buffer (inc_buffer*.cpp) --------------------------------------------------
// A new document of X_JUR and the current tdoc record; with "S" a new
// balance record.  false when inc is not open.
bool INC_INIT(const std::string& balance_kind = "");
// The number after the journal's last document of the type, padded to
// the field (whether it is free is the caller's to judge); the table's
// order and record are kept.
std::string inc_following_number(const std::string& journal, const std::string& type);
// The current record and the due amounts of its settled document.
void INC_READ();
// The buffer into the current record (the caller holds the lock and the log).
bool INC_WRITE();

// --- Sheets (inc_sheet*.cpp) -----------------------------------------------------
bool INC_EXSOLD(const std::string& journal, const std::string& sheet);
bool INC_EXURMSOLD(const std::string& journal, const std::string& sheet);
// Whether the records of a sheet are frozen (the sheet, or a later one of
// the journal, is closed).  Opens inc when needed; area, record and order
// are kept.
bool inc_sheet_closed(const std::string& journal, const std::string& sheet);
// The form "Fila:"; false on Esc.
bool INC_GETFILA(const std::string& title, std::string& sheet);
bool INC_INCH();

// --- Lookups (inc_lookup*.cpp) ---------------------------------------------------
bool VF_INC(const xb::Value& key, xb::Value* text = nullptr, xb::Value* nb_upd = nullptr);
bool VF_INC2(const xb::Value& key, xb::Value* text = nullptr, xb::Value* nb_upd = nullptr);
// Without a kind: learns the rubrics "Tip incasare" / "Tip plata   ".  With
// "I" or "P": whether that rubric exists, its term length and upper flag.
bool INC_LOBSFAC(const std::string& kind = "", int* len = nullptr, bool* upper = nullptr);
// The sheets of a journal; the chosen one is typed into the field.
bool HLP_INC(int top, int left, int bottom, const std::string& journal, bool enter = true);

// --- Delete (inc_delete.cpp) -------------------------------------------------------
bool INC_DELETE();

void register_inc_functions(xb::Registry& r);

}  // namespace vd
