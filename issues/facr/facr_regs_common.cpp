// The lookups the register and the pick lists share, and the copy of a
// chosen line into the FACR_ buffer.
#include <cstdio>

#include "documents/family/doc_register.h"
#include "issues/facr/facr_regs_internal.h"
#include "platform/xbase/text.h"
#include "ui/window/messages.h"

namespace vd::facr_regs {

namespace {

using xb::Value;

// Joins the text of each field named in "A+B" style. The bound `at <= f.size()` lets the last
// name, which has no '+' after it, be read too. For example, "TIP+NRFAC" gives text(TIP) followed
// by text(NRFAC).
std::string key_text(dbf::Table* t, const char* key_fields) {
  std::string out;
  std::string f = key_fields;
  for (size_t at = 0; at <= f.size();) {
    size_t plus = f.find('+', at);
    if (plus == std::string::npos) plus = f.size();
    out += text_of(t, f.substr(at, plus - at));
    at = plus + 1;
  }
  return out;
}

bool flag(const char* function) {
  // A function that is not registered, or one that returns anything other than a logical, counts
  // as off.
  if (!registered(function)) return false;
  Value on = call_named(function, {});
  return on.is_logical() && on.logical();
}

Value variable(const char* name) {
  // An undefined variable gives NIL. A defined one is dereferenced, so a reference yields its
  // target's value.
  const Value* v = rt().var(name);
  return v ? v->deref() : Value();
}

void set_if_present(const std::string& name, Value v) {
  // Only variables that already exist are assigned. Buffer fields the caller did not declare are
  // skipped silently.
  if (rt().var(name)) rt().assign(name, std::move(v));
}

}  // namespace

std::optional<Value> lookup_field(const char* alias, int order, const std::string& key, const char* key_fields,
                                  const char* field) {
  dbf::Table* t = table_of(alias);
  // A blank key returns nullopt without seeking.
  if (!t || rtrim(key).empty()) return std::nullopt;
  const uint32_t here = t->recno();
  const int was = t->order();
  std::optional<Value> out;
  // The seek is soft, so besides `found` the joined key fields must equal the whole key. This
  // rejects a record that only shares a prefix. Deleted records do not count.
  if (t->set_order(order).ok() && t->seek(Value(key), false).ok() && t->found() && !t->deleted() &&
      key_text(t, key_fields) == key)
    out = field_of(t, field);
  (void)t->set_order(was);
  (void)t->go_to(here);
  return out;
}

std::optional<Value> document_field(const char* alias, const char* field) {
  dbf::Table* t = table_of(alias);
  if (!t || t->eof()) return std::nullopt;
  // The document is found in fac, order 1, by the line's TIP+NRFAC. A table at eof has no current
  // line, so it gives nullopt.
  return lookup_field("fac", 1, text_of(t, "TIP") + text_of(t, "NRFAC"), "TIP+NRFAC", field);
}

std::string document_text(const char* alias, const char* field, size_t width) {
  std::optional<Value> v = document_field(alias, field);
  if (!v) return padr("???", width);
  return padr(v->is_string() ? v->str() : std::string(), width);
}

std::string document_client(const char* alias) {
  std::optional<Value> kind = document_field(alias, "TIPBENEF");
  std::optional<Value> code = document_field(alias, "CODBENEF");
  if (!kind || !code) return padr("???", 9);
  return padr(padr(kind->str(), 1) + "-" + code->str(), 9);
}

std::string document_date(const char* alias) {
  std::optional<Value> d = document_field(alias, "DATAFAC");
  if (!d || !d->is_date()) return padr("???", 8);
  if (d->date().empty()) return std::string(8, ' ');
  int y = 0, m = 0, day = 0;
  d->date().to_ymd(y, m, day);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", day, m, y % 100);
  return buf;
}

std::optional<Value> article_field(const std::string& codmat, const char* field) {
  return lookup_field("nomm", 1, padr(codmat, 15), "COD", field);
}

double number(const char* alias, const char* field) {
  Value v = field_of(table_of(alias), field);
  return v.is_number() ? v.n() : 0.0;
}

bool simplified_mode() { return flag("X_FSIMPL"); }
bool second_program() { return flag("X_VDREMO"); }

Window current_browse() { return Window::from(variable("X_WFILE")); }

bool call_other(const std::string& name, std::vector<Value> args) {
  return docregister::call_other("facr", name, std::move(args));
}

void copy_to_buffer(const char* alias) {
  dbf::Table* t = table_of(alias);
  if (!t) return;
  const std::vector<dbf::Field>& fields = t->fields();
  bool after_counter = false;
  xb::Array supl;
  // Fields before NB_UPD go into FACR_<name>, skipping names that start with OBS. NB_UPD itself is
  // not copied, and the fields after it are collected in order for FACR_CS.
  for (const dbf::Field& f : fields) {
    // A return line is no part of a split, and validation computes its VAT.
    if (f.name == "X_DATAFAC" || f.name == "SPLIT" || f.name == "VBAZA" || f.name == "VTVA") continue;
    if (after_counter) {
      supl.push_back(field_of(t, f.name));
      continue;
    }
    if (f.name == "NB_UPD") after_counter = true;
    else if (f.name.rfind("OBS", 0) != 0) set_if_present("FACR_" + f.name, field_of(t, f.name));
  }
  set_if_present("FACR_TIP", variable("FAC_TIP"));
  set_if_present("FACR_NRFAC", variable("FAC_NRFAC"));
  // The quantity is negated with 3 decimals, so a line of 5 becomes a return line of -5.
  set_if_present("FACR_CANT", Value::num(-number(alias, "CANT"), 3));
  // A counter of 0 marks the copy as a new line.
  set_if_present("FACR_NB_UPD", Value::num(0));
  xb::Array obs;
  for (const char* f : {"OBS1", "OBS2", "OBS3"})
    obs.push_back(t->field_index(f) >= 0 ? field_of(t, f) : Value(std::string()));
  set_if_present("FACR_OBS", Value::array(std::move(obs)));
  // FACR_CS is set only when the table has fields after NB_UPD.
  if (!supl.empty()) set_if_present("FACR_CS", Value::array(std::move(supl)));
}

}  // namespace vd::facr_regs
