// The catalogue's record buffer (NOMM_INIT, NOMM_READ, NOMM_WRITE), the
// lookup VF_NOMM and the values the buffer takes from the tables an
// article names: unit, group, VAT type, excise position, exchange rate.
#include <cmath>
#include <cstdlib>

#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/session/hend.h"
#include "framework/commands/htools_dates.h"
#include "framework/data/netlib_util.h"
#include "framework/data/recbuf.h"
#include "goods/catalog/nomm_internal.h"
#include "platform/dbf/workareas.h"
#include "reference/rates/csch.h"
#include "reference/pattern/refpattern_internal.h"

namespace vd::nomm {

using namespace ref::detail;

// Reads the script variable named, as text.
std::string text(const std::string& name) { return nl::var_text(name); }

double number(const std::string& name) { return nl::var_number(name); }

void set(const std::string& name, xb::Value v) { rt().assign(name, std::move(v)); }

// Pads with spaces and also cuts longer text, so pad("ABCDEFG", 6) gives "ABCDEF".
std::string pad(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

// Rounds half away from zero at the given number of decimals: round_to(3.14159, 2) scales to
// 314.159, rounds to 314 and returns 3.14.
double round_to(double v, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return std::round(v * scale) / scale;
}

namespace {

// Returns null when the catalogue is not open or has no such field. field_len and field_dec then
// use their fallback.
const dbf::Field* nomm_field(const std::string& field) {
  dbf::Table* tb = table_of("nomm");
  int i = tb ? tb->field_index(field) : -1;
  return i < 0 ? nullptr : &tb->fields()[static_cast<size_t>(i)];
}

using nl::keeping;

}  // namespace

int field_len(const std::string& field, int fallback) {
  const dbf::Field* f = nomm_field(field);
  return f ? f->len : fallback;
}

int field_dec(const std::string& field, int fallback) {
  const dbf::Field* f = nomm_field(field);
  return f ? f->dec : fallback;
}

// A blank key or a closed table gives an empty Found without searching. A match on order 1 counts
// only if it is not deleted.
Found find_key(const std::string& alias, const std::string& key) {
  dbf::Table* tb = table_of(alias);
  if (!tb || trim(key).empty()) return {};
  return keeping(tb, [&] {
    Found f;
    if (tb->set_order(1).ok() && tb->seek(xb::Value(key), false).ok() && tb->found() && !tb->deleted()) {
      f = {true, tb->recno(), nb_upd_of(tb), text_of(tb, "DENUM")};
    }
    return f;
  });
}

VatType vat_type(const std::string& code) {
  dbf::Table* tb = table_of("icm");
  // The VAT type code is padded to six characters, the width the ICMPOZ comparison below expects.
  const std::string type = pad(code, 6);
  if (!tb || trim(code).empty()) return {};
  return keeping(tb, [&] {
    VatType v;
    if (!tb->set_order(1).ok() || !tb->seek(xb::Value(type), true).ok()) return v;
    const bool has_crt = tb->field_index("CRT") >= 0;
    // Walks every record with the same ICMPOZ and returns the first one that is not deleted and,
    // when the table has a CRT field, has CRT set to true.
    for (; !tb->eof() && text_of(tb, "ICMPOZ") == type; vd::nl::disk_ok(tb->skip(1))) {
      xb::Value crt = field_of(tb, "CRT");
      if (tb->deleted() || (has_crt && !(crt.is_logical() && crt.logical()))) continue;
      xb::Value rate = field_of(tb, "ICM");
      // A rate field that is not a number gives a rate of 0.
      return VatType{true, text_of(tb, "NIVEL"), rate.is_number() ? rate.n() : 0};
    }
    return v;
  });
}

std::optional<double> excise_rate(const std::string& position) {
  dbf::Table* tb = table_of("acc");
  if (!tb || trim(position).empty()) return std::nullopt;
  return keeping(tb, [&]() -> std::optional<double> {
    if (!tb->set_order(1).ok() || !tb->seek(xb::Value(pad(position, 4)), false).ok() || !tb->found() ||
        tb->deleted())
      return std::nullopt;
    xb::Value v = field_of(tb, "ACC");
    if (v.is_number()) return v.n();
    // A character rate field is parsed after trimming. A field of any other type gives 0.
    return v.is_string() ? std::atof(trim(v.str()).c_str()) : 0.0;
  });
}

double rate_today(const std::string& currency) {
  xb::Date today;
  std::string time;
  H_DATETIME(today, time);
  // A blank currency gives a rate of 0 without a lookup. The date is taken from H_DATETIME even in
  // that case.
  return trim(currency).empty() ? 0 : VF_CSCHD(currency, today);
}

// Starts by clearing the equivalent article, its record number and its counter. They stay cleared
// when the catalogue is closed or the article has no equivalence code.
void note_equivalent() {
  set("NOMM_ART_ECH", xb::Value(std::string(15, ' ')));
  set("NOMMR_RECNO", xb::Value::num(0));
  set("NOMMR_NB_UPD", xb::Value::num(0));
  dbf::Table* tb = table_of("nomm");
  const std::string key = text("NOMM_COD_ECH");
  if (!tb || trim(key).empty()) return;
  const std::string own = text("NOMM_COD");
  keeping(tb, [&] {
    // Order 5 is searched by COD_ECH. The first live record sharing the key whose code differs
    // from the article's own becomes the equivalent.
    if (!tb->set_order(5).ok() || !tb->seek(xb::Value(key), true).ok()) return 0;
    for (; !tb->eof() && text_of(tb, "COD_ECH") == key; vd::nl::disk_ok(tb->skip(1))) {
      if (tb->deleted() || text_of(tb, "COD") == own) continue;
      set("NOMM_ART_ECH", xb::Value(pad(text_of(tb, "COD"), 15)));
      set("NOMMR_RECNO", xb::Value::num(tb->recno()));
      set("NOMMR_NB_UPD", xb::Value::num(nb_upd_of(tb)));
      break;
    }
    return 0;
  });
}

void note_unit() {
  Found f = find_key("um", text("NOMM_UM"));
  set("UM_DENUM", xb::Value(f.name));
  set("UM_NB_UPD", xb::Value::num(f.nb_upd));
}

void note_group() {
  Found f = find_key("grm", text("NOMM_GRUPA"));
  set("GRM_DENUM", xb::Value(f.name));
  set("GRM_NB_UPD", xb::Value::num(f.nb_upd));
}

// Any value of X_FLGECRAN that is missing, not a number, or outside 1..11 selects view 1.
int view_number() {
  const xb::Value* v = rt().var("X_FLGECRAN");
  const int n = v && v->deref().is_number() ? static_cast<int>(v->deref().n()) : 1;
  return n >= 1 && n <= 11 ? n : 1;
}

}  // namespace vd::nomm

namespace vd {

using namespace ref::detail;
using namespace nomm;

// Returns false without writing when the catalogue is not open.
bool NOMM_WRITE() { return table_of("nomm") && ref::ref_write(nomm_ref()); }

// A table without an index is searched record by record; with one the
// component's lookup (the broken-index stop included) serves.
bool VF_NOMM(const xb::Value& code, xb::Value* name, xb::Value* nb_upd) {
  dbf::Table* tb = table_of("nomm");
  // A closed catalogue also goes to ref_vf, so only an open, unindexed table takes the scan below.
  if (!tb || tb->order_count() > 0) return ref::ref_vf(nomm_ref(), code, name, nb_upd);
  const std::string sought = code.is_string() ? code.str() : std::string();
  const uint32_t before = tb->recno();
  for (dbf::Status s = tb->go_top(); s.ok() && !tb->eof(); s = tb->skip(1)) {
    // The match is by prefix: "AB" finds the first live record whose code starts with "AB", in
    // record order. An empty code matches the first live record.
    if (tb->deleted() || text_of(tb, "COD").rfind(sought, 0) != 0) continue;
    if (name) *name = field_of(tb, "DENUM");
    if (nb_upd) *nb_upd = xb::Value::num(nb_upd_of(tb));
    // On a match the catalogue is left on the found record, so callers can read its other fields.
    return true;
  }
  (void)tb->go_to(before);
  // When nothing matches, the position is restored and the name becomes blanks as wide as DENUM,
  // or 30 when the field is unknown.
  if (name) *name = xb::Value(std::string(static_cast<size_t>(field_len("DENUM", 30)), ' '));
  if (nb_upd) *nb_upd = xb::Value::num(0);
  return false;
}

}  // namespace vd

namespace vd::nomm {

// Lei prices follow the currency price only when a currency is set; the
// rate always follows the lei price.
void recompute(PriceChange what) {
  // Example: delivery price 100 lei at 19% VAT gives a sale price of 100 × 1.19 = 119.00. A sale
  // price of 119 gives back 119 / 119 × 100 = 100.00 lei.
  const double vat = number("NOMM_TVA");
  auto sale = [&] { set("NOMM_PVINA", xb::Value::num(round_to(number("NOMM_PVIN") * (1 + vat / 100), 2), 2)); };
  auto cross = [] { set("NOMM_CURS", xb::Value::num(CSCH_CALCUL(number("NOMM_PVINV"), number("NOMM_PVIN")), 6)); };
  switch (what) {
    case PriceChange::kCurrencyPrice:
    case PriceChange::kRate:
      // With no currency, a change to the currency price or the rate leaves the lei prices as they
      // are.
      if (trim(text("NOMM_MONEDA")).empty()) return;
      set("NOMM_PVIN", xb::Value::num(round_to(number("NOMM_PVINV") * number("NOMM_CURS"), 2), 2));
      sale();
      return;
    case PriceChange::kLeiPrice:
      cross();
      sale();
      return;
    case PriceChange::kSalePrice:
      set("NOMM_PVIN", xb::Value::num(round_to(number("NOMM_PVINA") / (100 + vat) * 100, 2), 2));
      cross();
      return;
  }
}

}  // namespace vd::nomm
