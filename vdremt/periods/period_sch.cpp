// SCH_PER: the period an operation works in.  "?" chooses one (and for the
// VAT journals and the VAT declaration switches their tables to temporary
// copies); any other mode follows the current record's period, or goes
// back to the permanent one.
#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/session/hend.h"
#include "framework/data/tables.h"
#include "ui/window/messages.h"
#include "userfiles/model/sal.h"
#include "vdremt/periods/period_temp.h"
#include "vdremt/periods/periods.h"

namespace vd::vdremt {

namespace {

using xb::Value;

// Kinds whose choice in choose() switches their tables to fresh temporary copies; kind_filter()
// passes the caller's own filter through for them instead of building one.
bool journal_kind(const std::string& p) { return p == "T1" || p == "T2" || p == "E3"; }
// For these kinds a chosen period is temporary only when its code differs from the permanent one,
// and follow() moves to the period that the current record names.
bool declaration_kind(const std::string& p) { return p == "E4" || p == "E5" || p == "E6" || p == "E7"; }

// E3 takes T1, T2 and E3D along with it, so one choice switches all four tables; T1 or T2 alone
// gives just {"T1"} or {"T2"}.
std::vector<std::string> journal_tables(const std::string& p) {
  if (p == "E3") return {"T1", "T2", "E3", "E3D"};
  return {p};
}

// Takes the first element of DATAAPPL0, the saved permanent period. When that element is missing
// or not a string, it falls back to PERIOADA, which is the current period and may be a temporary
// one.
std::string permanent_code() {
  const Value* v = nl::var("DATAAPPL0");
  if (!v || !v->is_array() || v->arr().empty() || !v->arr()[0].deref().is_string()) return nl::var_text("PERIOADA");
  return v->arr()[0].deref().str();
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// The periods a declaration may be made for.
std::string kind_filter(const std::string& p, const std::string& caller) {
  // E4 offers periods up to the permanent code, E5 and E6 offer the periods their conditions
  // admit, and E7 or any other non-journal kind gets "", which means no filter. E6 compares
  // against the first four characters of the permanent code.
  const std::string perm = permanent_code();
  if (p == "E4") return "SL_00 <= " + quoted(perm);
  if (p == "E5") return "(SL_081 == SL_681 .AND. SL_00 < \"2012\") .OR. SL_00 >= \"2012\"";
  if (p == "E6")
    return "(SL_001 + \"1231\" == DTOS(SL_081) .AND. SL_001 < " + quoted(perm.substr(0, 4)) + ") .OR. SL_00 == " +
           quoted(perm);
  if (journal_kind(p)) return caller;
  return "";
}

std::string declaration_name(const std::string& p) {
  if (p == "E4") return "D390";
  if (p == "E6") return "D392";
  if (p == "E7") return "D394T";
  return "D394";
}

// Both publics change together. follow() and the period initialisation read PERIOADATEMP to tell
// whether a temporary period is in force.
void set_temporary(bool on, const std::string& name) {
  nl::set_public("PERIOADATEMP", Value(on));
  nl::set_public("NUMEPERTEMP", Value(name));
}

// The journal tables switched to temporary copies made afresh.
bool switch_to_copies(const std::string& p) {
  const std::vector<std::string> tables = journal_tables(p);
  // Any area holding one of the tables is closed before its entry is switched, so that the reopen
  // below opens the copy.
  for (const std::string& a : tables) {
    const int area = nl::areas().area_of(nl::lower(a));
    if (area > 0) vd::nl::disk_ok(nl::areas().close(area));
  }
  // Old temporary files go first. If that fails, nothing has been switched yet.
  if (!DEL_FTMP()) return false;
  {
    AliasGuard cmps({"cmps"}, "S");
    if (!cmps.ok()) return false;
    (void)nl::areas().select(nl::areas().area_of("cmps"));
    // The cmps file lock covers the switching and creation of every table. UnlockGuard releases it
    // when the block ends, before the copies are opened.
    if (!H_FILLOCK()) return false;
    UnlockGuard unlock(nl::areas().area_of("cmps"));
    for (const std::string& a : tables) {
      if (catalog_entry(a) == 0) continue;
      const std::optional<temp::Saved> tmp = temp::saved("H_FILE1", a);
      // A table with a catalogue entry but no saved "H_FILE1" form ends the program at the
      // configuration level.
      if (!tmp) H_END(kEndConfig, "sch_per() nu poate fi apelat pentru " + a);
      temp::switch_entry(*tmp);
      temp::make_table(*tmp);
    }
  }
  std::vector<std::string> aliases;
  std::string names;
  for (const std::string& a : tables)
    if (catalog_entry(a) > 0 && !catalog_file_name(catalog_entry(a)).empty()) {
      aliases.push_back(nl::lower(a));
      names += nl::lower(a) + " ";
    }
  // The copies are opened exclusively once, and only those with a catalogue entry and a file name.
  // Failing to open them ends the program.
  if (aliases.empty()) return true;
  if (!H_USEALIAS(aliases, Value(), "E")) H_END(kEndConfig, "fisierul " + names + "nu poate fi deschis");
  // Only E3 starts with the permanent records. T1, T2 and E3D start empty.
  if (p == "E3") temp::copy_records("E3");
  for (const std::string& a : aliases) H_CLOSEALIAS(a);
  return true;
}

bool choose(const std::string& p, const std::string& filter) {
  std::optional<AliasGuard> cmps;
  if (journal_kind(p)) {
    // cmps is held shared for the journals' choice and released before switch_to_copies(), which
    // opens it again itself.
    cmps.emplace(AliasList("cmps"), "SR");
    if (!cmps->ok()) return false;
  }
  if (sal::SAL_FINDEX("L_") == 0) {
    (void)H_MESERR("L_ - Fisier nedefinit", 0);
    return false;
  }
  const std::string current = nl::var_text("PERIOADA");
  {
    PeriodFile l;
    // A current code missing from L_ is only reported here; the choice still goes ahead.
    if (!l.seek(current)) (void)H_MESERR("Perioada curenta absenta din Perioade !", 0);
  }
  std::vector<Value> chosen;
  // When APELBAT is true, the run is unattended: the current period is taken without asking, and a
  // failed seek refuses.
  if (nl::var("APELBAT") && nl::var("APELBAT")->is_logical() && nl::var("APELBAT")->logical()) {
    PeriodFile l;
    if (!l.seek(current)) return false;
    chosen = period_of(*l.table());
  } else {
    std::string missing;
    const uint32_t recno = choose_period("Alegeti perioada curenta !", kind_filter(p, filter), current, &missing);
    // missing names a field that the filter uses but the table lacks. It is reported, and a period
    // picked anyway still counts.
    if (!missing.empty()) (void)H_MESERR(missing + " - Cimp nedefinit", 0);
    if (recno == 0) return false;
    PeriodFile l;
    if (!l.table() || !l.table()->go_to(recno).ok()) return false;
    chosen = period_of(*l.table());
  }
  cmps.reset();
  const std::string code = chosen[0].is_string() ? chosen[0].str() : "";
  if (journal_kind(p)) {
    if (!switch_to_copies(p)) return false;
    set_temporary(true, "temp.");
  } else if (declaration_kind(p)) {
    // Choosing the permanent period for a declaration clears the temporary flag rather than
    // setting it.
    set_temporary(code != permanent_code(), declaration_name(p));
    if (nl::registered("FIS_ZSTERGERE")) (void)nl::call_named("FIS_ZSTERGERE", {});
  } else {
    set_temporary(true, "temp.");
  }
  // The new period's values are set only after the tables have switched, so any earlier refusal
  // leaves the period unchanged.
  set_period_values(chosen);
  redraw_status();
  return true;
}

void follow(const std::string& p) {
  // A blank code field, or one equal to PERIOADA, leaves everything as it is. Here E4 is named
  // D390 and every other declaration kind D394, including E6 and E7.
  if (declaration_kind(p)) {
    dbf::Table* t = sal::current_table();
    Value v;
    if (!t || t->eof() || !t->get(sal::CMPS_FLD(p + "00"), &v).ok() || !v.is_string()) return;
    const std::string code = v.str();
    if (nl::trim(code).empty() || code == nl::var_text("PERIOADA")) return;
    PeriodFile l;
    if (!l.seek(code)) H_END(kEndConfig, "Perioada: " + code + " lipseste din Perioade !");
    set_temporary(true, p == "E4" ? "D390" : "D394");
    set_period_from(*l.table());
    redraw_status();
    return;
  }
  const Value* temporary = nl::var("PERIOADATEMP");
  // Other kinds act only while a temporary period is in force: the flag is cleared, the catalogue
  // entries go back to the permanent ones, and the DATAAPPL0 values become current.
  if (!temporary || !temporary->is_logical() || !temporary->logical()) return;
  set_temporary(false, "");
  temp::restore_permanent();
  const Value* kept = nl::var("DATAAPPL0");
  if (kept && kept->is_array()) set_period_values(kept->arr());
  redraw_status();
  {
    const std::string code = nl::var_text("PERIOADA");
    PeriodFile l;
    if (!l.seek(code)) H_END(kEndConfig, "Perioada curenta: " + code + " lipseste din Perioade !");
  }
  // The kind's own table, when it is open, is reopened shared so that it reads the permanent file
  // again. An empty prefix gives area 0 and skips this.
  const std::string alias = nl::lower(p);
  const int area = p.empty() ? 0 : nl::areas().area_of(alias);
  if (area > 0) {
    vd::nl::disk_ok(nl::areas().close(area));
    if (!H_USEALIAS(alias, Value(), "S")) H_END(kEndConfig, "fisierul " + p + "nu poate fi deschis");
  }
}

}  // namespace

// The current x-file and work area come back on return in either mode. Only "?" chooses; any other
// mode, "" included, follows.
bool SCH_PER(const std::string& mode, const std::string& filter) {
  const sal::KeepXFile keep_file;
  const nl::AreaRestore area;
  const std::optional<sal::Kind> k = sal::current_kind();
  const std::string p = k ? k->prefix : std::string();
  if (mode == "?") return choose(p, filter);
  follow(p);
  return true;
}

}  // namespace vd::vdremt
