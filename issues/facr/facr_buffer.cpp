// The line's record buffer (FACR_INIT, FACR_READ, FACR_WRITE).
#include "documents/family/doc_lines.h"
#include "framework/data/netlib_util.h"
#include "framework/data/recbuf.h"
#include "goods/stock/stock.h"
#include "issues/facr/facr_form.h"
#include "reference/pattern/refpattern_internal.h"

namespace vd::facr {

using namespace ref::detail;

// Built on the first call and kept for the program's life: the lines table "FACR" over the table
// "facr", tied to its document by NRFAC.
const ref::RefTable& facr_ref() {
  static const ref::RefTable t = doclines::lines_table("FACR", "facr", "NRFAC");
  return t;
}

// Every buffer access prefixes "FACR_", so text("CODMAT") reads the variable FACR_CODMAT.
std::string text(const std::string& name) { return nl::var_text("FACR_" + name); }
double number(const std::string& name) { return nl::var_number("FACR_" + name); }
void set(const std::string& name, xb::Value v) { rt().assign("FACR_" + name, std::move(v)); }
void set_amount(const std::string& name, double v, int dec) { set(name, xb::Value::num(v, dec)); }

namespace {

// Slot i of FACR_OBS belongs to kObs[i], so gathering and scattering keep OBS1..OBS3 in the same
// order.
constexpr const char* kObs[] = {"OBS1", "OBS2", "OBS3"};

// False as well when facr is not open, in which case every observation is gathered blank.
bool table_has(const char* field) {
  dbf::Table* tb = table_of("facr");
  return tb && tb->field_index(field) >= 0;
}

// The observation fields the table has, gathered into FACR_OBS (blank for
// the ones it has not).
void gather_observations() {
  // The array always gets three elements, one per entry of kObs, so the form's observation blocks
  // can index slots 0 to 2.
  xb::Array obs;
  for (const char* f : kObs) {
    if (table_has(f)) obs.push_back(xb::Value(text(f)));
    else obs.push_back(xb::Value(std::string()));
  }
  set("OBS", xb::Value::array(std::move(obs)));
}

void scatter_observations() {
  const xb::Value* v = rt().var("FACR_OBS");
  // Without an array in FACR_OBS the OBS fields keep what they hold; elements that are not strings
  // are skipped, and only the first three are looked at.
  if (!v || !v->deref().is_array()) return;
  const xb::Array& obs = v->deref().arr();
  for (size_t i = 0; i < 3 && i < obs.size(); ++i)
    if (table_has(kObs[i]) && obs[i].deref().is_string()) set(kObs[i], obs[i].deref());
}

// Zeroes the lot and price values shown beside the line, so nothing of the previously handled line
// stays on the form before the lot is looked up again.
void init_shown() {
  for (const char* n : {"STOC", "LPUINI", "LPULIV", "LPUVIN", "PUADLIV", "ADLIV", "VLIV", "PUICM", "ADVIN", "VVIN",
                        "VRABAT", "RABAT", "VDOL"})
    set_amount(n, 0);
  for (const char* n : {"TIPL", "UM", "UM2", "CENTST", "DESC2", "DESC3", "DESC4"}) set(n, xb::Value(std::string()));
}

// The lot centre starts as the document's cost centre when the type shows
// both centres and both are terms of the same rubric.
std::string inherited_centre(const Header& h) {
  // The type's MACHETA must contain both '1' and '2'.
  if (h.layout.find('1') == std::string::npos || h.layout.find('2') == std::string::npos) return "";
  // The two centre variables must resolve to the same rubric, otherwise the lot centre starts
  // blank.
  if (GET_CENTRU(xb::Value("CENTRU_V")) != GET_CENTRU(xb::Value("CENTRU_LV"))) return "";
  return h.centre;
}

}  // namespace

}  // namespace vd::facr

namespace vd {

using namespace facr;

// ref_init runs first; TIP, NRFAC and CENTLOT are then overwritten from the header, padded to 5, 6
// and 11 characters.
void FACR_INIT() {
  ref::ref_init(facr_ref());
  init_shown();
  const Header h = header();
  set("TIP", xb::Value(pad(h.type, 5)));
  set("NRFAC", xb::Value(pad(h.number, 6)));
  set("CENTLOT", xb::Value(pad(inherited_centre(h), 11)));
  gather_observations();
}

void FACR_READ() {
  ref::ref_read(facr_ref());
  // init_shown must follow ref_read and come before the lot lookup, which fills the shown values
  // again.
  init_shown();
  gather_observations();
  const LotRecord r = lot_of(text("NRTRAN"), text("CODMAT"), text("GEST"));
  note_lot(r);
  Line l = buffer_line();
  // The line counts as ps only when the lot's location stock type is "P" or "S".
  l.ps = r.lot.stock_type == "P" || r.lot.stock_type == "S";
  const Pricing p = pricing();
  derive(l, p);
  set_buffer_line(l);
  // With 'o' in the MACHETA, the description script runs its "-" phase after the record has been
  // read.
  if (p.layout.find('o') != std::string::npos) (void)RUN_FACRD("-");
}

bool FACR_WRITE() {
  if (!table_of("facr")) return false;
  // Observations return from FACR_OBS to their fields before ref_write copies the buffer into the
  // record.
  scatter_observations();
  return ref::ref_write(facr_ref());
}

}  // namespace vd
