// Persons beyond the common table shape: the next code proposed for a new
// person, the persons of one firm (OP_PER("firm"): a browse locked on the
// current firm whose additions belong to it), the picker's optional
// columns and the envelope of a person (PER_PLIC).
#include "framework/session/access.h"
#include "framework/data/netlib.h"
#include "reference/partners/plic.h"
#include "reference/pattern/ref_tables.h"
#include "reference/pattern/refconfig.h"
#include "reference/pattern/refpattern_internal.h"
#include "reference/pattern/refscreens.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"
#include "ui/window/messages.h"

namespace vd::ref::per {

namespace {

using namespace detail;
using screens::set_buffered;

// The current record of the firm table, when there is one.
dbf::Table* current_firm() {
  dbf::Table* f = table_of("firm");
  return f && !f->eof() && !f->bof() && !f->deleted() && f->recno() > 0 ? f : nullptr;
}

// The new person belongs to the current firm.
void preset_firm() {
  dbf::Table* f = current_firm();
  if (!f) return;
  set_buffered("per", "CODFIRMA", field_of(f, "COD"));
  rt().assign("FIRM_INITIALE", field_of(f, "INITIALE"));
  rt().assign("FIRM_NB_UPD", xb::Value::num(nb_upd_of(f)));
}

void propose_code(Operation& op) {
  const std::string code = screens::next_code(table_of("per"), "MARCA");
  if (!code.empty()) set_buffered("per", "MARCA", xb::Value(padr(code, 5)));
  if (op.sub == "firm") preset_firm();
}

// The firm's persons: the firm column fixed on its code, additions in it.
bool firm_browse(const RefTable& t) {
  dbf::Table* f = current_firm();
  if (!f) return H_BEEPERR(), false;
  RefTable only = t;
  only.dispatch = nullptr;
  only.title = t.title + " / " + xb::text::trim(text_of(f, "INITIALE"));
  only.name_order_field.clear();  // the firm's column bounds the scan
  only.browse_order = 3;
  for (Column& c : only.columns)
    if (c.field == "CODFIRMA") {
      c.filter_text = rtrim(text_of(f, "COD"));
      c.options = "L";
    }
  auto init = t.after_init;
  only.after_init = [init](Operation& op) {
    if (init) init(op);
    preset_firm();
  };
  if (FormItem* item = screens::item_of(only, "CODFIRMA")) item->editable = Editable::kNever;
  return ref_all(only, "firm");
}

xb::Value unless_firm_preset() {
  return native_block([](xb::Runtime&, std::span<xb::Value>) {
    const Operation* op = current_operation();
    return xb::Value(!op || op->sub != "firm");
  });
}

RefTable persons() {
  RefTable t = screens::kept("PER");
  auto init = t.after_init;
  t.after_init = [init](Operation& op) {
    if (init) init(op);
    propose_code(op);
  };
  if (FormItem* item = screens::item_of(t, "CODFIRMA")) item->when = unless_firm_preset();
  t.dispatch = [](const RefTable& table, const std::string& op, const std::string&) {
    return op == "firm" && (firm_browse(table), true);
  };
  t.picker_more_columns = screens::hlp_columns(
      "PERSOANE", {{"firma", column(" Firma ", "CODFIRMA")}, {"localitatea", column("    Localitatea     ", "LOCALITATE")}});
  return t;
}

std::string trimmed(dbf::Table* t, const char* field) { return xb::text::trim(text_of(t, field)); }

}  // namespace

// PER_PLIC(cWhich): the envelope of the current person, to the firm
// ("firma") or home ("domiciliu").
bool PER_PLIC(const std::string& which) {
  dbf::Table* p = table_of("per");
  if (!p || p->eof() || p->deleted()) return false;
  xb::Runtime::PrivateScope scope(rt());
  make_private("X_OPER", xb::Value("ADDPLIC"));
  if (!select_alias("per") || !X_ACCESTEST("ADDPLIC")) return false;
  plic::Envelope e;
  e.nume = trimmed(p, "NUME");
  const std::string code = rtrim(text_of(p, "CODFIRMA"));
  if (which == "firma" && code.empty())
    return H_MESERR(trimmed(p, "MARCA") + " - " + e.nume + " nu are firma asociata !", 0), false;
  // Without an envelope table there is nothing to add to: no envelope,
  // and the program goes on.
  if (!catalogued("plic")) return false;
  AliasGuard tables({"plic", "loc", "firm"}, "S");
  if (!tables.ok()) return false;
  if (which == "firma") {
    if (!VF_FIRM(xb::Value(text_of(p, "CODFIRMA")))) return H_MESERR(code + " firma inexistenta !", 0), false;
    dbf::Table* f = table_of("firm");
    const bool postal = !trimmed(f, "ADRP1").empty();
    e.initiale = trimmed(f, "INITIALE");
    e.codpostal = trimmed(f, "CODPOSTAL");
    e.localitate = trimmed(f, "LOCALITATE");
    e.adr1 = trimmed(f, postal ? "ADRP1" : "ADRS1");
    e.adr2 = trimmed(f, postal ? "ADRP2" : "ADRS2");
  } else {
    e.codpostal = trimmed(p, "CODPOSTAL");
    e.localitate = trimmed(p, "LOCALITATE");
    e.adr1 = trimmed(p, "ADR1");
    e.adr2 = trimmed(p, "ADR2");
  }
  return plic::append(e);
}

namespace {

xb::Value s_PER_PLIC(xb::Args& a) { return xb::Value(PER_PLIC(a.str(1, ""))); }

}  // namespace

}  // namespace vd::ref::per

namespace vd {

XB_REGISTRATION void register_per_functions(xb::Registry& r) {
  ref::add_reference_table(r, ref::per::persons());
  r.add("PER_PLIC", ref::per::s_PER_PLIC);
}

}  // namespace vd
