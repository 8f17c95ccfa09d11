// The balances and the inventory list of the simple layout: one line per
// card (or per location and group), from the rows before, inside and
// after the month or the date asked.
#include <cmath>

#include "cards/lotf/lotf_internal.h"
#include "cards/lotf/lotf_inventory.h"
#include "cards/lotf/lotf_list.h"
#include "cards/lotf/lotf_print.h"
#include "cards/lotf/lotf_window_common.h"
#include "documents/journals/month.h"
#include "framework/commands/htools_dates.h"
#include "framework/data/disk_status.h"
#include "output/print/prtdlg.h"
#include "platform/xbase/format.h"
#include "platform/xbase/text.h"
#include "ui/window/messages.h"

namespace vd::lotf {

namespace {

using xb::Value;

// Holds one balance line: the first row's record, the identity, opening q0/v0 from the rows before
// the month, and in/out totals for the month itself.
struct Card {
  uint32_t recno = 0;
  std::string gest, grupa, codmat, nrtran;
  double price = 0;
  double q0 = 0, qi = 0, qe = 0, v0 = 0, vi = 0, ve = 0;
};

// Builds the identity that balance_cards compares. PUSTOC is formatted at 15.2, so prices that
// print the same join one card.
std::string card_of(dbf::Table* t) {
  return text(t, "GEST") + text(t, "GRUPA") + text(t, "CODMAT") + text(t, "NRTRAN") +
         xb::str_number(number(t, "PUSTOC"), 15, 2);
}

// LOTF_SKIPBAL: rows before the month open the card, rows of the month
// move it, later rows are passed over.
std::vector<Card> balance_cards(const std::vector<uint32_t>& rows, const std::string& month, double tolerance) {
  // A row starts a new card only when its identity differs from the previous row's. Rows of one
  // card therefore have to be adjacent in rows.
  std::vector<Card> out;
  dbf::Table* t = table("lotf");
  std::string key;
  for (uint32_t r : rows) {
    (void)t->go_to(r);
    // The out.empty() test makes sure the first row always opens a card.
    if (card_of(t) != key || out.empty()) {
      key = card_of(t);
      out.push_back({r, text(t, "GEST"), text(t, "GRUPA"), text(t, "CODMAT"), text(t, "NRTRAN"), number(t, "PUSTOC")});
    }
    Card& c = out.back();
    // The first six characters of dtos are year then month, so comparing them as text follows
    // calendar order.
    const std::string m = date(t, "DATADOC").dtos().substr(0, 6);
    const double qi = number(t, "CANTI"), qe = number(t, "CANTE");
    // Values come from the card's price and are rounded before summing: 3 units at 1.333 count
    // 4.00.
    const double vi = r2(qi * c.price), ve = r2(qe * c.price);
    // Rows after the month match neither branch, so they change nothing.
    if (m < month) c.q0 += qi - qe, c.v0 += vi - ve;
    else if (m == month) c.qi += qi, c.qe += qe, c.vi += vi, c.ve += ve;
  }
  // A card is dropped when all its quantities round to zero at 3 decimals and every value is
  // within the tolerance.
  std::erase_if(out, [tolerance](const Card& c) {
    return r3(c.q0) == 0 && r3(c.qi) == 0 && r3(c.qe) == 0 && std::abs(r2(c.v0)) <= tolerance &&
           std::abs(r2(c.vi)) <= tolerance && std::abs(r2(c.ve)) <= tolerance;
  });
  return out;
}

// The test is whether order 1's key expression contains GRUPA, compared in upper case.
bool order_key_has_group() {
  dbf::Table* t = table("lotf");
  return t && t->order_count() >= 1 &&
         xb::text::upper_ascii(t->order_info(1).key).find("GRUPA") != std::string::npos;
}

int browse_order() {
  dbf::Table* t = table("lotf");
  // With no lotf table open the browse order is taken as 1.
  return t ? t->order() : 1;
}

std::string month_text(xb::Date m) { return H_DTOC(m, "ll") + "/" + H_DTOC(m, "aaaa"); }

// The numbers of a balance line: opening, in, out, final stock, then the
// same values.
std::vector<double> numbers(const Card& c) {
  // Entries 0-3 are quantities and 4-7 are values; balance_cells reads them by these positions.
  return {c.q0, c.qi, c.qe, c.q0 + c.qi - c.qe, c.v0, c.vi, c.ve, c.v0 + c.vi - c.ve};
}

// A null item means a total line, so the text cells stay blank and only the numbers print.
void balance_cells(bool wide, const Item* it, const std::vector<double>& n, PrintLine& l) {
  const std::string gest = it ? it->texts[0] : "", codmat = it ? it->texts[1] : "";
  const std::string name = it ? pad(article_name(codmat), 31) : "", nrtran = it ? it->texts[2] : "";
  const std::string unit = it ? article_text(codmat, "UM") : "", price = it ? it->texts[3] : "";
  // Wide paper fits quantities and values on one line. Otherwise values go on the first line and
  // quantities on the second, under the two-line headings.
  if (wide) {
    l.cells = {gest, codmat, name, nrtran, unit, price,
               num_cell(n[0], 14, 3), num_cell(n[1], 14, 3, true), num_cell(n[2], 14, 3, true), num_cell(n[3], 14, 3),
               num_cell(n[4], 13, 2), num_cell(n[5], 13, 2, true), num_cell(n[6], 13, 2, true), num_cell(n[7], 13, 2)};
    return;
  }
  l.cells = {gest, codmat, name, nrtran, unit, price, num_cell(n[4], 13, 2), num_cell(n[5], 13, 2, true),
             num_cell(n[6], 13, 2, true), num_cell(n[7], 13, 2)};
  l.cells2 = {"", "", "", "", "", "", num_cell(n[0], 13, 3), num_cell(n[1], 13, 3, true), num_cell(n[2], 13, 3, true),
              num_cell(n[3], 13, 3)};
}

// Each column's width matches the width its cell is formatted with in balance_cells.
std::vector<PrintColumn> balance_columns(bool wide) {
  if (wide)
    return {{{"Gest"}, 4},           {{"  Cod articol  "}, 15}, {{"        Denumire articol       "}, 31},
            {{"Nr.rec"}, 6},         {{"UM "}, 3},              {{"Pret unitar "}, 12},
            {{" Stoc initial "}, 14}, {{" Cant. intrata"}, 14}, {{" Cant. iesita "}, 14},
            {{"  Stoc final  "}, 14}, {{"Sold initial "}, 13},  {{"Valoare debit"}, 13},
            {{" Valoare cr. "}, 13}, {{" Sold final  "}, 13}};
  return {{{"Gest", ""}, 4},
          {{"  Cod articol  ", ""}, 15},
          {{"        Denumire articol       ", ""}, 31},
          {{"Nr.rec", ""}, 6},
          {{"UM ", ""}, 3},
          {{"Pret unitar ", ""}, 12},
          {{"Sold initial ", "Stoc initial "}, 13},
          {{"Valoare debit", "Cant. intrata"}, 13},
          {{" Valoare cr. ", " Cant. iesita"}, 13},
          {{" Sold final  ", " Stoc final  "}, 13}};
}

}  // namespace

bool LOTF_PRBAL0() {
  if (!print_allowed()) return true;
  const std::optional<xb::Date> month = ask_month("Balanta analitica");
  if (!month) return true;
  // The sign of DIF_NESEMNBA is ignored, so -0.05 and 0.05 both allow 5 bani.
  const double tolerance = std::abs(number_param("DIF_NESEMNBA", 0));
  // Reports 218 or more columns wide get the one-line layout.
  const bool wide = X_MAXWIDTH() >= 218;
  ListingPlan plan;
  plan.code = "BALAM";
  plan.title = "Balanta analitica";
  plan.titles = {"Balanta analitica", "luna: " + month_text(*month)};
  plan.columns = balance_columns(wide);
  plan.two_lines = !wide;
  const int order = browse_order();
  // Order 1 groups by location, then by group when the key has GRUPA, then by article. Order 2
  // groups only by article. Higher orders print just the grand total.
  const bool by_location = order == 1, by_group = order == 1 && order_key_has_group(), by_article = order <= 2;
  // Each grouping that is on adds one group, one total level and one key per item, in the same
  // order. Keeping that order keeps levels and keys aligned.
  std::vector<TotalLevel> levels{{[](const Item&) { return std::string("TOTAL:"); }, false, {}}};
  if (by_location) {
    plan.groups.push_back({false});
    levels.push_back({[](const Item& i) { return "TOTAL GESTIUNEA:" + i.texts[0]; }, false, {}});
  }
  if (by_group) {
    plan.groups.push_back({false});
    levels.push_back({[](const Item& i) { return "TOTAL GRUPA:" + i.texts[4]; }, false, {}});
  }
  if (by_article) {
    plan.groups.push_back({false});
    // The article total is labelled with the last key, "codmat/gest".
    levels.push_back({[](const Item& i) { return "Total " + i.keys.back(); }, true, {}});
  }
  std::vector<Item> items;
  for (const Card& c : balance_cards(browse_rows(), month->dtos().substr(0, 6), tolerance)) {
    Item it;
    it.recno = c.recno;
    // The text positions are 0 location, 1 article, 2 receipt, 3 price and 4 group, and the total
    // labels and balance_cells rely on them. The price prints without its sign.
    it.texts = {c.gest, c.codmat, c.nrtran, num_cell(std::abs(c.price), 12, 2), c.grupa};
    it.nums = numbers(c);
    if (by_location) it.keys.push_back(c.gest), it.titles.push_back("GESTIUNEA: " + c.gest);
    if (by_group) it.keys.push_back(c.gest + c.grupa), it.titles.push_back("GRUPA: " + c.grupa);
    if (by_article) it.keys.push_back(trim(c.codmat) + "/" + c.gest), it.titles.push_back("");
    items.push_back(std::move(it));
  }
  add_grouped(plan, items, levels, [wide](const Item* it, const std::vector<double>& n, const std::vector<bool>&,
                                          PrintLine& l) { balance_cells(wide, it, n, l); });
  return print_lines(std::move(plan));
}

bool LOTF_PRSIN() {
  if (!print_allowed()) return true;
  // The synthetic balance needs both the GRUPA field and a GRUPA order-1 key, or it stops with a
  // message.
  if (!has_field(table("lotf"), "GRUPA") || !order_key_has_group()) {
    H_MESERR("Cimp sau index GRUPA nedefinit", 0);
    return true;
  }
  const std::optional<xb::Date> month = ask_month("Balanta sintetica");
  if (!month) return true;
  const std::string m = month->dtos().substr(0, 6);
  const bool by_location = browse_order() == 1;
  ListingPlan plan;
  plan.code = "BALSM";
  plan.title = "Balanta sintetica";
  plan.titles = {"Balanta sintetica", "luna: " + month_text(*month)};
  plan.columns = {{{"Grupa "}, 7},        {{"        Denumire grupa         "}, 31}, {{"Sold initial "}, 13},
                  {{"Valoare debit"}, 13}, {{" Valoare cr. "}, 13},                 {{" Sold final  "}, 13}};
  std::vector<TotalLevel> levels{{[](const Item&) { return std::string("TOTAL:"); }, false, {}}};
  if (by_location) {
    plan.groups.push_back({false});
    levels.push_back({[](const Item& i) { return "TOTAL GESTIUNEA:" + i.texts[0]; }, false, {}});
  }
  // LOTF_SKIPSIN: in order 1 a line per location and group, else one.
  std::vector<Item> items;
  dbf::Table* t = table("lotf");
  for (uint32_t r : browse_rows()) {
    (void)t->go_to(r);
    // Outside order 1 the location and group are blank, so every row falls into one line.
    const std::string gest = by_location ? text(t, "GEST") : "", grupa = by_location ? text(t, "GRUPA") : "";
    // As with cards, a new line starts only when location or group changes from the previous row,
    // so the browse order has to keep them adjacent.
    if (items.empty() || items.back().texts[0] != gest || items.back().texts[1] != grupa) {
      Item it;
      it.recno = r;
      it.texts = {gest, grupa};
      it.nums = {0, 0, 0, 0};
      if (by_location) it.keys = {gest}, it.titles = {"GESTIUNEA: " + gest};
      items.push_back(std::move(it));
    }
    std::vector<double>& n = items.back().nums;
    const double p = number(t, "PUSTOC");
    // Each row is valued at its own PUSTOC, with no quantities kept.
    const double vi = r2(number(t, "CANTI") * p), ve = r2(number(t, "CANTE") * p);
    const std::string rm = date(t, "DATADOC").dtos().substr(0, 6);
    if (rm < m) n[0] += vi - ve;
    else if (rm == m) n[1] += vi, n[2] += ve;
  }
  // The final balance is filled in only after all rows are summed.
  for (Item& it : items) it.nums[3] = it.nums[0] + it.nums[1] - it.nums[2];
  // Lines with zero opening, in and out values are dropped; no tolerance applies here.
  std::erase_if(items, [](const Item& i) { return r2(i.nums[0]) == 0 && r2(i.nums[1]) == 0 && r2(i.nums[2]) == 0; });
  add_grouped(plan, items, levels, [](const Item* it, const std::vector<double>& n, const std::vector<bool>&,
                                      PrintLine& l) {
    std::string name;
    if (it) {
      name = group_name(it->texts[1]);
      // When the group has no name, the first 30 characters of an account title of the same code
      // are used.
      if (name.empty() && !account_title(it->texts[1]).empty()) name = account_title(it->texts[1]).substr(0, 30);
    }
    l.cells = {it ? " " + it->texts[1] : "", name, num_cell(n[0], 13, 2), num_cell(n[1], 13, 2),
               num_cell(n[2], 13, 2), num_cell(n[3], 13, 2)};
  });
  return print_lines(std::move(plan));
}

bool LOTF_PRINV0() {
  if (!print_allowed()) return true;
  dbf::Table* t = table("lotf");
  // Only the current row's NRTRAN is checked.
  if (!trim(text(t, "NRTRAN")).empty()) {
    H_MESERR("Executati Extragere cu pret (fara Nr.rec) !", 0);
    return true;
  }
  // Unlike the balance, this tolerance keeps its sign.
  const double tolerance = number_param("DIF_NESEMN", 0);
  const std::optional<xb::Date> at = ask_inventory_date(DATACURENTA(), [](xb::Date) { return std::string(); });
  if (!at) return true;
  InventoryGroups g;
  g.location = !trim(text(t, "GEST")).empty();
  g.group = order_key_has_group();
  const std::string filter = location_filter();
  // The record and order are saved because the whole table is walked in order 1 and restored
  // afterwards.
  const uint32_t here = t->recno();
  const int order = t->order();
  (void)t->set_order(1);
  // LOTF_SKIPINV: a line per location, group, article and price.
  std::vector<InventoryItem> items;
  std::string key;
  for (vd::nl::disk_ok(t->go_top()); !t->eof(); vd::nl::disk_ok(t->skip(1))) {
    // Deleted rows and locations that do not start with the filter are passed over. A blank filter
    // matches every location.
    if (t->deleted() || text(t, "GEST").rfind(filter, 0) != 0) continue;
    const std::string line_key = text(t, "GEST") + text(t, "GRUPA") + text(t, "CODMAT") +
                                 xb::str_number(number(t, "PUSTOC"), 15, 2);
    // A line is opened before the date test, so a card whose rows all fall after the date still
    // gets a line. That line then has zero stock and is dropped below.
    if (items.empty() || line_key != key) {
      key = line_key;
      items.push_back({t->recno(), text(t, "CODMAT"), text(t, "GEST"), text(t, "GRUPA"), "", 0, number(t, "PUSTOC"), 0});
    }
    if (date(t, "DATADOC") > *at) continue;
    const double q = number(t, "CANTI") - number(t, "CANTE");
    items.back().stock += q;
    items.back().value += r2(number(t, "CANTI") * items.back().price) - r2(number(t, "CANTE") * items.back().price);
  }
  std::erase_if(items, [tolerance](const InventoryItem& i) {
    return r3(i.stock) == 0 && std::abs(r2(i.value)) <= tolerance;
  });
  (void)print_inventory(items, g, "Lista de inventariere", "Data: " + long_date(*at));
  (void)select("lotf");
  (void)t->set_order(order);
  // A record number of 0 means there was no position to return to.
  if (here) (void)t->go_to(here);
  return true;
}

}  // namespace vd::lotf
