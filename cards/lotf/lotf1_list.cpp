// The keyed layout's listings: the synthetic and analytic balances and the
// inventory list, each over one line per card from its opening row and
// its period rows.
#include <cmath>

#include "cards/lotf/lotf_internal.h"
#include "cards/lotf/lotf_inventory.h"
#include "cards/lotf/lotf_list.h"
#include "cards/lotf/lotf_print.h"
#include "cards/lotf/lotf_schema.h"
#include "cards/lotf/lotf_window_common.h"
#include "framework/commands/htools_dates.h"
#include "framework/data/disk_status.h"
#include "platform/xbase/format.h"
#include "ui/window/messages.h"

namespace vd::lotf {

namespace {

using xb::Value;

constexpr const char* kIncoherent = "Eroare de coerenta in Fise de magazie ! Executati Extragere";

// q0, v0 and p0 come from the card's opening row. qi, vi, qe and ve add the card's period receipts
// and issues. pf is the final price set after the walk.
struct Card {
  uint32_t recno = 0;
  std::string cont, gest, grupa, codmat, obs;
  double q0 = 0, qi = 0, qe = 0, v0 = 0, vi = 0, ve = 0, p0 = 0, pf = 0;
  double qf() const { return r3(q0 + qi - qe); }
  double vf() const { return r2(v0 + vi - ve); }
};

// Only the first kCheieCard characters of CHEIE identify a card. Padding ensures a short key still
// yields that many characters.
std::string card_key_of(dbf::Table* t) { return pad(text(t, "CHEIE"), schema::kCheieCard).substr(0, schema::kCheieCard); }

// LOTF_SKIPBAL / LOTF_SKIPINV over rows in order 1: nullopt when a card
// does not begin with its opening row.  until: only period rows dated on
// or before it count (inventory).
std::optional<std::vector<Card>> walk_cards(const std::vector<uint32_t>& rows, std::optional<xb::Date> until) {
  // Each card opens at its B3+ row. Only C1+ and C1- rows add to it, and rows of other kinds are
  // skipped. Any key change onto a row that is not B3+ stops the whole walk.
  std::vector<Card> out;
  dbf::Table* t = table("lotf");
  std::string key;
  for (uint32_t r : rows) {
    (void)t->go_to(r);
    const std::string kind = trim(text(t, "TIP"));
    // Checking out.empty() makes the first row always open a card, even though key starts empty.
    if (out.empty() || card_key_of(t) != key) {
      key = card_key_of(t);
      if (kind != "B3+") {
        H_MESERR(kIncoherent, 0);
        return std::nullopt;
      }
      Card c;
      c.recno = r;
      c.cont = text(t, "CONT"), c.gest = text(t, "GEST"), c.grupa = text(t, "GRUPA"), c.codmat = text(t, "CODMAT");
      c.obs = text(t, "OBS");
      c.q0 = number(t, "CANTI"), c.v0 = number(t, "VALI"), c.p0 = number(t, "PUSTOC");
      out.push_back(std::move(c));
      continue;
    }
    if (kind != "C1+" && kind != "C1-") continue;
    // The date limit applies only to period rows; the opening row always counts.
    if (until && date(t, "DATADOC") > *until) continue;
    Card& c = out.back();
    c.qi += number(t, "CANTI"), c.qe += number(t, "CANTE"), c.vi += number(t, "VALI"), c.ve += number(t, "VALE");
  }
  const bool by_price_cards = by_price(card_state().flags);
  // Price cards keep their opening price. Other cards take final value over final quantity, and 0
  // when the final quantity is zero.
  for (Card& c : out) c.pf = by_price_cards ? c.p0 : (c.qf() == 0 ? 0 : r2(c.vf() / c.qf()));
  return out;
}

// All three quantities must be zero and every value within tolerance. A card with stock but no
// value is still listed.
bool negligible(const Card& c, double tolerance) {
  return r3(c.q0) == 0 && r3(c.qi) == 0 && r3(c.qe) == 0 && std::abs(r2(c.v0)) <= tolerance &&
         std::abs(r2(c.vi)) <= tolerance && std::abs(r2(c.ve)) <= tolerance;
}

// The browse's rows in order 1; the order in force comes back after.
std::vector<uint32_t> rows_in_order1() {
  // browse_rows is read under order 1 so that each card's opening row comes first, as walk_cards
  // requires. The caller's order is put back afterwards.
  dbf::Table* t = table("lotf");
  const int order = t->order();
  (void)t->set_order(1);
  std::vector<uint32_t> rows = browse_rows();
  (void)t->set_order(order);
  return rows;
}

// Positions follow the dialog's grouping fields: 0 account, 1 location, 2 group, 3 article level.
// Short stored flags read as blanks.
char flag(size_t i) { return pad(card_state().flags, 4)[i]; }

std::string titled(const std::string& code, const std::string& name) { return code + (name.empty() ? "" : " - " + name); }

}  // namespace

// Stocks and prices print when the cards are by location and the "Tr"
// column has no filter, or are not by location and it is empty or "N".
bool LIST_STOC() {
  const std::string tr = trim(column_filter(current_browse(), "Tr"));
  // With cards by location, a filter of "N" on Tr hides stocks and prices; without location cards,
  // that same filter still shows them.
  return flag(1) == 'D' ? tr.empty() : (tr.empty() || tr == "N");
}

bool LOTF_PRSBAL() {
  if (!print_allowed()) return true;
  // The synthetic balance needs cards by account; otherwise it only tells the user how to extract.
  if (flag(0) != 'D') {
    H_OPTIONBOX("", {"", "Pentru listare Balanta sintetica executati Extragere cu urmatoarele", "CRITERII DE GRUPARE:",
                     "Fise pe conturi [D,N]             : D"},
                {" Abandon "}, 1, "WARNING");
    return true;
  }
  const double tolerance = std::abs(number_param("DIF_NESEMNBA", 0));
  const std::optional<std::vector<Card>> cards = walk_cards(rows_in_order1(), std::nullopt);
  if (!cards) return true;
  std::vector<Item> items;
  for (const Card& c : *cards) {
    if (negligible(c, tolerance)) continue;
    // Cards with the same account are merged into one item only when they are consecutive.
    if (items.empty() || items.back().texts[0] != c.cont)
      items.push_back({c.recno, {c.cont}, {0, 0, 0, 0}, {}, {}});
    std::vector<double>& n = items.back().nums;
    // The numbers are opening, debit, credit and final values, summed over the merged cards.
    n[0] += c.v0, n[1] += c.vi, n[2] += c.ve, n[3] += c.vf();
  }
  ListingPlan plan;
  plan.code = "BALA";
  plan.title = "Balanta sintetica";
  plan.titles = {"Balanta sintetica: " + LOTF_PER()};
  plan.columns = {{{"  Simbol cont  "}, 15}, {{"Titlu cont"}, 40},    {{"  Sold prec. "}, 13},
                  {{"  Val. debit "}, 13},   {{" Val. credit "}, 13}, {{"  Sold final "}, 13}};
  // A single report total. The cell builder receives a null item for that total line, so it fills
  // only the numbers.
  add_grouped(plan, items, {{[](const Item&) { return std::string(" TOTAL:"); }, false, {}}},
              [](const Item* it, const std::vector<double>& n, const std::vector<bool>&, PrintLine& l) {
                std::string title = it ? account_title(it->texts[0]) : "";
                if (it && title.empty()) title = "???";
                l.cells = {it ? it->texts[0] : "", title.substr(0, 40), num_cell(n[0], 13, 2), num_cell(n[1], 13, 2),
                           num_cell(n[2], 13, 2), num_cell(n[3], 13, 2)};
              });
  return print_lines(std::move(plan));
}

namespace {

// The compact layout has 8 columns with two header lines, values above and quantities below. The
// full layout has 11 columns, or 15 with stocks and prices.
std::vector<PrintColumn> analytic_columns(bool compact, bool stocks) {
  if (compact)
    return {{{"", ""}, 1},
            {{"  Cod articol  ", ""}, 15},
            {{"        Denumire articol       ", ""}, 31},
            {{"UM ", ""}, 3},
            {{"  Sold prec. ", "Stoc precedent"}, 14},
            {{"  Val. debit ", " Cant.intrata "}, 14},
            {{" Val. credit ", " Cant. iesita "}, 14},
            {{"  Sold final ", "  Stoc final  "}, 14}};
  std::vector<PrintColumn> cols{{{""}, 1}, {{"  Cod articol  "}, 15}, {{"        Denumire articol       "}, 31},
                                {{"UM "}, 3}, {{"      Observatii    "}, 20}};
  if (stocks) cols.insert(cols.end(), {{{"Stoc precedent"}, 14}, {{" Pret unitar"}, 12}});
  cols.insert(cols.end(), {{{"  Sold prec. "}, 13}, {{" Cant.intrata "}, 14}, {{"  Val. debit "}, 13},
                           {{" Cant. iesita "}, 14}, {{" Val. credit "}, 13}});
  if (stocks) cols.insert(cols.end(), {{{"  Stoc final  "}, 14}, {{"Pret unitar "}, 12}});
  cols.push_back({{"  Sold final "}, 13});
  return cols;
}

// The report, account and location totals sum the values only; the
// group totals the quantities too.  Numbers: q0 v0 qi vi qe ve qf vf.
std::vector<TotalLevel> analytic_levels(ListingPlan& plan) {
  // Entries follow the order of Item::nums: q0, v0, qi, vi, qe, ve, qf, vf. True marks the value
  // positions.
  const std::vector<bool> values_only{false, true, false, true, false, true, false, true};
  std::vector<TotalLevel> levels{{[](const Item&) { return std::string(" TOTAL:"); }, false, values_only}};
  // Levels are pushed in the same order as the keys analytic_item builds, so the key at index k
  // belongs to the level at index k + 1.
  if (flag(0) == 'D') {
    plan.groups.push_back({true});
    levels.push_back({[](const Item& i) { return " TOTAL CONT: " + i.texts[2]; }, false, values_only});
  }
  if (flag(1) == 'D') {
    plan.groups.push_back({true});
    levels.push_back({[](const Item& i) { return " TOTAL GESTIUNEA: " + i.texts[3]; }, false, values_only});
  }
  if (flag(2) == 'D') {
    plan.groups.push_back({false});
    levels.push_back({[](const Item& i) { return " TOTAL GRUPA: " + i.texts[4]; }, false, {}});
  }
  return levels;
}

Item analytic_item(const Card& c) {
  Item it;
  it.recno = c.recno;
  // Fixed text positions read by the levels and cells: 0 article, 1 remarks, 2 account, 3
  // location, 4 group, 5 and 6 the absolute opening and final prices already formatted.
  it.texts = {c.codmat, c.obs, c.cont, c.gest, c.grupa, num_cell(std::abs(c.p0), 12, 2), num_cell(std::abs(c.pf), 12, 2)};
  it.nums = {c.q0, c.v0, c.qi, c.vi, c.qe, c.ve, c.qf(), c.vf()};
  std::string key;
  // Keys build up: account, then account|location, then account|location|group, each included only
  // when its flag is D.
  if (flag(0) == 'D') {
    key += c.cont;
    it.keys.push_back(key);
    it.titles.push_back(" CONT: " + (account_title(c.cont).empty() ? c.cont : titled(c.cont, account_title(c.cont))));
  }
  if (flag(1) == 'D') {
    key += "|" + c.gest;
    it.keys.push_back(key);
    it.titles.push_back(" GESTIUNEA: " + titled(c.gest, location_name(c.gest)));
  }
  if (flag(2) == 'D') {
    key += "|" + c.grupa;
    it.keys.push_back(key);
    it.titles.push_back(" GRUPA: " + titled(c.grupa, group_name(c.grupa)));
  }
  return it;
}

// Received and issued amounts blank when zero; the compact layout pairs
// each value with its quantity below.
void analytic_cells(bool compact, bool stocks, const Item* it, const std::vector<double>& n,
                    const std::vector<bool>& shown, PrintLine& l) {
  // A number not marked as shown prints as an empty cell. The third argument decides whether zero
  // prints blank.
  auto q = [&](size_t i, int w, bool bz) { return shown[i] ? num_cell(n[i], w, 3, bz) : std::string(); };
  auto v = [&](size_t i, int w, bool bz) { return shown[i] ? num_cell(n[i], w, 2, bz) : std::string(); };
  const std::string code = it ? it->texts[0] : "", name = it ? pad(article_name(code), 31) : "";
  const std::string unit = it ? article_text(code, "UM") : "";
  if (compact) {
    // Received and issued values print blank when zero. Opening and final figures print even at
    // zero.
    l.cells = {"", code, name, unit, v(1, 14, false), v(3, 14, true), v(5, 14, true), v(7, 14, false)};
    l.cells2 = {"", "", "", "", q(0, 14, false), q(2, 14, true), q(4, 14, true), q(6, 14, false)};
    return;
  }
  // This cell order must match analytic_columns for the same stocks setting.
  l.cells = {"", code, name, unit, it ? it->texts[1] : ""};
  if (stocks) l.cells.insert(l.cells.end(), {q(0, 14, false), it ? it->texts[5] : ""});
  l.cells.insert(l.cells.end(), {v(1, 13, false), q(2, 14, true), v(3, 13, true), q(4, 14, true), v(5, 13, true)});
  if (stocks) l.cells.insert(l.cells.end(), {q(6, 14, false), it ? it->texts[6] : ""});
  l.cells.push_back(v(7, 13, false));
}

}  // namespace

bool LOTF_PRBAL1(bool a4) {
  if (!print_allowed()) return true;
  const double tolerance = std::abs(number_param("DIF_NESEMNBA", 0));
  // The compact layout is used only for an A4 listing that also shows stocks.
  const bool stocks = LIST_STOC(), compact = a4 && stocks;
  const std::optional<std::vector<Card>> cards = walk_cards(rows_in_order1(), std::nullopt);
  if (!cards) return true;
  ListingPlan plan;
  plan.code = "BALA";
  plan.title = "Balanta analitica";
  plan.titles = {"Balanta analitica: " + LOTF_PER()};
  plan.two_lines = compact;
  plan.columns = analytic_columns(compact, stocks);
  const std::vector<TotalLevel> levels = analytic_levels(plan);
  std::vector<Item> items;
  for (const Card& c : *cards)
    if (!negligible(c, tolerance)) items.push_back(analytic_item(c));
  add_grouped(plan, items, levels, [compact, stocks](const Item* it, const std::vector<double>& n,
                                                     const std::vector<bool>& shown, PrintLine& l) {
    analytic_cells(compact, stocks, it, n, shown, l);
  });
  return print_lines(std::move(plan));
}

bool LOTF_PRINV1() {
  if (!print_allowed()) return true;
  const CardState& s = card_state();
  const double tolerance = number_param("DIF_NESEMN", 0);
  // The inventory date defaults to the end of the extracted period. The check returns an empty
  // message for dates inside the period, and an explanation for dates outside it.
  const std::optional<xb::Date> at = ask_inventory_date(s.end, [&s](xb::Date d) {
    if (d >= s.start && d <= s.end) return std::string();
    return "Data indicata este in afara intervalului extras (" + H_DTOC(s.start, "aaaa/ll/zz") + " - " +
           H_DTOC(s.end, "aaaa/ll/zz") + ")";
  });
  if (!at) return true;
  // The whole table in order 1; with cards by location and a location
  // filter typed, only that location's rows (whatever the key begins with).
  const std::string filter = flag(1) == 'D' ? location_filter() : "";
  dbf::Table* t = table("lotf");
  const uint32_t here = t->recno();
  const int order = t->order();
  (void)t->set_order(1);
  std::vector<uint32_t> rows;
  // The location test is a prefix match on GEST, so an empty filter keeps every row.
  for (vd::nl::disk_ok(t->go_top()); !t->eof(); vd::nl::disk_ok(t->skip(1)))
    if (!t->deleted() && text(t, "GEST").rfind(filter, 0) == 0) rows.push_back(t->recno());
  // Period rows after the inventory date are left out, so each card's final figures are as of that
  // date.
  const std::optional<std::vector<Card>> cards = walk_cards(rows, *at);
  std::vector<InventoryItem> items;
  if (cards)
    for (const Card& c : *cards) {
      // A card is left out when its stock is zero and its final value is within the tolerance.
      if (r3(c.qf()) == 0 && std::abs(c.vf()) <= tolerance) continue;
      items.push_back({c.recno, c.codmat, c.gest, c.grupa, c.cont, c.qf(), c.pf, c.vf()});
    }
  InventoryGroups g;
  g.account = flag(0) == 'D';
  g.location = flag(1) == 'D';
  g.group = flag(2) == 'D';
  g.group_total_named = true;
  g.group_new_page = false;
  if (cards) (void)print_inventory(items, g, "Lista de inventariere la data:" + long_date(*at), "");
  (void)select("lotf");
  (void)t->set_order(order);
  // When the walk fails, its message has already been shown and nothing prints, but selection,
  // order and record are still restored. The record is put back only if there was one.
  if (here) (void)t->go_to(here);
  return true;
}

}  // namespace vd::lotf
