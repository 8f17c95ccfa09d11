// The goods receipts' records (table tran): the record buffer TRAN_*, the
// numbering of a new receipt, the saves of the header under locks, the
// amount still to pay, the VAT-on-collection rules of the header and the
// supplier document kinds.
//
// Record buffer.  While a receipt is handled each field lives in the
// operation's variable TRAN_<FIELD>, plus:
//
//   TRAN_FDOC/TRAN_NRDOC      kind letter and number of NRDOC (also FVAMA/
//   TRAN_FVAMA/TRAN_NRVAMA    NRVAMA and FCHEL/NRCHEL), joined on writing
//   TRAN_FCHEL/TRAN_NRCHEL
//   TRAN_CURS                 VAL / VALDOL, 6 decimals (0 without VALDOL)
//   TRAN_FL                   sub-memo MACHETA of the type's model "A"
//   TRAN_LATXT                free-text line width of the type
//   TRAN_CS                   supplementary-field descriptors with values
//   TRAN_ADDRIND              .T.: a header was just added, start a line
//   TRAN_NRPROP               the number TRAN_INIT proposed (see the add)
//   PART_INITIALE, PART_NB_UPD       supplier name and counter
//   FIRM_2INITIALE, FIRM_2NB_UPD     customs firm
//   FIRM_3INITIALE, FIRM_3NB_UPD     expenses firm
//   GEST_DENUM, GEST_NB_UPD          stock location
//   CENTD_DENUM                      cost centre
//   XR_LOPTVA0                the allowed VAT codes as the type's
//                             initialisation left them (TRAN_INIT)
//
// Saving the header (TRAN_RECOP) follows X_OPER:
//
//   "E"  lock the record ─▶ counter and record still as read? ─no─▶ refusal
//        └ yes ─▶ counter + 1 ─▶ log "<" ─▶ TRAN_WRITE ─▶ log ">" ─▶ commit
//   "A"  lock the table ─▶ number free? ─no─▶ proposed number: the journal's
//        next free one is taken (and said); typed number: refusal naming it
//        └ yes ─▶ log lock ─▶ "<" ─▶ append ─▶ TRAN_WRITE ─▶ ">" ─▶ commit;
//        anything refused after the append deletes the appended record.
//        Then X_OPER becomes "E", TRAN_ADDRIND is set unless the location
//        is a 4-character code beginning with "X", and the lines window is
//        pointed at the new receipt (below).
//   "D"  the delete of a confirmed "Stergeti ?": validated, transport
//        record in f5, lines, payments in inc (when installed) and the
//        counter refuse it; else log "<", delete, commit, log ">".
// No lock is held outside TRAN_RECOP; all are released before it returns.
//
// The lines window after an add.  TRAN_NRTRAN is the receipt whose lots
// the lines window (LOTM_WFILE) shows and adds to; the save leaves there
// the number actually stored (the typed one, or the next free one taken)
// and sets X_LOTREFRESH .T. (a private of the receipt dialog).  The lines
// window, the next time it runs, takes TRAN_NRTRAN again as its first
// column's filter, goes to that receipt's first lot and sets X_LOTREFRESH
// back to .F.  The lot table is left in order 4 on the receipt's first lot
// (eof: none).
// The dialog, when TRAN_RECOP returns .T. with TRAN_ADDRIND .T., locks the
// number field, moves to the lines window and types "A" there (the window
// of an add accepts "A" as Alt A: a line add), and sets TRAN_ADDRIND back
// to .F.
#pragma once

#include <string>

#include "platform/xbase/runtime.h"

namespace vd {

// --- Buffer (tran_buffer.cpp) --------------------------------------------------
// TRAN_INIT: the journal's type picked (HLP_TDOCADD for X_JUR) and the
// buffer filled for it; false when the pick is left.
bool TRAN_INIT();
// Fills the buffer of a new receipt of journal + type + model without any
// pick: fields, number, OPTVA, the type's sub-memos, the initialisation
// section (TRAN_INITIALIZARE when registered) and the VAT-on-collection
// rules.  false when the type does not exist.
bool tran_init_for(const std::string& journal, const std::string& type, const std::string& model);
// The current record of tran into the buffer.
void TRAN_READ();
// The buffer into the current record (the caller holds the lock).
bool TRAN_WRITE();

// --- Numbering (tran_number.cpp) -----------------------------------------------
// The number of a new receipt of the journal on date: the journal's last
// number (order 5) incremented, or the two-digit year + "0001" for its
// first; 6 blanks when that number exists already.
std::string tran_new_number(const std::string& journal, const xb::Date& date);
// Whether a live receipt has this number (order 1).
bool tran_number_taken(const std::string& number);
// The first number after the journal's last one that no receipt has;
// 6 blanks when none is found.
std::string tran_next_free_number(const std::string& journal, const xb::Date& date);

// --- Saves (tran_save.cpp) -------------------------------------------------------
bool TRAN_RECOP();
bool tran_save_edit();
bool tran_save_add();
bool tran_delete_save();

// --- Amounts and VAT (tran_rest.cpp, tran_loptva.cpp) ----------------------------
// Of the current record of tran.
double TRAN_REST(double value, double paid, const std::string& kind = "");
// code: the VAT operation code, replaced by the first allowed one.
bool TRAN_LOPTVA(bool refresh, std::string* code);

// --- Supplier document kinds (tran_tdocfurn.cpp) ----------------------------------
// which: "f" supplier, "v" customs, "c" expenses.  The kinds are the
// declaration's document types: D394T_HDOCA when registered; without it
// any kind is defined, and without TIP_PART394 / D394T_VDOCA every defined
// kind is allowed for every partner.
bool HLP_TDOCFURN(bool all, const std::string& which);
// mode ">" forgets the cached list of kinds; otherwise the check of the
// buffer's kind for which (its message is left as the field's error).
bool VAL_TDOCFURN(const std::string& mode, const std::string& which);

void register_tran_functions(xb::Registry& r);

}  // namespace vd
