// The keyed extraction's passes: the lots open the cards and add their
// receipts, the issue lines add the issues, and the closing pass totals
// each card into its closing row with the average prices.  The cards
// (lotf) are a derived table each extraction empties and rebuilds, marked
// for the journal's gate: no update; a refused write stops the run, told.
#include <cmath>

#include "cards/lotf/lotf_extract_keyed_internal.h"
#include "cards/lotf/lotf_schema.h"
#include "framework/data/disk_status.h"
#include "framework/data/hlog.h"
#include "platform/xbase/format.h"
#include "ui/window/messages.h"

namespace vd::lotf::keyed {

using xb::Value;

// A non-blank string result is evaluated a second time, so the parameter may hold the text of
// another expression. Any result other than logical true counts as false.
bool cmpl_rule(const std::string& rule) {
  if (rule.empty()) return false;
  Value v = xb::Runtime::current().eval(rule);
  if (v.is_string() && !trim(v.str()).empty()) v = xb::Runtime::current().eval(v.str());
  return v.is_logical() && v.logical();
}

// This is a prefix test through rfind at position 0: criterion "371" admits "3712" but not "1371".
bool admits(const std::string& criterion, const std::string& value) {
  return criterion.empty() || value.rfind(criterion, 0) == 0;
}

// Lots outside the criteria, and lots whose receipt lacks 'V' in STARE, are skipped and their
// method is left unchanged. A missing receipt stops the whole run. A receipt after the period's
// end only creates the opening row.
bool Run::one_lot() {
  const std::string nrtran = text(lots, "NRTRAN");
  if (!admits(c.cont, text(lots, "CONT")) || !admits(c.gest, text(lots, "GEST")) ||
      !admits(c.grupa, text(lots, "GRUPA")))
    return true;
  if (!seek_in(receipts, 1, nrtran)) return stop("Receptie:" + nrtran + " absenta !");
  if (text(receipts, "STARE").find('V') == std::string::npos) return true;
  const bool cmpl = cmpl_rule(rule);
  const double pcont = number(lots, "PCONT");
  const std::string card = LOTM_CHEIE();
  if (!opening(card, text(lots, "CONT"), text(lots, "GEST"), text(lots, "GRUPA"), text(lots, "CODMAT"), nrtran,
               pcont, text(lots, "OBS"), cmpl))
    return false;
  const xb::Date received = date(receipts, "DATAINT");
  const double stoci = number(lots, "STOCI");
  if (received < c.start) {
    // Receipts from before the period go into the opening, e.g. STOCI 10 at PCONT 2.5 adds 10 to
    // the quantity and 25.00 to the value.
    add_to_opening(stoci, r2(stoci * pcont), pcont);
  } else if (received <= c.end) {
    if (!vd::nl::disk_ok(cards->append_blank())) return false;
    fill_common(row_key(card, received, "C1+", mark), "C1+");
    for (const char* f : {"CONT", "GEST", "GRUPA", "CODMAT", "NRTRAN"}) put(cards, f, field(lots, f));
    put(cards, "NRJUR", field(receipts, "NRJUR"));
    put(cards, "CODDOC", field(receipts, "TIPDCM"));
    put(cards, "TRSF", Value(TRAN_TRANSFER()));
    put(cards, "NRDOC", Value(nrtran));
    put(cards, "DATADOC", Value(received));
    put(cards, "CANTI", Value::num(stoci, 3));
    put(cards, "PUSTOC", Value::num(pcont, 4));
    put(cards, "VALI", Value::num(r2(stoci * pcont), 2));
    put(cards, "METSTOC", Value(cmpl ? "CMPL" : ""));
  }
  // The lot carries its method: the checks and the corrections read it
  // there.  A changed lot gets its counter raised so that a form opened on
  // it before cannot save the old mark back.  The pass runs inside the
  // lots' journaled update (extract_keyed).
  const std::string method = text(cards, "METSTOC");
  // cards stands on the row last written: the new receipt row for a receipt in the period,
  // otherwise the opening row. Both carry the same mark. An unchanged method leaves the lot
  // unwritten.
  if (trim(method) == trim(text(lots, "METSTOC"))) return true;
  return put(lots, "METSTOC", Value(method)) &&
         put(lots, "NB_UPD", Value::num(next_nb_upd(static_cast<int>(number(lots, "NB_UPD")))));
}

// Every row of the table in the order, Esc stopping the run; a row's work
// may move the table, which goes back to that row before the next.
bool Run::each_row(dbf::Table* t, int order, bool (Run::*work)()) {
  (void)t->set_order(order);
  // Deleted rows are skipped, and each step goes through disk_ok like the other reads.
  for (vd::nl::disk_ok(t->go_top()); !t->eof(); vd::nl::disk_ok(t->skip(1))) {
    if (esc_pressed()) return stop("ESC apasat => Abandon");
    if (t->deleted()) continue;
    const uint32_t here = t->recno();
    if (!written_row([&] { return (this->*work)(); })) return false;
    (void)t->go_to(here);
  }
  return true;
}

bool Run::lot_pass() {
  if (!each_row(lots, 2, &Run::one_lot)) return false;
  // The cards are committed into a local first so that the lots are still committed when the
  // cards' commit fails.
  const bool committed = vd::nl::disk_committed(*cards);
  return vd::nl::disk_committed(*lots) && committed;
}

bool Run::one_line() {
  const std::string nrfac = text(lines, "NRFAC"), codmat = text(lines, "CODMAT"), gest = text(lines, "GEST"),
                    nrtran = text(lines, "NRTRAN");
  const bool lot = seek_in(lots, 1, nrtran + codmat + gest);
  const std::string cont = lot ? text(lots, "CONT") : "???";
  const std::string grupa = lot ? text(lots, "GRUPA") : text(lines, "GRUPA");
  const double pucont = number(lines, "PUCONT");
  const double price = lot ? number(lots, "PCONT") : pucont;
  if (!lot)
    log.line("Lotul de iesire: " + nrfac + " " + codmat + " " + gest + " " + nrtran + " --> lipseste intrarea");
  if (!admits(c.cont, cont) || !admits(c.gest, gest) || !admits(c.grupa, grupa)) return true;
  const std::string tip = text(lines, "TIP");
  if (!seek_in(docs, 1, tip + nrfac)) return stop("Doc.iesire:" + tip + nrfac + " absent !");
  if (text(docs, "STARE").find('V') == std::string::npos) return true;
  const bool cmpl = cmpl_rule(rule);
  const std::string card = FACR_CHEIE(cont, grupa);
  if (!opening(card, cont, gest, grupa, codmat, nrtran, price, "", cmpl)) return false;
  const xb::Date day = date(docs, "DATAFAC");
  const double cant = number(lines, "CANT");
  if (day < c.start) {
    // Issues from before the period reduce the opening at the line's own price, e.g. CANT 4 at
    // PUCONT 2.5 takes off 4 and 10.00.
    add_to_opening(-cant, -r2(cant * pucont), pucont);
  } else if (day <= c.end) {
    if (!vd::nl::disk_ok(cards->append_blank())) return false;
    fill_common(row_key(card, day, "C1-", mark), "C1-");
    // On CMPL cards issues are valued at the line's PUCONT, and on other cards at the lot's PCONT.
    const double pu = cmpl ? pucont : price;
    put(cards, "CONT", Value(cont));
    put(cards, "GEST", Value(gest));
    put(cards, "GRUPA", Value(grupa));
    put(cards, "CODMAT", Value(codmat));
    put(cards, "NRTRAN", Value(nrtran));
    put(cards, "NRJUR", field(docs, "NRJUR"));
    put(cards, "CODDOC", Value(tip));
    put(cards, "TRSF", Value(FAC_TRANSFER()));
    put(cards, "NRDOC", Value(nrfac));
    put(cards, "DATADOC", Value(day));
    put(cards, "CANTE", Value::num(cant, 3));
    put(cards, "PUSTOC", Value::num(pu, 4));
    put(cards, "VALE", Value::num(r2(cant * pu), 2));
    put(cards, "METSTOC", Value(cmpl ? "CMPL" : ""));
  }
  // The group and price comparisons need a found lot.
  if (!lot) return true;
  if (trim(text(lines, "GRUPA")) != trim(text(lots, "GRUPA"))) {
    log.shown("Lotul de iesire:  " + nrfac + " " + codmat + " " + gest + " " + nrtran + " --> Grupa=" +
              text(lines, "GRUPA"));
    log.shown("Lotul de intrare:        " + text(lots, "CODMAT") + " " + gest + " " + text(lots, "NRTRAN") +
              " --> Grupa=" + text(lots, "GRUPA"));
  }
  // A price mismatch matters only for non-CMPL cards, whose issues are valued at the lot's price.
  if (!cmpl && pucont != price) {
    log.shown("Lotul de iesire:  " + nrfac + " " + codmat + gest + "  " + nrtran + " --> PU Cont=" +
              xb::str_number(pucont, 12, 3));
    log.shown("Lotul de intrare:        " + codmat + gest + "  " + nrtran + " --> PU Cont=" +
              xb::str_number(price, 12, 3));
  }
  return true;
}

bool Run::issue_pass() {
  if (!each_row(lines, 2, &Run::one_line)) return false;
  const bool committed = vd::nl::disk_committed(*cards);
  return committed;
}

struct CardSums {
  double canti = 0, cante = 0, vali = 0, vale = 0, trq = 0, trv = 0;
  std::vector<uint32_t> rows;
};

// A first scan totals the rows, and a second appends the closing rows, so the scan never meets its
// own appended rows. Rows join one entry only while consecutive rows in order 1 share the first
// kCheieCard characters of CHEIE.
bool Run::closing_pass() {
  std::vector<std::pair<std::string, CardSums>> list;
  (void)cards->set_order(1);
  for (vd::nl::disk_ok(cards->go_top()); !cards->eof(); vd::nl::disk_ok(cards->skip(1))) {
    if (cards->deleted()) continue;
    const std::string card = pad(text(cards, "CHEIE"), schema::kCheieCard).substr(0, schema::kCheieCard);
    if (list.empty() || list.back().first != card) list.push_back({card, {}});
    CardSums& s = list.back().second;
    s.rows.push_back(cards->recno());
    s.canti = r3(s.canti + number(cards, "CANTI"));
    s.cante = r3(s.cante + number(cards, "CANTE"));
    s.vali = r2(s.vali + number(cards, "VALI"));
    s.vale = r2(s.vale + number(cards, "VALE"));
    // Transfer issues (TRSF "D") are also totalled apart, each valued at PUSTOC × CANTE rounded to
    // two places, so that PUMED can leave them out.
    if (trim(text(cards, "TIP")) == "C1-" && text(cards, "TRSF") == "D") {
      s.trq = r3(s.trq + number(cards, "CANTE"));
      s.trv = r2(s.trv + r2(number(cards, "PUSTOC") * number(cards, "CANTE")));
    }
  }
  for (auto& [card, s] : list) {
    if (esc_pressed()) return stop("ESC apasat => Abandon");
    if (!written_row([&] { return close_card(card, s); })) return false;
  }
  const bool committed = vd::nl::disk_committed(*cards);
  return committed;
}

// The card's closing row with its totals and average prices, or the card
// gone when it holds only an opening row without stock.
bool Run::close_card(const std::string& card, const CardSums& s) {
  // rows.front() is the card's first row in order 1. It is treated as a lone opening only if it is
  // the card's only row and its CODDOC is STOCP.
  if (!vd::nl::disk_ok(cards->go_to(s.rows.front()))) return false;
  const bool alone = s.rows.size() == 1 && trim(text(cards, "CODDOC")) == "STOCP";
  // A lone opening with zero quantity and a residual value within the tolerance is deleted. It is
  // reported only when that residual is non-zero, e.g. VALI 0.07 against a tolerance of 0.10.
  if (alone && r3(number(cards, "CANTI")) == 0 && std::abs(r2(number(cards, "VALI"))) <= tolerance) {
    const double v = r2(number(cards, "VALI"));
    if (v != 0)
      log.shown("Sters fisa fara stoc: Cod: " + text(cards, "CODMAT") + " Cont: " + text(cards, "CONT") +
                " Gest: " + text(cards, "GEST") + " Grupa: " + text(cards, "GRUPA") +
                " Sold: " + trim(xb::str_number(v, 15, 2)));
    return vd::nl::disk_ok(cards->mark_deleted());
  }
  // These values are read before append_blank moves the table off the first row.
  const Value cont = field(cards, "CONT"), method = field(cards, "METSTOC"), gest = field(cards, "GEST"),
              grupa = field(cards, "GRUPA"), codmat = field(cards, "CODMAT"), nrtran = field(cards, "NRTRAN");
  const double card_price = number(cards, "PUSTOC");
  if (!vd::nl::disk_ok(cards->append_blank())) return false;
  fill_common(row_key(card, c.end, "D2 ", mark), "D2 ");
  put(cards, "CONT", cont);
  put(cards, "METSTOC", method);
  put(cards, "GEST", gest);
  put(cards, "GRUPA", grupa);
  put(cards, "CODMAT", codmat);
  put(cards, "NRTRAN", by_lot(c.flags) ? nrtran : Value(""));
  put(cards, "CODDOC", Value("TSUME"));
  put(cards, "DATADOC", Value(c.end));
  put(cards, "CANTI", Value::num(s.canti, 3));
  put(cards, "CANTE", Value::num(s.cante, 3));
  put(cards, "VALI", Value::num(s.vali, 2));
  put(cards, "VALE", Value::num(s.vale, 2));
  // With price grouping both prices keep the first row's PUSTOC. Otherwise, for CANTI 10, VALI 25,
  // CANTE 4, VALE 9, trq 2 and trv 5, PUSTOC is 16/6 ≈ 2.6667 and PUMED is 20/8 = 2.5.
  double pustoc = card_price, pumed = card_price;
  if (!by_price(c.flags)) {
    const double q = r3(s.canti - s.cante), mq = r3(s.canti - s.trq);
    pustoc = q == 0 ? 0 : r2(s.vali - s.vale) / q;
    pumed = mq == 0 ? 0 : r2(s.vali - s.trv) / mq;
  }
  put(cards, "PUSTOC", Value::num(pustoc, 4));
  put(cards, "PUMED", Value::num(pumed, 4));
  return true;
}

}  // namespace vd::lotf::keyed
