// The receipt form's small helpers: buffer values, calls by name, the
// type's letters and which fields an operation lets the user type into.
#include <cmath>

#include "framework/data/recbuf.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/text.h"
#include "receipts/tranf/tran_form_internal.h"
#include "ui/form/form.h"
#include "ui/window/window.h"

namespace vd::tranform {

// Every helper here reaches work areas, variables and calls through the runtime that is current at
// the moment of the call.
xb::Runtime& rt() { return xb::Runtime::current(); }

namespace {

// An area number of 0 or less means the alias is not open, so callers get nullptr and must handle
// a closed table.
dbf::Table* table_of(std::string_view alias) {
  auto& wa = dbf::WorkAreas::of(rt());
  const int area = wa.area_of(alias);
  return area > 0 ? wa.table(area) : nullptr;
}

// A linear scan for the exact field name; nullptr both when tran is closed and when it lacks the
// field, which is what the fallbacks of field_len and field_type rely on.
const dbf::Field* tran_field(const std::string& name) {
  dbf::Table* tb = table_of("tran");
  if (!tb) return nullptr;
  for (const dbf::Field& f : tb->fields())
    if (f.name == name) return &f;
  return nullptr;
}

}  // namespace

void make_private(const std::string& name, xb::Value v) { rt().make_private(name, std::move(v)); }

// The signed 1e-9 nudge makes halves round away from zero despite binary error: 1.005*100 is
// 100.49999999999999, nudged to 100.500000001, which rounds to 101, giving 1.01.
double round2(double v) { return std::round(v * 100.0 + (v >= 0 ? 1e-9 : -1e-9)) / 100.0; }


// Unregistered names get a default Value without touching the runtime.
xb::Value call(const std::string& name, std::vector<xb::Value> args) {
  if (!registered(name)) return {};
  return rt().call(std::string_view(name), std::span<xb::Value>(args));
}

int field_len(const std::string& field, int fallback) {
  const dbf::Field* f = tran_field(field);
  return f ? f->len : fallback;
}
bool has_field(const std::string& field) { return tran_field(field) != nullptr; }
char field_type(const std::string& field) {
  const dbf::Field* f = tran_field(field);
  return f ? f->type : 0;
}

Letters letters() { return Letters{{text("TRAN_FL")}}; }

// An empty number or a closed lotm gives false. The table's order and record are put back whatever
// the seek did, with errors ignored, so the lines window's position survives. Only an exact NRTRAN
// match counts, so a near key found by the seek does not.
bool receipt_has_lines(const std::string& number) {
  dbf::Table* tb = table_of("lotm");
  if (!tb || trim(number).empty()) return false;
  const uint32_t at = tb->recno();
  const int order = tb->order();
  bool found = false;
  if (tb->set_order(1).ok() && tb->seek(xb::Value(number), true).ok() && !tb->eof()) {
    xb::Value v;
    found = tb->get("NRTRAN", &v).ok() && v.is_string() && v.str() == number;
  }
  (void)tb->set_order(order);
  (void)tb->go_to(at);
  return found;
}

Facts facts() {
  Facts f;
  f.op = text("X_OPER");
  f.validated = text("TRAN_STARE").find('V') != std::string::npos;
  // Lines are looked up only while editing; an add never has any.
  f.lines = f.op == "E" && receipt_has_lines(text("TRAN_NRTRAN"));
  return f;
}

int field_status(Kind k, const Facts& f, const Letters& l) {
  // While adding, every field is open except the VAT code without the J letter and a due date that
  // is locked.
  if (f.op == "A") {
    if (k == Kind::kOptva) return l.vat_rules() ? kNotValidated : kLocked;
    if (k == Kind::kDue && l.due_locked()) return kLocked;
    return kNotValidated;
  }
  // Any operation other than add or edit, such as viewing, locks every field.
  if (f.op != "E") return kLocked;
  const bool open = !f.validated;
  switch (k) {
    case Kind::kNumber:
    case Kind::kCurrency: return kLocked;
    // Model fields stay open even on a validated receipt; a validated receipt with lines still
    // locks kMain, kNoLines and kDate.
    case Kind::kModel: return kValidated;
    case Kind::kDue: return l.due_locked() ? kLocked : kValidated;
    case Kind::kMain: return open ? kValidated : kLocked;
    case Kind::kNoLines: return open && !f.lines ? kValidated : kLocked;
    case Kind::kDate: return open && !(l.import() && f.lines) ? kValidated : kLocked;
    case Kind::kOptva: return open && l.vat_rules() ? kValidated : kLocked;
  }
  // Reached only by a value outside the listed kinds.
  return kLocked;
}

}  // namespace vd::tranform
