// The issue form's small helpers: buffer values, calls by name, the
// type's letters and which fields an operation lets the user type into.
#include "documents/tdoc/tdoc.h"
#include "framework/data/recbuf.h"
#include "framework/data/submemo.h"
#include "issues/fac/fac_form_internal.h"
#include "platform/dbf/workareas.h"
#include "ui/form/form.h"
#include "ui/window/window.h"

namespace vd::facform {

namespace {

// Matches each field name of the open fac exactly, with no trimming or case folding; gives nullptr
// when fac is not open or has no such field, and otherwise points into the list that tb->fields()
// yields.
const dbf::Field* fac_field(const std::string& name) {
  dbf::Table* tb = table_of("fac");
  if (!tb) return nullptr;
  for (const dbf::Field& f : tb->fields())
    if (f.name == name) return &f;
  return nullptr;
}

}  // namespace

// A missing variable, a non-logical value and a logical false all give false, so a caller cannot
// tell them apart.
bool flag(const std::string& name) {
  const xb::Value* v = nl::var(name);
  return v && v->is_logical() && v->logical();
}

// Calling only registered names lets the form reach functions of modules that may be absent; the
// caller sees NIL then.
xb::Value call(const std::string& name, std::vector<xb::Value> args) {
  if (!registered(name)) return {};
  return rt().call(std::string_view(name), std::span<xb::Value>(args));
}

// Only a logical true counts, so the NIL from an unregistered function reads as a failure.
bool call_ok(const std::string& name, std::vector<xb::Value> args) {
  const xb::Value r = call(name, std::move(args));
  return r.is_logical() && r.logical();
}

xb::Value field_of(dbf::Table* tb, const char* name) {
  xb::Value v;
  // Checking field_index first makes an absent field give NIL rather than a failed get; a null
  // table or a failed read also gives NIL.
  return tb && tb->field_index(name) >= 0 && tb->get(name, &v).ok() ? v : xb::Value();
}

std::string text_field(dbf::Table* tb, const char* name) {
  const xb::Value v = field_of(tb, name);
  return v.is_string() ? v.str() : std::string();
}

int field_len(const std::string& field, int fallback) {
  const dbf::Field* f = fac_field(field);
  return f ? f->len : fallback;
}
bool has_field(const std::string& field) { return fac_field(field) != nullptr; }
char field_type(const std::string& field) {
  const dbf::Field* f = fac_field(field);
  return f ? f->type : 0;
}

// The tdoc key is the journal padded to 5, the type padded to 5 and "A", e.g. "MVF  " + "FA   " +
// "A"; a blank type returns "" without any seek, and a type with no such record returns "" too.
std::string type_letters(const std::string& journal, const std::string& type) {
  dbf::Table* tb = table_of("tdoc");
  if (!tb || trim(type).empty()) return "";
  return nl::keeping(tb, [&] {
    if (!SR_TDOC(pad(journal, 5) + pad(type, 5) + "A")) return std::string();
    return H_GETSUBMEMO(text_field(tb, "DESCR"), "MACHETA");
  });
}

Letters letters() { return Letters{{text("FAC_FL")}}; }

bool document_has_lines(const std::string& type, const std::string& number) {
  dbf::Table* tb = table_of("facr");
  if (!tb || trim(number).empty()) return false;
  // Order 1 of facr is keyed by type padded to 5 and number padded to 6, e.g. "FA   " + "123   ";
  // the seek is not soft, so only an exact key counts.
  const std::string key = pad(type, 5) + pad(number, 6);
  return nl::keeping(tb, [&] {
    return tb->set_order(1).ok() && tb->seek(xb::Value(key), false).ok() && tb->found();
  });
}

Facts facts() {
  Facts f;
  f.op = text("X_OPER");
  f.journal = pad(text("FAC_NRJUR"), 5);
  f.blank_state = trim(text("FAC_STARE")).empty();
  // Any "V" in STARE makes the document final, wherever it stands in the field.
  f.final = text("FAC_STARE").find('V') != std::string::npos;
  // While adding, facr is never searched and lines stays false.
  f.lines = f.op != "A" && document_has_lines(text("FAC_TIP"), text("FAC_NRFAC"));
  return f;
}

// f.journal is padded to 5 by facts(), so it compares exactly with kInvoices. On add every kind is
// typed unvalidated except the four that depend on a letter or on FAC_MODRS. On edit with STARE
// blank and lines present, kMain is validated but kMoney is locked.
int field_status(Kind k, const Facts& f, const Letters& l) {
  const bool mvf = f.journal == kInvoices;
  if (f.op == "A") {
    switch (k) {
      case Kind::kRegime: return flag("FAC_MODRS") ? kNotValidated : kLocked;
      case Kind::kOrder: return l.has("C") ? kNotValidated : kLocked;
      case Kind::kDelegate: return l.has("d") ? kNotValidated : kLocked;
      case Kind::kOptva: return mvf && l.has("J") ? kNotValidated : kLocked;
      default: return kNotValidated;
    }
  }
  // Any operation other than add or edit (viewing, for one) locks every kind.
  if (f.op != "E") return kLocked;
  switch (k) {
    case Kind::kNumber:
    case Kind::kRegime: return kLocked;
    case Kind::kMain: return f.blank_state ? kValidated : kLocked;
    case Kind::kMoney: return f.blank_state && !f.lines ? kValidated : kLocked;
    case Kind::kModel:
    case Kind::kCollection: return kValidated;
    case Kind::kOrder: return l.has("C") ? kValidated : kLocked;
    case Kind::kDelegate: return l.has("d") && f.blank_state ? kValidated : kLocked;
    case Kind::kOptva: return mvf && l.has("J") && f.blank_state ? kValidated : kLocked;
  }
  // Reached only for a Kind value outside the listed ones, since the switch above returns for each
  // of them.
  return kLocked;
}

bool select_fac() {
  auto& wa = dbf::WorkAreas::of(rt());
  const int area = wa.area_of("fac");
  // An area of 0 or less means fac is not open, and nothing is selected then.
  return area > 0 && wa.select(area).ok();
}

bool text_wanted(const std::string& op) {
  // When not adding, a document that already holds a non-blank FAC_TXTLIB shows its text even if
  // the type's letters do not ask for it.
  return letters().text() || (op != "A" && !trim(text("FAC_TXTLIB")).empty());
}

}  // namespace vd::facform
