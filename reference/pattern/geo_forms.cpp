// The country and locality forms: the current time at the offset, the
// country a locality belongs to bringing its offset, the county only for
// Romanian localities, and the locality picker's optional columns.
#include "framework/commands/htools_dates.h"
#include "reference/pattern/geo.h"
#include "reference/pattern/ref_checks.h"
#include "reference/pattern/ref_tables.h"
#include "reference/pattern/refconfig.h"
#include "reference/pattern/refpattern_internal.h"
#include "reference/pattern/refscreens.h"
#include "ui/form/block.h"
#include "ui/form/form.h"

namespace vd::ref::geo {

using namespace detail;
using screens::buffered;
using screens::buffered_text;
using screens::set_buffered;

// Takes the hour from the first two characters of the H_DATETIME time and the minutes from
// characters 3 and 4. The offset is reduced modulo 24, so the sum lies between -23 and 46 and a
// single correction either way brings it into 0..23. At "23:45" an offset of 3 gives 26, then "
// 2:45"; at "02:10" an offset of -5 gives -3, then "21:10".
std::string ORACUR(int offset) {
  xb::Date date;
  std::string time;
  H_DATETIME(date, time);
  int hour = std::stoi(time.substr(0, 2)) + offset % 24;
  if (hour < 0) hour += 24;
  if (hour > 23) hour -= 24;
  return (hour < 10 ? " " : "") + std::to_string(hour) + ":" + time.substr(3, 2);
}

namespace {

constexpr const char* kRomania = "RO";

// Trims on the right, so the padded code "RO " that new localities start with counts as Romanian.
bool romanian(const std::string& country) { return rtrim(country) == kRomania; }

// Reads the offset from the alias's edit buffer, not the saved record, so an offset just typed
// shows at once; anything but a number counts as 0.
int offset_in(const std::string& alias) {
  xb::Value v = buffered(alias, "DECORA");
  return v.is_number() ? xb::to_int(v.n()) : 0;
}

// "Ora curenta:" after the offset, recomputed whenever the form is shown.
FormItem current_time(int row, int col, std::string alias) {
  FormItem f = form_item(row, col, "Ora curenta:", "");
  // The block reads the buffer each time it runs, so the shown time follows both the clock and the
  // edited offset.
  f.shows = native_block([alias](xb::Runtime&, std::span<xb::Value>) { return xb::Value(ORACUR(offset_in(alias))); },
                         "{|| ORACUR(DECORA)}");
  return f;
}

// The offset: strictly between -24 and 24; a new one shows its time.
xb::Value offset_check() {
  return native_block([](xb::Runtime&, std::span<xb::Value> a) {
    // A missing or non-numeric value counts as 0 and passes. The bounds are strict, so 24 and -24
    // are refused while 23.5 is accepted.
    const double v = !a.empty() && a[0].is_number() ? a[0].n() : 0;
    if (!H_VALID(v > -24 && v < 24, "Decalaj orar eronat !")) return xb::Value(false);
    // Redraws the form so the current-time row uses the new offset.
    screens::refresh_form();
    return xb::Value(true);
  });
}

// The name of a code in another table after "--> " (blanks when unknown).
FormItem name_beside(int row, int col, std::function<std::string()> name) {
  FormItem f = form_item(row, col, "", "");
  f.shows = native_block([name](xb::Runtime&, std::span<xb::Value>) {
    const std::string n = name();
    // Twenty-four blanks are as wide as "--> " plus the 20-character name, so a name that becomes
    // unknown is fully cleared.
    return xb::Value(n.empty() ? std::string(24, ' ') : "--> " + padr(n, 20));
  });
  return f;
}

// A blank code returns "" without calling the lookup. A failed lookup, or a name that is not a
// string, also gives "".
std::string name_of(bool (*vf)(const xb::Value&, xb::Value*, xb::Value*), const std::string& code) {
  if (rtrim(code).empty()) return "";
  xb::Value name;
  return vf(xb::Value(code), &name, nullptr) && name.is_string() ? rtrim(name.str()) : std::string();
}

// Wrappers that give VF_TARI and VF_JUD the plain function-pointer type that name_of takes.
bool vf_tari(const xb::Value& k, xb::Value* n, xb::Value* u) { return VF_TARI(k, n, u); }
bool vf_jud(const xb::Value& k, xb::Value* n, xb::Value* u) { return VF_JUD(k, n, u); }

// The locality's country must exist; a changed one brings its offset (0
// when unknown; a Romanian locality keeps 0) and drops a county outside
// Romania.
xb::Value country_check() {
  return native_block([](xb::Runtime&, std::span<xb::Value> a) {
    const std::string code = !a.empty() && a[0].is_string() ? a[0].str() : std::string();
    xb::Value nb_upd;
    const bool found = VF_TARI(xb::Value(code), nullptr, &nb_upd);
    if (!H_VALID(found, "Tara INEXISTENTA !")) return xb::Value(false);
    // The second argument is the changed flag. A country read with the record is only checked for
    // existence; its counter, offset and county stay as read.
    if (a.size() < 2 || !a[1].is_logical() || !a[1].logical()) return xb::Value(true);
    rt().assign("TARI_NB_UPD", nb_upd);
    // The offset is read from the tari table's current record. For "DE" with offset 1, the
    // locality gets 1 and its county is blanked to two spaces; for "RO" it gets 0 and the county
    // is kept.
    xb::Value offset = field_of(table_of("tari"), "DECORA");
    set_buffered("loc", "DECORA", romanian(code) || !offset.is_number() ? xb::Value::num(0) : offset);
    if (!romanian(code)) set_buffered("loc", "JUD", xb::Value(std::string(2, ' ')));
    screens::refresh_form();
    return xb::Value(true);
  });
}

xb::Value county_check() {
  return native_block([](xb::Runtime&, std::span<xb::Value> a) {
    const std::string code = !a.empty() && a[0].is_string() ? a[0].str() : std::string();
    // A blank county is accepted without a lookup. JUD_NB_UPD is assigned only when the county was
    // changed.
    if (rtrim(code).empty()) return xb::Value(true);
    xb::Value nb_upd;
    if (!H_VALID(VF_JUD(xb::Value(code), nullptr, &nb_upd), "Judet INEXISTENT !")) return xb::Value(false);
    if (a.size() > 1 && a[1].is_logical() && a[1].logical()) rt().assign("JUD_NB_UPD", nb_upd);
    screens::refresh_form();
    return xb::Value(true);
  });
}

// Used as the fields' when condition: true enables the field for Romanian localities, false for
// all others.
xb::Value while_country(bool is_romanian) {
  return native_block([is_romanian](xb::Runtime&, std::span<xb::Value>) {
    return xb::Value(romanian(buffered_text("loc", "TARA")) == is_romanian);
  });
}

xb::Value picker_of(const char* name) {
  return checks::picker(name, {xb::Value::num(5), xb::Value(), xb::Value::num(20), xb::Value(false)});
}

// The simple listings show no offset for 0.
std::function<xb::Value()> offset_text(std::string alias) {
  // An offset of 0, or one that is not a number, prints as empty text; otherwise it prints as a
  // whole number, for example "-3".
  return [alias] {
    xb::Value v = field_of(table_of(alias), "DECORA");
    if (!v.is_number() || v.n() == 0) return xb::Value(std::string());
    return xb::Value(std::to_string(xb::to_int(v.n())));
  };
}

RefTable countries() {
  RefTable t = screens::kept("TARI");
  if (FormItem* f = screens::item_of(t, "DECORA")) f->valid = offset_check();
  t.form.push_back(current_time(7, 24, "tari"));
  for (PrintColumn& c : t.print_columns)
    if (c.field == "DECORA") c.value = offset_text("tari");
  t.listing_kinds = {{"Simpla  ", 1}, {"Completa", 2}};
  t.print = tari_print;
  return t;
}

// The county field is editable only for Romania and the offset only for other countries. Their
// name rows are filled in beside them.
RefTable localities() {
  RefTable t = screens::kept("LOC");
  if (FormItem* f = screens::item_of(t, "TARA")) *f = checked(*f, country_check(), picker_of("HLP_TARI"));
  if (FormItem* f = screens::item_of(t, "JUD")) {
    *f = checked(*f, county_check(), picker_of("HLP_JUD"));
    f->when = while_country(true);
  }
  if (FormItem* f = screens::item_of(t, "DECORA")) {
    f->valid = offset_check();
    f->when = while_country(false);
  }
  t.form.push_back(name_beside(3, 14, [] { return name_of(vf_tari, buffered_text("loc", "TARA")); }));
  t.form.push_back(name_beside(5, 14, [] {
    // Outside Romania the county name row stays blank, matching the blanked county.
    return romanian(buffered_text("loc", "TARA")) ? name_of(vf_jud, buffered_text("loc", "JUD")) : std::string();
  }));
  t.form.push_back(current_time(11, 24, "loc"));
  // Chains the shared initialiser, then defaults the country to Romania after it, so the default
  // is not overwritten.
  auto init = t.after_init;
  t.after_init = [init](Operation& op) {
    if (init) init(op);
    set_buffered("loc", "TARA", xb::Value("RO "));
  };
  t.listing_kinds = {{"Simpla  ", 1}, {"Completa", 2}};
  t.print = loc_print;
  t.picker_columns = {column("     Localitate     ", "DENUM", Filter::kCode, 1), column("Tara", "TARA")};
  t.picker_more_columns = screens::hlp_columns("LOCALITATI", {{"judet", column("Judet", "JUD")}});
  return t;
}

// The first argument is the offset, 0 when it is absent.
xb::Value s_ORACUR(xb::Args& a) { return xb::Value(ORACUR(xb::to_int(a.num(1, 0)))); }

}  // namespace

}  // namespace vd::ref::geo

namespace vd {

XB_REGISTRATION void register_geo_functions(xb::Registry& r) {
  ref::add_reference_table(r, ref::geo::countries());
  ref::add_reference_table(r, ref::geo::localities());
  r.add("ORACUR", ref::geo::s_ORACUR);
}

}  // namespace vd
