// JURTVA2XLS: the checks, the files (template, work copy, target), the
// parameters, and the journal's table given back as it was on every path.
#include "vdremt/jurxls/jurxls.h"

#include <clocale>
#include <filesystem>
#include <optional>

#include "framework/commands/gcmd.h"
#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/session/batch.h"
#include "platform/dbf/table.h"
#include "ui/window/messages.h"
#include "userfiles/model/sal.h"
#include "vdremt/jurxls/jurxls_internal.h"
#include "vdremt/vatjur/vatjur_internal.h"
#include "platform/xbase/file_rights.h"

namespace vd::vdremt {

namespace {

namespace fs = std::filesystem;
using xb::Value;
using jurxls::Journal;

void say(const std::string& text) { (void)H_MESERR(text, 0); }

// Only the T1 to T4 kinds qualify, and T2 and T4 are the sales journals; no current kind, another
// prefix or a null table all give nothing, which the caller reports as a call from the wrong file.
std::optional<Journal> current_journal() {
  const std::optional<sal::Kind> k = sal::current_kind();
  if (!k) return std::nullopt;
  const std::string p = k->prefix;
  if (p != "T1" && p != "T2" && p != "T3" && p != "T4") return std::nullopt;
  Journal j{p, p == "T2" || p == "T4", sal::current_table(), sal::X_FIL()};
  if (!j.table) return std::nullopt;
  return j;
}

bool archive(const Journal& j) { return j.prefix == "T3" || j.prefix == "T4"; }

// For example T4 gives "Arhiva jurnal pentru vanzari" and T1 gives "Jurnal pentru cumparari".
std::string window_title(const Journal& j) {
  return std::string(archive(j) ? "Arhiva jurnal pentru " : "Jurnal pentru ") + (j.sales ? "vanzari" : "cumparari");
}

// The target's name in the export folder: only the file name of what the
// caller gives, so that it cannot write outside that folder.
std::string target_of(int entry, const std::string& name) {
  // For example "../x/jur" keeps only "jur" and becomes the entry's path plus "jur.xlsx"; an
  // empty, "." or ".." name falls back to the entry's own file name with ".xlsx" added.
  const std::string own = fs::path(name).filename().string();
  if (own.empty() || own == "." || own == "..") return catalog_file_name(entry) + ".xlsx";
  return catalog_path(entry) + own + ".xlsx";
}

// Success is judged by the path being absent afterwards, so a file that never existed counts as
// erased; the removal's own error is ignored.
bool erase(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
  if (!fs::exists(path, ec)) return true;
  say("Fisierul nu poate fi sters: " + path);
  return false;
}

// Unattended: the defaults (the last row's period, totals).
bool ask(const Journal& j, jurxls::Settings& s) {
  return batch_mode() || jurxls::ask_parameters(window_title(j), archive(j), s);
}

// Leaves the record pointer on the last row, which the caller restores; an empty table or a failed
// move gives an empty period.
std::string last_period(const Journal& j) {
  if (!j.table->go_bottom().ok() || j.table->eof()) return "";
  return vatjur::trimmed(j.table, j.field("00"));
}

// X_1 is private to this scope and holds the file's path while RUND runs; in batch mode nothing is
// shown.
void show(const std::string& file) {
  if (batch_mode()) return;
  xb::Runtime& rt = xb::Runtime::current();
  xb::Runtime::PrivateScope scope(rt);
  rt.make_private("X_1", Value(file));
  std::string result;
  (void)GCMD_EXEC("RUND", "", result);
}

void export_journal(const Journal& j, const std::string& name, jurxls::Settings& s) {
  // The export entry is the prefix lower-cased plus "x", so T2 gives "t2x"; entry 0 means the
  // catalog does not have it.
  const std::string x = nl::lower(j.prefix) + "x";
  const int entry = catalog_entry(x);
  if (entry == 0) return say("Fisierul extern " + x + " este inaccesibil, " + "nu poate fi generat ! ");
  const std::string target = target_of(entry, name);
  const std::string tmpl_name = j.sales ? "jurnVct.xlsx" : "jurnCct.xlsx";
  const std::string tmpl = catalog_path(catalog_entry("lst")) + tmpl_name;
  std::error_code ec;
  if (!fs::exists(tmpl, ec)) return say("Nu exista fisierul de referinta " + tmpl);
  const std::string station = station_file_code();
  const std::string work = catalog_path(catalog_entry("tmp")) + "Xls_" + station + ".xlsx";
  // Both go first because copy_file with default options fails when the destination exists; either
  // one that cannot be removed stops the export.
  if (!erase(target) || !erase(work)) return;
  if (!fs::copy_file(tmpl, work, ec))
    return say(std::string("Fisierul de referinta pt.jurnalul de ") + (j.sales ? "vanzari" : "cumparari") +
               " nu poate fi copiat !");
  if (!fs::exists(work, ec)) return say("Fisier absent: " + work);
  // A copy takes the template's rights; the work file is the station's own.
  xb::rights::set_rights(work, xb::rights::new_file_mode());
  // Removes the work copy on every return from here on, ignoring errors; declared before the
  // workbook, it is destroyed after it, so the workbook is released before its file is removed.
  struct WorkCopy {
    std::string path;
    ~WorkCopy() {
      std::error_code e;
      fs::remove(path, e);
    }
  } const work_copy{work};
  // The last row's period is the default; for archives the emptiness check already uses it, while
  // T1 and T2 pass "" and take every row.
  s.period = last_period(j);
  const std::vector<uint32_t> rows = jurxls::rows_of(j, archive(j) ? s.period : "");
  if (rows.empty()) return say("Fisier vid !");
  if (!ask(j, s)) return say("Operatie abandonata !");
  // The user may have changed an archive's period, so its rows are gathered and checked for
  // emptiness again.
  const std::vector<uint32_t> chosen = archive(j) ? jurxls::rows_of(j, s.period) : rows;
  if (chosen.empty()) return say("Fisier vid !");
  // Archives take the chosen period's name from L_, the journals the trimmed NUMEPERIOADA
  // variable.
  s.period_name = archive(j) ? jurxls::period_name(s.period) : nl::trim(nl::var_text("NUMEPERIOADA"));
  (void)H_MESHLP("Asteptati ...");
  std::string error;
  std::unique_ptr<xlsx::Workbook> wb = xlsx::Workbook::open(work, &error);
  if (!wb)
    return say(j.sales ? "EXCEL nu este eccesibil, operatia de export nu poate fi executata !"
                       : "EXCEL nu este accesibil, operatia de export nu poate fi executata !");
  const jurxls::Outcome out = jurxls::fill(*wb, j, chosen, jurxls::columns_of(j.sales), s);
  // A missing required name leaves no target: nothing has been saved, and the work copy is removed
  // on return.
  if (!out.missing.empty())
    return say(out.missing + " - namespace absent in " + (j.sales ? "jurnVct.xls" : "jurnCct.xls") +
               " ! Export abandonat");
  // The warning points to the Err column only when the template has a name "_A".
  if (out.errors > 0)
    (void)H_MESWAR("Numar erori: " + std::to_string(out.errors) +
                       (wb->names().count("_A") ? " Vezi coloana Err !" : " !"),
                   0);
  // Saved whole or not at all: a journal cut short never stands under the
  // target's name.
  if (!wb->save(target, &error)) return say("Operatia de export nu poate fi excutata !");
  show(target);
}

}  // namespace

bool JURTVA2XLS(const std::string& name) {
  const lconv* lc = std::localeconv();
  // Without a decimal point from the C locale no number format can be built, so the export stops
  // here.
  if (!lc || !lc->decimal_point || !*lc->decimal_point) {
    say("Eroare GetLocalInfo !");
    return true;
  }
  jurxls::Settings s;
  s.decimal = lc->decimal_point[0];
  // Where the decimals are set off by a comma, arguments are by a semicolon.
  s.list = s.decimal == ',' ? ';' : ',';
  const std::optional<Journal> j = current_journal();
  if (!j) {
    say("jurTVA2XLS() nu a fost apelat din fisierul t1 sau t2 !");
    return true;
  }
  // The export moves the journal's record pointer (last_period, rows_of, the filling), so the
  // record is saved here and restored afterwards; AreaRestore gives back the selected work area on
  // return.
  const nl::AreaRestore area;
  const uint32_t here = j->table->recno();
  export_journal(*j, name, s);
  (void)j->table->go_to(here);
  return true;
}

}  // namespace vd::vdremt
