// The "JVC" tables of a temporary period: made from the kind's field
// descriptions, indexed by the keys the file catalogue gives, the VAT
// declaration's copied from the permanent one.  Any failure ends the
// program: the operation would otherwise write into the permanent tables.
#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/session/hend.h"
#include "platform/dbf/table.h"
#include "userfiles/fields/fields.h"
#include "vdremt/periods/period_temp.h"
#include "vdremt/periods/periods.h"

namespace vd::vdremt::temp {

namespace {

using xb::Value;

std::string column_text(dbf::Table& t, const std::string& name) { return nl::text_field(t, name); }

// The kind's columns as cmps describes them (cmps is open), NB_UPD last.
std::vector<dbf::Field> described_fields(const std::string& prefix) {
  // Walks order 1 of cmps from a soft seek on the prefix and stops at the first COMP not beginning
  // with it; for "T1", the first "T2" row ends the walk. KeepOrder puts the previous order back
  // afterwards.
  std::vector<dbf::Field> out;
  dbf::Table* t = nl::areas().table(nl::areas().area_of("cmps"));
  if (t) {
    nl::KeepOrder keep(t);
    (void)t->set_order(1);
    for (dbf::Status s = t->seek(Value(prefix), true); s.ok() && !t->eof(); s = t->skip(1)) {
      const std::string code = column_text(*t, "COMP");
      if (code.rfind(prefix, 0) != 0) break;
      if (t->deleted()) continue;
      Value w, d;
      (void)t->get("LGE", &w);
      (void)t->get("LGZ", &d);
      // An empty TIP is taken as character, and a non-numeric width or decimal count as 0.
      const std::string type = column_text(*t, "TIP");
      out.push_back(cmps::table_column({code, type.empty() ? 'C' : type[0], w.is_number() ? xb::to_int(w.n()) : 0,
                                        d.is_number() ? xb::to_int(d.n()) : 0}));
    }
  }
  out.push_back({"NB_UPD", 'N', 3, 0});
  return out;
}

bool opened_here(const std::string& open) {
  const std::string code = nl::var_text("H_APPLCODE");
  // A blank OPEN column matches every program. Otherwise it must contain H_APPLCODE, and an empty
  // code matches nothing.
  return nl::trim(open).empty() || (!code.empty() && open.find(code) != std::string::npos);
}

// The index keys of an alias from the file catalogue (slot k: "" none);
// nullopt when it has no row for this program.  A catalogue without the
// column of a slot gives the key the permanent index file holds.
std::optional<std::vector<std::string>> catalogue_keys(const std::string& alias, const Saved& permanent) {
  AliasGuard open({"file"}, "SR");
  dbf::Table* t = open.ok() ? nl::areas().table(nl::areas().area_of("file")) : nullptr;
  if (!t) return std::nullopt;
  // Aliases are compared lowercased and padded to four characters. The first live row opened by
  // this program decides the result.
  const std::string wanted = xb::text::padr(nl::lower(alias), 4);
  for (vd::nl::disk_ok(t->go_top()); !t->eof(); vd::nl::disk_ok(t->skip(1))) {
    if (t->deleted() || nl::lower(xb::text::padr(column_text(*t, "ALIAS"), 4)) != wanted) continue;
    if (!opened_here(column_text(*t, "OPEN"))) continue;
    std::vector<std::string> keys(kIndexSlots);
    const CatalogEntry perm = catalogue_form(permanent);
    for (int k = 1; k <= kIndexSlots; ++k) {
      // A slot without an index file stays "". With no INDK column, the permanent table is opened,
      // its k-th index is attached, and the key of that just-attached last order is taken.
      if (column_text(*t, "INDF" + std::to_string(k)).empty()) continue;
      const std::string field = "INDK" + std::to_string(k);
      if (t->field_index(field) >= 0) keys[static_cast<size_t>(k - 1)] = column_text(*t, field);
      else if (static_cast<size_t>(k) <= perm.index_files.size()) {
        dbf::OrderInfo info;
        std::unique_ptr<dbf::Table> p;
        if (dbf::Table::open(dbf::table_file_name(perm.name, ".DBF"), {false, true}, &p, nl::areas().env()).ok() &&
            p->attach_index(perm.index_files[static_cast<size_t>(k - 1)]).ok())
          keys[static_cast<size_t>(k - 1)] = p->order_info(p->order_count()).key;
      }
    }
    return keys;
  }
  return std::nullopt;
}

void build_indexes(dbf::Table& t, const Saved& tmp, const std::string& name) {
  const std::optional<Saved> permanent = saved("H_FILE0", tmp.alias);
  const std::optional<std::vector<std::string>> keys = permanent ? catalogue_keys(tmp.alias, *permanent) : std::nullopt;
  // A missing permanent form or catalogue row ends the program. Pairs run up to the shorter of the
  // two lists, and a slot empty in either list is skipped.
  if (!keys) H_END(kEndConfig, "Indexare nereusita pt." + name);
  const CatalogEntry e = catalogue_form(tmp);
  for (size_t k = 0; k < keys->size() && k < e.index_files.size(); ++k) {
    if ((*keys)[k].empty() || e.index_files[k].empty()) continue;
    dbf::IndexSpec spec(e.index_files[k], (*keys)[k]);
    if (!t.create_index(spec).ok()) H_END(kEndConfig, "Indexare nereusita pt." + name);
  }
}

}  // namespace

void make_table(const Saved& tmp) {
  const CatalogEntry e = catalogue_form(tmp);
  // An entry without a file name makes nothing.
  if (e.name.empty()) return;
  const std::string file = dbf::table_file_name(e.name, ".DBF");
  // The columns come from the two-character kind prefix of the alias, for example "E3" for "E3D".
  const std::string prefix = tmp.alias.substr(0, 2);
  if (!dbf::Table::create(file, described_fields(prefix), nl::areas().env()).ok())
    H_END(kEndConfig, "fisierul " + tmp.alias + "t nu poate fi deschis");
  const nl::AreaRestore area;
  (void)H_NEWSELECT();
  // The new table is opened exclusively in a fresh area under the alias plus "t", indexed there,
  // and closed. AreaRestore then brings back the caller's area.
  if (!H_NETUSE(e.name, "E", kDefaultWait, e.user, nl::lower(tmp.alias) + "t"))
    H_END(kEndConfig, "fisierul " + tmp.alias + "t nu poate fi deschis");
  const int at = nl::areas().current();
  build_indexes(*nl::areas().table(at), tmp, e.name);
  vd::nl::disk_ok(nl::areas().close(at));
}

void copy_records(const std::string& alias) {
  const std::optional<Saved> permanent = saved("H_FILE0", alias);
  dbf::Table* to = nl::areas().table(nl::areas().area_of(nl::lower(alias)));
  // With no saved permanent form, or the temporary alias not open, nothing is copied.
  if (!permanent || !to) return;
  std::unique_ptr<dbf::Table> from;
  const CatalogEntry e = catalogue_form(*permanent);
  if (!dbf::Table::open(dbf::table_file_name(e.name, ".DBF"), {false, true}, &from, nl::areas().env()).ok()) return;
  for (vd::nl::disk_ok(from->go_top()); !from->eof(); vd::nl::disk_ok(from->skip(1))) {
    // Deleted records are skipped, and so is any record whose append fails. Only the fields both
    // tables share are copied.
    if (from->deleted() || !to->append_blank().ok()) continue;
    for (const dbf::Field& f : to->fields()) {
      Value v;
      if (from->field_index(f.name) >= 0 && from->get(f.name, &v).ok()) (void)to->put(f.name, v);
    }
  }
  vd::nl::disk_committed(*to);
  (void)from->close();  // read only: nothing written
}

}  // namespace vd::vdremt::temp
