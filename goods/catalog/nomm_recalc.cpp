// The price recalculations over the catalogue and the stock lots, each run
// as one journaled update.
#include "goods/catalog/nomm_recalc.h"

#include <map>
#include <string>

#include "framework/data/disk_status.h"
#include "framework/data/hlog.h"
#include "framework/data/journal.h"
#include "framework/data/netlib.h"
#include "platform/xbase/format.h"
#include "reference/rates/csch.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/window/messages.h"

namespace vd::nomm {

namespace {

using xb::Value;
using namespace ref::detail;

constexpr const char* kJournal = "JURMARFA";

double number_of(dbf::Table& t, const char* field) {
  Value v;
  return t.get(field, &v).ok() && v.is_number() ? v.n() : 0;
}

int decimals_of(dbf::Table& t, const char* field) {
  for (const dbf::Field& f : t.fields())
    if (upper(f.name) == field) return f.dec;
  return 2;
}

// The rate of a currency on the day, looked up once per run.
class Rates {
 public:
  explicit Rates(xb::Date day) : day_(day) {}
  double of(const std::string& currency) {
    auto it = rates_.find(currency);
    if (it != rates_.end()) return it->second;
    return rates_[currency] = VF_CSCHD(currency, day_);
  }

 private:
  xb::Date day_;
  std::map<std::string, double> rates_;
};

struct Change {
  std::vector<std::pair<const char*, double>> values;  // field, new value
};

// Journals the current record (inside a transaction), writes the values
// and raises the update counter.
bool rewrite(dbf::Table& t, const char* alias, const Change& c) {
  if (!current_transaction().empty()) H_WRITETRANSACTION(alias, t.recno(), "E");
  for (const auto& [field, v] : c.values)
    if (!t.put(field, Value::num(v)).ok()) return false;
  const int nb = static_cast<int>(number_of(t, "NB_UPD"));
  return t.put("NB_UPD", Value::num(next_nb_upd(nb))).ok();
}

bool differs(dbf::Table& t, const Change& c) {
  for (const auto& [field, v] : c.values)
    if (number_of(t, field) != v) return true;
  return false;
}

Change article_change(dbf::Table& t, Direction d, double rate) {
  if (d == Direction::kToLei) {
    const double pvin = xb::round_decimal(number_of(t, "PVINV") * rate, 2);
    const double pvina = xb::round_decimal(pvin * (1 + number_of(t, "TVA") / 100), 2);
    return {{{"PVIN", pvin}, {"PVINA", pvina}}};
  }
  const double pvinv = rate == 0 ? 0 : xb::round_decimal(number_of(t, "PVIN") / rate, decimals_of(t, "PVINV"));
  return {{{"PVINV", pvinv}}};
}

bool lock(const char* alias) { return select_alias(alias) && H_FILLOCK(); }

void unlock(const char* alias) {
  if (select_alias(alias)) H_UNLOCK();
}

// The journaled bracket of a run: the tables' locks taken (lock) once the
// journal is begun, as in every update, the log entry "<", the work, the
// end of the journal and the log entry ">"; anything short of the end
// rolls back.  The caller lets the locks go.
bool journaled(const std::string& text, const std::function<bool()>& lock, const std::function<bool()>& work) {
  std::optional<bool> begun = H_BEGTRANSACTION(kJournal);
  if (!begun) return false;
  if (!*begun) {
    H_MESERR("Incident in ultima operatie de actualizare ! Operatie abandonata.");
    return false;
  }
  if (!lock()) {
    (void)H_ROLLBACKTRANSACTION();  // nothing was written
    return false;
  }
  LogLock log;
  if (!log.ok()) {
    (void)H_ROLLBACKTRANSACTION();
    return false;
  }
  (void)select_alias("nomm");
  H_LOG("<", LogKey::kNo, text);
  H_MESHLP("Asteptati ...");
  bool ok = false;
  try {
    ok = work();
  } catch (...) {
    (void)H_ROLLBACKTRANSACTION();
    throw;
  }
  if (ok) H_ENDTRANSACTION();
  else (void)H_ROLLBACKTRANSACTION();
  H_MESHLP("");
  (void)select_alias("nomm");
  H_LOG(">", LogKey::kNo, text);
  if (!ok) H_MESERR("Recalculare NEREUSITA ! Preturile au ramas neschimbate.");
  return ok;
}

}  // namespace

bool recalc_articles(dbf::Table& nomm, Direction d, xb::Date day, const std::function<bool()>& shows,
                     int* changed) {
  Rates rates(day);
  int n = 0;
  const uint32_t here = nomm.recno();
  bool ok = true;
  for (vd::nl::disk_ok(nomm.go_top()); ok && !nomm.eof(); ok = ok && vd::nl::disk_ok(nomm.skip(1))) {
    if (nomm.deleted() || (shows && !shows())) continue;
    const std::string currency = text_of(&nomm, "MONEDA");
    if (rtrim(currency).empty()) continue;
    const double rate = rates.of(currency);
    // Without a rate the lei prices cannot be known: they stay as they are.
    if (d == Direction::kToLei && rate == 0) continue;
    const Change c = article_change(nomm, d, rate);
    if (!differs(nomm, c)) continue;
    ok = rewrite(nomm, "nomm", c);
    if (ok) ++n;
  }
  (void)nomm.go_to(here);
  if (changed) *changed = n;
  return ok;
}

bool recalc_lots(dbf::Table& lotm, dbf::Table& nomm, int* changed) {
  const int order = nomm.order();
  const uint32_t here = nomm.recno(), lot_here = lotm.recno();
  (void)nomm.set_order(1);
  int n = 0;
  bool ok = true;
  for (vd::nl::disk_ok(lotm.go_top()); ok && !lotm.eof(); ok = ok && vd::nl::disk_ok(lotm.skip(1))) {
    if (lotm.deleted() || text_of(&lotm, "TIPGEST").rfind("MA", 0) == 0) continue;
    if (!nomm.seek(Value(text_of(&lotm, "CODMAT")), false).ok() || nomm.eof() || !nomm.found()) continue;
    if (rtrim(text_of(&nomm, "COD")) != rtrim(text_of(&lotm, "CODMAT"))) continue;
    const double pvin = number_of(nomm, "PVIN");
    if (pvin == 0) continue;
    const Change c{{{"PLIV", pvin}, {"PVIN", number_of(nomm, "PVINA")}}};
    if (!differs(lotm, c)) continue;
    ok = rewrite(lotm, "lotm", c);
    if (ok) ++n;
  }
  (void)nomm.set_order(order);
  (void)nomm.go_to(here);
  (void)lotm.go_to(lot_here);
  if (changed) *changed = n;
  return ok;
}

bool run_selective(Direction d, xb::Date day, const std::function<bool()>& shows) {
  dbf::Table* t = table_of("nomm");
  if (!t) return false;
  const std::string text =
      std::string("Recalc.sel.pu livr.in ") + (d == Direction::kToLei ? "lei" : "valuta") + " in nomenclator";
  bool ok = journaled(text, [] { return lock("nomm"); }, [&] { return recalc_articles(*t, d, day, shows); });
  unlock("nomm");
  return ok;
}

bool run_full(Direction d, xb::Date day) {
  dbf::Table* t = table_of("nomm");
  dbf::Table* lots = table_of("lotm");
  if (!t || !lots) return false;
  // Tables the caller locked stay locked; otherwise both are locked here.
  const bool locked = t->table_locked() && lots->table_locked();
  bool ok = journaled(
      "Recalc.pu livr.in nomenclator si lot", [&] { return locked || (lock("nomm") && lock("lotm")); },
      [&] { return recalc_articles(*t, d, day, nullptr) && recalc_lots(*lots, *t); });
  if (!locked) {
    unlock("lotm");
    unlock("nomm");
  }
  return ok;
}

}  // namespace vd::nomm
