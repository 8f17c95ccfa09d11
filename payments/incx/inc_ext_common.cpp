// The generated cash documents' shared pieces.
#include "framework/data/disk_status.h"
#include "framework/data/journal.h"
#include "framework/session/access.h"
#include "payments/incx/inc_ext_internal.h"
#include "reference/pattern/refpattern_internal.h"

namespace vd::incext {

using namespace ref::detail;
using xb::Value;

// Each step can stop construction: the table is not catalogued, the aliases do not open, or the
// access test for op fails. table_ is set only after every step has passed, and the filter is
// lifted for the Handle's lifetime.
Handle::Handle(const std::string& op) : scope_(rt()) {
  if (!catalogued("inc")) return;
  open_.emplace(AliasList{"inc", "tjur", "tdoc"}, "S");
  if (!open_->ok() || !select_alias("inc")) return;
  make_private("X_OPER", Value(op));
  if (!X_ACCESTEST(op)) return;
  (void)select_alias("inc");
  table_ = table_of("inc");
  filter_ = std::make_unique<nl::FilterLifted>(table_);
}

// Commits the table and releases only a lock this Handle took itself.
Handle::~Handle() {
  if (!table_) return;
  vd::nl::disk_committed(*table_);
  if (locked_ && select_alias("inc")) H_UNLOCK();
}

// A table that is already locked counts as locked without locked_ being set, so the destructor
// leaves that lock to whoever holds it.
bool Handle::lock() {
  if (table_->table_locked()) return true;
  if (!select_alias("inc") || !H_FILLOCK()) return false;
  locked_ = true;
  return true;
}

// Pads s to the field's width so it matches index keys. For a field the table lacks, s is returned
// as it is.
std::string fit(dbf::Table* t, const std::string& field, const std::string& s) {
  const int i = t->field_index(field);
  return i < 0 ? s : padr(s, t->fields()[static_cast<size_t>(i)].len);
}

bool has_letter(const std::string& state, char c) { return state.find(c) != std::string::npos; }

// Walks the order-3 records with an equal NRFAC + TIPFACT. It accepts the first live record in the
// journal that carries 'F'. When not matching by prefix, it also accepts a record with a blank
// state and the same trimmed NRDOC. With by_prefix the trimmed journal only has to start NRJUR, so
// "MI" matches every journal beginning with it.
bool seek_generated(dbf::Table* t, const IncExt& d, bool by_prefix) {
  const std::string key = fit(t, "NRFAC", d.nrfac) + fit(t, "TIPFACT", d.tipfact);
  const std::string journal = by_prefix ? nl::trim(d.journal) : fit(t, "NRJUR", d.journal);
  (void)t->set_order(3);
  if (!t->seek(Value(key), false).ok() || !t->found()) return false;
  for (; !t->eof(); vd::nl::disk_ok(t->skip(1))) {
    if (text_of(t, "NRFAC") + text_of(t, "TIPFACT") != key) return false;
    if (t->deleted() || text_of(t, "NRJUR").compare(0, journal.size(), journal) != 0) continue;
    const std::string state = text_of(t, "STARE");
    if (has_letter(state, 'F')) return true;
    if (!by_prefix && nl::trim(state).empty() && nl::trim(text_of(t, "NRDOC")) == nl::trim(d.number)) return true;
  }
  return false;
}

// A before-image is written only inside a running transaction; outside one the change is not
// journalled.
void before_image(uint32_t recno, const char* op) {
  if (!current_transaction().empty()) H_WRITETRANSACTION("inc", recno, op);
}

void read_record(dbf::Table* t, IncExt& d) {
  d.journal = text_of(t, "NRJUR");
  d.sheet = text_of(t, "NRFILA");
  d.date = field_of(t, "DATA");
  d.type = text_of(t, "TIPDOC");
  d.number = text_of(t, "NRDOC");
  d.doc_date = field_of(t, "DATADOC");
  d.expl = text_of(t, "OBS1FAC");
  d.part_type = text_of(t, "TIPPART");
  d.partner = text_of(t, "PARTENER");
  d.part_text = text_of(t, "OBSPART");
  d.account = text_of(t, "CONTCR");
  const Value sum = field_of(t, "SUMA");
  d.sum = sum.is_number() ? sum.n() : 0;
}

// Fills each text field with blanks at its field width, so a failed read still returns values of
// fixed length.
void reset_out(IncExt& d) {
  d.sheet = std::string(6, ' ');
  d.date = Value(xb::Date{});
  d.type = std::string(5, ' ');
  d.number = std::string(20, ' ');
  d.expl = std::string(40, ' ');
  d.part_type = " ";
  d.partner = std::string(7, ' ');
  d.part_text = std::string(20, ' ');
  d.account = std::string(11, ' ');
  d.sum = 0;
  d.err.clear();
}

std::string closed_text(const std::string& journal, const std::string& sheet) {
  return "fila " + nl::trim(journal) + "/" + nl::trim(sheet) + " este inchisa";
}

}  // namespace vd::incext
