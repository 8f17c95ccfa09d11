// The script names of the reference tables.  One native function serves
// every table: it finds the table and the role from the name it was
// called by (OP_GEST, GEST_EDIT, VF_GEST, HLP_GEST ...).
#include "reference/pattern/ref_tables.h"
#include "reference/pattern/refpattern_internal.h"
#include "platform/xbase/optional_args.h"

namespace vd::ref {

using namespace detail;

namespace {

using xb::Args;
using xb::Value;

// The roles after "<X>_" and the ones before the code.
const char* const kRoles[] = {"ALL",   "PRINT", "VIEW",    "EDIT",   "ADD",      "DELETE",    "GETS",
                              "INIT",  "READ",  "WRITE",   "RELLOCK", "RELUPD",  "RELUNLOCK"};

// The table is null when the name matches no reference table.
struct Call {
  const RefTable* table = nullptr;
  std::string role;  // "OP", "VF", "HLP" or a role of kRoles
};

// The name is upper-cased and the three prefixes are tried first: "VF_GEST" gives table "GEST"
// with role "VF". Otherwise it is split at the first '_': "GEST_EDIT" gives "GEST" and "EDIT". A
// name without '_' gives an empty Call.
Call parse(std::string_view function) {
  std::string name = upper(std::string(function));
  for (const char* prefix : {"OP_", "VF_", "HLP_"}) {
    std::string p = prefix;
    if (name.rfind(p, 0) == 0) return {find_reference_table(name.substr(p.size())), p.substr(0, p.size() - 1)};
  }
  size_t cut = name.find('_');
  if (cut == std::string::npos) return {};
  return {find_reference_table(name.substr(0, cut)), name.substr(cut + 1)};
}


// Missing or non-numeric arguments give nullopt, which leaves that window edge unset.
std::optional<int> opt_int(Args& a, size_t i) {
  const Value& v = a[i].deref();
  if (!v.is_number()) return std::nullopt;
  return xb::to_int(v.n());
}

// Arguments 2 to 4 are by-reference outputs for name, NB_UPD and recno. The recno is set only when
// the alias is open.
Value vf(const RefTable& t, Args& a) {
  Value name, nb_upd;
  bool found = ref_vf(t, a[1].deref(), &name, &nb_upd);
  a.set_ref(2, name);
  a.set_ref(3, nb_upd);
  if (dbf::Table* tb = table_of(t.alias)) a.set_ref(4, Value::num(tb->recno()));
  return Value(found);
}

Value hlp(const RefTable& t, Args& a) {
  // Only a logical false in argument 6 turns off the leading K_CTRL_Y.
  bool clear = !a[6].deref().is_logical() || a[6].deref().logical();
  return Value(ref_hlp(t, opt_int(a, 1), opt_int(a, 2), opt_int(a, 3), a[4].deref(), opt_text(a, 5), clear));
}

Value record_role(const RefTable& t, const std::string& role, Args& a) {
  const std::string sub = opt_text(a, 1);
  if (role == "VIEW") return Value(ref_view(t, sub));
  if (role == "EDIT") return Value(ref_edit(t, sub));
  if (role == "ADD") return Value(ref_add(t, sub));
  if (role == "DELETE") return Value(ref_delete(t, sub));
  if (role == "GETS") {
    // GETS reuses the running operation when it belongs to the same table. Otherwise it builds a
    // detached operation whose letter defaults to "V".
    Operation here{&t, opt_text(a, 1).empty() ? "V" : opt_text(a, 1), sub, false, {}};
    Operation* op = current_operation();
    return ref_gets(op && op->table == &t ? *op : here).value();
  }
  if (role == "INIT") return ref_init(t), Value(true);
  if (role == "READ") return ref_read(t), Value(true);
  if (role == "WRITE") return Value(ref_write(t));
  if (role == "RELLOCK") return Value(ref_rellock(t));
  if (role == "RELUPD") return Value(ref_relupd(t));
  if (role == "RELUNLOCK") return ref_relunlock(t), Value(true);
  return Value();
}

// Every registered name lands here; a name that matches no table fails the call.
Value s_reference(Args& a) {
  Call c = parse(a.function());
  if (!c.table) a.fail();
  const RefTable& t = *c.table;
  if (c.role == "OP") return Value(ref_op(t, opt_text(a, 1), opt_text(a, 2)));
  if (c.role == "VF") return vf(t, a);
  if (c.role == "HLP") return hlp(t, a);
  if (c.role == "ALL") return Value(ref_all(t, opt_text(a, 1)));
  if (c.role == "PRINT") return Value(ref_print(t, static_cast<int>(a.num(1, 1))));
  return record_role(t, c.role, a);
}

}  // namespace

// The table is kept before its names are registered, so s_reference can find it by code. Each
// table gets 3 prefixed names plus one per kRoles entry, 16 in all.
void add_reference_table(xb::Registry& r, RefTable table) {
  std::string code = upper(table.code);
  keep_reference_table(std::move(table));
  r.add("OP_" + code, s_reference);
  r.add("VF_" + code, s_reference);
  r.add("HLP_" + code, s_reference);
  for (const char* role : kRoles) r.add(code + "_" + role, s_reference);
}

}  // namespace vd::ref

namespace vd {

XB_REGISTRATION void register_refpattern_functions(xb::Registry& r) {
  // Each member table is moved into the registry, so the entries of member_tables are left
  // moved-from.
  for (ref::RefTable& t : ref::member_tables()) ref::add_reference_table(r, std::move(t));
}

}  // namespace vd
