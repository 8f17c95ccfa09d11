// The catalogue's price recalculations: delivery prices from the currency
// price and the day's exchange rate (or back), over the articles the
// browse shows or over the whole catalogue, and the stock lots' delivery
// and sale prices from their articles.
//
// Every record rewritten has its update counter raised, so a form opened
// before cannot save its old prices over the new ones, and the whole run
// is one roll-back journal update (JURMARFA): a station that dies halfway
// leaves a journal that the next start rolls back, never half the prices.
#pragma once

#include <functional>

#include "platform/dbf/table.h"
#include "platform/xbase/value.h"

namespace vd::nomm {

enum class Direction {
  kToLei,       // "L": PVIN := PVINV x rate, PVINA := PVIN x (1 + TVA / 100)
  kToCurrency,  // "V": PVINV := PVIN / rate (0 without a rate)
};

// The articles with a currency that `shows` accepts (nullptr: every one),
// recalculated with the rates of `day`; the table is locked and selected.
// "L" leaves an article whose currency has no rate that day as it is; "V"
// gives it a currency price of 0.
// Records whose prices do not change are left alone.  Each record changed
// is journaled first when a transaction is open.  false when a record
// could not be written (the caller rolls back); *changed counts them.
bool recalc_articles(dbf::Table& nomm, Direction d, xb::Date day, const std::function<bool()>& shows,
                     int* changed = nullptr);

// Every stock lot whose article exists with a delivery price other than 0
// and whose management type does not begin "MA": PLIV := the article's
// PVIN and PVIN := its PVINA.  Both tables locked.
bool recalc_lots(dbf::Table& lotm, dbf::Table& nomm, int* changed = nullptr);

// The menu items: dialog, question and the journaled run.  Always true.
bool selective_recalculation();
bool full_recalculation();

// The runs without their dialogs (tables open): false when refused or
// rolled back.  The selective one takes the browse's filters.
bool run_selective(Direction d, xb::Date day, const std::function<bool()>& shows);
bool run_full(Direction d, xb::Date day);

}  // namespace vd::nomm
