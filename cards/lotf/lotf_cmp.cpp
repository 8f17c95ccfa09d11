// LOTF_CMPL: the checks that the cards suit the monthly average, the
// confirmation, and the run under the table locks, the journal and the
// event log.
#include "cards/lotf/lotf_cmp.h"

#include <optional>

#include "cards/lotf/lotf.h"
#include "cards/lotf/lotf_cmp_internal.h"
#include "cards/lotf/lotf_schema.h"
#include "documents/journals/month.h"
#include "framework/data/hlog.h"
#include "framework/data/journal.h"
#include "framework/data/netlib.h"
#include "framework/data/tables.h"
#include "ui/input/keys.h"
#include "ui/window/messages.h"

namespace vd {

namespace {

using lotfcmp::Cards;
using lotfcmp::Column;
using nl::select_alias;
using nl::table_of;
using xb::Value;

constexpr const char* kJournal = "JURMARFA";
constexpr const char* kLogText = "Calcul C.M.P. lunar";
constexpr const char* kLocked[] = {"tran", "lotm", "fac", "facr"};

// The cards' period and flags as the window keeps them, and the first
// row's selection mark; nothing when the table is empty.
std::optional<Cards> cards_in(dbf::Table& lotf) {
  if (!lotf.set_order(1).ok() || !lotf.go_top().ok() || lotf.eof()) return std::nullopt;
  const lotf::CardState& state = lotf::card_state();
  Cards c{state.start, state.end, xb::text::padr(state.flags, schema::kCheieFlags)};
  c.mark = xb::text::padr(Column(lotf, "CHEIE").text(lotf), schema::kCheieCard + 12)[schema::kCheieCard + 11];
  return c;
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
  int kind = 0;
  const std::string period = LOTF_PER(&kind);
  if (kind != 1) {
    H_MESERR("Perioada nu este o luna !", 0);
    return false;
  }
  return H_OPTIONBOX("Calcul iesiri",
                     {"", "C.M.P.lunar se aplica pentru:", "-fisele extrase,",
                      "-pentru loturile de iesire din luna: " + period, "", "Executati ?"},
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

// The journaled bracket: all of it or, on any stop, none of it.  The
// tables are locked once the journal is begun, as in every update; the
// caller lets them go.
bool journaled(dbf::Table& lotf, const Cards& cards, const CmplOptions& options) {
  std::optional<bool> begun = H_BEGTRANSACTION(kJournal);
  if (!begun) return false;
  if (!*begun) {
    H_MESERR("Incident in ultima operatie de actualizare ! Operatie abandonata.", 0);
    return false;
  }
  if (!lock_all()) {
    (void)H_ROLLBACKTRANSACTION();  // nothing was written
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
    if (tables.ok()) {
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
