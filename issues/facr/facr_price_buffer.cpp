// The price rules run on the line's buffer, and the pricing-variant tests
// scripts and validation call.
#include "framework/data/netlib_util.h"
#include "issues/facr/facr_form.h"
#include "reference/pattern/refpattern_internal.h"

namespace vd::facr {

using namespace ref::detail;

namespace {

// Returns the declared decimals of a facr field, or fallback when facr is not open or lacks the
// field.
int field_decimals(const char* field, int fallback) {
  dbf::Table* tb = table_of("facr");
  const int i = tb ? tb->field_index(field) : -1;
  return i < 0 ? fallback : tb->fields()[static_cast<size_t>(i)].dec;
}

// Any origin letter other than I, P or S is shown as INTERN.
const char* origin_name(char c) {
  switch (c) {
    case 'I': return "IMPORT";
    case 'P': return "PRODUCTIE";
    case 'S': return "SERVICI";
    default: return "INTERN";
  }
}

std::string fixed(double v, int width, int dec) {
  char buf[64];
  // Right-justified to width, so note_lot trims the padding before building UM.
  std::snprintf(buf, sizeof buf, "%*.*f", width, dec, v);
  return buf;
}

// The lot's location type, known while the lot's values are shown.
bool lot_ps() {
  // Reads TIPGESTL, which note_lot writes, so it reflects the lot shown last and not a stored
  // field of the line.
  const std::string t = trim(text("TIPGESTL"));
  return t == "P" || t == "S";
}

}  // namespace

Line buffer_line() {
  Line l;
  l.qty = number("CANT");
  l.pucont = number("PUCONT");
  l.puini = number("PUINI");
  l.puliv = number("PULIV");
  l.puvin = number("PUVIN");
  l.pudol = number("PUDOL");
  l.tvan = number("TVAN");
  l.icm = number("ICM");
  l.acc = number("ACC");
  l.ps = lot_ps();
  l.puadliv = number("PUADLIV");
  l.adliv = number("ADLIV");
  l.vliv = number("VLIV");
  l.puicm = number("PUICM");
  l.advin = number("ADVIN");
  l.vvin = number("VVIN");
  l.vrabat = number("VRABAT");
  l.rabat = number("RABAT");
  l.vdol = number("VDOL");
  return l;
}

// Unit prices are kept to their field's declared decimals, with the delivery price defaulting to 5
// and the others to 4; rates and derived values use set_amount's own default.
void set_buffer_line(const Line& l) {
  set_amount("CANT", l.qty, 3);
  set_amount("PUCONT", l.pucont, field_decimals("PUCONT", 4));
  set_amount("PUINI", l.puini, field_decimals("PUINI", 4));
  set_amount("PULIV", l.puliv, field_decimals("PULIV", 5));
  set_amount("PUVIN", l.puvin, field_decimals("PUVIN", 4));
  set_amount("PUDOL", l.pudol, field_decimals("PUDOL", 4));
  set_amount("TVAN", l.tvan);
  set_amount("ICM", l.icm);
  set_amount("ACC", l.acc);
  const std::pair<const char*, double> derived[] = {
      {"PUADLIV", l.puadliv}, {"ADLIV", l.adliv}, {"VLIV", l.vliv},     {"PUICM", l.puicm}, {"ADVIN", l.advin},
      {"VVIN", l.vvin},       {"VRABAT", l.vrabat}, {"RABAT", l.rabat}, {"VDOL", l.vdol}};
  for (const auto& [name, v] : derived) set_amount(name, v);
}

// An absent lot blanks stock, origin, location type, centre and lot prices. With a nonzero pack
// factor, UM reads "<umamb> = 12.000 <unit>" for a factor of 12; UM2 always holds the plain unit.
void note_lot(const LotRecord& r) {
  const bool found = r.lot.found;
  set_amount("STOC", found ? r.stock : 0, 3);
  set("TIPL", xb::Value(found ? origin_name(r.lot.origin) : ""));
  set("TIPGESTL", xb::Value(pad(found ? r.lot.stock_type : "", 2)));
  set("CENTST", xb::Value(pad(found ? r.centre : "", 11)));
  set_amount("LPUINI", found ? r.lot.pini : 0);
  set_amount("LPULIV", found ? r.lot.pliv : 0);
  set_amount("LPUVIN", found ? r.lot.pvin : 0);
  const Article a = found ? article_of(text("CODMAT"), xb::Date{}) : Article{};
  const std::string unit = trim(a.unit);
  std::string um = unit;
  if (found && r.factor != 0) um = trim(r.umamb) + " = " + trim(fixed(r.factor, 10, 3)) + " " + unit;
  set("UM", xb::Value(um));
  set("UM2", xb::Value(pad(unit, 3)));
}

// The buffer's current prices are passed in, but article_chosen keeps only CANT from them; an
// unknown article also blanks the description and group to their widths.
void price_article(const Article& a) {
  const Header h = header();
  Line l = buffer_line();
  std::string vat_type;
  article_chosen(l, pricing_of(h.layout), document(h), a, &vat_type);
  set_buffer_line(l);
  set("TVAPOZ", xb::Value(pad(vat_type, 3)));
  if (!a.found) {
    set("DESCR", xb::Value(pad("", text("DESCR").size())));
    set("GRUPA", xb::Value(pad("", 6)));
    return;
  }
  set("DESCR", xb::Value(pad(a.descr, text("DESCR").size())));
  set("GRUPA", xb::Value(pad(a.group, 6)));
}

void price_lot(const LotRecord& r, const Article& a) {
  const Header h = header();
  // note_lot runs first, so TIPGESTL, the lot's columns and the units are in the buffer before the
  // line is priced.
  note_lot(r);
  Line l;
  std::string vat_type;
  const LotShown shown = lot_chosen(l, pricing_of(h.layout), document(h), a, r.lot, group_markup(a.group), &vat_type);
  set_buffer_line(l);
  set("TVAPOZ", xb::Value(pad(vat_type, 3)));
  // The shown prices overwrite the LPULIV and LPUVIN that note_lot stored, since a
  // catalogue-priced lot is shown at the document's rate.
  if (r.lot.found) {
    set_amount("LPULIV", shown.pliv);
    set_amount("LPUVIN", shown.pvin);
  }
}

// The typed value is already in the buffer; buffer_line reads it, and recompute moves the fields
// that depend on it.
void price_typed(Typed typed) {
  const Header h = header();
  Line l = buffer_line();
  recompute(l, pricing_of(h.layout), document(h), typed);
  set_buffer_line(l);
}

}  // namespace vd::facr

namespace vd {

// The variant is read from the pricing the form holds.
bool FACR_VARTVA() { return facr::pricing().variant == facr::Variant::kVat; }
bool FACR_VAREXPORT() { return facr::pricing().variant == facr::Variant::kExport; }

}  // namespace vd
