// The buffer on the reference-table component: the record operations with
// the update counter, the buffer's month and the cost-centre rubric.
#include "documents/accounts/account.h"
#include "documents/cexp/cexp.h"
#include "documents/cexp/cexp_internal.h"
#include "framework/commands/htools_dates.h"
#include "reference/pattern/refpattern_internal.h"

namespace vd {

namespace {

using xb::Value;
using nl::rtrim;

std::string var_text(const char* name) {
  // A missing variable or a non-string value yields "".
  const Value* v = xb::Runtime::current().var(name);
  return v && v->deref().is_string() ? v->deref().str() : std::string();
}

// Exactly two characters, both decimal digits.
bool two_digits(const std::string& s) {
  return s.size() == 2 && std::isdigit(static_cast<unsigned char>(s[0])) &&
         std::isdigit(static_cast<unsigned char>(s[1]));
}

}  // namespace

std::string cexp_month_title(const std::string& an, const std::string& luna) {
  // Any other shape gives "": "7" or "1A" fail here, and month "13" fails below.
  if (!two_digits(an) || !two_digits(luna)) return "";
  const int yy = std::stoi(an), mm = std::stoi(luna);
  if (mm < 1 || mm > 12) return "";
  // Two-digit years follow the program's epoch: 50-99 are 19xx.
  const int year = yy >= 50 ? 1900 + yy : 2000 + yy;
  // "07"/"03" gives 1 March 2007, shown as month name and four-digit year.
  return H_DTOC(xb::Date::from_ymd(year, mm, 1), "l..l aaaa");
}

namespace cexp {

std::string buffer_an() { return var_text("XX_AN"); }
std::string buffer_luna() { return var_text("XX_LUNA"); }
// True only when XX_AN and XX_LUNA form a real month, so two spaces make it false.
bool has_month() { return !cexp_month_title(buffer_an(), buffer_luna()).empty(); }

void read_month() {
  dbf::Table* t = nl::table_of("cexp");
  // Outside a record (empty table, eof, bof) or with `cexp` closed, the month becomes two spaces,
  // which has_month() rejects.
  const bool on_record = t && !t->eof() && !t->bof();
  xb::Runtime& rt = xb::Runtime::current();
  rt.assign("XX_AN", Value(on_record ? nl::text_of(t, "AN") : std::string("  ")));
  rt.assign("XX_LUNA", Value(on_record ? nl::text_of(t, "LUNA") : std::string("  ")));
}

std::string centre_rubric() {
  // GET_CENTRU is called only when registered; a non-string or blank answer falls back to
  // "Centru", and the result is padded to 12.
  Value r = nl::registered("GET_CENTRU") ? nl::call_named("GET_CENTRU", {Value("CENTRU_C")}) : Value();
  return xb::text::padr(r.is_string() && !rtrim(r.str()).empty() ? r.str() : std::string("Centru"), 12);
}

namespace {

// Dereferences the lookup, so CEXP must already be registered.
const ref::RefTable& self() { return *ref::find_reference_table("CEXP"); }

// New entries belong to the buffer's month.
void init_entry(ref::Operation&) {
  // Padding to two characters keeps the stored year and month the field's width even when the
  // variables are shorter.
  ref::detail::set_buffer(self(), "AN", Value(xb::text::padr(buffer_an(), 2)));
  ref::detail::set_buffer(self(), "LUNA", Value(xb::text::padr(buffer_luna(), 2)));
}

// The titles go with the accounts: the chart's when it has the account,
// else the one the entry had.
void store_titles(ref::Operation&) {
  // Without the chart table open the titles are left as typed.
  if (!nl::table_of("cont")) return;
  for (const char* side : {"DB", "CR"}) {
    const std::string account = ref::detail::buffer_text(self(), (std::string("CONT") + side).c_str());
    const std::string unit = ref::detail::buffer_text(self(), (std::string("UM") + side).c_str());
    std::string title;
    // The chart key is the account and unit, each padded to its width; a blank account or one
    // VF_CONT rejects keeps the entry's own title.
    if (!rtrim(account).empty() &&
        VF_CONT(xb::text::padr(account, kAccountWidth) + xb::text::padr(unit, kUnitWidth), &title))
      ref::detail::set_buffer(self(), std::string("TIT") + side, Value(title));
  }
}

}  // namespace

ref::RefTable cexp_table() {
  ref::RefTable t;
  t.code = "CEXP";
  t.alias = "cexp";
  t.key_field = "NRJUR";
  t.name_field = "";
  t.title = "Inregistrari contabile";
  t.entity = "INREGISTRARE CONTABILA";
  t.entity_word = "Inregistrare";
  // Many entries share a journal number, so the key field is not unique.
  t.unique_key = false;
  t.browse = cexp_browse;
  t.gets = cexp_gets;
  // Printing always uses the first view, whatever view number it is given.
  t.print = [](const ref::RefTable&, int) { return cexp_print(1); };
  t.after_init = init_entry;
  t.before_write = store_titles;
  return t;
}

}  // namespace cexp

}  // namespace vd
