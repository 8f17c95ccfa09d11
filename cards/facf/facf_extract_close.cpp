// The extraction's closing pass (each card's opening netted, its closing
// row summed, its marks set, empty cards dropped), the writing of the rows
// and the run as FACF_EXTRAGE starts it.
#include <algorithm>
#include <numeric>

#include "cards/facf/facf_extract_internal.h"
#include "cards/facf/facf_schema.h"
#include "framework/data/catalog.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "output/view/editor.h"
#include "platform/xbase/format.h"
#include "reference/pattern/refpattern_internal.h"
#include "reference/rates/csch.h"
#include "ui/window/messages.h"

namespace vd::facf {

namespace detail {

using namespace ref::detail;
using xb::Value;

namespace {

double r2(double v) { return xb::round_decimal(v, 2); }

// Payments before the period are taken off the billed side, leaving the net balance there: valfac
// 500 and valpla 200 become valfac 300 and valpla 0.
void net_opening(Row& o) {
  o.dolfac -= o.dolpla;
  o.dolpla = 0;
  o.valfac -= o.valpla;
  o.valpla = 0;
  o.curs = CSCH_CALCUL(o.dolfac, o.valfac);
  o.diffav = o.difnef = o.difcurs = 0;
}

struct Sums {
  double dolfac = 0, dolpla = 0, valfac = 0, valpla = 0, valtva = 0, inctva = 0, diffav = 0, difnef = 0;
  void add(const Row& r) {
    dolfac += r.dolfac;
    dolpla += r.dolpla;
    valfac += r.valfac;
    valpla += r.valpla;
    valtva += r.valtva;
    inctva += r.inctva;
    diffav += r.diffav;
    difnef += r.difnef;
  }
};

// The closing row copies the opening's key fields and is dated the period end; "D2 " sorts after
// "B3+" and "C1" rows of the same day.
Row closing_row(const Row& o, const Sums& s, xb::Date end) {
  Row c = o;
  c.tipinr = "D2 ";
  c.data = c.datadoc = end;
  c.sort_day = card_day(end);
  c.tipdoc = "TSUME";
  c.dolfac = r2(s.dolfac);
  c.dolpla = r2(s.dolpla);
  c.valfac = r2(s.valfac);
  c.valpla = r2(s.valpla);
  c.valtva = r2(s.valtva);
  c.inctva = r2(s.inctva);
  c.diffav = r2(s.diffav);
  c.difnef = r2(s.difnef);
  c.valrev2 = c.valprv2 = c.difcurs = 0;
  // The closing rate is derived from the open balance in currency and in lei.
  c.curs = CSCH_CALCUL(c.dolfac - c.dolpla, c.valfac - c.valpla);
  return c;
}

// The VAT still not due on a fully settled invoice (receipt) is worth a
// line in the error list.
void vat_check(Run& r, const Row& c) {
  if (!r.last_f || !holds(c.optva, 'z')) return;
  const bool client = r.side == Side::kClient;
  dbf::Table* t = table_of(client ? "fac" : "tran");
  const std::string number = c.nr;
  bool found = false;
  if (t) {
    // The table's order is restored after the lookup, since the readers position it by their own
    // orders.
    const int order = t->order();
    found = t->set_order(client ? 5 : 1).ok() && t->seek(Value(client ? "MVF  " + number : number), false).ok() &&
            t->found() && !t->eof();
    const std::string codl = found ? str(t, "CODL") : "";
    (void)t->set_order(order);
    if (found && !holds(codl, 'F')) return;
  }
  if (!found) {
    r.error(client ? " Factura MVF  " + number + " nu exista" : " Receptia " + number + " nu exista", false);
    return;
  }
  const double open_vat = r2(c.valtva - c.inctva);
  const bool lei = xb::text::trim(c.moneda).empty();
  const double billed = lei ? c.valfac : c.dolfac, paid = lei ? c.valpla : c.dolpla;
  // For a credit (negative billed) settled means paid at or below billed; e.g. billed -100, paid
  // -100 counts as settled.
  const bool settled = billed >= 0 ? paid >= billed : paid <= billed;
  if (open_vat == 0 || !settled) return;
  const std::string amount = xb::text::trim(xb::str_number(open_vat, 15, 2));
  r.error(client ? "Factura: " + number + " incasata integral, TVA neexigibil " + amount + " != 0"
                 : "Receptia: " + number + " platita integral, TVA neexigibil " + amount + " != 0");
}

}  // namespace

// The card's heading as the listings show it: each level's values trimmed,
// "-" within a level, "/" between levels.
std::string Run::heading(const Row& r) const {
  using xb::text::trim;
  std::string out;
  for (char l : letters) {
    std::string v;
    switch (l) {
      case 'A': v = trim(r.cont); break;
      case 'B': v = trim(r.moneda); break;
      case 'C': v = trim(r.nrcmd); break;
      case 'D': case 'E': v = trim(r.tippart) + "-" + trim(r.partener); break;
      case 'F': v = trim(r.nr) + "-" + trim(r.tipfact); break;
      default: continue;
    }
    out += (out.empty() ? "" : "/") + v;
  }
  return out;
}

// One card: its opening netted, its rows summed into the closing row, the
// marks set; a card without opening, movement or balance is left out.
void Run::close_card(std::vector<Row*>& card, std::vector<Row>& out) {
  Row& o = *card.front();
  net_opening(o);
  progress("Fisa: " + heading(o));
  const bool opened = r2(o.dolfac) != 0 || r2(o.valfac) != 0;
  Sums s;
  bool movement = false;
  for (const Row* r : card) {
    movement = movement || r->tipinr.rfind("C1", 0) == 0;
    // On the client side, collections whose journal keeps no exchange difference stay on the card
    // but are left out of its totals.
    if (side == Side::kSupplier || r->jurip.empty() || keeps_difference(r->jurip)) s.add(*r);
  }
  const Row c = closing_row(o, s, crit.end);
  vat_check(*this, c);
  const bool balance = r2(c.dolfac - c.dolpla) != 0 || r2(c.valfac - c.valpla) != 0 || r2(c.valtva - c.inctva) != 0;
  if (!opened && !movement && !balance) return;
  // "R" marks movement in the period and "S" an open balance; a card with neither mark stores an
  // empty rs.
  const std::string rs = std::string(movement ? "R" : " ") + (balance ? "S" : " ");
  for (Row* r : card) {
    // The card's rows are moved out, so the pointers in card refer to emptied rows afterwards.
    out.push_back(std::move(*r));
    out.back().rs = rs == "  " ? "" : rs;
  }
  out.push_back(c);
  out.back().rs = rs == "  " ? "" : rs;
}

bool Run::close_cards() {
  std::vector<std::string> keys(rows.size());
  // Rows sort by card key, day text, then row type; stable_sort keeps same-key rows in the order
  // they were added.
  for (size_t i = 0; i < rows.size(); ++i) keys[i] = rows[i].key + rows[i].sort_day + rows[i].tipinr;
  std::vector<size_t> order(rows.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
  std::vector<Row> out;
  // One closing row per opening, hence the extra room.
  out.reserve(rows.size() + openings.size());
  bool ok = true;
  std::vector<Row*> card;
  for (size_t i = 0; i < order.size();) {
    // Esc returns before rows is replaced, leaving the unsorted rows as they were.
    if (esc()) return false;
    // A group that does not start with its opening ends the pass; rows keeps only the cards closed
    // so far.
    if (rows[order[i]].tipinr != "B3+") {
      error("Eroare secventa inregistrari !");
      ok = false;
      break;
    }
    card.clear();
    for (size_t j = i; j < order.size() && rows[order[j]].key == rows[order[i]].key; ++j) card.push_back(&rows[order[j]]);
    i += card.size();
    close_card(card, out);
  }
  rows = std::move(out);
  return ok;
}

}  // namespace detail
}  // namespace vd::facf
