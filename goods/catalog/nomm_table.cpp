// The catalogue on the reference-table component: its configuration, the
// values the buffer holds beyond the fields, the form read with the
// VNOMM hook and the record operations' entry points.
#include "framework/commands/gcmd.h"
#include "goods/catalog/nomm_internal.h"
#include "reference/rates/csch.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/form.h"

namespace vd::nomm {

using namespace ref::detail;

namespace {

void init_extras() {
  set("NOMM_TVAPOZ", xb::Value(std::string("AS    ")));
  VatType standard = vat_type("AS");
  set("NOMM_TVA", xb::Value::num(standard.ok ? standard.rate : 0));
  set("NOMM_NIVEL", xb::Value(standard.level));
  set("NOMM_ART_ECH", xb::Value(std::string(15, ' ')));
  set("NOMM_CURS", xb::Value::num(0, 6));
  for (const char* v : {"NOMMR_RECNO", "NOMMR_NB_UPD", "GRM_NB_UPD", "UM_NB_UPD"}) set(v, xb::Value::num(0));
  for (const char* v : {"GRM_DENUM", "UM_DENUM"}) set(v, xb::Value(std::string()));
}

void read_extras() {
  note_equivalent();
  set("NOMM_CURS", xb::Value::num(CSCH_CALCUL(number("NOMM_PVINV"), number("NOMM_PVIN")), 6));
  set("NOMM_NIVEL", xb::Value(vat_type(text("NOMM_TVAPOZ")).level));
  note_unit();
  note_group();
}

bool vnomm_exists() {
  for (const GcmdListItem& c : GCMD_LIST("VNOMM"))
    if (trim(c.code) == "VNOMM") return true;
  return false;
}

bool xreturn() {
  const xb::Value* x = rt().var("XRETURN");
  return !(x && x->deref().is_logical() && !x->deref().logical());
}

// The catalogue's browse when the operation was called from it: the file
// window X_WFILE over the table in use.
Window calling_browse() {
  const xb::Value* v = rt().var("X_WFILE");
  Window w = Window::from(v ? v->deref() : xb::Value());
  return w && w.kind() == 'f' && table_of("nomm") ? w : Window();
}

template <class Fn>
bool with_browse(Fn fn) {
  const ref::RefTable& t = nomm_ref();
  set_calling_browse(&t, calling_browse());
  const bool r = fn(t);
  set_calling_browse(&t, {});
  return r;
}

}  // namespace

void after_init(ref::Operation& op) {
  init_extras();
  dbf::Table* tb = table_of("nomm");
  if (op.sub != "o" || !tb || tb->eof() || tb->deleted()) return;
  ref::ref_read(nomm_ref());
  set("NOMM_NB_UPD", xb::Value::num(0));
}

void after_read(ref::Operation&) { read_extras(); }

// The general command VNOMM, when there is one, may send the user back
// into the form by leaving XRETURN false (or by failing).
bool read_form(ref::Operation&, const Window& form) {
  make_private("XRETURN", xb::Value(false));
  const bool hook = vnomm_exists();
  for (;;) {
    rt().assign("XRETURN", xb::Value(false));
    xb::Value r = H_READ(form).deref();
    if (!r.is_logical() || !r.logical()) return false;
    rt().assign("XRETURN", xb::Value(true));
    if (!hook) return true;
    std::string result;
    if (GCMD_EXEC("VNOMM", "", result) && xreturn()) return true;
  }
}

}  // namespace vd::nomm

namespace vd {

using namespace ref::detail;

namespace {

ref::RefTable make_table() {
  ref::RefTable t;
  t.code = "NOMM";
  t.alias = "nomm";
  t.title = "Nomenclator articole";
  t.entity = "ARTICOL";
  t.entity_word = "Articol";
  t.exists_text = "Articol EXISTENT !";
  t.used_word = "existent";
  // The component places supplementary fields from form_rows - 2 on:
  // right below the form's sixteen rows.
  t.form_rows = 18;
  t.form_cols = 80;
  t.related = {{"GRUPA", "grm", ""}, {"UM", "um", ""}};
  t.gets = nomm::gets;
  t.read_form = nomm::read_form;
  t.save = nomm::save;
  t.after_init = nomm::after_init;
  t.after_read = nomm::after_read;
  return t;
}

bool ours() {
  ref::Operation* op = ref::current_operation();
  return op && op->table == &nomm_ref();
}

}  // namespace

const ref::RefTable& nomm_ref() {
  static const ref::RefTable t = make_table();
  return t;
}

void NOMM_INIT() {
  ref::ref_init(nomm_ref());
  if (!ours()) {
    ref::Operation here{&nomm_ref(), "", "", false, {}};
    nomm::after_init(here);
  }
}

void NOMM_READ() {
  ref::ref_read(nomm_ref());
  if (!ours()) {
    ref::Operation here{&nomm_ref(), "V", "", false, {}};
    nomm::after_read(here);
  }
}

Window NOMM_GETS() {
  ref::Operation* op = ref::current_operation();
  ref::Operation here{&nomm_ref(), "V", "", false, {}};
  return nomm::gets(op && op->table == &nomm_ref() ? *op : here);
}

bool NOMM_VIEW() {
  return nomm::with_browse([](const ref::RefTable& t) { return ref::ref_view(t); });
}
bool NOMM_EDIT() { return ref::ref_edit(nomm_ref()); }
bool NOMM_ADD(const std::string& mode) { return ref::ref_add(nomm_ref(), mode == "o" ? "o" : "r"); }
bool NOMM_DELETE() { return ref::ref_delete(nomm_ref()); }

}  // namespace vd
