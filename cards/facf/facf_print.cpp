// "Facturi clienti/Incasari" (the row list) and "Fise clienti" (the cards
// with running balances), and their supplier twins.
#include "cards/facf/facf_list.h"
#include "cards/facf/facf_list_listings.h"

namespace vd::facfl {

namespace {

// The width of every amount column and of every formatted amount in both listings.
constexpr int kAmount = 13;

std::string word(const Side& s, const char* client, const char* supplier) { return s.supplier ? supplier : client; }

std::string invoice_ref(const Row& r) { return trim(r.number) + "-" + trim(r.invoice_kind); }
std::string partner_ref(const Row& r) { return trim(r.partner_kind) + "-" + trim(r.partner); }
// Opening and invoice rows show their own journal, invoice reference and due date; all other rows
// show the cash journal and sheet instead.
bool own_journal(const Row& r) { return r.opening() || r.invoice(); }
std::string journal_of(const Row& r) { return own_journal(r) ? r.journal : r.cash_journal; }

// The row list's columns on a screen and layout.
struct RowLayout {
  // These flags choose which amount groups the row list shows. first_amount is the index of the
  // first amount column, which is where the total line's cells begin.
  bool cur = false, lei = false, extra = false;
  std::vector<Column> cols;
  size_t first_amount = 0;

