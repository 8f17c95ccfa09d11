// The issue documents' records (table fac): the record buffer FAC_*, the
// numbering of a new document, the saves of the header under locks, the
// amount still to collect and the client's VAT-on-collection rules.
//
// Record buffer.  While a document is handled each field lives in the
// operation's variable FAC_<FIELD>, plus:
//
//   FAC_INTRS / FAC_NRRS   the special-regime series (3) and number (12)
//                          that NRRS joins
//   FAC_VALRAB             the discount, VALVIN - VALLIV
//   FAC_CS                 supplementary-field descriptors with values
//   FAC_FL                 sub-memo MACHETA of the type's model "A"
//   FAC_LATXT              free-text width of the type
//   FAC_REF                a return's invoice has lines
//   FAC_MODRS              the special-regime number may be typed
//   FAC_ADDRIND            .T.: the header was just added, start a line
//   PART_INITIALE, PART_LOC, PART_CODFIS, PART_NB_UPD, FIRM_BANCA,
//   FIRM_CONT, CENTD_DENUM the client's and the cost centre's description
//
// Numbering.  The parameter IESIRI/VAL_NRDOC chooses the mode: NIL runs
// the sections of the general command NRD_MV (NRD_MB for the station's
// fiscal-receipt type) to number invoices and returns; any other value
// numbers them from the ranges of the numbering file x2.  Other journals
// always run section NRD_MVI.  The command, once begun, stays begun for
// the next documents until FAC_GCMD_BEGIN(">").
//
// Saving the header (FAC_RECOP) follows X_OPER:
//
//   "E"  record lock ─▶ counter and record as read? ─no─▶ refusal
//        └ yes ─▶ counter + 1 ─▶ log "<" ─▶ FAC_WRITE ─▶ log ">" ─▶ commit
//   "A"  (range mode: the number inside its range) ─▶ table lock ─▶
//        TIP+NRFAC, journal+NRFAC and series+special-regime number free?
//        ─no─▶ "ADAUGARE ABANDONATA" with nothing appended
//        └ yes ─▶ log "<" ─▶ append ─▶ FAC_WRITE ─▶ log ">" ─▶ commit;
//        X_OPER becomes "E" and FAC_ADDRIND .T.
//   "D"  record lock ─▶ lines of the document (looked for under the lock,
//        so a line another station adds either comes first and refuses the
//        delete, or finds the header gone), collections in inc, counter ─▶
//        log "<" ─▶ delete ─▶ log ">"
// Uniqueness is only ever decided under the table lock: two stations
// proposing the same number both get it offered, the second save is
// refused and its user adds again with the next number.
#pragma once

#include <string>

#include "platform/xbase/runtime.h"

namespace vd {

// --- Buffer (fac_buffer.cpp) -------------------------------------------------
// A new document of FAC_NRJUR / FAC_TIP / FAC_MODEL (set before): the
// initial values and the proposed numbers.  false when the type is unknown.
bool FAC_INIT();
// The current record of fac into the buffer.
void FAC_READ();
// The buffer into the current record (the caller holds the lock).
bool FAC_WRITE();
// The related-table hooks of the record-lock convention: nothing for fac.
bool FAC_RELLOCK();
bool FAC_RELUPD();
void FAC_RELUNLOCK();
// The client's description variables from FAC_TIPBENEF / FAC_CODBENEF.
void fac_note_client();

// --- Numbering (fac_number*.cpp) ---------------------------------------------
// "<" begins the numbering command for the buffer's document and caches
// IESIRI/VAL_NRDOC; ">" ends the command begun and forgets both.  A
// missing command ends the program.
void FAC_GCMD_BEGIN(const std::string& phase);
// An import package numbers its documents with its own sections: on, the
// command current now serves as the numbering command (never ended here);
// off, it is forgotten.
void fac_numbering_by_current_command(bool on);
// Whether the cached parameter asks for range numbering (script mode when
// it evaluates to NIL).
bool fac_range_mode();
// Proposes series, special-regime number and number for the buffer's new
// document, and FAC_MODRS.
void fac_propose_numbers();
// The series was changed in the form: script mode reruns NRD_MVFR2, range
// mode takes the numbers of the series' range.  false when no number can
// be given (range mode: no range for the series on the date, its message
// shown).
bool VAL_INTRS();
bool VAL_INTRSG();
// The add-time range check of invoices and returns in range mode: "" fine,
// else the refusal (warnings are shown here).
std::string fac_range_refusal();
// Whether the special-regime number of the buffer is exempt from the
// uniqueness test when blank (fiscal receipts; "FA" ranges or ranges
// without special-regime numbers).
bool fac_blank_nrrs_exempt();
// Whether the station's fiscal-receipt type is the buffer's.
bool fac_fiscal_receipt_type();

// --- Saves (fac_save.cpp) ----------------------------------------------------
bool FAC_RECOP();

// --- Amounts and VAT (fac_rest.cpp, fac_loptva.cpp) --------------------------
// Of the current record of fac.
double FAC_REST(double value, double collected);
// The allowed VAT operations XF_LOPTVA from XF_LOPTVA0; code: the VAT
// operation, replaced by the first allowed one.
bool FAC_LOPTVA(bool recalc, std::string* code);
// The client's VAT-on-collection flag for the declaration: kind and code
// of the client (blank code: none), date, company status.
std::string fac_client_tvai(const std::string& kind, const std::string& code, const xb::Date& date,
                            const std::string& status);
// Forgets the cached classification (a new run, or tests).
void fac_forget_classification();

void register_fac_functions(xb::Registry& r);

}  // namespace vd
