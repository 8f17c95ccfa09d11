// The per-field export: one export row per source field that has export
// formulas for the run's code, its columns taken by CIMP(n) from the
// formula list chosen by the source record's export condition field.
#include "userfiles/ops/export_fields.h"

#include <algorithm>

#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "framework/session/hend.h"
#include "platform/xbase/format.h"
#include "ui/window/messages.h"
#include "userfiles/formulas/cmpf_pack.h"
#include "userfiles/model/sal_internal.h"

namespace vd::salops {

namespace {

using xb::Value;

// The position of the export code's second character picks the export condition slot: "X3" gives
// slot 2.
const char kExportCodes[] = "123456789ABCDEFGHIJ";

// The single state that FieldScope fills and CIMP reads. list 0 makes the first CIMP call choose
// the formula entry.
struct CimpState {
  const FieldExport* field = nullptr;  // the field being exported, nullptr outside
  int pass = 1;                        // 1 the row of the chosen list, 2 the second row
  const ExportFormula* chosen = nullptr;
  int list = 0;                        // 0 not chosen yet, 1 or 2
  bool second_row = false;
};

// One instance for the process, so only one field can be exported at a time.
CimpState& state() {
  static CimpState s;
  return s;
}

// Turns the condition field's value into text, so it can be compared against the entries'
// condition prefixes.
std::string as_text(const Value& v) {
  if (v.is_string()) return nl::rtrim(v.str());
  if (v.is_date()) return v.date().dtos();
  if (v.is_number()) return nl::trim(xb::str_number(v.n(), 20, 0));
  if (v.is_logical()) return v.logical() ? "T" : "F";
  return "";
}

// The source table's field at a position (1-based) of its current record.
Value source_value(int table_pos) {
  const std::string& p = walked_source();
  dbf::Table* t = nl::areas().table(nl::areas().area_of(nl::lower(p)));
  Value v;
  // A missing table, end of file, a position below 1 or a failed read all give NIL.
  if (!t || t->eof() || table_pos < 1 || !t->get(table_pos - 1, &v).ok()) return Value();
  return v;
}

bool empty_value(const Value& v) {
  if (v.is_string()) return nl::trim(v.str()).empty();
  if (v.is_number()) return v.n() == 0;
  if (v.is_date()) return v.date().empty();
  return v.is_nil();
}

// Shows the message, then throws ExportAbandoned so the whole run stops, not just this row.
[[noreturn]] void abandon(const std::string& message) {
  H_MESERR(message, 0);
  throw ExportAbandoned{};
}

// The first call for a record and field chooses the formula entry and list.
void choose() {
  CimpState& s = state();
  const FieldExport& f = *s.field;
  const std::string cond = f.cond_pos > 0 ? as_text(source_value(f.cond_pos)) : "~";
  const auto matches = [&](const ExportFormula& e) {
    return (!e.cond.empty() && e.cond[0] == '~') || e.cond.compare(0, cond.size(), cond) == 0;
  };
  const auto it = std::find_if(f.formulas.begin(), f.formulas.end(), matches);
  if (it == f.formulas.end())
    abandon("Formula de export absent. Cimp: " + f.code + ", valoare conditie: " + cond + " !");
  s.chosen = &*it;
  // On pass 1, list 1 is used if it has formulas, otherwise list 2; a second row follows only when
  // both lists have formulas. Pass 2 always uses list 2. If both lists are empty, the row is
  // skipped.
  const bool first = !it->empty(0), second = !it->empty(1);
  if (!first && !second) throw RowSkipped{};
  s.list = first && s.pass == 1 ? 1 : 2;
  s.second_row = first && second && s.pass == 1;
}

}  // namespace

bool ExportFormula::empty(int list) const {
  // A list with no positions counts as empty too.
  return std::all_of(texts[list].begin(), texts[list].end(), [](const std::string& t) { return nl::trim(t).empty(); });
}

std::vector<FieldExport> export_list(const std::string& code, int export_position) {
  std::vector<FieldExport> out;
  // A code that is not two characters looks up '?', which finds no slot, so an empty list is
  // returned.
  const size_t slot = std::string_view(kExportCodes).find(code.size() == 2 ? code[1] : '?');
  const nl::AreaRestore area;
  AliasGuard cmpf({"cmpf"}, "SR");
  dbf::Table* t = nl::areas().table(nl::areas().area_of("cmpf"));
  if (!cmpf.ok() || !t || slot == std::string_view::npos) return out;
  std::vector<const sal::Field*> fields;
  for (const sal::Field& f : sal::fields()) fields.push_back(&f);
  // Sorting pointers by code gives output in field-code order without copying the fields.
  std::sort(fields.begin(), fields.end(), [](auto* a, auto* b) { return a->code < b->code; });
  nl::KeepOrder keep(t);
  (void)t->set_order(1);
  for (const sal::Field* f : fields) {
    FieldExport fe{f->trimmed_code(), f->name, 0, f->table_pos, {}};
    // A condition code that names no field leaves cond_pos at 0, so any entry matches.
    const Value cond = slot < f->export_conds.size() ? f->export_conds[slot] : Value();
    if (cond.is_string() && !nl::trim(cond.str()).empty())
      if (const sal::Field* cf = sal::field(nl::trim(cond.str()))) fe.cond_pos = cf->table_pos;
    (void)t->seek(Value(f->code + code), false);
    // A field's rows for this code must be adjacent in order 1; the loop stops at the first row
    // whose COMP or FEXP differs.
    for (; !t->eof() && sal::detail::raw_text(*t, "COMP") == f->code && sal::detail::raw_text(*t, "FEXP") == code;
         vd::nl::disk_ok(t->skip(1))) {
      const std::string packed = nl::rtrim(sal::detail::raw_text(*t, "FCALC"));
      // TIPF is the entry's condition. FCALC is unpacked into the two lists by CMPE_GETOPER 1 and
      // 2.
      fe.formulas.push_back({nl::rtrim(sal::detail::raw_text(*t, "TIPF")),
                             {sal::CMPE_GETOPER(packed, 1), sal::CMPE_GETOPER(packed, 2)},
                             {}});
    }
    // Fields with no rows for the code are left out of the list.
    if (!fe.formulas.empty()) out.push_back(std::move(fe));
  }
  // The formulas read the source through implicit lookups of the export
  // file, so they are compiled with it current.
  const sal::KeepXFile keep_kind;
  // The export file stays current only until keep_kind restores the previous kind on return.
  sal::X_SETFIS(export_position);
  for (FieldExport& fe : out)
    for (ExportFormula& e : fe.formulas)
      for (int l = 0; l < 2; ++l)
        for (const std::string& text : e.texts[l]) e.blocks[l].push_back(sal::compile_formula(text));
  return out;
}

FieldScope::FieldScope(const FieldExport& f, int pass) {
  // Resetting list to 0 makes each scope choose its entry afresh.
  state() = CimpState{&f, pass, nullptr, 0, false};
}

// Clearing field makes a later CIMP outside any scope end the session through H_END.
FieldScope::~FieldScope() { state() = CimpState{}; }

bool FieldScope::second_row() const { return state().second_row; }

// CIMP(0) returns the field's own source value and skips the row when it is empty. CIMP(n) runs
// the nth compiled formula of the chosen list, so CIMP(3) runs blocks[2]. A fractional n is
// truncated, so 2.7 acts as 2.
Value CIMP(const Value& n) {
  CimpState& s = state();
  if (!s.field) H_END(kEndConfig, "Cimp() nu este apelat in cadrul operatiei de export de tip coloana !");
  if (!n.is_number()) abandon("Eroare: Cimp() - argument incorect !");
  // The choice runs even when the first call is CIMP(0), so a missing entry abandons the run even
  // then.
  if (s.list == 0) choose();
  const int pos = static_cast<int>(n.n());
  if (pos == 0) {
    const Value own = source_value(s.field->table_pos);
    if (empty_value(own)) throw RowSkipped{};
    return own;
  }
  const std::vector<Value>& blocks = s.chosen->blocks[s.list - 1];
  // Negative positions, positions beyond the list and positions with no formula all abandon the
  // run.
  if (pos < 0 || static_cast<size_t>(pos) > blocks.size() || blocks[static_cast<size_t>(pos - 1)].is_nil())
    abandon("Eroare: " + s.field->code + " Cimp(" + std::to_string(pos) + ") - nu are expresie asociata !");
  return sal::run_formula(blocks[static_cast<size_t>(pos - 1)]).deref();
}

}  // namespace vd::salops