  // The amounts of a row, or with totals the sums (lei invoiced, VAT, lei
  // collected, favourable, unfavourable) in the columns that total.
  std::vector<std::string> amounts(const Row* r, const std::vector<double>& totals) const {
    auto sum = [&](size_t i, double v) { return r ? amount_text(v, kAmount) : amount_text(totals[i], kAmount); };
    std::vector<std::string> v;
    if (cur) {
      v = {r ? r->currency : "", r ? blank_zero(r->rate, 9, 6) : "", r ? amount_text(r->cur_inv, kAmount) : "",
           r ? amount_text(r->cur_paid, kAmount) : ""};
    }
    if (lei) {
      v.push_back(sum(0, r ? r->lei_inv : 0));
      if (!cur) v.push_back(sum(1, r ? r->vat : 0));
      v.push_back(sum(2, r ? r->lei_paid : 0));
    }
    if (extra) v.insert(v.end(), {r ? blank_zero(r->pay_rate, 9, 6) : "", sum(3, r ? r->fav : 0), sum(4, r ? r->unfav : 0)});
    return v;
  }
};

// Screen 3 is the currency screen. On screen 3 a narrow layout shows only the currency group,
// while a wide one adds lei without VAT and the payment-rate and difference columns. Every other
// screen shows lei with VAT.
RowLayout row_layout(const Side& side, int screen, bool narrow) {
  RowLayout l;
  l.cur = screen == 3;
  l.lei = !(l.cur && narrow);
  l.extra = l.cur && !narrow;
  l.cols = {{"T.doc", "", 5},  {word(side, "Factura", "Receptie"), "nr-tip", 8}, {"Partener", "", 9},
            {"Jurnal", "", 6}, {"Data", "", 8}, {"Document", "numar", 20}, {"Data", "document", 8},
            {"Comanda", "", 12}, {"Cont", "", 11}};
  l.first_amount = l.cols.size();
  const std::string paid = word(side, "Incasat", "Platit");
  if (l.cur) l.cols.insert(l.cols.end(), {{"Mon", "", 3}, {"Curs", "", 9}, {"Facturat", "valuta", kAmount}, {paid, "valuta", kAmount}});
  if (l.lei) {
    l.cols.push_back({"Facturat", "lei", kAmount});
    if (!l.cur) l.cols.push_back({"TVA", "neexigibil", kAmount});
    l.cols.push_back({paid, "lei", kAmount});
  }
  if (l.extra) {
    l.cols.insert(l.cols.end(), {{"Curs", word(side, "incasare", "plata"), 9}, {"Diferente", "favorabile", kAmount},
                                 {"Diferente", "nefavorabile", kAmount}});
  }
  return l;
}

// One line per opening or period row of the whole cards, and the total.
bool rows_list(const Side& side, const Walk& w, int screen, bool narrow) {
  const RowLayout l = row_layout(side, screen, narrow);
  Sheet sheet(l.cols);
  std::vector<double> totals(5, 0);
  bool broken = false;
  for (const Card& c : cards_of(w, &broken)) {
    std::vector<const Row*> rows{c.opening};
    rows.insert(rows.end(), c.period.begin(), c.period.end());
    for (const Row* r : rows) {
      std::vector<std::string> v = {r->doc_type,       invoice_ref(*r), partner_ref(*r),       journal_of(*r),
                                    day_text(r->date), r->doc_number,   day_text(r->doc_date), r->order,
                                    r->account};
      for (std::string& a : l.amounts(r, totals)) v.push_back(std::move(a));
      sheet.cells(v);
      const double add[5] = {r->lei_inv, r->vat, r->lei_paid, r->fav, r->unfav};
      for (size_t i = 0; i < 5; ++i) totals[i] += add[i];
    }
  }
  if (broken) structure_error();
  sheet.label_and_cells(broken ? kStructureTotal : " TOTAL:", l.first_amount, l.amounts(nullptr, totals));
  ListingSpec spec{side.prefix, word(side, "Facturi clienti/incasari", "Facturi furnizori/plati"),
                   word(side, "Lista facturi clienti/incasari", "Lista facturi furnizori/plati"), {}, l.extra ? 6 : 10};
  return print_sheet(side, spec, sheet);
}

// --- The cards ------------------------------------------------------------------------

enum Sum : size_t { kCurInv, kCurPaid, kCurBal, kLeiInv, kLeiPaid, kLeiBal, kVat, kVatDue, kVatBal, kFav, kUnfav, kSums };

// vat adds three VAT columns. narrow, together with a currency screen, removes the two later dates
// and the payment-rate and difference columns.
struct CardLayout {
  bool cur = false, narrow = false, vat = false;
  std::vector<Column> cols;
  size_t first_amount = 0;
};

// Non-currency screens put an invoice/sheet column before the date. The amount groups follow in
// order: currency (rate, invoiced, paid, balance), then lei, then VAT when asked for, then the
// payment rate and differences on a wide currency screen.
CardLayout card_layout(const Side& side, int screen, bool narrow, bool vat) {
  CardLayout l;
  l.cur = screen == 3;
  l.narrow = narrow;
  l.vat = vat;
  l.cols = {{"T.doc", "", 5}, {word(side, "Factura", "Receptie"), "nr-tip", 8}};
  if (!l.cur) l.cols.insert(l.cols.end(), {{"Jurnal", "", 6}, {word(side, "Factura", "Receptie"), "/Fila", 8}, {"Data", "", 8}});
  else l.cols.insert(l.cols.end(), {{"Jurnal", "", 6}, {"Data", "", 8}});
  if (!(l.cur && narrow)) {
    l.cols.insert(l.cols.end(), {{"Document", "numar", 20}, {"Data", "document", 8}, {"Data", "scadenta", 8}});
  } else {
    l.cols.push_back({"Document", "numar", 20});
  }
  l.first_amount = l.cols.size();
  if (l.cur) {
    l.cols.insert(l.cols.end(), {{"Curs", "", 9}, {"Facturat", "valuta", kAmount},
                                 {word(side, "Incasat", "Platit"), "valuta", kAmount}, {"Sold", "valuta", kAmount}});
  }
  l.cols.insert(l.cols.end(), {{"Facturat", "lei", kAmount}, {word(side, "Incasat", "Platit"), "lei", kAmount},
                               {"Sold", "lei", kAmount}});
  if (vat) {
    l.cols.insert(l.cols.end(), {{"TVA", "neexigibil", kAmount}, {"TVA", "exigibil", kAmount}, {"Sold", "TVA", kAmount}});
  }
  if (l.cur && !narrow) {
    l.cols.insert(l.cols.end(), {{"Curs", word(side, "incasare", "plata"), 9}, {"Diferente", "favorabile", kAmount},
                                 {"Diferente", "nefavorabile", kAmount}});
  }
  return l;
}

// The order here follows the amount columns of card_layout. rate and pay_rate arrive already
// formatted; cards_list passes them empty for sums, except for the rate on a card's own footer.
std::vector<std::string> card_amounts(const CardLayout& l, const std::vector<double>& s, const std::string& rate,
                                      const std::string& pay_rate) {
  std::vector<std::string> v;
  if (l.cur) v = {rate, amount_text(s[kCurInv], kAmount), amount_text(s[kCurPaid], kAmount), amount_text(s[kCurBal], kAmount)};
  v.insert(v.end(), {amount_text(s[kLeiInv], kAmount), amount_text(s[kLeiPaid], kAmount), amount_text(s[kLeiBal], kAmount)});
  if (l.vat) v.insert(v.end(), {amount_text(s[kVat], kAmount), amount_text(s[kVatDue], kAmount), amount_text(s[kVatBal], kAmount)});
  if (l.cur && !l.narrow) v.insert(v.end(), {pay_rate, amount_text(s[kFav], kAmount), amount_text(s[kUnfav], kAmount)});
  return v;
}

// With the last level F an opening row with nothing on it is left out.
bool skipped_opening(const Row& r, bool last_f, bool very_first) {
  // Applies only when the last level is F and the row is an opening row. An opening row with no
  // lei and no currency amounts is dropped. The very first row of the listing is the exception: it
  // stays when it still carries VAT or VAT due.
  if (!last_f || !r.opening()) return false;
  const bool empty = r.lei_inv == 0 && r.lei_paid == 0 && r.cur_inv == 0 && r.cur_paid == 0;
  return empty && (!very_first || (r.vat == 0 && r.vat_due == 0));
}

// What a row adds to its card: movement (none on opening rows, which
// carry their net only into the balances) and the balances' changes.
std::vector<double> row_sums(const Row& r) {
  const bool open = r.opening();
  std::vector<double> a(kSums, 0);
  a[kCurInv] = open ? 0 : r.cur_inv;
  a[kCurPaid] = open ? 0 : r.cur_paid;
  a[kCurBal] = r.cur_inv - r.cur_paid;
  a[kLeiInv] = open ? 0 : r.lei_inv;
  a[kLeiPaid] = open ? 0 : r.lei_paid;
  a[kLeiBal] = r.lei_inv - r.lei_paid;
  a[kVat] = open ? 0 : r.vat;
  a[kVatDue] = open ? 0 : r.vat_due;
  a[kVatBal] = r.vat - r.vat_due;
  a[kFav] = r.fav;
  a[kUnfav] = r.unfav;
  return a;
}

// A card row's line: its own movement and the card's running balances.
std::vector<std::string> card_line(const CardLayout& l, const Row& r, std::vector<double> shown,
                                   const std::vector<double>& run) {
  shown[kCurBal] = run[kCurBal];
  shown[kLeiBal] = run[kLeiBal];
  shown[kVatBal] = run[kVatBal];
  std::vector<std::string> v = {r.doc_type, invoice_ref(r), journal_of(r)};
  if (!l.cur) v.push_back(own_journal(r) ? invoice_ref(r) : trim(r.sheet));
  v.push_back(day_text(r.date));
  v.push_back(r.doc_number);
  if (!(l.cur && l.narrow)) {
    v.push_back(day_text(r.doc_date));
    v.push_back(own_journal(r) ? day_text(r.due) : std::string());
  }
  for (std::string& s : card_amounts(l, shown, blank_zero(r.rate, 9, 6), blank_zero(r.pay_rate, 9, 6)))
    v.push_back(std::move(s));
  return v;
}

std::string levels_label(const std::string& levels) {
  std::string s;
  for (char c : levels) s += (s.empty() ? "" : "/") + level_label(c);
  return s;
}

// Builds one group level per card, keyed by card_key, with a heading of the level labels and
// values and a " Total:" footer. Each row enters the groups, adds its sums, and then prints with
// the innermost running balances.
bool cards_list(const Side& side, const Walk& w, int screen, bool narrow, bool vat) {
  const CardLayout l = card_layout(side, screen, narrow, vat);
  Sheet sheet(l.cols);
  const std::string& levels = w.criteria.levels;
  const std::string label = levels_label(levels);
  const Row* closing = nullptr;  // of the card the footer closes
  GroupLevel card{[&](const Row& r) { return card_key(r, levels); },
                  [&](const Row& r) { return " " + label + ": " + heading_value(r, levels, true); },
                  [&](const Row& r) { return " Total: " + heading_value(r, levels, true); }};
  Groups groups(sheet, {card}, kSums, l.first_amount, [&](const std::vector<double>& s, int depth) {
    // closing is set only after a card's rows are done. So when the next card's first row closes
    // the previous group, a depth-0 footer shows the previous card's closing rate.
    return card_amounts(l, s, depth == 0 && closing ? blank_zero(closing->rate, 9, 6) : std::string(), "");
  });
  bool broken = false, first = true;
  for (const Card& c : cards_of(w, &broken)) {
    std::vector<const Row*> rows{c.opening};
    rows.insert(rows.end(), c.period.begin(), c.period.end());
    for (const Row* r : rows) {
      const bool skip = skipped_opening(*r, w.criteria.last() == 'F', first);
      // first is cleared after the first row, so only the listing's very first row can get the VAT
      // exception.
      first = false;
      groups.enter(*r);
      const std::vector<double> a = row_sums(*r);
      groups.add(a);
      // A skipped row has still been entered and summed, so running balances and totals include
      // it.
      if (!skip) sheet.cells(card_line(l, *r, a, groups.innermost()));
    }
    closing = c.closing;
  }
  if (broken) structure_error();
  groups.finish(broken ? kStructureTotal : " TOTAL:");
  ListingSpec spec{side.supplier ? "FISEF" : "FISEC", word(side, "Fise clienti", "Fise furnizor"),
                   word(side, "Fise clienti", "Fise furnizori"), {}, !l.cur ? 10 : narrow ? 9 : 5};
  return print_sheet(side, spec, sheet);
}

}  // namespace

bool cards_print(const Side& side) {
  return with_cards(side, false, [&](const Walk& w, bool narrow) {
    return rows_list(side, w, current_screen(side, w.criteria), narrow);
  });
}

bool cards_fisa(const Side& side, bool vat) {
  return with_cards(side, false, [&](const Walk& w, bool narrow) {
    return cards_list(side, w, current_screen(side, w.criteria), narrow, vat);
  });
}

}  // namespace vd::facfl
