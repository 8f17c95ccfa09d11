// The movement and card listings of the simple layout: running stock and
// balance per card, with or without the breakdown by month.
#include <functional>

#include "cards/lotf/lotf_internal.h"
#include "cards/lotf/lotf_list.h"
#include "cards/lotf/lotf_print.h"
#include "cards/lotf/lotf_window_common.h"
#include "framework/commands/htools_dates.h"
#include "platform/xbase/format.h"
#include "platform/xbase/text.h"
#include "ui/window/messages.h"

namespace vd::lotf {

namespace {

using xb::Value;

struct Row {
  uint32_t recno = 0;
  std::string gest, codmat, nrtran, nrjur, coddoc, nrdoc, card;
  xb::Date day;
  double canti = 0, cante = 0, price = 0;
  // Takes the first six characters of dtos. The month heading below reads them as four characters
  // of year, then two of month.
  std::string month() const { return day.dtos().substr(0, 6); }
};

// Reads the current lotf record. The card key joins article, location, lot and the price printed
// at width 15 with 2 decimals. Rows agreeing on all four belong to one card, and the fixed-width
// price text keeps keys of the same length comparable.
Row read_row(dbf::Table* t) {
  Row r;
  r.recno = t->recno();
  r.gest = text(t, "GEST");
  r.codmat = text(t, "CODMAT");
  r.nrtran = text(t, "NRTRAN");
  r.nrjur = text(t, "NRJUR");
  r.coddoc = text(t, "CODDOC");
  r.nrdoc = text(t, "NRDOC");
  r.day = date(t, "DATADOC");
  r.canti = number(t, "CANTI");
  r.cante = number(t, "CANTE");
  r.price = number(t, "PUSTOC");
  r.card = r.codmat + r.gest + r.nrtran + xb::str_number(r.price, 15, 2);
  return r;
}

// The listed rows, card by card.
std::vector<std::vector<Row>> cards_of(const std::vector<uint32_t>& rows) {
  // Groups only consecutive rows with equal keys, so rows must arrive in card order. Rows of one
  // card split by another card's rows become two cards. Every inner vector holds at least one row,
  // which the front() calls below rely on. No rows gives no cards.
  std::vector<std::vector<Row>> out;
  dbf::Table* t = table("lotf");
  for (uint32_t r : rows) {
    (void)t->go_to(r);
    Row row = read_row(t);
    // A key change, or the first row, opens a new card.
    if (out.empty() || out.back().back().card != row.card) out.emplace_back();
    out.back().push_back(std::move(row));
  }
  return out;
}

std::string short_date(xb::Date d) { return H_DTOC(d, "zz/ll/aa"); }
double val(double q, double p) { return r2(q * p); }

// The journal "MVI  " carries price-only corrections: with no quantity
// issued, a negative price is a value issued of its opposite.
bool mvi_correction(const Row& r) { return r.nrjur == "MVI  " && r.cante == 0; }
// For an MVI correction, a price of -50 yields an issued value of 50, and a positive price yields
// 0. Every other row is valued at its issued quantity times its price.
double issued_value(const Row& r) {
  if (mvi_correction(r)) return r.price < 0 ? -r.price : 0;
  return val(r.cante, r.price);
}
double balance_step(const Row& r) {
  // The MVI term mirrors issued_value. A correction with price -50 and no quantities lowers the
  // balance by 50, the same amount that shows as issued.
  return val(r.canti, r.price) - val(r.cante, r.price) + (mvi_correction(r) && r.price < 0 ? r.price : 0);
}

// The ten columns are indexed 0 to 9. The sums lines below fill cells by these indices: 1 and 2
// hold quantities, 3 stock, 4 and 5 values, 6 balance.
std::vector<PrintColumn> movement_columns() {
  return {{{""}, 6},           {{"Cant. intrata"}, 13}, {{" Cant. iesita "}, 14}, {{"     Stoc     "}, 14},
          {{" Val. intrata"}, 13}, {{" Val. iesita "}, 13}, {{"    Sold     "}, 13},  {{"Tip doc."}, 8},
          {{"Nr. doc."}, 8},   {{"  Data  "}, 8}};
}

// Reads whichever lotf record is current, so LOTF_PMS calls it before cards_of moves the record
// pointer. A non-blank lot makes lot cards; otherwise a non-blank location decides.
std::string movement_subject() {
  dbf::Table* t = table("lotf");
  std::string s = "Miscari si stocuri pe ";
  if (!trim(text(t, "NRTRAN")).empty()) return s + "loturi de intrare";
  if (!trim(text(t, "GEST")).empty()) return s + "gestiuni, articole si preturi";
  return s + "articole si preturi";
}

std::string unit_of(const std::string& codmat) { return article_text(codmat, "UM"); }

// Starts with ten empty cells so that unlisted columns print blank, then fills only the given
// indices.
PrintLine sums_line(const std::string& label, std::vector<std::pair<size_t, std::string>> cells,
                    std::vector<std::string> keys) {
  PrintLine l;
  l.label = label;
  l.cells.resize(10);
  for (auto& [i, c] : cells) l.cells[i] = c;
  l.keys = std::move(keys);
  return l;
}

// Stock and balance restart at zero for each card and run row by row. Each card ends with a TOTAL
// line. The report total keeps only the received and issued values. This listing always returns
// true.
bool movements_plain(const std::vector<std::vector<Row>>& cards, ListingPlan& plan) {
  double report_in = 0, report_out = 0;
  for (const std::vector<Row>& card : cards) {
    const Row& f = card.front();
    const bool known = article_exists(f.codmat);
    const std::string title = "Gestiunea: " + f.gest + " Articol: " + f.codmat + " - " +
                              (known ? xb::text::upper_ascii(pad(article_name(f.codmat), 30)) : "???") + "Lot: " +
                              f.nrtran + std::string(9, ' ') + "Pret: " + xb::str_number(f.price, 15, 2) + " / " +
                              unit_of(f.codmat);
    double stock = 0, balance = 0, qi = 0, qe = 0, vi = 0, ve = 0;
    for (const Row& r : card) {
      stock = r3(stock + r.canti - r.cante);
      balance = r2(balance + balance_step(r));
      // The card's totals add unrounded quantities and per-row values. The issued value goes
      // through issued_value so that MVI corrections are counted.
      qi += r.canti, qe += r.cante, vi += val(r.canti, r.price), ve += issued_value(r);
      PrintLine l;
      l.recno = r.recno;
      l.cells = {"", num_cell(r.canti, 13, 3), num_cell(r.cante, 14, 3), num_cell(stock, 14, 3),
                 num_cell(val(r.canti, r.price), 13, 2), num_cell(issued_value(r), 13, 2), num_cell(balance, 13, 2),
                 r.coddoc, r.nrdoc, short_date(r.day)};
      // A single key level keyed by the card. Each line repeats the card title so the printer can
      // head any page with it.
      l.keys = {f.card};
      l.titles = {title};
      plan.lines.push_back(std::move(l));
    }
    // The card total fills only the quantity and value columns. Stock and balance stay blank
    // because they are running figures, not sums.
    plan.lines.push_back(sums_line("TOTAL:", {{1, num_cell(qi, 13, 3)}, {2, num_cell(qe, 14, 3)},
                                              {4, num_cell(vi, 13, 2)}, {5, num_cell(ve, 13, 2)}},
                                   {f.card}));
    plan.lines.back().titles = {title};
    report_in += vi, report_out += ve;
  }
  // The report total is added only when there was at least one card. It borrows the last line's
  // key and title so it stays under the last card's heading.
  if (!plan.lines.empty()) {
    PrintLine total = sums_line(" TOTAL :   ", {{4, num_cell(report_in, 13, 2)}, {5, num_cell(report_out, 13, 2)}},
                                plan.lines.back().keys);
    total.titles = plan.lines.back().titles;
    plan.lines.push_back(std::move(total));
  }
  // One group entry, matching the single key level used above.
  plan.groups = {{false}};
  return true;
}

// LISTEM: card by card and month by month from the start month; earlier
// rows only move the running stock and balance.
bool movements_by_month(const std::vector<std::vector<Row>>& cards, xb::Date start, ListingPlan& plan) {
  // sold_initial, all_in, all_out and all_balance add up, over every card, the opening balance,
  // printed receipts, printed issues and final balance.
  double sold_initial = 0, all_in = 0, all_out = 0, all_balance = 0;
  for (const std::vector<Row>& card : cards) {
    const Row& f = card.front();
    // A card whose article is missing stops the whole listing with a message. The false result
    // makes LOTF_PMS skip printing altogether.
    if (!article_exists(f.codmat)) {
      H_MESERR("Reindexati Nomenclatorul !", 0);
      return false;
    }
    std::string title = "Gestiunea: " + f.gest + "   Articolul:  " + f.codmat + " - " + pad(article_name(f.codmat), 30) +
                        "Lot : " + f.nrtran;
    // If at least three spaces would remain, the title is padded to 90 characters; otherwise three
    // spaces are appended. An 80-character title becomes 90, and an 88-character one becomes 91,
    // so the price starts at column 90 or later.
    title = (title.size() + 3 <= 90 ? pad(title, 90) : title + "   ") + "Pret : " + xb::str_number(f.price, 15, 2) + " lei/" + unit_of(f.codmat);
    double stock = 0, balance = 0, cqi = 0, cqe = 0, cvi = 0, cve = 0;
    // No increment here: the inner loop moves i past one month's rows.
    for (size_t i = 0; i < card.size();) {
      const std::string month = card[i].month();
      // Whether a month prints is decided by that month's first row alone. A month whose first row
      // falls before start stays unprinted even if later rows of the same month are on or after
      // it.
      const bool printed = card[i].day >= start;
      // Built before the month's rows are applied, so it shows the stock and balance with which
      // the month opens.
      const std::string month_title = "Luna: " + month.substr(4, 2) + " - " + month.substr(0, 4) +
                                      "   Stoc initial: " + num_cell(stock, 14, 3) +
                                      "   Sold initial: " + num_cell(balance, 13, 2);
      double qi = 0, qe = 0, vi = 0, ve = 0;
      for (; i < card.size() && card[i].month() == month; ++i) {
        const Row& r = card[i];
        stock = r3(stock + r.canti - r.cante);
        // Unlike the plain listing, the step values the net quantity at the row's price and gives
        // MVI rows no special treatment.
        balance = r2(balance + val(r.canti - r.cante, r.price));
        // Rows of unprinted months still move the running stock and balance, so the first printed
        // month opens with the right figures.
        if (!printed) continue;
        qi += r.canti, qe += r.cante, vi += val(r.canti, r.price), ve += val(r.cante, r.price);
        PrintLine l;
        l.recno = r.recno;
        l.cells = {"", num_cell(r.canti, 13, 3), num_cell(r.cante, 14, 3), num_cell(stock, 14, 3),
                   num_cell(val(r.canti, r.price), 13, 2), num_cell(val(r.cante, r.price), 13, 2),
                   num_cell(balance, 13, 2), r.coddoc, r.nrdoc, short_date(r.day)};
        // Two key levels, the card and the card plus month, so each month groups under its card.
        l.keys = {f.card, f.card + month};
        l.titles = {title, month_title};
        plan.lines.push_back(std::move(l));
      }
      // An unprinted month adds no T/L line and nothing to the card's totals.
      if (!printed) continue;
      PrintLine t = sums_line("T/L:", {{1, num_cell(qi, 13, 3)}, {2, num_cell(qe, 14, 3)}, {4, num_cell(vi, 13, 2)},
                                      {5, num_cell(ve, 13, 2)}},
                              {f.card, f.card + month});
      t.titles = {title, month_title};
      plan.lines.push_back(std::move(t));
      cqi += qi, cqe += qe, cvi += vi, cve += ve;
    }
    // A card with no month printed still shows its heading and its T/M.
    const bool printed = !plan.lines.empty() && !plan.lines.back().keys.empty() && plan.lines.back().keys[0] == f.card;
    // The T/M line carries the card's final stock and balance. When no line of this card was
    // printed, it gets the keys {card, card} and an empty month title, so the card heading still
    // shows.
    PrintLine t = sums_line("T/M:", {{1, num_cell(cqi, 13, 3)}, {2, num_cell(cqe, 14, 3)}, {3, num_cell(stock, 14, 3)},
                                    {4, num_cell(cvi, 13, 2)}, {5, num_cell(cve, 13, 2)}, {6, num_cell(balance, 13, 2)}},
                            printed ? plan.lines.back().keys : std::vector<std::string>{f.card, f.card});
    t.titles = printed ? plan.lines.back().titles : std::vector<std::string>{title, ""};
    plan.lines.push_back(std::move(t));
    // sold_initial adds the balance before the card's first printed month. A final balance of 100
    // with 30 received and 10 issued in printed months gives 100 - 30 + 10 = 80.
    sold_initial += balance - cvi + cve, all_in += cvi, all_out += cve, all_balance += balance;
  }
  if (!plan.lines.empty()) {
    // The opening balance goes into the stock column (index 3) with two decimals, since that
    // column is free on this line.
    PrintLine t = sums_line("TOTAL:  Sold initial:", {{3, num_cell(sold_initial, 14, 2)}, {4, num_cell(all_in, 13, 2)},
                                                      {5, num_cell(all_out, 13, 2)}, {6, num_cell(all_balance, 13, 2)}},
                            plan.lines.back().keys);
    t.titles = plan.lines.back().titles;
    plan.lines.push_back(std::move(t));
  }
  // Two group entries, one per key level: card and month.
  plan.groups = {{false}, {false}};
  return true;
}

}  // namespace

// months == 6 selects the monthly breakdown; any other value gives the plain listing. The menu
// passes 1 or 6. True is returned without printing when printing is not allowed or the month
// prompt is left.
bool LOTF_PMS(int months) {
  if (!print_allowed()) return true;
  xb::Date start;
  if (months == 6) {
    const std::optional<xb::Date> m = ask_month("De la anul si luna:");
    if (!m) return true;
    start = *m;
  }
  ListingPlan plan;
  plan.code = "LISMS";
  plan.title = "Miscari/Stocuri";
  plan.titles = {"", movement_subject()};
  // The start heading shows only month and year, the day always printing as 01.
  if (months == 6) plan.titles.push_back("Incepind din 01/" + H_DTOC(start, "ll") + "/" + H_DTOC(start, "aaaa"));
  plan.columns = movement_columns();
  // The rows come from the current browse, in its order, grouped by card.
  const auto cards = cards_of(browse_rows());
  // A failed monthly build returns false without printing.
  const bool ok = months == 6 ? movements_by_month(cards, start, plan) : movements_plain(cards, plan);
  return ok && print_lines(std::move(plan));
}

}  // namespace vd::lotf
