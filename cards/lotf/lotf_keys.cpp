// The module state of the keyed cards, the card keys, the period text and
// the transfer marks.
#include "cards/lotf/lotf_internal.h"
#include "cards/lotf/lotf_schema.h"
#include "framework/commands/htools_dates.h"
#include "framework/data/disk_status.h"
#include "platform/xbase/format.h"

namespace vd {

namespace lotf {

using xb::Value;

// A function-local static created on first use and shared by every card function; load_card_state
// fills it.
CardState& card_state() {
  static CardState s;
  return s;
}

// The fourth flag selects what ends a card's identity: 'P' the price, 'L' the lot number.
bool by_price(const std::string& flags) { return flags.size() > 3 && flags[3] == 'P'; }
bool by_lot(const std::string& flags) { return flags.size() > 3 && flags[3] == 'L'; }

// The start date and the flags come from the first row of order 1, and the end date is the latest
// DATADOC of the whole table. The table's order and record are restored. An empty or missing table
// leaves the state as it was.
void load_card_state() {
  CardState& s = card_state();
  dbf::Table* t = table("lotf");
  if (!t) return;
  const uint32_t here = t->recno();
  const int order = t->order();
  (void)t->set_order(1);
  if (t->go_top().ok() && !t->eof()) {
    const xb::Date first = date(t, "DATADOC");
    // The first row is dated the day before the period, so the start is one day later; an empty
    // date gives an empty start.
    s.start = first.empty() ? xb::Date{} : xb::Date{first.jd + 1};
    std::string flags = text(t, "CHEIE").substr(0, schema::kCheieCard);
    // Cutting the card part of CHEIE to size, padding it, and dropping the identity prefix leaves
    // only the flags.
    flags = pad(flags, schema::kCheieCard).substr(schema::kCheieIdentity);
    // Only the first three flags (account, location, group) default to 'D' when blank; the fourth
    // stays as stored.
    for (int i = 0; i < 3; ++i)
      if (flags[static_cast<size_t>(i)] == ' ') flags[static_cast<size_t>(i)] = 'D';
    s.flags = flags;
    // Closing rows carry the period end; the last row of the order is one.
    xb::Date last;
    for (vd::nl::disk_ok(t->go_top()); !t->eof(); vd::nl::disk_ok(t->skip(1)))
      if (date(t, "DATADOC") > last) last = date(t, "DATADOC");
    s.end = last;
  }
  (void)t->set_order(order);
  // recno 0 means the table stood on no record, so nothing is restored.
  if (here) (void)t->go_to(here);
}

// The identity concatenates the account, location and group only where their flag is 'D', always
// the article code, then either the price as 12.2 text or the lot number. It is padded to
// kCheieIdentity and followed by the flags. For flags "DNDP" it is account + group + code + price
// text.
std::string card_key(const std::string& flags, const std::string& cont, const std::string& gest,
                     const std::string& grupa, const std::string& codmat, double price, const std::string& nrtran) {
  const std::string f = pad(flags, schema::kCheieFlags);
  std::string id;
  if (f[0] == 'D') id += cont;
  if (f[1] == 'D') id += gest;
  if (f[2] == 'D') id += grupa;
  id += codmat;
  if (f[3] == 'P') id += xb::str_number(price, 12, 2);
  else if (f[3] == 'L') id += nrtran;
  return pad(id, schema::kCheieIdentity) + f;
}

// The card key, the date as dtos text, the kind padded to 3 and the mark padded to 1.
std::string row_key(const std::string& card, xb::Date d, const std::string& kind, const std::string& mark) {
  return card + d.dtos() + pad(kind, 3) + pad(mark, 1);
}

}  // namespace lotf

using namespace lotf;

// LOTF_CHEIE, LOTM_CHEIE and FACR_CHEIE build the same key from different tables: lotf prices by
// PUSTOC, lotm by PCONT and facr by PUCONT.
std::string LOTF_CHEIE() {
  dbf::Table* t = table("lotf");
  return card_key(card_state().flags, text(t, "CONT"), text(t, "GEST"), text(t, "GRUPA"), text(t, "CODMAT"),
                  number(t, "PUSTOC"), text(t, "NRTRAN"));
}

std::string LOTM_CHEIE() {
  dbf::Table* t = table("lotm");
  return card_key(card_state().flags, text(t, "CONT"), text(t, "GEST"), text(t, "GRUPA"), text(t, "CODMAT"),
                  number(t, "PCONT"), text(t, "NRTRAN"));
}

std::string FACR_CHEIE(const std::string& cont, const std::string& grupa) {
  dbf::Table* t = table("facr");
  dbf::Table* cards = table("lotf");
  // The caller's account and group are padded to lotf's field widths (11 and 6 without them), so
  // the key matches keys built from lotf's padded text.
  const int wc = cards && has_field(cards, "CONT") ? cards->fields()[static_cast<size_t>(cards->field_index("CONT"))].len : 11;
  const int wg = cards && has_field(cards, "GRUPA") ? cards->fields()[static_cast<size_t>(cards->field_index("GRUPA"))].len : 6;
  return card_key(card_state().flags, pad(cont, static_cast<size_t>(wc)), text(t, "GEST"),
                  pad(grupa, static_cast<size_t>(wg)), text(t, "CODMAT"), number(t, "PUCONT"), text(t, "NRTRAN"));
}

// The stored card part of CHEIE, padded when it is shorter.
std::string X_CHEIE() { return pad(text(table("lotf"), "CHEIE"), schema::kCheieCard).substr(0, schema::kCheieCard); }

// "D" when the supplier type is "G", else "N"; FAC_TRANSFER tests the beneficiary type the same
// way.
std::string TRAN_TRANSFER() { return trim(text(table("tran"), "TIPFURN")) == "G" ? "D" : "N"; }
std::string FAC_TRANSFER() { return trim(text(table("fac"), "TIPBENEF")) == "G" ? "D" : "N"; }

// A whole period starts on the 1st and ends on a month's last day. One whole month gives its long
// month text and kind 1. Several whole months of one year give the first month's name, "-", and
// the end's month and year. Anything else, including a span across years, gives both dates as
// day/month/year with kind 0.
std::string LOTF_PER(int* kind) {
  const CardState& s = card_state();
  int k = 0;
  std::string out;
  int y1 = 0, m1 = 0, d1 = 0, y2 = 0, m2 = 0, d2 = 0;
  s.start.to_ymd(y1, m1, d1);
  s.end.to_ymd(y2, m2, d2);
  const bool whole = !s.start.empty() && !s.end.empty() && d1 == 1 && H_LDOM(s.end) == s.end;
  if (whole && y1 == y2 && m1 == m2) {
    out = H_DTOC(s.start, "l..l aaaa");
    k = 1;
  } else if (whole && y1 == y2 && m1 < m2) {
    out = month_name(m1) + "-" + H_DTOC(s.end, "l..l aaaa");
  } else {
    out = H_DTOC(s.start, "zz/ll/aa") + "-" + H_DTOC(s.end, "zz/ll/aa");
  }
  if (kind) *kind = k;
  return out;
}

}  // namespace vd
