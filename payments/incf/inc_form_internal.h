// What the cash document form's files share: the buffer's values, calls
// of other modules by name, the type's MACHETA letters, the field states
// and the allocation's bookkeeping.
#pragma once

#include <string>
#include <vector>

#include "framework/data/tables.h"
#include "framework/data/netlib_util.h"
#include "payments/inc/inc_internal.h"
#include "platform/dbf/table.h"
#include "platform/xbase/runtime.h"
#include "platform/xbase/value.h"

namespace vd::incform {

using nl::registered;
using nl::rt;
using xb::text::trim;

inline constexpr size_t kNumberWidth = 20;
// The number field's refusal of a cash-desk collection number that is taken.
inline constexpr const char* kNumberTaken = "Numar document existent !";
inline const char* const kInvoices = "MVF  ";

// Buffer values and fields come from the record buffer's module; set
// creates the variable in the operation when it is missing.
using inc::date;
using inc::field_date;
using inc::field_number;
using inc::field_text;
using inc::number;
using inc::pad;
using inc::text;
void set(const std::string& name, xb::Value v);
double round2(double v);

xb::Value call(const std::string& name, std::vector<xb::Value> args = {});
using nl::table_of;
bool select_inc();

// The buffer's facts the form and the saves follow.
struct Facts {
  std::string op;  // X_OPER
  bool collection = false, balance = false;
  bool lei = true;      // a lei journal (no currency)
  bool final = false;   // validated or generated
  bool closed = false;  // the sheet is closed
  bool ref = false;     // a referenced document is named
  std::string state;    // "g" for a generated allocation document
  std::string fl;       // INC_FL
  bool has(const char* letter) const { return fl.find(letter) != std::string::npos; }
  bool vat() const { return has("T"); }
  bool reev() const;
  bool cash_desk() const;  // a journal "MIC.."
  bool bank() const;       // a journal "MIB.."
};
Facts facts(bool closed, bool final, const std::string& state);

// The partner field's refusal ("Platitor INEXISTENT !" on a collection,
// "Beneficiar INEXISTENT !" else), also the save's when the partner is gone.
std::string partner_missing();

// Whether the sheet is frozen (it, or a later sheet, is closed).
bool sheet_closed(const std::string& journal, const std::string& sheet);

// What is still due on an invoice of journal "MVF  " (false: no such
// invoice); the invoice's table stands on it.
struct Due {
  double lei = 0, currency = 0;
  std::string currency_code, client_kind, client, account, list_code, state;
  std::string special;  // series and special-regime number as stored (NRRS)
  xb::Date day;
};
bool invoice_due(const std::string& nr, Due* due);
// Whether the goods receipt nr is there: the reference field's lookup of a
// payment's receipt, whose part `kind` it pays.
bool receipt_exists(const std::string& nr, const std::string& kind);
// The reference field's refusals of a document that is not there, also
// the save's when the document it accepted is gone.
inline constexpr const char* kInvoiceMissing = "Factura INEXISTENTA !";
inline constexpr const char* kReceiptMissing = "Receptie INEXISTENTA !";
// The reference fills the buffer: explanation, partner, account, dues.
// The explanation names the invoice by its special-regime number when
// by_special (an invoice named in the form), else by its number.
void take_invoice(const std::string& nr, const Due& due, bool open_sheet, bool by_special = false);
void clear_reference();

// The split number: "/" and two digits at the end of the trimmed number.
bool is_split(const std::string& nr);
// The number with the suffix n ("/01"..), padded to the field.
std::string with_suffix(const std::string& nr, int previous, int n);

// The saves (inc_form_save.cpp): an edit under the record lock, an add
// under the table lock; false with the message shown when refused.  A save
// refused for what the user typed (a taken number, a partner or the
// invoice or receipt named that another station deleted) sets `retype`:
// the form is typed again, from the field `resume_on` names when the
// refusal was that field's ("PARTENER", "NRFAC"; blank: where it starts).
bool save_edit(uint32_t recno, bool closed_at_open, bool* retype = nullptr, std::string* resume_on = nullptr);
bool save_add(bool* retype, std::string* resume_on = nullptr);
// An add still holds the number the program proposed (or its split): the
// save judges it under the lock and moves it on when it was taken, so the
// form does not refuse it.
bool holds_proposed_number();

// The pull-down "VALIDARE/INVALIDARE" under the form; "" when nothing was
// chosen (Esc), else the item's trimmed text.
std::string choose(const std::vector<std::string>& items, int form_top, int form_right);

}  // namespace vd::incform
