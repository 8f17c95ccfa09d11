// The journal, the period and the temporary index of the VAT journals'
// listings and exports.
#include "vdremt/jurlist/jur_period.h"

#include <filesystem>

#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/session/hend.h"
#include "platform/dbf/table.h"
#include "ui/form/form.h"
#include "ui/window/messages.h"
#include "userfiles/model/sal.h"
#include "vdremt/periods/periods.h"

namespace vd::vdremt::jurlist {

namespace {

using xb::Value;

// "" on a null table, at end of file, on a failed read or for a non-string value.
std::string field_text(dbf::Table* t, const std::string& field) {
  Value v;
  if (!t || t->eof() || !t->get(field, &v).ok() || !v.is_string()) return "";
  return v.str();
}

// L_ for a lookup: PeriodFile works on the table only once it is open.
struct Periods {
  // L_ is opened under a guard only when no area holds l_. PeriodFile is created afterwards, since
  // it works on the table only once it is open.
  Periods() {
    if (nl::areas().area_of("l_") == 0) open.emplace(AliasList("l_"), "SR");
    file.emplace();
  }
  // Gives false when L_ is still not open, for example when the guard could not open it.
  bool seek(const std::string& code) { return open_ok() && file->seek(code); }
  std::string name() const { return nl::trim(field_text(file->table(), "SL_01")); }
  bool open_ok() const { return nl::areas().area_of("l_") > 0; }
  std::optional<AliasGuard> open;
  std::optional<PeriodFile> file;
};

int area_of(const JournalFile& j) { return nl::areas().area_of(j.alias); }

}  // namespace

// Only prefixes T1 to T4 with their table open qualify. T1 and T3 are purchases, T3 and T4
// archives, and the alias is the lower-cased prefix, so "T3" gives alias "t3".
std::optional<JournalFile> current_journal() {
  const std::optional<sal::Kind> k = sal::current_kind();
  if (!k || k->prefix.size() != 2 || k->prefix[0] != 'T' || k->prefix[1] < '1' || k->prefix[1] > '4') return std::nullopt;
  if (!sal::current_table()) return std::nullopt;
  JournalFile j;
  j.prefix = k->prefix;
  j.alias = nl::lower(k->prefix);
  j.purchases = k->prefix[1] == '1' || k->prefix[1] == '3';
  j.archive = k->prefix[1] >= '3';
  return j;
}

std::string journal_title(bool purchases) {
  return purchases ? "Jurnal pentru cumparari" : "Jurnal pentru vanzari";
}

std::string period_name(const std::string& code) {
  Periods l;
  return l.seek(code) ? l.name() : "???";
}

std::optional<ListingPeriod> ask_period(const JournalFile& j) {
  // A non-archive journal prints every row, so the period code is "".
  if (!j.archive) return ListingPeriod{"", nl::var_text("NUMEPERIOADA")};
  dbf::Table* t = nl::areas().table(area_of(j));
  // The prompt starts from the current record's period.
  Value value(field_text(t, j.period_field()));
  // Asks again until a known period is given or the prompt is abandoned; an empty or unknown code
  // shows its message first.
  for (;;) {
    if (!H_GETPARAM(value, Value(journal_title(j.purchases)), Value("Perioada"), "HLP_L_(sParam)", "",
                    Value("XXXXXXX  ")))
      return std::nullopt;
    const std::string code = value.is_string() ? nl::trim(value.str()) : "";
    {
      // Each attempt builds its own Periods inside the braces.
      Periods l;
      if (!code.empty() && l.seek(code)) return ListingPeriod{code, l.name()};
    }
    (void)H_MESERR("Perioada nedefinita !");
  }
}

std::string temporary_index_path(const std::string& alias) {
  // Only the file name part of the table's catalog name is kept, extension included.
  const std::string name = std::filesystem::path(catalog_file_name(catalog_entry(alias))).filename().string();
  return catalog_path(catalog_entry("tmp")) + name + "_" + station_file_code() + ".NTX";
}

// Filter, order and record are saved only when the table is open; otherwise they stay "", 0 and 0.
JournalOrder::JournalOrder(const JournalFile& j) : j_(j), path_(temporary_index_path(j.alias)) {
  if (dbf::Table* t = table()) {
    filter_ = t->filter_text();
    order_ = t->order();
    recno_ = t->recno();
  }
}

JournalOrder::~JournalOrder() {
  if (!done_) close();
}

dbf::Table* JournalOrder::table() const {
  const int area = area_of(j_);
  return area > 0 ? nl::areas().table(area) : nullptr;
}

// The journal's area is selected only while the index is built. Any earlier index file is erased
// first.
bool JournalOrder::order_by(const std::string& key) {
  dbf::Table* t = table();
  if (!t) return false;
  const nl::AreaRestore keep;
  (void)nl::areas().select(area_of(j_));
  (void)H_SAFEERASE(path_);
  return t->create_index({path_, key}).ok();
}

void JournalOrder::close() {
  // done_ is set first, so the destructor never closes a second time.
  done_ = true;
  const int area = area_of(j_);
  if (area > 0) vd::nl::disk_ok(nl::areas().close(area));
  (void)H_SAFEERASE(path_);
}

void JournalOrder::reopen() {
  close();
  const nl::AreaRestore keep;
  // A table that cannot be opened again ends the program through H_END with the file's name.
  if (!H_USEALIAS(j_.alias)) H_END(1, "Fisierul " + nl::rtrim(sal::GET_XFISOBJ(j_.prefix, 2)) + " nu poate fi deschis !");
  dbf::Table* t = table();
  if (!t) return;
  (void)nl::areas().select(area_of(j_));
  (void)t->set_filter(filter_);
  (void)t->set_order(order_);
  // A saved record of 0 means there was no table to read it from, so no go_to is made.
  if (recno_) (void)t->go_to(recno_);
}

}  // namespace vd::vdremt::jurlist
