// Company answers: its fields, its address fitted into a width and the
// signature block of listings; and the script bindings of XSALES.
#include <algorithm>

#include "framework/data/catalog.h"
#include "framework/commands/htools_texts.h"
#include "framework/commands/xsales.h"
#include "framework/commands/xsales_context.h"
#include "platform/dbf/workareas.h"

namespace vd {

using xb::Value;

// Set by the start's reading of comp or by X_WRITE_XS.
std::string X_SOCPROG() { return sales_context().owner; }

namespace {

// The first pair whose name equals the field, trimmed and without regard to case, wins; malformed
// pairs are skipped; no match gives the text "" rather than an empty Value.
Value company_field(std::string_view field) {
  std::string want = upper_text(trim_text(field));
  const Value& obj = sales_context().company.deref();
  if (!obj.is_array()) return Value("");
  for (const Value& p : obj.arr()) {
    const Value& pair = p.deref();
    if (!pair.is_array() || pair.arr().size() < 2) continue;
    const Value& name = pair.arr()[0].deref();
    if (name.is_string() && upper_text(name.str()) == want) return pair.arr()[1].deref();
  }
  return Value("");
}

// A field whose value is not text gives "" even when it exists.
std::string company_text(std::string_view field) {
  Value v = company_field(field);
  return v.is_string() ? trim_text(v.str()) : "";
}

// True only when EF_APEL exists and holds logical true.
bool e_invoice_call() {
  const Value* v = xb::Runtime::current().var("EF_APEL");
  return v && v->deref().is_logical() && v->deref().logical();
}

}  // namespace

// Example: SECTOR "Sector 3" gives "SECTOR3"; a SECTOR without digits falls back to the plain
// LOCALITATE field.
Value X_SOCDATA(std::string_view field) {
  if (upper_text(trim_text(field)) == "LOCALITATE" && e_invoice_call()) {
    std::string sector = company_text("SECTOR");
    size_t digit = sector.find_first_of("0123456789");
    if (digit != std::string::npos) return Value("SECTOR" + sector.substr(digit));
  }
  return company_field(field);
}

// One {name, value} pair per field in table order; a field whose read fails is left out, and no
// comp area gives an empty array.
Value BLD_XSOCOBJ() {
  xb::Array obj;
  dbf::Table* t = dbf::WorkAreas::of(xb::Runtime::current()).table(catalog_entry("comp"));
  if (!t) return Value::array();
  for (size_t i = 0; i < t->fields().size(); ++i) {
    Value v;
    if (!t->get(static_cast<int>(i), &v).ok()) continue;
    if (v.is_string()) v = Value(trim_text(v.str()));
    obj.push_back(Value::array({Value(t->fields()[i].name), v}));
  }
  return Value::array(std::move(obj));
}

// The key is matched without regard to case; a value of the wrong type or an unknown key changes
// nothing.
void X_WRITE_XS(std::string_view key, const Value& value) {
  std::string k = upper_text(key);
  SalesContext& ctx = sales_context();
  if (k == "XSOCPROG" && value.deref().is_string()) ctx.owner = value.deref().str();
  if (k == "XSOCOBJ" && value.deref().is_array()) ctx.company = value.deref();
  if (k == "XSOCFUNCTII" && value.deref().is_array()) ctx.signatories = value.deref();
}

// --- Address ----------------------------------------------------------------------

namespace {

// A sector wins over the county; the county shows only when SECTOR is empty.
std::string county_piece() {
  std::string sector = company_text("SECTOR"), county = company_text("JUDET");
  if (!sector.empty()) return ",sec." + sector;
  return county.empty() ? "" : ",jud." + county;
}

// Example: STRADA "Lunga", NR "5" gives ",str.Lunga,nr.5".
std::string street_piece() {
  std::string street = company_text("STRADA"), nr = company_text("NR");
  return (street.empty() ? "" : ",str." + street) + (nr.empty() ? "" : ",nr." + nr);
}

// With only AP: ",ap.AP"; SCARA without BLOC: ",sc.S/AP"; with BLOC: ",bl.B/S/AP", empty parts
// kept between the slashes.
std::string block_piece() {
  std::string bl = company_text("BLOC"), sc = company_text("SCARA"), ap = company_text("AP");
  if (bl.empty() && sc.empty()) return ap.empty() ? "" : ",ap." + ap;
  if (bl.empty()) return ",sc." + sc + "/" + ap;
  return ",bl." + bl + "/" + sc + "/" + ap;
}

}  // namespace

// The locality always counts, even past the width; then county, street, block and postal code are
// each kept only when they still fit. Example, width 20: locality "Brasov" (6) plus ",jud.Brasov"
// (11) gives 17; a street of 15 and a postal "500001-" of 7 no longer fit, so the result is
// H_PADR("Brasov,jud.Brasov", 17).
std::string X_SOCADRESA(std::optional<double> width) {
  size_t w = !width ? 999 : *width < 20 ? 20 : static_cast<size_t>(*width);
  std::string postal = company_text("COD_POSTAL");
  if (!postal.empty()) postal += "-";
  std::string locality = company_text("LOCALITATE");
  std::string county = county_piece(), street = street_piece(), block = block_piece();
  size_t used = locality.size();
  auto admit = [&](std::string& piece) {
    if (used + piece.size() <= w) used += piece.size();
    else piece.clear();
  };
  admit(county);
  admit(street);
  // A block without a street is dropped before it is measured.
  if (street.empty()) block.clear();
  admit(block);
  admit(postal);
  return H_PADR(postal + locality + street + block + county, std::min(w, used));
}

// --- Signature block --------------------------------------------------------------

namespace {

// letter chooses which columns fit may drop; width is the wider of title and name.
struct Column {
  char letter;
  std::string title, name;
  size_t width() const { return std::max(title.size(), name.size()); }
};

// k is the signatory (0 to 2) and part 0 the title, 1 the name; an index out of range or a value
// that is not text gives "".
std::string signatory(size_t k, size_t part) {
  const Value& list = sales_context().signatories.deref();
  if (!list.is_array() || list.arr().size() <= k) return "";
  const Value& pair = list.arr()[k].deref();
  if (!pair.is_array() || pair.arr().size() <= part) return "";
  const Value& v = pair.arr()[part].deref();
  return v.is_string() ? trim_text(v.str()) : "";
}

// Both sides are trimmed; equal means the owner keeps its own books, and then the "made by" texts
// stay empty.
bool owner_is_company() { return trim_text(X_SOCPROG()) == company_text("SH_NAME"); }

std::vector<Column> columns_of(std::string_view layout) {
  std::vector<Column> cols;
  std::string made_by = owner_is_company() ? "" : trim_text(X_SOCPROG());
  for (char c : layout) {
    if (c >= '1' && c <= '3') cols.push_back({c, signatory(c - '1', 0), signatory(c - '1', 1)});
    if (c == 'V') cols.push_back({c, "Verificat,", ""});
    if (c == 'I')
      cols.push_back({c, "Intocmit cu " + run_text("H_APPLIDNT", 2) + " " + run_text("H_APPLIDNT", 3) + ",",
                      made_by});
  }
  return cols;
}

// Column widths plus one space between neighbours.
size_t total_width(const std::vector<Column>& cols) {
  size_t sum = cols.empty() ? 0 : cols.size() - 1;
  for (const Column& c : cols) sum += c.width();
  return sum;
}

// Drops at most one column each for '2', '3', 'V' and 'I', in that order, stopping once they fit;
// '1' columns are never dropped, so the total can stay above width.
void fit(std::vector<Column>& cols, size_t width) {
  for (char letter : {'2', '3', 'V', 'I'}) {
    if (total_width(cols) <= width) return;
    auto it = std::find_if(cols.begin(), cols.end(), [&](const Column& c) { return c.letter == letter; });
    if (it != cols.end()) cols.erase(it);
  }
}

// Spreads free space evenly. Example, width 40 with columns 10 and 8: free 22, n 2, gap 22/3 = 7,
// lead 22 - 21 + 7 = 8, giving 8 + 10 + 7 + 8 = 33 characters. When free equals n, lead and gap
// are 1; with less room gap stays 1 and lead 0.
std::string join(const std::vector<Column>& cols, size_t width, bool titles) {
  size_t sum = 0;
  for (const Column& c : cols) sum += c.width();
  long long free = static_cast<long long>(width) - static_cast<long long>(sum);
  long long n = static_cast<long long>(cols.size());
  long long gap = 1, lead = 0;
  if (free >= n + 1) {
    gap = free / (n + 1);
    lead = free - gap * (n + 1) + gap;
  } else if (free == n) {
    lead = 1;
  }
  std::string line(static_cast<size_t>(lead), ' ');
  for (size_t i = 0; i < cols.size(); ++i) {
    if (i > 0) line.append(static_cast<size_t>(gap), ' ');
    line += H_PADC(titles ? cols[i].title : cols[i].name, cols[i].width());
  }
  return line;
}

}  // namespace

std::string X_SEMNATURA(std::string_view layout, int width, int line) {
  size_t w = width > 0 ? static_cast<size_t>(width) : 0;
  if (line == 0) return owner_is_company() ? "" : H_PADL("Intocmit de " + trim_text(X_SOCPROG()), w);
  std::vector<Column> cols = columns_of(layout);
  fit(cols, w);
  if (cols.empty() || (line != 1 && line != 2)) return "";
  return join(cols, w, line == 1);
}

// --- Script bindings --------------------------------------------------------------

namespace {

using xb::Args;

Value s_x_citeste(Args& a) {
  StateRecord st;
  // Learn mode is off only when argument 7 is logical false; absent or any other type keeps it on.
  bool learn = !(a[7].is_logical() && !a[7].logical());
  bool ok = X_CITESTE(st, learn);
  // The reference arguments 2 to 5 are written only on success.
  if (ok) {
    a.set_ref(2, Value(st.working_date));
    a.set_ref(3, Value(st.archive_date));
    a.set_ref(4, Value(st.state));
    a.set_ref(5, Value(st.config));
  }
  return Value(ok);
}

Value s_x_verdb(Args& a) {
  std::string error;
  std::string v = X_VERDB(a.log(1, false), &error);
  // Argument 2 always receives the error text, "" on success.
  a.set_ref(2, Value(error));
  return Value(v);
}

Value s_x_socadresa(Args& a) {
  // A width that is not a number counts as absent, so 999.
  return Value(X_SOCADRESA(a[1].is_number() ? std::optional<double>(a[1].n()) : std::nullopt));
}

Value s_x_semnatura(Args& a) {
  return Value(X_SEMNATURA(a.str(1, ""), static_cast<int>(a.integer(2, 0)), static_cast<int>(a.integer(3, 0))));
}

// The references receive the blanks and 0 even when nothing is found.
Value s_vf_apl(Args& a) {
  std::string exe;
  int upd = 0;
  bool found = VF_APL(a.str(1, ""), &exe, &upd);
  a.set_ref(2, Value(exe));
  a.set_ref(3, Value::num(upd));
  return Value(found);
}

Value s_x_socprog(Args&) { return Value(X_SOCPROG()); }
Value s_x_socdata(Args& a) { return X_SOCDATA(a.str(1, "SH_NAME")); }
Value s_bld_xsocobj(Args&) { return BLD_XSOCOBJ(); }
Value s_x_write_xs(Args& a) { X_WRITE_XS(a.str(1), a[2]); return Value(); }

const xb::FunctionEntry kXsalesFunctions[] = {
    {"X_CITESTE", s_x_citeste},     {"X_VERDB", s_x_verdb},     {"X_SOCPROG", s_x_socprog},
    {"X_SOCDATA", s_x_socdata},     {"X_SOCADRESA", s_x_socadresa}, {"BLD_XSOCOBJ", s_bld_xsocobj},
    {"X_WRITE_XS", s_x_write_xs},   {"X_SEMNATURA", s_x_semnatura}, {"VF_APL", s_vf_apl},
};

}  // namespace

XB_REGISTRATION void register_xsales_functions(xb::Registry& r) { r.add(kXsalesFunctions); }

}  // namespace vd
