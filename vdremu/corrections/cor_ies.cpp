// COR_IES: the lot's book price or group copied onto its issue lines.  A
// line whose price changes changes its document's book total, so the
// documents touched get their totals summed again from their lines, the
// way the monthly average does it: lines and totals always agree.
#include <initializer_list>
#include <set>
#include <vector>

#include "framework/data/disk_status.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/session/access.h"
#include "platform/xbase/format.h"
#include "platform/xbase/text.h"
#include "framework/data/tables.h"
#include "framework/data/update.h"
#include "vdremu/checks/check_frame.h"
#include "vdremu/corrections/corrections.h"
#include "vdremu/corrections/corrections_internal.h"

namespace vd::vdremu {

namespace {

using nl::field_of;
using nl::text_of;
using xb::Value;

double number_of(dbf::Table* t, std::string_view field) {
  const Value v = field_of(t, field);
  return v.is_number() ? v.n() : 0;
}

int decimals(dbf::Table* t, std::string_view field) {
  const int i = t->field_index(field);
  return i < 0 ? 0 : t->fields()[static_cast<size_t>(i)].dec;
}

bool put_number(dbf::Table* t, std::string_view field, double v) {
  return nl::disk_ok(t->put(field, Value::num(xb::round_decimal(v, decimals(t, field)), decimals(t, field))));
}

bool bump(dbf::Table* t) { return put_number(t, "NB_UPD", next_nb_upd(static_cast<int>(number_of(t, "NB_UPD")))); }

const char* const kInterrupted = "           Modificare intrerupta !";

// The run's tables locked whole, inside its update (the journal taken
// first), and let go once the update has ended.
class TableLocks {
 public:
  explicit TableLocks(std::initializer_list<const char*> aliases) {
    for (const char* alias : aliases) {
      if (!nl::select_alias(alias) || !H_FILLOCK()) return;
      held_.push_back(alias);
    }
    ok_ = true;
  }
  ~TableLocks() { release(); }
  TableLocks(const TableLocks&) = delete;
  TableLocks& operator=(const TableLocks&) = delete;
  bool ok() const { return ok_; }
  void release() {
    for (auto it = held_.rbegin(); it != held_.rend(); ++it)
      if (nl::select_alias(*it)) H_UNLOCK();
    held_.clear();
  }

 private:
  std::vector<const char*> held_;
  bool ok_ = false;
};

struct Run {
  bool price;  // PUCONT, else GRUPA
  dbf::Table *facr, *lotm, *fac;
  std::set<std::string> documents;  // TIP + NRFAC of the lines repriced
  long lines_changed = 0, totals_changed = 0;
  // A write the disk refused: the run's update is rolled back whole.
  bool refused = false;

  // The lot's value for the line; false when the line keeps its own.
  bool wanted(Value* v) {
    if (price) {
      if (xb::text::trim(text_of(lotm, "METSTOC")) == "CMPL") return false;
      *v = Value::num(number_of(lotm, "PCONT"), decimals(facr, "PUCONT"));
      return xb::round_decimal(number_of(facr, "PUCONT"), decimals(facr, "PUCONT")) !=
             xb::round_decimal(v->n(), decimals(facr, "PUCONT"));
    }
    *v = Value(text_of(lotm, "GRUPA"));
    return text_of(facr, "GRUPA") != v->str();
  }

  // One line; false stops the run.
  bool line() {
    const std::string lot = text_of(facr, "NRTRAN"), article = text_of(facr, "CODMAT"), unit = text_of(facr, "GEST");
    if (!lotm->seek(Value(lot + article + unit), false).ok() || !lotm->found() || lotm->eof()) {
      if (cor::error(vdremu::checks::issue_line_id(*facr) + " --> lipseste intarea"))
        return true;
      cor::line(kInterrupted);
      return false;
    }
    Value v;
    if (!wanted(&v)) return true;
    const bool ok = nl::disk_ok(facr->put(price ? "PUCONT" : "GRUPA", v)) && bump(facr) && nl::disk_committed(*facr);
    if (price) documents.insert(text_of(facr, "TIP") + text_of(facr, "NRFAC"));
    refused = refused || !ok;
    if (!ok) cor::line(kInterrupted);
    if (ok) ++lines_changed;
    return ok;
  }

