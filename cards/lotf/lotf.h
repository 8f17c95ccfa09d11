// Stock cards: the work table lotf rebuilt on demand from the lots, their
// receipts and the issue lines, browsed and listed in one of two layouts.
// The monthly average cost (lotf_cmp*) works on the keyed layout's cards
// through the module state and the key builders declared here.
#pragma once

#include <string>

#include "platform/xbase/runtime.h"
#include "platform/xbase/value.h"

namespace vd {

namespace lotf {

// The period and grouping flags of the keyed cards in the table.  flags
// holds positions 49-52 of CHEIE: accounts, locations, groups ("D"/"N")
// and the article level (" ", "P" price, "L" lot).
struct CardState {
  xb::Date start, end;
  std::string flags = "DDD ";
};
CardState& card_state();
// On opening the window: end the last row's date, start the first row's
// date plus one day, flags from the first row's key (blank read as "D").
void load_card_state();

bool by_price(const std::string& flags);
bool by_lot(const std::string& flags);

// The card key: identity (account, location, group by their flags, the
// article, then the price as 12.2 or the receipt) padded or cut to 48,
// then the four flags.
std::string card_key(const std::string& flags, const std::string& cont, const std::string& gest,
                     const std::string& grupa, const std::string& codmat, double price, const std::string& nrtran);
// A row's CHEIE: card key + date "aaaallzz" + kind + selection mark.
std::string row_key(const std::string& card, xb::Date date, const std::string& kind, const std::string& mark);

// Rounding as the cards use it.
double r2(double v);
double r3(double v);

}  // namespace lotf

// Card keys of the current lotf row, lotm lot and facr line (the latter
// with its lot's account and group), and of the card being walked.
std::string LOTF_CHEIE();
std::string LOTM_CHEIE();
std::string FACR_CHEIE(const std::string& cont, const std::string& grupa);
std::string X_CHEIE();
// "D" when the current receipt's supplier (the current document's client)
// is a stock location, else "N".
std::string TRAN_TRANSFER();
std::string FAC_TRANSFER();
// The period of the cards as text; kind 1 for one calendar month, else 0.
std::string LOTF_PER(int* kind = nullptr);

bool OP_LOTF0();
bool OP_LOTF1();
bool LOTF0_ALL();
bool LOTF1_ALL();
bool LOTF0_VIEW();
bool LOTF1_VIEW();
bool LOTF_READ();
bool LOTF_GETS();

void register_lotf_functions(xb::Registry& r);

}  // namespace vd
