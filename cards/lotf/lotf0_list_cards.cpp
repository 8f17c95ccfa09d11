// The card listing of the simple layout: one page per card under the card
// heading, running stock and balance (blank when the browse selects rows),
// optionally a group per month.
#include "cards/lotf/lotf_internal.h"
#include "cards/lotf/lotf_list.h"
#include "cards/lotf/lotf_print.h"
#include "cards/lotf/lotf_window_common.h"
#include "framework/commands/htools_dates.h"
#include "framework/data/netlib.h"
#include "platform/xbase/format.h"
#include "receipts/tranl/tran_lookup.h"
#include "reference/partners/part.h"
#include "framework/data/tables.h"
#include "reference/rates/csch.h"
#include "ui/browse/browse.h"

namespace vd::lotf {

namespace {

using xb::Value;

// "heading=filter" of each filtered column from "T.doc" on, joined.
std::string selection_text() {
  // Without a running browse there is no selection text.
  const Window browse = current_browse();
  if (!browse) return "";
  const Value& items = browse.slot(W_ITEMS).deref();
  std::string out;
  // The first three browse columns are skipped and filtering starts at the fourth.
  for (size_t i = 3; items.is_array() && i < items.arr().size(); ++i) {
    const xb::Array& c = items.arr()[i].deref().arr();
    const Value& h = c[FC_HEADING - 1].deref();
    const Value& f = c[FC_FTEXT - 1].deref();
    if (!f.is_string() || trim(f.str()).empty()) continue;
    const std::string filter = trim(f.str());
    std::string part = trim(h.is_string() ? h.str() : "");
    // "=" is put in unless the filter starts with <, >, = or #. Heading "Nr.doc" with "123" gives
    // "Nr.doc=123", and with ">5" gives "Nr.doc>5".
    if (filter.find_first_of("<>=#") != 0) part += "=";
    out += (out.empty() ? "" : " si ") + part + filter;
  }
  return out;
}

std::string lookup_text(const char* alias, const std::string& key, const char* f) {
  dbf::Table* t = table(alias);
  // A blank key returns "" without any seek.
  if (!t || trim(key).empty()) return "";
  const uint32_t here = t->recno();
  const int order = t->order();
  // The seek goes by order 1; the table's order and record are put back afterwards.
  std::string out = seek_in(t, 1, key) ? trim(text(t, f)) : "";
  (void)t->set_order(order);
  if (here) (void)t->go_to(here);
  return out;
}

// The card heading: article, location and lot, unit or packing, price.
std::string card_heading(dbf::Table* cards, const std::string& selection, int width) {
  const std::string codmat = text(cards, "CODMAT"), gest = text(cards, "GEST"), nrtran = text(cards, "NRTRAN");
  const double price = number(cards, "PUSTOC");
  dbf::Table* lots = table("lotm");
  const bool lot = !trim(nrtran).empty() && !trim(gest).empty() && seek_in(lots, 1, nrtran + codmat + gest);
  dbf::Table* receipts = table("tran");
  const bool receipt = lot && seek_in(receipts, 1, nrtran);
  auto lot_text = [&](const char* f) { return lot ? text(lots, f) : std::string(); };
  std::string head = "FISA DE MAGAZIE";
  if (!selection.empty()) head += " (Selectie dupa: " + selection + ")";
  // Centres the title: at width 120 the 15-character "FISA DE MAGAZIE" gets (120-15)/2 = 52
  // leading spaces.
  const int lead = std::max(0, (width - static_cast<int>(head.size())) / 2);
  std::vector<std::string> lines{std::string(static_cast<size_t>(lead), ' ') + head, ""};
  std::string code = "COD: " + codmat + " -> " + article_name(codmat);
  if (const std::string d = article_text(codmat, "DESCR"); !d.empty()) code += " (" + d + ")";
  lines.push_back(code);
  if (!trim(gest).empty() || !trim(nrtran).empty()) {
    lines.push_back("");
    std::string l = "GESTIUNEA: " + gest + " -> " + location_name(gest);
    if (!trim(nrtran).empty()) {
      Partner p;
      const std::string who = receipt ? trim(text(receipts, "TIPFURN")) + "-" + trim(text(receipts, "FURNIZOR")) : "";
      const std::string supplier = receipt && VF_PART(who, &p) ? trim(p.name) : "???";
      l += "    NR.RECEPTIE: " + nrtran + "/" + supplier + "    PROVENIENTA: " +
           (lot ? trim(TRAN_PROV(lot_text("TIP"))) : "???");
    }
    lines.push_back(l);
  }
  const std::string unit = article_text(codmat, "UM");
  // A lot with a packing unit prints the packing and its FCTCV factor in place of the plain unit
  // label.
  std::string l = !trim(lot_text("UMAMB")).empty()
                      ? "AMBALAT in : " + lot_text("UMAMB") + " de " + xb::str_number(number(lots, "FCTCV"), 10, 3) + " "
                      : "UNITATE DE MASURA : ";
  const std::string grupa = article_text(codmat, "GRUPA");
  l += unit + " (" + lookup_text("um", unit, "DENUM") + ")    GRUPA: " + grupa + " " + group_name(grupa);
  if (!trim(lot_text("OBS")).empty()) l += "    OBS.:" + lot_text("OBS");
  lines.push_back(l);
  std::string p = "PRET UNITAR:";
  // The currency price and the rate from the receipt's VALDOL and VAL are shown only when the
  // receipt has a MONEDA.
  if (receipt && !trim(text(receipts, "MONEDA")).empty()) {
    const double rate = CSCH_CALCUL(number(receipts, "VALDOL"), number(receipts, "VAL"));
    p += xb::str_number(number(lots, "PACHDOL"), 15, 4) + " " + trim(text(receipts, "MONEDA")) + " x" +
         xb::str_number(rate, 9, 3) + " =";
  }
  p += xb::str_number(price, 15, 2) + " Lei";
  // The account is placed after the price line, padded to 98 columns.
  p = pad(p, 98) + "CONT: " + (lot ? lot_text("CONT") : std::string("???"));
  lines.push_back(p);
  std::string out;
  for (const std::string& s : lines) out += (out.empty() ? "" : "\n") + s;
  return out;
}

// Unlike the balance identity this key leaves out GRUPA and starts with the article. A change in
// it starts a new card page.
std::string card_key(dbf::Table* t) {
  return text(t, "CODMAT") + text(t, "GEST") + text(t, "NRTRAN") + xb::str_number(number(t, "PUSTOC"), 15, 2);
}

// The total copies the last line's keys and titles, so it prints inside that card's (and month's)
// group. Stock and balance cells stay blank.
PrintLine total_line(const std::string& label, double qi, double qe, double vi, double ve, const PrintLine& last) {
  PrintLine l;
  l.label = label;
  l.cells = {"", "", "", num_cell(qi, 14, 3), num_cell(qe, 14, 3), "", num_cell(vi, 13, 2), num_cell(ve, 13, 2), ""};
  l.keys = last.keys;
  l.titles = last.titles;
  return l;
}

}  // namespace

namespace {

// The card listing's lines: a card after another, each with its running
// stock and balance, its months (with the breakdown) and their totals.
class CardLines {
 public:
  CardLines(ListingPlan& plan, int months, std::string selection)
      : plan_(plan), months_(months), selection_(std::move(selection)) {}

