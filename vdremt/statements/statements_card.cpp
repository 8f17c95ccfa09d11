// PREL_FISAF: the statement's document rows from the partner card, one per
// invoice still open at the card's end date.
#include "framework/commands/htools_dates.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "platform/xbase/text.h"
#include "framework/data/tables.h"
#include "ui/window/messages.h"
#include "vdremt/periods/periods.h"
#include "vdremt/statements/statements.h"
#include "vdremt/statements/statements_internal.h"

namespace vd::vdremt {

namespace {

using namespace stmt;
using xb::Value;

bool first_row(dbf::Table* card) {
  for (dbf::Status s = card->go_top(); s.ok() && !card->eof(); s = card->skip(1))
    if (!card->deleted()) return true;
  return false;
}

// The refusal of a card the statement cannot be taken from, "" when it can
// (the card's current row is its first).
std::string card_refusal(dbf::Table* card) {
  std::string levels;
  for (char ch : text_of(card, "GRUPARE"))
    if (ch != ' ') levels += ch;
  if (levels.size() < 2 || levels.compare(levels.size() - 2, 2, "DF") != 0)
    return "Criteriul de grupare al fisei nu este pe cod partener si pe facturi !";
  const std::string filter = text_of(card, "FILTRU");
  if (filter.size() < 47 || filter[46] != 'L') return "Tip moneda din fisa nu este L !";
  return "";
}

// The card's end date becomes the period: its first and last day, code
// "aaaa.ll.zz" and name "zz l..l aaaa"; without rows the period is empty.
void card_period(xb::Date end) {
  set_period_values({Value(""), Value(""), Value(xb::Date{}), Value(xb::Date{}), Value(xb::Date{}), Value(""),
                     Value("")});
  if (!end.empty()) {
    for (const char* v : {"DATAAPPL", "DATA_INC", "DATA_SF"}) nl::set_public(v, Value(end));
    nl::set_public("PERIOADA", Value(H_DTOC(end, "aaaa.ll.zz")));
    nl::set_public("NUMEPERIOADA", Value(H_DTOC(end, "zz l..l aaaa")));
  }
  redraw_status();
}

Values card_row(dbf::Table* card, const Values& period, xb::Date day) {
  Values v = {{"0", Value("F")}};
  v.insert(v.end(), period.begin(), period.end());
  const double value = number_of(card, "VALFAC"), open = round2(value - number_of(card, "VALPLA"));
  const bool firm = xb::text::trim(text_of(card, "TIPPART")) == "F";
  v.insert(v.end(), {{"00P", Value(day)},
                     {"A1", Value(text_of(card, "JUR"))},
                     {"A2", Value(text_of(card, "NR"))},
                     {"A3", Value(date_of(card, "DATA"))},
                     {"A9", Value(text_of(card, "TIPFACT"))},
                     {"11", Value(firm ? text_of(card, "PARTENER") : std::string("P-"))},
                     {"12", Value(text_of(card, "DENUMIRE"))},
                     {"E1", Value::num(value, 2)},
                     {"E5A", Value::num(open, 2)}});
  return v;
}

void empty_statement() { (void)nl::call_named("FIS_ZSTERGERE", {}); }

// The closing rows with an open amount appended; false when a row could
// not be added.
bool take_rows(Statement& s, dbf::Table* card) {
  if (!s.lock()) return false;
  Values period;
  period_fields(period);
  const xb::Date day = today();
  bool ok = true;
  for (dbf::Status st = card->go_top(); ok && st.ok() && !card->eof(); st = card->skip(1)) {
    if (card->deleted() || xb::text::trim(text_of(card, "TIPINR")) != "D2") continue;
    if (round2(number_of(card, "VALFAC") - number_of(card, "VALPLA")) == 0) continue;
    ok = append_row(s, card_row(card, period, day));
  }
  s.unlock();
  return ok;
}

}  // namespace

bool PREL_FISAF() {
  const std::unique_ptr<Statement> s = current_statement("prel_fisaF");
  if (!s) return false;
  const std::string alias = s->customers() ? "facf" : "furf";
  bool ok = false;
  std::string refusal;
  {
    const nl::AreaRestore area;
    const AliasGuard open({alias}, "S");
    dbf::Table* card = open.ok() ? table_of(alias) : nullptr;
    if (!card) return false;
    (void)nl::areas().select(nl::areas().area_of(alias));
    if (!H_FILLOCK()) return false;
    const UnlockGuard unlock;
    const bool rows = first_row(card);
    if (rows) refusal = card_refusal(card);
    if (refusal.empty()) {
      (void)nl::areas().select(s->area());
      empty_statement();
      card_period(rows ? xb::Date::from_dtos(xb::text::padr(text_of(card, "FILTRU"), 16).substr(8, 8)) : xb::Date{});
      ok = take_rows(*s, card);
      if (!ok) {
        (void)nl::areas().select(s->area());
        empty_statement();
      }
    }
  }
  // The card is given back before a message waits for the user.
  (void)nl::areas().select(s->area());
  if (!refusal.empty()) {
    (void)H_MESERR(refusal, 0);
    return false;
  }
  if (!ok) (void)H_MESERR("Perluare fisa nereusita !", 0);
  if (dbf::Table* t = s->table()) (void)t->go_top();
  return ok;
}

}  // namespace vd::vdremt
