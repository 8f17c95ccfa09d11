// Partner codes: the picture by kind, the one lookup of every kind, the
// browse filter of partner columns, the picker by kind.
#include "reference/partners/part.h"

#include <span>
#include <vector>

#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "platform/dbf/workareas.h"
#include "reference/partners/part_internal.h"
#include "ui/browse/browse.h"
#include "ui/input/keys.h"

namespace vd {

namespace part {

// Calls the registered function with the key and two reference cells, and returns false without
// any call when the function is not registered. name and nb_upd change only when their cell comes
// back as a string or a number.
bool lookup(const char* function, const std::string& key, std::string* name, int* nb_upd) {
  xb::Runtime& rt = xb::Runtime::current();
  if (!rt.registry().find(function)) return false;
  xb::Ref name_cell = std::make_shared<xb::Value>();
  xb::Ref nb_cell = std::make_shared<xb::Value>();
  std::vector<xb::Value> args{xb::Value(key), xb::Value(name_cell), xb::Value(nb_cell)};
  xb::Value found = rt.call(function, args);
  if (name && name_cell->is_string()) *name = name_cell->str();
  if (nb_upd && nb_cell->is_number()) *nb_upd = static_cast<int>(nb_cell->n());
  return found.is_logical() && found.logical();
}

// Gives "" when the field cannot be read or is not text.
std::string field_text(std::string_view alias, std::string_view field) {
  xb::Value v;
  if (!dbf::WorkAreas::of(xb::Runtime::current()).get_field(alias, field, v)) return "";
  return v.is_string() ? v.str() : "";
}

// Gives 0 when the field cannot be read or is not numeric.
double field_number(std::string_view alias, std::string_view field) {
  xb::Value v;
  if (!dbf::WorkAreas::of(xb::Runtime::current()).get_field(alias, field, v)) return 0;
  return v.is_number() ? v.n() : 0;
}

bool is_open(std::string_view alias) {
  dbf::WorkAreas& w = dbf::WorkAreas::of(xb::Runtime::current());
  // An area of 0 means no work area carries the alias.
  int area = w.area_of(alias);
  return area && w.table(area);
}

uint32_t recno(std::string_view alias) {
  dbf::WorkAreas& w = dbf::WorkAreas::of(xb::Runtime::current());
  int area = w.area_of(alias);
  dbf::Table* t = area ? w.table(area) : nullptr;
  // Gives 0 when the alias has no open table.
  return t ? t->recno() : 0;
}

}  // namespace part

namespace {

// letter is the first character of a partner code. width is how many characters of the code form
// the key, and picture is the input mask for that code.
struct Kind {
  char letter;
  const char* alias;
  const char* lookup;
  const char* picker;
  size_t width;
  const char* picture;
};

const Kind kKinds[] = {
    {'F', "firm", "VF_FIRM", "HLP_FIRM", 7, "!!!!!!!"},
    {'P', "per", "VF_PER", "HLP_PER", 5, "!XX!X"},
    {'G', "gest", "VF_GEST", "HLP_GEST", 4, "!!!!"},
    {'S', "sect", "VF_SECT", "HLP_SECT", 4, "!!!!"},
};

// Only the first character decides the kind, so both "F-0001" and "F0001" name a firm.
const Kind* kind_of(std::string_view kind) {
  if (kind.empty()) return nullptr;
  for (const Kind& k : kKinds)
    if (k.letter == kind[0]) return &k;
  return nullptr;
}

// Text fields are blanked to fixed widths, so a partner that is not found still yields spaces of
// the expected lengths. county is not set here.
void reset(Partner& p) {
  p = Partner{};
  p.name = std::string(30, ' ');
  p.type = std::string(11, ' ');
  p.postcode = std::string(7, ' ');
  p.locality = std::string(20, ' ');
  p.addr1 = p.addr2 = std::string(40, ' ');
  p.bank = std::string(35, ' ');
  p.account = std::string(20, ' ');
  p.fiscal = p.tradereg = std::string(15, ' ');
  p.acc_db = p.acc_cr = std::string(11, ' ');
}

// A table found open keeps the partner's record after the lookup: the save
// list's entry for it is made to put back that record.
void keep_position(const xb::Value& save, std::string_view alias) {
  uint32_t at = part::recno(alias);
  // Each save entry with at least four elements gets the table's current record number as its
  // fourth element.
  for (xb::Value& item : save.arr()) {
    const xb::Value& it = item.deref();
    if (it.is_array() && it.arr().size() >= 4) it.arr()[3] = xb::Value::num(at);
  }
}

void read_firm(Partner& p, size_t type_width) {
  auto f = [](const char* field) { return part::field_text("firm", field); };
  p.name = f("INITIALE");
  std::string tip = f("TIP");
  // A TIP of "CL" gives "FCL"; with a type width other than 11, only the first two characters of
  // TIP follow the "F".
  p.type = "F" + (type_width == 11 ? tip : tip.substr(0, 2));
  p.postcode = f("CODPOSTAL");
  p.locality = f("LOCALITATE");
  p.addr1 = f("ADRS1");
  p.addr2 = f("ADRS2");
  p.bank = f("BANCA");
  p.account = f("CONT");
  p.fiscal = f("COD1");
  p.tradereg = f("COD2");
  p.acc_db = f("CONTDB");
  p.acc_cr = f("CONTCR");
}

void read_person(Partner& p) {
  // The name has already come from the lookup; a person's type is "P" padded to three characters.
  p.type = "P  ";
  p.postcode = part::field_text("per", "CODPOSTAL");
  p.locality = part::field_text("per", "LOCALITATE");
  p.addr1 = part::field_text("per", "ADR1");
  p.addr2 = part::field_text("per", "ADR2");
}

// The county of the partner's locality: its code, or for a 15-wide
// variable its name (the code when the county is unknown).
std::string county_of(const std::string& locality, size_t width) {
  // The code stays two spaces when the locality table is not catalogued or the locality is not
  // found.
  std::string code = "  ";
  if (part::catalogued("loc")) {
    AliasGuard loc("loc", "S");
    if (loc.ok() && part::lookup("VF_LOC", locality)) code = part::pad(part::field_text("loc", "JUD"), 2);
  }
  // Only a 15-wide county asks for the name; every other width gets the code.
  if (width != 15) return code;
  std::string name;
  if (part::catalogued("jud")) {
    AliasGuard jud("jud", "S");
    if (jud.ok() && part::lookup("VF_JUD", code, &name)) return name;
  }
  return code;
}

bool find_partner(const Kind& k, const std::string& code, Partner& p, const PartnerWidths& widths) {
  // For a kind other than a firm, characters past the key width must be blank. With width 5,
  // "AB12X  " passes and "AB12XY" fails. A firm keeps its whole code.
  if (k.letter != 'F' && code.size() > k.width && !part::trim(code.substr(k.width)).empty()) return false;
  std::string key = k.letter == 'F' ? code : code.substr(0, k.width);
  if (!part::catalogued(k.alias)) return false;
  AliasGuard guard(k.alias, "S");
  if (!guard.ok() || !part::lookup(k.lookup, key, &p.name, &p.nb_upd)) return false;
  if (k.letter == 'F') read_firm(p, widths.type);
  else if (k.letter == 'P') read_person(p);
  else p.type = std::string(1, k.letter) + "  ";
  // Runs after the fields are read, so the guard's restore leaves the table on the partner's
  // record.
  keep_position(guard.save_list(), k.alias);
  return true;
}

}  // namespace

std::string PICT_PART(std::string_view kind, std::string* code) {
  const Kind* k = kind_of(kind);
  if (!k) return "!!!!!!!";
  // The code keeps its length, but everything past the kind's width becomes spaces. For a G code
  // "1234567", the width of 4 gives "1234   ".
  if (code && code->size() > k->width) {
    size_t len = code->size();
    code->resize(k->width);
    code->resize(len, ' ');
  }
  return k->picture;
}

bool VF_PART(std::string_view partner, Partner* out, const PartnerWidths& widths) {
  Partner p;
  reset(p);
  std::string code;
  // The code follows the letter and an optional "-": "F-0001" and "F0001" both give "0001", and a
  // partner of one character or less gives an empty code.
  if (partner.size() > 1) code = std::string(partner.substr(partner[1] == '-' ? 2 : 1));
  const Kind* k = kind_of(partner);
  bool found = k && find_partner(*k, code, p, widths);
  // G and S get a blank 15-wide county whenever a county is asked for, found or not. Other kinds
  // look up a county only when they are found, the width is from 2 to 15 and the locality is not
  // blank.
  if (widths.county > 0 && k && (k->letter == 'G' || k->letter == 'S')) {
    p.county = std::string(15, ' ');
  } else if (widths.county >= 2 && widths.county <= 15 && found && !part::trim(p.locality).empty()) {
    p.county = county_of(p.locality, widths.county);
  }
  if (out) *out = std::move(p);
  return found;
}

bool VF_PART_NOW(std::string_view partner) {
  const Kind* k = kind_of(partner);
  dbf::WorkAreas& w = dbf::WorkAreas::of(xb::Runtime::current());
  const int area = k ? w.area_of(k->alias) : 0;
  // Moves the kind's open table to its own current record before the lookup, but skips this at eof
  // or when the table is not open.
  if (dbf::Table* t = area ? w.table(area) : nullptr; t && !t->eof()) (void)t->go_to(t->recno());
  return VF_PART(partner);
}

bool FLT_PART(const xb::Value& value, const std::string& typed, const xb::Value& column) {
  auto set_picture = [&](std::string picture) {
    if (column.is_array() && column.arr().size() >= FC_PICTURE)
      column.arr()[FC_PICTURE - 1] = xb::Value(std::move(picture));
  };
  // Trailing spaces are dropped, so "F-12  " filters as "F-12".
  std::string t = typed;
  while (!t.empty() && t.back() == ' ') t.pop_back();
  // One character or none leaves the generic picture and accepts every row.
  if (t.size() <= 1) {
    set_picture("!-XXXXXXX");
    return true;
  }
  if (!kind_of(t)) {
    H_BEEPKEY();
    return false;
  }
  set_picture("!-" + PICT_PART(t));
  const std::string v = value.is_string() ? value.str() : "";
  // A row matches when its value begins with the typed text, so "F-12" matches "F-1234".
  return v.compare(0, t.size(), t) == 0;
}

namespace {

bool simplified_invoicing() {
  xb::Runtime& rt = xb::Runtime::current();
  const xb::Value* app = rt.var("H_APPLCODE");
  // Only the "M" application with X_FSIMPL registered can report simplified invoicing.
  if (!app || !app->is_string() || app->str() != "M" || !rt.registry().find("X_FSIMPL")) return false;
  xb::Value on = rt.call("X_FSIMPL", std::span<xb::Value>());
  return on.is_logical() && on.logical();
}

}  // namespace

bool HLP_PART(const xb::Value& top, const xb::Value& left, const xb::Value& bottom,
              const xb::Value& ret, std::string_view kind, const xb::Value& date) {
  const Kind* k = kind_of(kind);
  xb::Runtime& rt = xb::Runtime::current();
  if (!k) {
    H_BEEPKEY();
    return false;
  }
  if (!part::catalogued(k->alias) || !rt.registry().find(k->picker)) return false;
  AliasGuard guard(k->alias, "S");
  if (!guard.ok()) return false;
  // Under simplified invoicing, the firm picker shows only firms whose TIP contains "C".
  if (k->letter == 'F' && simplified_invoicing()) {
    dbf::WorkAreas& w = dbf::WorkAreas::of(rt);
    if (dbf::Table* t = w.table(w.area_of(k->alias))) (void)t->set_filter("'C' $ TIP");
  }
  // The picker also receives the kind as a string, in fifth place, before the date.
  std::vector<xb::Value> args{top, left, bottom, ret, xb::Value(std::string(kind)), date};
  xb::Value chosen = rt.call(k->picker, args);
  return chosen.is_logical() && chosen.logical();
}

bool PART_CSUPL() {
  const xb::Value* v = xb::Runtime::current().var("H_CAMPSUPL");
  // True only when H_CAMPSUPL exists and holds a logical .T.
  return v && v->is_logical() && v->logical();
}

}  // namespace vd