  void row(dbf::Table* t, uint32_t r) {
    // The first row ever also starts a card, because card_ starts empty.
    if (card_key(t) != card_) start_card(t);
    const xb::Date d = date(t, "DATADOC");
    // start_card clears month_, so in monthly mode each card's first row opens a month.
    if (months_ == 6 && d.dtos().substr(0, 6) != month_) start_month(d);
    const double qi = number(t, "CANTI"), qe = number(t, "CANTE"), p = number(t, "PUSTOC");
    const double vi = r2(qi * p), ve = r2(qe * p);
    // Running stock is rounded to 3 decimals and balance to 2 after every row. Both restart at 0
    // for each card.
    stock_ = r3(stock_ + qi - qe);
    balance_ = r2(balance_ + vi - ve);
    for (double* s : {card_sums_, month_sums_}) s[0] += qi, s[1] += qe, s[2] += vi, s[3] += ve;
    // With a selection active the running columns are left blank, since only the selected rows
    // would be added up.
    const bool running = selection_.empty();
    PrintLine l;
    l.recno = r;
    l.cells = {" " + text(t, "CODDOC"), text(t, "NRDOC"), H_DTOC(d, "zz/ll/aa"), num_cell(qi, 14, 3),
               num_cell(qe, 14, 3), running ? num_cell(stock_, 14, 3) : "", num_cell(vi, 13, 2), num_cell(ve, 13, 2),
               running ? num_cell(balance_, 13, 2) : ""};
    // The first key groups by card and the second by card and month, matching plan.groups.
    l.keys = {card_, card_ + month_};
    l.titles = {heading_, month_title_};
    plan_.lines.push_back(std::move(l));
  }

