// LOTF_CMPL: the checks that the cards suit the monthly average, the
// confirmation, and the run under the table locks, the journal and the
// event log.
#include "cards/lotf/lotf_cmp.h"

#include <optional>

#include "cards/lotf/lotf_cmp_internal.h"
#include "cards/lotf/lotf_schema.h"
#include "documents/journals/month.h"
#include "framework/commands/htools_dates.h"
#include "framework/data/hlog.h"
#include "framework/data/journal.h"
#include "framework/data/netlib.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/input/keys.h"
#include "ui/window/messages.h"

namespace vd {

namespace {

using lotfcmp::Cards;
using lotfcmp::Column;
using ref::detail::select_alias;
using ref::detail::table_of;
using xb::Value;

constexpr const char* kJournal = "JURMARFA";
constexpr const char* kLogText = "Calcul C.M.P. lunar";
constexpr const char* kLocked[] = {"tran", "lotm", "fac", "facr"};

// The period and flags of the cards in the table: the first row (in key
// order) is an opening row dated the day before the period, the last one
// a closing row dated its end.
std::optional<Cards> cards_in(dbf::Table& lotf) {
  if (!lotf.set_order(1).ok() || !lotf.go_top().ok() || lotf.eof()) return std::nullopt;
  Column cheie(lotf, "CHEIE"), datadoc(lotf, "DATADOC");
  Cards c;
  const std::string key = xb::text::padr(cheie.text(lotf), 64);
  c.flags = key.substr(schema::kCheieIdentity, schema::kCheieFlags);
  c.mark = key[63];
  c.start = xb::Date{datadoc.date(lotf).jd + 1};
  if (!lotf.go_bottom().ok()) return std::nullopt;
  c.end = datadoc.date(lotf);
  (void)lotf.go_top();
  return c;
}

bool one_month(const Cards& c) {
  int y = 0, m = 0, d = 0;
  c.start.to_ymd(y, m, d);
  return d == 1 && !c.end.empty() && c.end == H_LDOM(c.start);
}

// The checks in their order; false after the first failing one's message.
bool suited(const std::optional<Cards>& c) {
  if (!c) {
    H_MESERR("Fisa este vida !", 0);
    return false;
  }
  if (c->flags[3] != ' ') {
    H_OPTIONBOX("", {"", "Pentru calcul C.M.P. lunar executati Extragere cu urmatoarele", "CRITERII DE GRUPARE:",
                     "    Fise pe articole/Pu/Lot [' ',P,L] :  "},
                {" Abandon "}, 1, "WARNING");
    return false;
  }
  if (LPERARHIVA(c->start)) {
    H_MESERR("Data inceput perioada <= data arhiva. C.M.P. lunar nu poate fi calculat !", 0);
    return false;
  }
  if (c->mark != 'X') {
    H_MESERR("Pentru calcul C.M.P. lunar extrageti fisa fara crirerii de selectie !", 0);
    return false;
  }
  if (!one_month(*c)) {
    H_MESERR("Perioada nu este o luna !", 0);
    return false;
  }
  return H_OPTIONBOX("Calcul iesiri",
                     {"", "C.M.P.lunar se aplica pentru:", "-fisele extrase,",
                      "-pentru loturile de iesire din luna: " + H_DTOC(c->start, "l..l aaaa"), "", "Executati ?"},
                     {" Da ", " Nu "}, 2, "WARNING") == 1;
}

// Every table locked whole, or none.
bool lock_all() {
  for (size_t i = 0; i < std::size(kLocked); ++i) {
    if (select_alias(kLocked[i]) && H_FILLOCK()) continue;
    for (size_t j = 0; j < i; ++j)
      if (select_alias(kLocked[j])) H_UNLOCK();
    return false;
  }
  return true;
}

void unlock_all() {
  for (const char* alias : kLocked)
    if (select_alias(alias)) H_UNLOCK();
}

bool steps(dbf::Table& lotf, const Cards& cards, const CmplOptions& options) {
  lotfcmp::Closings closings;
  return lotfcmp::price_cards(lotf, options, &closings) && lotfcmp::price_issues(cards, closings, options);
}

// The journaled bracket: all of it or, on any stop, none of it.
bool journaled(dbf::Table& lotf, const Cards& cards, const CmplOptions& options) {
  std::optional<bool> begun = H_BEGTRANSACTION(kJournal);
  if (!begun) return false;
  if (!*begun) {
    H_MESERR("Incident in ultima operatie de actualizare ! Operatie abandonata.", 0);
    return false;
  }
  LogLock log;
  if (!log.ok()) {
    (void)H_ROLLBACKTRANSACTION();
    return false;
  }
  (void)select_alias("fac");
  H_LOG("<", LogKey::kNo, kLogText);
  bool ok = false;
  try {
    ok = steps(lotf, cards, options);
  } catch (...) {
    (void)H_ROLLBACKTRANSACTION();
    throw;
  }
  if (ok) H_ENDTRANSACTION();
  else (void)H_ROLLBACKTRANSACTION();
  (void)select_alias("fac");
  H_LOG(">", LogKey::kNo, kLogText);
  return ok;
}

}  // namespace

bool LOTF_CMPL(const CmplOptions& options) {
  dbf::Table* lotf = table_of("lotf");
  if (!lotf) return false;
  const std::optional<Cards> cards = cards_in(*lotf);
  if (!suited(cards)) return false;
  H_MESHLP("Asteptati !");
  bool ok = false;
  {
    AliasGuard tables({"tran", "lotm", "fac", "facr"});
    if (tables.ok() && lock_all()) {
      ok = journaled(*lotf, *cards, options);
      unlock_all();
    }
  }
  H_MESHLP("");
  (void)select_alias("lotf");
  (void)lotf->set_order(1);
  (void)lotf->go_top();
  H_KEYBOARD(Value(""));
  return ok;
}

}  // namespace vd
