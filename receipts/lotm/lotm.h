// The stock lot's record buffer and form.  While a lot is handled its
// fields live in the operation's variables LOTM_<FIELD>, with the values
// the form shows beside them:
//
//   LOTM_DATAINT receipt date     LOTM_UM article unit   LOTM_MONACH currency
//   LOTM_FCVLEI  rate (lei for one currency unit, 6 decimals)
//   LOTM_INVAMA, LOTM_VAMA, LOTM_ACCR, LOTM_TAXE   customs, duty, excise and
//                non-deductible VAT %     LOTM_ADCACH expenses %
//   LOTM_ADCVIN markup %   LOTM_PADVIN markup   LOTM_VACH purchase value
//   LOTM_VCHELT expenses value   LOTM_VTVA VAT per unit   LOTM_STOCF stock
//   LOTM_TVA VAT rate   LOTM_ACC/LOTM_PACC excise % and excise in price
//   LOTM_PNOM/LOTM_PNOMA catalogue prices   LOTM_VERR "!" inconsistent sale
//   price   LOTM_CS supplementary fields
//
// The receipt a new lot belongs to is the receipt buffer TRAN_* of the
// operation (TRAN_FL its type's MACHETA, TRAN_CURS its rate).
#pragma once

#include <string>

#include "platform/xbase/runtime.h"
#include "receipts/lotm/lotm_price.h"

namespace vd {

// A new lot of the receipt in the buffer.
void LOTM_INIT();
// The current lotm record into the buffer (read again until its counter
// is steady) with the article's data and the derived percentages.
void LOTM_READ();
// Every stored field and the supplementary fields into the current record
// (the caller holds the lock); false when a value does not fit.
bool LOTM_WRITE();

// The lot form: op "V", "E", "A" or "D" (default X_OPER); register: opened
// from the lot registers (the receipt type comes from the lot's receipt).
// Edit and add return true when the form was confirmed (the buffer holds
// the typed values; the caller saves); view shows the lot until a key;
// delete shows it and returns true when "Stergeti ? [D/N] : " is answered
// "D".  Esc abandons.
bool LOTM_GETS(const std::string& op = "", bool from_register = false);

void register_lotm_functions(xb::Registry& r);
// Forgets whether the article hook "RLOTM " exists (a new run).
void reset_lotm_form_state();

namespace lotm {

// The second program's simplified mode shows the delivery price only, or
// no price at all where LOTM_PU says so: in the lot form, the registers'
// columns and their listings alike.
enum class PricesShown { kAll, kDelivery, kNone };
PricesShown prices_shown();

// The buffer's price values and back.
Prices buffer_prices();
void set_buffer_prices(const Prices& p);

}  // namespace lotm

}  // namespace vd