  // The document's book total from its lines, as the monthly average sums it.
  bool total(const std::string& key) {
    if (!fac->seek(Value(key), false).ok() || !fac->found() || fac->eof()) return true;
    double sum = 0;
    const int dec = decimals(facr, "PUCONT");
    for (dbf::Status s = facr->seek(Value(key), false); s.ok() && !facr->eof() &&
                                                        text_of(facr, "TIP") + text_of(facr, "NRFAC") == key;
         s = facr->skip(1))
      if (!facr->deleted())
        sum += xb::round_decimal(xb::round_decimal(number_of(facr, "PUCONT"), dec) * number_of(facr, "CANT"), 2);
    if (xb::round_decimal(number_of(fac, "VALINR"), 2) == xb::round_decimal(sum, 2)) return true;
    const bool ok = put_number(fac, "VALINR", sum) && bump(fac) && nl::disk_committed(*fac);
    refused = refused || !ok;
    if (!ok) cor::line(kInterrupted);
    if (ok) ++totals_changed;
    return ok;
  }

  bool lines() {
    if (!lotm->set_order(1).ok() || !facr->set_order(0).ok()) return false;
    uint32_t last = 0;
    (void)facr->lastrec(&last);
    for (dbf::Status s = facr->go_top(); s.ok() && !facr->eof(); s = facr->skip(1)) {
      if (!progress(facr->recno(), last)) {
        cor::line(kInterrupted);
        return false;
      }
      if (!facr->deleted() && !line()) return false;
    }
    return true;
  }

  // The totals follow the lines already rewritten, also after a stop.
  bool walk() {
    const bool done = lines();
    if (!facr->set_order(1).ok() || !fac->set_order(1).ok()) return false;
    for (const std::string& key : documents)
      if (!total(key)) return false;
    return done;
  }

  // What the run changed, also when it stopped part way.
  void summary() const {
    cor::line("Loturi de iesire modificate: " + std::to_string(lines_changed));
    if (price) cor::line("Facturi cu valoarea contabila recalculata: " + std::to_string(totals_changed));
  }

  static bool progress(uint32_t recno, uint32_t last) {
    if (last == 0 || (recno % 256 != 0 && recno != last)) return true;
    return cor::report("XU_MESW", {Value(xb::str_number(100.0 * recno / last, 5, 1)), Value("")});
  }
};

}  // namespace

bool COR_IES(const std::string& kind, bool interactive) {
  const bool price = xb::text::upper_ascii(xb::text::trim(kind)) == "PUCONT";
  if (!price && xb::text::upper_ascii(xb::text::trim(kind)) != "GRUPA") return false;
  const std::string what = price ? "Preturi contabile" : "Grupa";
  if (interactive && !cor::confirmed("CORECTIE " + std::string(price ? "PRETURI CONTABILE" : "GRUPA") +
                                         " IN LOTURI DE IESIRE",
                                     {}))
    return false;
  xb::Runtime::PrivateScope scope(nl::rt());
  nl::make_private("X_OPER", Value("O"));
  nl::AreaRestore area;
  AliasGuard tables({"facr", "lotm", "fac"});
  if (!tables.ok()) return false;
  Run run{price, nl::table_of("facr"), nl::table_of("lotm"), nl::table_of("fac"), {}};
  if (!run.facr || !run.lotm || !run.fac) return false;
  if (!nl::select_alias("facr") || !X_ACCESTEST("E")) return false;
  cor::LogEntry log("Corectie " + what + " in loturi de iesire");
  if (!log.ok()) return false;
  cor::report("XU_MESSB", {Value("Loturi de iesire")});
  // The run is one journaled update, begun before the lines and documents
  // are locked and ended before they are let go: a station that dies in
  // it, or a write the disk refuses, leaves the lines and their totals as
  // they were.  A run the user stops keeps what it did, totals included.
  Update update("CORECTIE");
  if (!update.ok()) return false;
  TableLocks locks({"facr", "fac"});
  if (!locks.ok()) {
    cor::line(kInterrupted);
    return false;
  }
  const bool done = run.walk();
  update.finish(!run.refused);
  locks.release();
  if (run.refused) run.lines_changed = run.totals_changed = 0;
  run.summary();
  if (interactive) (void)cor::report("XU_MES0", {Value("Sfarsit corectie")});
  return done;
}

}  // namespace vd::vdremu
