// Writing the extraction's rows into the card table, and the run as
// FACF_EXTRAGE (FURF_EXTRAGE) starts it: the log entry, the error list,
// Esc and the emptying of an abandoned run.
#include <filesystem>

#include "cards/facf/facf_extract_internal.h"
#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "output/view/editor.h"
#include "platform/xbase/format.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/window/messages.h"

namespace vd::facf {

std::string error_list_path(Side side) {
  const int n = catalog_entry("tmp");
  const std::string dir = n ? catalog_path(n) : std::filesystem::temp_directory_path().string() + "/";
  return dir + (side == Side::kClient ? "FISAC_" : "FISAF_") + station_file_code() + ".TXT";
}

namespace detail {

using namespace ref::detail;
using xb::Value;

namespace {

// Empties the card table: at once when it is ours alone, else record by
// record (every record: the browse's filter is set aside).
bool empty_table(dbf::Table* t) {
  if (t->exclusive() && t->zap().ok()) return true;
  const std::string filter = t->filter_text();
  (void)t->set_filter("");
  dbf::Status s = t->go_top();
  for (; s.ok() && !t->eof(); s = t->skip(1))
    if (!t->deleted() && !(s = t->mark_deleted()).ok()) break;
  (void)t->set_filter(filter);
  return vd::nl::disk_ok(s);
}

// The field numbers of the table, read once.
struct Columns {
  explicit Columns(dbf::Table* t) : t(t) {}
  dbf::Table* t;
  bool ok = true;
  void put(const char* name, const Value& v) {
    const int i = t->field_index(name);
    if (i >= 0 && !t->put(i, v).ok()) ok = false;
  }
};

void put_row(Columns& c, const Row& r, const std::string& filtru, const std::string& grupare, bool client) {
  auto s = [&](const char* f, const std::string& v) { c.put(f, Value(v)); };
  auto n = [&](const char* f, double v, int dec) { c.put(f, Value::num(v, dec)); };
  auto d = [&](const char* f, xb::Date v) { c.put(f, Value(v)); };
  s("TIPINR", r.tipinr), s("FILTRU", filtru), s("GRUPARE", grupare), s("NRCMD", r.nrcmd), s("JUR", r.jur);
  s("NR", r.nr), s("TIPFACT", r.tipfact), s("JURIP", r.jurip), s("NRFILA", r.nrfila), d("DATA", r.data);
  s("TIPDOC", r.tipdoc), d("DATADOC", r.datadoc), s("OPTVA", r.optva), s("NRDOC", r.nrdoc);
  d("DATASCAD", r.datascad), d("DSCADTVA", r.dscadtva), s("TIPPART", r.tippart), s("PARTENER", r.partener);
  s("DENUMIRE", r.denumire), s("LOCALITATE", r.localitate), s("CONT", r.cont), s("MONEDA", r.moneda);
  n("CURS", r.curs, 6), n("DOLFAC", r.dolfac, 2), n("DOLPLA", r.dolpla, 2), n("VALFAC", r.valfac, 2);
  n("VALPLA", r.valpla, 2), n("VALTVA", r.valtva, 2), n(client ? "INCTVA" : "PLATVA", r.inctva, 2);
  n("DIFCURS", r.difcurs, 6), n("DIFFAV", r.diffav, 2), n("DIFNEF", r.difnef, 2), n("VALREV2", r.valrev2, 2);
  if (client) n("VALPRV2", r.valprv2, 2);
  s("RS", r.rs), s("REEVAL", ""), s("CHEIE", r.key + r.sort_day + r.tipinr), n("NB_UPD", 0, 0);
}

}  // namespace

bool Run::write_rows(dbf::Table* t) {
  if (!empty_table(t)) return false;
  const std::string filtru = filter_text(crit, side), grupare = levels_text(crit);
  Columns c(t);
  for (const Row& r : rows) {
    if (!t->append_blank().ok()) return false;
    put_row(c, r, filtru, grupare, side == Side::kClient);
    if (!c.ok) return false;
  }
  return t->commit().ok();
}

namespace {

bool log_entry(Side side, const std::string& phase, const char* alias) {
  LogLock lock;
  if (!lock.ok()) return false;
  (void)select_alias(alias);
  return H_LOG(phase, LogKey::kNo, side == Side::kClient ? "Extragere fise clienti" : "Extragere fise furnizori");
}

}  // namespace

}  // namespace detail

ExtractResult extract(Side side, const Criteria& c, const ExtractOptions& o) {
  using namespace detail;
  const char* alias = alias_of(side);
  dbf::Table* cards = table_of(alias);
  if (!cards) return ExtractResult::kAbandoned;
  // An extraction is an operation of its own in the log, whatever the
  // letter of the run around it.
  xb::Runtime::PrivateScope scope(xb::Runtime::current());
  xb::Runtime::current().make_private("X_OPER", xb::Value("O"));
  H_MESHLP("Asteptati !");
  if (!log_entry(side, "<", alias)) {
    (void)empty_table(cards);  // told there; abandoned either way
    H_MESHLP("");
    return ExtractResult::kAbandoned;
  }
  Run run(side, c, o);
  (void)empty_table(cards);  // told there; the cards' write empties it again and stops
  bool read = side == Side::kClient ? read_client(run) : read_supplier(run);
  const bool closed = read && run.close_cards();
  ExtractResult result = ExtractResult::kDone;
  if (run.stopped) {
    H_MESWAR("ESC apasat => Abandon", 1);
    (void)empty_table(cards);  // told there; abandoned either way
    result = ExtractResult::kAbandoned;
  } else if (!read || !run.write_rows(cards)) {
    // The documents could not be read or the cards not written: nothing
    // half-made stays (what the disk refuses is told there).
    (void)empty_table(cards);
    result = ExtractResult::kAbandoned;
  } else if (!closed) {
    result = ExtractResult::kSequenceError;
  }
  (void)log_entry(side, ">", alias);
  H_MESHLP("");
  if (result == ExtractResult::kSequenceError) H_MESERR("Eroare secventa inregistrari !");
  if (result != ExtractResult::kAbandoned && run.errors && o.show_errors)
    (void)H_VIEWFILE(error_list_path(side), side == Side::kClient ? "EXTRAGERE FISE CLIENTI" : "EXTRAGERE FISE FURNIZOR",
                     100, 66, "");
  (void)select_alias(alias);
  (void)cards->set_order(1);
  (void)cards->go_top();
  return result;
}

}  // namespace vd::facf
