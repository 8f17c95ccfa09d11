// The export run: the export file emptied and filled again from every
// source kind that has an export definition of its number, per record or
// per field, then consolidated and written out as asked.
#include <algorithm>

#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "ui/window/messages.h"
#include "userfiles/model/sal_internal.h"
#include "userfiles/ops/export_fields.h"
#include "userfiles/ops/opfilter.h"
#include "userfiles/record/record_internal.h"

namespace vd::salops {

namespace {

using xb::Value;

void set_var(const char* name, Value v) {
  if (!rt().var(name)) rt().make_private(name);
  rt().assign(name, std::move(v));
}

// The records of a source the run takes, beyond its table's own filter.
struct SourceFilter {
  Value filc_value;     // FILV's result; NIL without FILC
  int filc_pos = 0;
  Value filt;           // FILT over table fields, NIL none
  Value condition;      // the record filter when logical, NIL none
  bool keyed = false;   // the record filter is a key of the current order
  Value key;
};

bool begins_with(const Value& field, const Value& value) {
  if (field.is_string() && value.is_string()) return field.str().compare(0, value.str().size(), value.str()) == 0;
  if (field.is_number() && value.is_number()) return field.n() == value.n();
  if (field.is_date() && value.is_date()) return field.date().dtos() == value.date().dtos();
  return false;
}

bool holds(const Value& block) {
  if (block.is_nil()) return true;
  const Value r = sal::run_formula(block).deref();
  return r.is_logical() && r.logical();
}

bool passes(dbf::Table& t, const SourceFilter& f) {
  if (f.filc_pos > 0) {
    Value v;
    if (!t.get(f.filc_pos - 1, &v).ok() || !begins_with(v, f.filc_value)) return false;
  }
  return holds(f.filt) && holds(f.condition);
}

// The current record's key in the table's order begins with the key sought.
bool on_key(dbf::Table& t, const Value& key) {
  if (t.eof() || t.order() < 1) return false;
  return begins_with(rt().eval(t.order_info(t.order()).key).deref(), key);
}

// Whether a text names a field of some kind: then it is a condition.
bool names_fields(const std::string& text) {
  bool found = false;
  (void)sal::detail::rewrite_codes(text, [&found](std::string_view code) {
    found = true;
    return std::string(code);
  });
  return found;
}

// The record filter: a logical expression over the source's fields, or a
// key of its current order (any value that is not such a text).
void record_filter(SourceFilter& f, const Value& given) {
  if (given.is_nil() || (given.is_string() && nl::trim(given.str()).empty())) return;
  if (given.is_logical()) {
    if (!given.logical()) f.condition = sal::BLDCB(".F.");
    return;
  }
  if (given.is_string() && names_fields(given.str())) {
    const Value block = sal::BLDCB(sal::CMPS_EXPR(given.str(), sal::Rule::kTableField));
    const Value first = sal::run_formula(block).deref();
    if (first.is_logical()) {
      f.condition = block;
      return;
    }
    f.keyed = true;
    f.key = first;
    return;
  }
  f.keyed = true;
  f.key = given;
}

SourceFilter source_filter(const sal::Definition& d, const Value& given) {
  SourceFilter f;
  if (const sal::Field* fc = d.filter_field.empty() ? nullptr : sal::field(d.filter_field)) {
    f.filc_pos = fc->table_pos;
    f.filc_value = sal::run_formula(sal::compile_formula(d.filter_value)).deref();
  }
  if (!nl::trim(d.filter).empty()) f.filt = sal::BLDCB(sal::CMPS_EXPR(d.filter, sal::Rule::kTableField));
  record_filter(f, given);
  return f;
}

// One row of the export file from the source's current record; for a
// field, pass 1 or 2.  Returns whether a second row should follow.
bool make_row(int export_position, const FieldExport* fe, int pass) {
  const sal::KeepXFile keep;
  const nl::AreaRestore area;
  sal::X_SETFIS(export_position);
  std::optional<FieldScope> scope;
  if (fe) scope.emplace(*fe, pass);
  try {
    sal::SAL_INIT();
    (void)salrec::ART_INIT();
    salrec::SAL_CALC1('C', "");
  } catch (const RowSkipped&) {
    return scope && scope->second_row();
  }
  const bool second = scope && scope->second_row();
  if (!sal::XOP_FILTER(true)) return second;
  (void)nl::areas().select(sal::X_FIL());
  dbf::Table* t = sal::current_table();
  if (!t || !H_ADDREC()) return second;
  // A refused row (told by the write) abandons the run: the file is not
  // what its sources say.
  const bool written = sal::SAL_WRITE() && vd::nl::disk_committed(*t);
  (void)t->unlock_record(t->recno());
  if (!written) throw ExportAbandoned{};
  return second;
}

void export_record(int export_position, const std::string& kind, const std::vector<FieldExport>& list) {
  if (kind == "A") {
    (void)make_row(export_position, nullptr, 1);
    return;
  }
  for (const FieldExport& fe : list) {
    set_var("CODCIMP", Value(fe.code));
    set_var("DENUMIRECIMP", Value(fe.name));
    if (make_row(export_position, &fe, 1)) (void)make_row(export_position, &fe, 2);
  }
}

// Clears the mark of the walked source on every way out.
struct Walked {
  explicit Walked(const std::string& p) { walked_source() = p; }
  ~Walked() { walked_source().clear(); }
  Walked(const Walked&) = delete;
  Walked& operator=(const Walked&) = delete;
};

void export_source(const sal::Definition& d, const std::string& code, int export_position, const Value& given) {
  const int position = sal::SAL_FINDEX(d.prefix);
  // A source this database does not catalogue is left out, not an end.
  if (position == 0 || catalog_entry(nl::lower(d.prefix)) == 0) return;
  const sal::KeepXFile keep;
  const nl::AreaRestore area;
  AliasGuard open({nl::lower(d.prefix)}, "SR");
  if (sal::X_SETFIS(position) == 0) return;
  dbf::Table* t = sal::current_table();
  if (!t) return;
  set_var("FISSURSA", Value(d.prefix));
  const Walked walked(d.prefix);
  const nl::KeepOrder keep_place(t);
  (void)sal::CMPS_BLDCMPLIST();
  const std::string kind = nl::upper(nl::trim(d.list_kind)).substr(0, 1);
  const std::vector<FieldExport> list = kind == "C" ? export_list(code, export_position) : std::vector<FieldExport>{};
  (void)nl::areas().select(sal::X_FIL());
  (void)t->go_top();
  SourceFilter f = source_filter(d, given);
  if (f.keyed && t->order() > 0) (void)t->seek(f.key, false);
  else (void)t->go_top();
  for (; !t->eof(); vd::nl::disk_ok(t->skip(1))) {
    if (f.keyed && !on_key(*t, f.key)) break;
    sal::X_SETFIS(position);
    const bool take = passes(*t, f);
    if (take) export_record(export_position, kind, list);
    sal::X_SETFIS(position);
    (void)nl::areas().select(sal::X_FIL());
  }
}

// The export definitions of a number across every kind, in tfl's order.
std::vector<sal::Definition> export_definitions(const std::string& number) {
  const nl::AreaRestore area;
  std::optional<AliasGuard> tfl;
  if (!nl::areas().table(nl::areas().area_of("tfl"))) tfl.emplace(AliasList("tfl"), "SR");
  std::vector<std::string> prefixes;
  for (const sal::Kind& k : sal::all_kinds())
    if (!k.prefix.empty()) prefixes.push_back(k.prefix);
  std::sort(prefixes.begin(), prefixes.end());
  std::vector<sal::Definition> out;
  for (const std::string& p : prefixes)
    for (const sal::Definition& d : sal::definitions(p, '7')) {
      const std::string kind = nl::upper(nl::trim(d.list_kind));
      if (d.number == number && !d.name.empty() && (kind == "A" || kind == "C")) out.push_back(d);
    }
  return out;
}

// false when the disk refused (told).
bool empty_export_file(dbf::Table& t) {
  if (t.zap().ok()) return true;
  // Shared under a file lock: the records are deleted one by one.
  for (vd::nl::disk_ok(t.go_top()); !t.eof(); vd::nl::disk_ok(t.skip(1)))
    if (!vd::nl::disk_ok(t.mark_deleted())) return false;
  return vd::nl::disk_committed(t);
}

bool valid_file_name(const Value& file) {
  if (file.is_nil()) return true;
  if (!file.is_string()) return false;
  const std::string name = nl::trim(file.str());
  return std::none_of(name.begin(), name.end(), [](char c) {
    return c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|' || static_cast<unsigned char>(c) < 32;
  });
}

bool valid_list(const Value& list) { return list.is_nil() || list.is_string() || list.is_number(); }

bool outside_checks(const std::string& p, const ExportRequest& r) {
  if (catalog_entry(nl::lower(p) + "x") == 0) {
    H_MESERR("Fisierul extern " + nl::lower(p) + "x este inaccesibil, nu poate fi generat ! ", 0);
    return false;
  }
  if (!valid_file_name(r.file)) {
    H_MESERR("Parametrul nume fisier export eronat in OpExport() !", 0);
    return false;
  }
  if (!valid_list(r.list)) {
    H_MESERR("Parametrul cod lista cimpuri de export eronat in OpExport() !", 0);
    return false;
  }
  return true;
}

// The list number an argument names ("03", 3, "" none).
std::string list_number(const Value& list) {
  if (list.is_number()) return two_digits(static_cast<int>(list.n()));
  if (list.is_string()) {
    const std::string t = nl::trim(list.str());
    return t.size() == 1 ? "0" + t : t;
  }
  return "";
}

}  // namespace

std::string& walked_source() {
  static std::string p;
  return p;
}

bool fill_export_file(const std::string& code, const Value& given) {
  const std::optional<sal::Kind> k = sal::current_kind();
  dbf::Table* t = sal::current_table();
  if (!k || k->prefix.size() < 2 || !t) return true;
  const std::string number = std::string("0") + k->prefix[1];
  // Whatever its kind, the file an export run empties and fills is derived
  // (and journaling a whole file's images at each run would cost more than
  // the run).
  sal::mark_derived(k->prefix);
  if (!empty_export_file(*t)) return false;
  xb::Runtime::PrivateScope scope(rt());
  sal::create_buffer();
  try {
    for (const sal::Definition& d : export_definitions(number)) export_source(d, code, k->position, given);
  } catch (const ExportAbandoned&) {
    return false;
  }
  return true;
}

bool OPEXPORTSEL(const ExportRequest& r) {
  const std::optional<sal::Kind> k = sal::current_kind();
  if (!k || k->prefix.empty()) return true;
  const std::string p = k->prefix;
  xb::Runtime::PrivateScope scope(rt());
  const KeepOperationFilter keep_filter;
  set_var("CODEXPORT", Value(r.code));
  set_var("X_FISEXP", Value(p));
  std::optional<sal::Definition> d = running_definition();
  const std::string list = list_number(r.list);
  if (!d && !list.empty()) d = definition_of(p, '5', list);
  if (d) sal::build_operation_filter(*d);
  bool ok = r.code.empty() || fill_export_file(r.code, r.record_filter);
  (void)nl::areas().select(sal::X_FIL());
  if (ok && r.consolidation > 0) ok = X_CENTRALIZARE(p, r.consolidation);
  if (ok && !r.outside.empty() && outside_checks(p, r)) (void)X_EXTERN(r.outside, r.file, r.list);
  sal::drop_operation_filter();
  set_var("FISSURSA", Value("  "));
  for (const char* name : {"CODCIMP", "DENUMIRECIMP", "CODEXPORT"}) set_var(name, Value(""));
  sal::X_SETFIS(k->position);
  if (dbf::Table* t = sal::current_table()) (void)t->go_top();
  return true;
}

}  // namespace vd::salops
