// The document type's record buffer: TDOC_<field> variables, the page
// format decoded into its eleven numbers and the journal's name.
#include "documents/tdoc/tdoc_rec.h"

#include "documents/accounts/account_internal.h"
#include "documents/tdoc/tdoc.h"
#include "documents/tdoc/tdoc_internal.h"
#include "documents/journals/tjur.h"
#include "framework/data/disk_status.h"
#include "framework/data/submemo.h"
#include "platform/dbf/workareas.h"
#include "ui/window/messages.h"

namespace vd {

namespace tdocx {

dbf::Table* types() { return acct::table("tdoc"); }
dbf::Table* journals() { return acct::table("tjur"); }

// Makes the aliased work area current. It is false when the alias has no area or the select fails.
bool select(std::string_view alias) {
  dbf::WorkAreas& w = dbf::WorkAreas::of(rt());
  const int area = w.area_of(alias);
  return area > 0 && w.select(area).ok();
}

// Follows a reference through deref(). Gives "" when the variable is missing or is not a string.
std::string var_text(std::string_view name) {
  const xb::Value* v = rt().var(name);
  return v && v->deref().is_string() ? v->deref().str() : std::string();
}

// Gives 0 when the variable is missing or not a number; fractions are truncated.
int var_int(std::string_view name) {
  const xb::Value* v = rt().var(name);
  return v && v->deref().is_number() ? static_cast<int>(v->deref().n()) : 0;
}

void set_var(std::string_view name, xb::Value v) { rt().assign(name, std::move(v)); }

std::string buf(std::string_view field) { return var_text("TDOC_" + std::string(field)); }
void set_buf(std::string_view field, xb::Value v) { set_var("TDOC_" + std::string(field), std::move(v)); }


// Upper-cases and pads the buffer's journal (5), code (5) and model (1) into one 11-character key,
// the layout of the table's own keys.
std::string buffer_key() {
  return acct::pad(acct::upper(buf("NRJUR")), 5) + acct::pad(acct::upper(buf("COD")), 5) +
         acct::pad(acct::upper(buf("MODEL")), 1);
}

// Returns the record number of the first live journal record whose NRJUR equals tjur_key(code). It
// returns 0 when `tjur` is closed, the key is not found, or every match is deleted.
uint32_t journal_record(const std::string& code) {
  dbf::Table* t = journals();
  if (!t) return 0;
  acct::KeepPosition keep(t);
  const std::string key = tjur_key(code);
  (void)t->set_order(1);
  if (!t->seek(xb::Value(key), false).ok() || !t->found()) return 0;
  for (; !t->eof() && acct::text(t, "NRJUR") == key; vd::nl::disk_ok(t->skip(1)))
    if (!t->deleted()) return t->recno();
  return 0;
}

namespace {

// The page-format variables in the order of PageFormat.
constexpr const char* kPageVars[] = {"LUPG", "LAPG", "LUTXT", "LATXT", "MSUS", "MJOS",
                                     "MSTI", "MSTP", "MDRI",  "MDRP",  "NREX"};

}  // namespace

// Reads TDOC_LUPG … TDOC_NREX into the slots in kPageVars order; a missing variable gives 0.
PageFormat buffer_page() {
  PageFormat f;
  for (size_t i = 0; i < f.v.size(); ++i) f.v[i] = var_int("TDOC_" + std::string(kPageVars[i]));
  return f;
}

}  // namespace tdocx

namespace {

using namespace tdocx;

struct TextField {
  const char* name;
  size_t width;
  bool key = false;  // kept in upper case
};
// The widths are the padded lengths kept in the buffer and written back. Fields marked key are
// upper-cased on write.
constexpr TextField kTextFields[] = {{"NRJUR", 5, true}, {"COD", 5, true}, {"MODEL", 1, true}, {"DENUM", 30},
                                     {"EMIT", 3},        {"EXP", 3},        {"DEST", 3},         {"OK", 10}};

// A read that another station's save overtakes is repeated; after this
// many tries the last copy stands.
constexpr int kReadTries = 20;

void set_page(const PageFormat& f) {
  for (size_t i = 0; i < f.v.size(); ++i) set_buf(kPageVars[i], xb::Value::num(f.v[i]));
}

// An empty MODEL reads as ' ', the same as tdoc_save's handling.
char buffer_model() {
  const std::string m = buf("MODEL");
  return m.empty() ? ' ' : m[0];
}

// DESCH is turned into "D"/"N" here, and TDOC_WRITE turns it back into true for anything but "N".
void copy_fields(dbf::Table* t) {
  for (const TextField& f : kTextFields) set_buf(f.name, xb::Value(acct::pad(acct::text(t, f.name), f.width)));
  set_buf("DESCH", xb::Value(acct::logical(t, "DESCH") ? "D" : "N"));
  set_buf("DESCR", xb::Value(acct::text(t, "DESCR")));
  set_buf("NB_UPD", xb::Value::num(acct::number(t, "NB_UPD")));
}

// Stores the journal's name and counter that tdoc_save later compares. Both are empty/0 when there
// is no journal code, `tjur` is closed, or VF_TJUR fails.
void read_journal() {
  std::string name;
  int nb = 0;
  if (journals() && !acct::trim(buf("NRJUR")).empty()) {
    acct::KeepPosition keep(journals());
    if (!VF_TJUR(buf("NRJUR"), &name, &nb)) name.clear(), nb = 0;
  }
  set_var("TJUR_DENUM", xb::Value(name));
  set_var("TJUR_NB_UPD", xb::Value::num(nb));
}

}  // namespace

void TDOC_INIT() {
  for (const TextField& f : kTextFields) set_buf(f.name, xb::Value(std::string(f.width, ' ')));
  set_buf("DESCH", xb::Value("D"));
  set_buf("DESCR", xb::Value(std::string()));
  set_buf("NB_UPD", xb::Value::num(0));
  set_page(PageFormat{});
  set_var("TJUR_DENUM", xb::Value(std::string()));
  set_var("TJUR_NB_UPD", xb::Value::num(0));
}

void TDOC_READ() {
  dbf::Table* t = types();
  if (!t || t->eof()) {
    TDOC_INIT();
    return;
  }
  // A copy is kept only if NB_UPD is the same before and after copying. For example, if it reads 7
  // and then 8, the copy is retried.
  for (int i = 0; i < kReadTries; ++i) {
    (void)t->go_to(t->recno());  // the record as it stands on disk now
    const int before = static_cast<int>(acct::number(t, "NB_UPD"));
    copy_fields(t);
    (void)t->go_to(t->recno());
    if (static_cast<int>(acct::number(t, "NB_UPD")) == before) break;
  }
  // The page variables come from the freshly copied descriptor's "PgDescr:" section, not from the
  // record's columns.
  set_page(tdoc_page_format(H_GETSUBMEMO(buf("DESCR"), "PgDescr:")));
  read_journal();
}

bool TDOC_WRITE() {
  dbf::Table* t = types();
  if (!t || t->eof()) return false;
  const char model = buffer_model();
  // Rebuilds the descriptor from DESCR, the model and the page variables. An empty result means it
  // is over the length limit, and nothing is put.
  std::optional<std::string> descr = tdoc_descriptor(buf("DESCR"), model, buffer_page());
  if (!descr) {
    H_MESERR("Depasire lungime sir descriptor", 0);
    return false;
  }
  set_buf("DESCR", xb::Value(*descr));
  bool written = true;
  for (const TextField& f : kTextFields) {
    std::string v = acct::pad(buf(f.name), f.width);
    if (f.key) v = acct::upper(v);
    // `&&` stops at the first failed put, so the later fields are left unwritten.
    written = written && vd::nl::disk_ok(t->put(f.name, xb::Value(v)));
  }
  // NB_UPD is written as it stands in the buffer, so raising it is left to the caller (tdoc_save
  // does).
  return written && vd::nl::disk_ok(t->put("DESCH", xb::Value(buf("DESCH") != "N"))) &&
         vd::nl::disk_ok(t->put("DESCR", xb::Value(*descr))) &&
         vd::nl::disk_ok(t->put("NB_UPD", xb::Value::num(var_int("TDOC_NB_UPD"))));
}

}  // namespace vd
