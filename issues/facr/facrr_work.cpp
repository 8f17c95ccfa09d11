// FACRR_EXTCLIENT: the client's recent issue lines of an article, gathered
// into the per-station work table FACRR of the temporary folder for the
// return-line pick list.
//
// Two programs may run with the same station code.  The work table is
// opened exclusively and never created over, emptied or erased while
// another program holds it: that program keeps its work and the second
// one is told the table is busy.
#include <filesystem>

#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/session/hend.h"
#include "framework/data/netlib.h"
#include "issues/facr/facr_regs_internal.h"
#include "platform/dbf/workareas.h"
#include "receipts/lotm/lotm_regs.h"
#include "reference/rates/legal.h"
#include "ui/window/messages.h"

namespace vd::facr_regs {

namespace {

using xb::Value;

constexpr const char* kAlias = "facrR";
constexpr const char* kTitle = "Loturi de iesire Client";
constexpr int kDefaultLimit = 3;

struct Built {
  std::string client, article;
};

std::optional<Built>& last_build() {
  static std::optional<Built> b;
  return b;
}

struct WorkFiles {
  std::string dbf, index[3];
  explicit WorkFiles(const std::string& folder) {
    const std::string base = folder + facrr_file_name();
    dbf = base + ".DBF";
    for (int i = 0; i < 3; ++i) index[i] = base + std::to_string(i + 1) + ".NTX";
  }
  void remove() const {
    (void)H_SAFEERASE(dbf);
    for (const std::string& f : index) (void)H_SAFEERASE(f);
  }
};

std::optional<WorkFiles> work_files() {
  const int tmp = catalog_entry("tmp");
  if (!tmp) return std::nullopt;
  return WorkFiles(catalog_path(tmp));
}

// The structure of facr as it is open (with its supplementary fields) and
// the document's date.
std::vector<dbf::Field> work_fields() {
  std::vector<dbf::Field> f;
  if (dbf::Table* t = table_of("facr")) f = t->fields();
  f.push_back({"X_DATAFAC", 'D', 8, 0});
  return f;
}

std::string text_variable(const char* name) {
  const Value* v = rt().var(name);
  return v && v->deref().is_string() ? v->deref().str() : "";
}

std::string client_key() { return padr(text_variable("FAC_TIPBENEF"), 1) + "-" + padr(text_variable("FAC_CODBENEF"), 7); }

[[noreturn]] void cannot_open() { H_END(kEndConfig, std::string("Crearea/deschidere fisier manevra nereusita: ") + kTitle); }

void close_work() {
  auto& wa = dbf::WorkAreas::of(rt());
  // A work table of this run alone, built again by the next one.
  if (int area = wa.area_of(kAlias)) (void)wa.close(area);
}

bool build_indexes(dbf::Table& w, const WorkFiles& files) {
  return w.create_index({files.index[0], "GEST+NRTRAN+DTOS(X_DATAFAC)"}).ok() &&
         w.create_index({files.index[1], "DTOS(X_DATAFAC)"}).ok() &&
         w.create_index({files.index[2], "TIP+NRFAC"}).ok();
}

enum class Opened { kOk, kBusy };

// Opens the work table exclusively under its alias in an area of its own.
// A file already there is only used once this program holds it: another
// program of the same station may be working in it.
Opened open_work(const WorkFiles& files) {
  const bool existed = std::filesystem::exists(files.dbf);
  if (!existed && !dbf::Table::create(files.dbf, work_fields()).ok()) cannot_open();
  (void)H_NEWSELECT();
  if (!H_NETUSE(files.dbf, "E", existed ? 0 : kDefaultWait, kTitle, kAlias)) return Opened::kBusy;
  dbf::Table* w = table_of(kAlias);
  if (!w) cannot_open();
  if (w->fields() != work_fields()) {
    // Left by a program of another structure: made again while no one
    // else can have it (it was ours until the close).
    close_work();
    files.remove();
    if (!dbf::Table::create(files.dbf, work_fields()).ok()) cannot_open();
    (void)H_NEWSELECT();
    if (!H_NETUSE(files.dbf, "E", 0, kTitle, kAlias)) return Opened::kBusy;
    w = table_of(kAlias);
  }
  if (!w || !w->zap().ok() || !build_indexes(*w, files)) cannot_open();
  return Opened::kOk;
}

int coefficient(const char* code) {
  std::string err;
  Value v = COFCT(Value(code), Value(), 0, &err);
  const int n = v.is_number() ? static_cast<int>(v.n()) : 0;
  return err.empty() && n > 0 ? n : kDefaultLimit;
}

// "aaaa.ll" of a date; "    .  " for an empty one.
std::string month_of(const Value& d) {
  if (!d.is_date() || d.date().empty()) return "    .  ";
  int y = 0, m = 0, day = 0;
  d.date().to_ymd(y, m, day);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d.%02d", y, m);
  return buf;
}

std::string first_month(int months_back) {
  const Value* w = rt().var("DATAMARFA");
  if (!w || !w->deref().is_date() || w->deref().date().empty()) return "    .  ";
  int y = 0, m = 0, d = 0;
  w->deref().date().to_ymd(y, m, d);
  const int n = y * 12 + (m - 1) - months_back;
  return month_of(Value(xb::Date::from_ymd(n / 12, n % 12 + 1, 1)));
}

bool counts(dbf::Table* fac) {
  const std::string jrn = rtrim(text_of(fac, "NRJUR"));
  return text_of(fac, "STARE").starts_with("V") && (jrn == "MVF" || jrn == "MVR");
}

bool copy_line(dbf::Table& w, dbf::Table* facr, const Value& date) {
  if (!w.append_blank().ok()) return false;
  for (const dbf::Field& f : facr->fields())
    if (!w.put(f.name, field_of(facr, f.name)).ok()) return false;
  return w.put("X_DATAFAC", date).ok();
}

// The lines of the article in the document fac stands on; false on a
// failed write.
bool copy_document(dbf::Table& w, dbf::Table* fac, dbf::Table* facr, const std::string& article, int limit,
                   int* taken) {
  const std::string key = text_of(fac, "TIP") + text_of(fac, "NRFAC");
  const Value date = field_of(fac, "DATAFAC");
  if (!facr->seek(Value(key), false).ok()) return false;
  for (; facr->found() && !facr->eof() && *taken < limit; vd::nl::disk_ok(facr->skip(1))) {
    if (text_of(facr, "TIP") + text_of(facr, "NRFAC") != key) break;
    if (facr->deleted() || text_of(facr, "CODMAT") != article) continue;
    if (!copy_line(w, facr, date)) return false;
    ++*taken;
  }
  return true;
}

// The client's documents from the last backwards.
bool extract(dbf::Table& w, const std::string& client, const std::string& article) {
  dbf::Table* fac = table_of("fac");
  dbf::Table* facr = table_of("facr");
  if (!fac || !facr) return false;
  const int limit = coefficient("RETUR-NRLOT ");
  const std::string first = first_month(coefficient("RETUR-NRLUNI"));
  const uint32_t fac_here = fac->recno(), facr_here = facr->recno();
  const int fac_order = fac->order(), facr_order = facr->order();
  bool ok = fac->set_order(3).ok() && facr->set_order(1).ok() && fac->seek(Value(client), false, true).ok();
  int taken = 0;
  for (bool more = ok && fac->found(); ok && more && taken < limit; more = fac->skip(-1).ok() && !fac->bof()) {
    if (text_of(fac, "TIPBENEF") + "-" + text_of(fac, "CODBENEF") != client) break;
    if (month_of(field_of(fac, "DATAFAC")) < first) break;
    if (!fac->deleted() && counts(fac)) ok = copy_document(w, fac, facr, article, limit, &taken);
  }
  ok = ok && w.commit().ok();
  (void)fac->set_order(fac_order);
  (void)fac->go_to(fac_here);
  (void)facr->set_order(facr_order);
  (void)facr->go_to(facr_here);
  return ok;
}

bool build(const std::string& client, const std::string& article) {
  std::optional<WorkFiles> files = work_files();
  if (!files) cannot_open();
  if (!table_of(kAlias) && open_work(*files) == Opened::kBusy) {
    close_work();
    H_MESERR(std::string("Fisier manevra ") + kTitle + " folosit de alt program !");
    return false;
  }
  dbf::Table* w = table_of(kAlias);
  last_build().reset();
  if (!w->zap().ok()) cannot_open();
  H_MESHLP("Asteptati");
  if (!extract(*w, client, article)) {
    vd::nl::disk_ok(w->zap());
    H_MESERR("Extragere nereusita Loturi de iesire Client !");
    return false;
  }
  last_build() = Built{client, article};
  return true;
}

}  // namespace

std::string facrr_file_name() { return "FACRR" + lotm_regs::work_file_station(); }

void reset_facrr_state() { last_build().reset(); }

bool FACRR_EXTCLIENT(const std::string& phase) {
  auto& wa = dbf::WorkAreas::of(rt());
  const int area = wa.current();
  bool ok = true;
  if (phase == ">") {
    // Only a table this program holds is erased.
    if (table_of(kAlias)) {
      close_work();
      if (std::optional<WorkFiles> files = work_files()) files->remove();
    }
    last_build().reset();
  } else {
    const std::string client = client_key(), article = padr(text_variable("FACR_CODMAT"), 15);
    const bool same = last_build() && last_build()->client == client && last_build()->article == article;
    if (!same || !table_of(kAlias)) ok = build(client, article);
  }
  (void)wa.select(area);
  return ok;
}

}  // namespace vd::facr_regs