  void close_card() {
    // Nothing is closed before the first card. Because of this, total always has at least one line
    // to copy from.
    if (card_.empty()) return;
    close_month();
    total(card_sums_);
  }

 private:
  void start_card(dbf::Table* t) {
    // The previous card's month and card totals are printed before this card's state is reset.
    close_card();
    card_ = card_key(t);
    month_.clear();
    stock_ = balance_ = 0;
    heading_ = card_heading(t, selection_, 120);
  }

  void start_month(xb::Date d) {
    close_month();
    month_ = d.dtos().substr(0, 6);
    // The title shows the stock and balance carried in, because it is built before the month's
    // first row is added.
    month_title_ = "Luna: " + month_.substr(4, 2) + " - " + month_.substr(0, 4) + std::string(29, ' ') +
                   " Stoc initial: " + xb::str_number(stock_, 14, 3) + std::string(14, ' ') +
                   " Sold initial: " + xb::str_number(balance_, 13, 2);
  }

  void close_month() {
    // Month totals print only in monthly mode. The month sums are cleared every time so they never
    // carry over.
    if (months_ == 6 && !month_.empty()) total(month_sums_);
    for (double& v : month_sums_) v = 0;
  }

  void total(double* sums) {
    plan_.lines.push_back(total_line("TOTAL:", sums[0], sums[1], sums[2], sums[3], plan_.lines.back()));
    // Clearing the sums here lets card_sums_ start again at zero for the next card.
    for (int i = 0; i < 4; ++i) sums[i] = 0;
  }

  ListingPlan& plan_;
  const int months_;
  const std::string selection_;
  std::string card_, month_, heading_, month_title_;
  double stock_ = 0, balance_ = 0, card_sums_[4] = {0, 0, 0, 0}, month_sums_[4] = {0, 0, 0, 0};
};

}  // namespace

bool LOTF_PRINT(int months) {
  if (!print_allowed()) return true;
  // um and grm are opened only when catalogued, and the save array lets them be closed again at
  // the end.
  Value save = Value::array();
  for (const char* a : {"um", "grm"})
    if (nl::catalogued(a)) (void)H_USEALIAS(a, save, "S");
  ListingPlan plan;
  plan.code = "FISAM";
  plan.title = "Fise de magazie";
  plan.columns = {{{"Tip doc."}, 8},        {{"Nr. doc."}, 8},       {{"Data doc."}, 9},
                  {{"Cant. intrata "}, 14}, {{" Cant. iesita "}, 14}, {{"     Stoc     "}, 14},
                  {{" Val. intrata"}, 13},  {{" Val. iesita "}, 13}, {{"    Sold     "}, 13}};
  // A months value of 6 adds a second group per month under the per-card group. Any other value
  // groups by card alone.
  plan.groups = months == 6 ? std::vector<PrintGroup>{{true}, {false}} : std::vector<PrintGroup>{{true}};
  CardLines lines(plan, months, selection_text());
  dbf::Table* t = table("lotf");
  for (uint32_t r : browse_rows()) {
    (void)t->go_to(r);
    lines.row(t, r);
  }
  // The last card's month and card totals print only through this call.
  lines.close_card();
  const bool ok = print_lines(std::move(plan));
  H_CLOSEALIAS({}, save);
  (void)select("lotf");
  return ok;
}

}  // namespace vd::lotf
