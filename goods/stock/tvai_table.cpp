// Building the VAT-on-payment rule table from the parameters, with the
// checks that keep a wrong row from deciding anything.
#include <set>

#include "framework/session/xparam.h"
#include "goods/stock/stock_internal.h"
#include "goods/stock/tvai.h"
#include "ui/window/messages.h"

namespace vd {

namespace {

using stock::trim;
using xb::Value;

// Builds the seven elements in the order the table header gives them.
Value row(const char* kind, const char* company, Value flag, Value partner, Value first, Value second,
          const char* message) {
  return Value::array({Value(kind), Value(company), flag, partner, first, second, Value(message)});
}

const Value& element(const Value& r, size_t i) {
  static const Value nil;
  // Calls arr() without a type check. Callers pass only rows that valid_row has already seen as
  // arrays.
  const xb::Array& a = r.deref().arr();
  return i <= a.size() ? a[i - 1].deref() : nil;
}

// Trims first, so " " matches "".
bool one_of(const Value& v, std::initializer_list<const char*> allowed) {
  if (!v.is_string()) return false;
  const std::string t = trim(v.str());
  for (const char* a : allowed)
    if (t == a) return true;
  return false;
}

// Exact and untrimmed: " Ix" is refused.
bool marker_or_nil(const Value& v) { return v.is_nil() || (v.is_string() && (v.str() == "Ix" || v.str() == "Iz")); }

// Rules: at least five elements. Kind is MV/MR, company is D, N or blank. Element 3 is NIL or a
// logical. Partner is NIL or one of the five statuses. Markers are "Ix", "Iz" or NIL, and the two
// are never the same. A NIL-partner row needs a sixth element. A message, if present, is a string.
bool valid_row(const Value& r) {
  if (!r.is_array() || r.arr().size() < 5) return false;
  const Value &first = element(r, 5), &second = element(r, 6), &partner = element(r, 4);
  if (!one_of(element(r, 1), {"MV", "MR"}) || !one_of(element(r, 2), {"D", "N", ""})) return false;
  if (!element(r, 3).is_nil() && !element(r, 3).is_logical()) return false;
  if (!partner.is_nil() && !one_of(partner, {"D", "N", "&", "?", ""})) return false;
  if (!marker_or_nil(first) || !marker_or_nil(second)) return false;
  if (!first.is_nil() && first.is_string() && second.is_string() && first.str() == second.str()) return false;
  if (partner.is_nil() && r.arr().size() < 6) return false;
  return element(r, 7).is_nil() || element(r, 7).is_string();
}

std::string company_of(const Value& r) { return trim(element(r, 2).str()); }
std::string kind_of(const Value& r) { return trim(element(r, 1).str()); }

bool same_group(const Value& a, const Value& b) { return kind_of(a) == kind_of(b) && company_of(a) == company_of(b); }

// A NIL partner overlaps every row of its group, so a group holding a NIL-partner row can hold no
// other row. Two rows with the same status also overlap.
bool overlaps(const Value& a, const Value& b) {
  const Value &pa = element(a, 4), &pb = element(b, 4);
  return pa.is_nil() || pb.is_nil() || trim(pa.str()) == trim(pb.str());
}

struct NumberedRow {
  std::string key;
  Value row;
};

// An empty table still passes the check in checked, but the first read of any group then ends the
// program in group_rows.
Value refuse(const std::string& message) {
  H_MESERR(message);
  return Value::array();
}

// Rows with a partner status must name all five statuses of their group.
std::string missing_variant(const std::vector<NumberedRow>& rows) {
  for (const NumberedRow& r : rows) {
    if (element(r.row, 4).is_nil()) continue;
    std::set<std::string> named;
    for (const NumberedRow& o : rows)
      if (same_group(r.row, o.row) && !element(o.row, 4).is_nil()) named.insert(trim(element(o.row, 4).str()));
    if (named.size() < 5) return kind_of(r.row) + "/" + element(r.row, 2).str();
  }
  return "";
}

}  // namespace

Value builtin_tvai_table() {
  const Value F(false), N, D("D"), Nn("N"), Q("?"), B(" "), A("&"), Ix("Ix"), Iz("Iz");
  const char* ok_x = "OpTva Ix";
  const char* ok_z = "OpTva Iz";
  const char* bad = "OpTva eronat";
  // Kept as the rows the parameters would otherwise give; BLD_AVTVAI skips missing_variant for it.
  return Value::array({
      row("MR", "D", F, D, Iz, Ix, ok_x),    row("MR", "D", F, Nn, Iz, Ix, ok_x),
      row("MR", "D", F, Q, Iz, Ix, ok_x),    row("MR", "D", F, B, Ix, N, bad),
      row("MR", "D", N, A, Ix, N, bad),      row("MR", "N", Value(true), D, Iz, Ix, ok_x),
      row("MR", "N", Value(true), Nn, Ix, Iz, ok_z), row("MR", "N", Value(true), Q, N, N, bad),
      row("MR", "N", Value(true), B, Ix, N, bad),    row("MR", "N", N, A, Ix, N, bad),
      row("MR", " ", N, N, Ix, N, bad),      row("MV", "D", F, D, Iz, Ix, ok_x),
      row("MV", "D", F, Nn, Iz, Ix, ok_x),   row("MV", "D", F, Q, Iz, Ix, ok_x),
      row("MV", "D", F, B, Ix, N, bad),      row("MV", "D", N, A, Ix, N, bad),
      row("MV", "N", N, N, Ix, N, bad),      row("MV", " ", N, N, Ix, N, bad),
  });
}

Value BLD_AVTVAI() {
  xb::Array pairs;
  if (!XPARAM_SCT(kParamSubmemo, "TVAI", pairs)) return refuse("Eroare citire parametru OP_TVAI_01");
  std::vector<NumberedRow> rows;
  for (int n = 1; n <= 30; ++n) {
    // Zero-padded to two digits: 1 gives OP_TVAI_01, 30 gives OP_TVAI_30.
    const std::string number = (n < 10 ? "0" : "") + std::to_string(n);
    Value v;
    // Missing keys are skipped, so numbering gaps are allowed.
    if (!XPARAM_GV(pairs, "OP_TVAI_" + number, v)) continue;
    v = v.deref();
    // NIL, blank texts and empty arrays count as missing, not as bad rows.
    if (v.is_nil() || (v.is_string() && trim(v.str()).empty()) || (v.is_array() && v.arr().empty())) continue;
    if (!valid_row(v)) return refuse("Tabela TVAI, eroare in linia: OP_TVAI_" + number);
    // Each row is checked only against rows already accepted, so the refusal names the later row
    // of a conflicting pair.
    for (const NumberedRow& earlier : rows)
      if (same_group(earlier.row, v) && overlaps(earlier.row, v))
        return refuse("Tabela TVAI, eroare in linia: OP_TVAI_" + number);
    rows.push_back({number, v});
  }
  // The built-in table is used only when the section gives no row at all. A section with even one
  // row fully replaces it.
  if (rows.empty()) return builtin_tvai_table();
  if (std::string group = missing_variant(rows); !group.empty())
    return refuse("Tabela TVAI, nu exista toate variantele pentru: " + group);
  xb::Array table;
  // Rows stay in key order, which decides which row the readers match first.
  for (const NumberedRow& r : rows) table.push_back(r.row);
  return Value::array(std::move(table));
}

}  // namespace vd
