// Reading the VAT-on-payment rule table: the flag of a kind and company
// status, the codes to offer a partner and the check of a chosen code.
#include <algorithm>
#include <optional>

#include "goods/stock/stock_internal.h"
#include "goods/stock/tvai.h"

namespace vd {

namespace {

using stock::rt;
using stock::fatal;
using stock::trim;
using xb::Value;

// Indexes are 1-based, like the ELEMENT column of the table. A row that is not an array, or an
// index past its end, gives a shared NIL, so rows cut short read NIL in elements 6 and 7.
const Value& element(const Value& r, size_t i) {
  static const Value nil;
  if (!r.deref().is_array()) return nil;
  const xb::Array& a = r.deref().arr();
  return i <= a.size() ? a[i - 1].deref() : nil;
}

// Trims, and gives "" for anything but a string, so a row's blank status " " matches an empty
// query status.
std::string text(const Value& v) { return v.deref().is_string() ? trim(v.deref().str()) : ""; }

bool in(const std::string& s, std::initializer_list<const char*> allowed) {
  return std::any_of(allowed.begin(), allowed.end(), [&](const char* a) { return s == a; });
}

// The statuses as the rows compare them; nullopt for NIL (any partner).
struct Query {
  std::string kind, company;
  // Unset when no partner was passed (GET_ATVAIR) or when it is NIL; every row then applies.
  std::optional<std::string> partner;
};

// The argument checks every reader makes; fn names the caller in messages.
Query checked(const Value& kind, const Value& company, const Value* partner, const char* fn) {
  // Every failure here ends the program through fatal, so the readers below only ever see a loaded
  // table and statuses from the allowed sets.
  const Value* table = rt().var("ATVAI");
  if (!table || !table->deref().is_array()) fatal("tabela aTVAI nu este incarcata !");
  Query q{text(kind), text(company), std::nullopt};
  if (!kind.deref().is_string() || !in(q.kind, {"MV", "MR"})) fatal(std::string("parametru sJur in ") + fn + " !");
  if (!company.deref().is_string() || !in(q.company, {"D", "N", "&", ""}))
    fatal(std::string("parametru TVAISoc in ") + fn + " !");
  if (partner && !partner->deref().is_nil()) {
    if (!partner->deref().is_string() || !in(text(*partner), {"D", "N", "&", "", "?"}))
      fatal(std::string("parametru TVAIPart in ") + fn + " !");
    q.partner = text(*partner);
  }
  return q;
}

// The rows of the query's kind and company status, in table order.
std::vector<Value> group_rows(const Query& q) {
  std::vector<Value> out;
  // ATVAI is dereferenced without a check because checked has already run for every caller.
  for (const Value& r : rt().var("ATVAI")->deref().arr())
    if (text(element(r, 1)) == q.kind && text(element(r, 2)) == q.company) out.push_back(r.deref());
  // Ending the program on an empty group lets GET_ATVAIR take front() without a check.
  if (out.empty()) fatal(q.kind + "/" + q.company + " -absent din tabela aTVAI !");
  return out;
}

std::string counterpart(std::string code) {
  // Swaps every x and z, so "Ix" becomes "Iz" and the other way round.
  for (char& c : code) c = c == 'x' ? 'z' : c == 'z' ? 'x' : c;
  return code;
}

// Skips NIL, non-strings, empty texts and duplicates, and keeps first-seen order.
void add_marker(std::vector<std::string>& markers, const Value& m) {
  if (m.is_string() && !m.str().empty() && std::find(markers.begin(), markers.end(), m.str()) == markers.end())
    markers.push_back(m.str());
}

std::vector<std::string> allowed_markers(const Query& q) {
  std::vector<std::string> markers;
  for (const Value& r : group_rows(q)) {
    const Value& p = element(r, 4);
    // A row applies when its partner status is NIL, no partner was asked for, or the statuses are
    // equal.
    if (p.is_nil() || !q.partner || text(p) == *q.partner) {
      add_marker(markers, element(r, 5));
      add_marker(markers, element(r, 6));
    }
    // A NIL-partner row ends the scan, so rows after it are never read.
    if (p.is_nil()) break;
  }
  return markers;
}

std::vector<std::string> offered_codes(const Value& offered) {
  std::vector<std::string> out;
  if (!offered.deref().is_array()) return out;
  for (const Value& v : offered.deref().arr())
    if (v.deref().is_string()) out.push_back(v.deref().str());
  return out;
}

// Compares with trailing blanks removed; list only ever holds strings pushed by this file.
bool has(const xb::Array& list, const std::string& code) {
  return std::any_of(list.begin(), list.end(), [&](const Value& v) { return stock::rtrim(v.str()) == stock::rtrim(code); });
}

void keep_once(xb::Array& list, const std::string& code) {
  if (!has(list, code)) list.push_back(Value(code));
}

// No marker allowed: only the codes without one (mode "G" keeps one blank
// entry where the marked ones were).
xb::Array without_markers(const std::vector<std::string>& codes, bool blank_entry) {
  xb::Array out;
  bool blank_kept = false;
  for (const std::string& c : codes) {
    if (tvai_marker(c).empty()) keep_once(out, c);
    else if (blank_entry && !blank_kept) out.push_back(Value("   ")), blank_kept = true;
  }
  return out;
}

// Unmarked codes pass once. Marked codes pass only with an allowed marker. When both markers are
// allowed and the counterpart comes later in codes, the pair is placed in markers order at the
// first one's position. Example markers {"Iz","Ix"}, codes {"Ix","Iz"}: at i=0 out becomes
// {"Iz","Ix"}, and at i=1 "Iz" is already there.
xb::Array with_markers(const std::vector<std::string>& codes, const std::vector<std::string>& markers) {
  xb::Array out;
  for (size_t i = 0; i < codes.size(); ++i) {
    const std::string& c = codes[i];
    const std::string m = tvai_marker(c);
    if (m.empty()) { keep_once(out, c); continue; }
    if (std::find(markers.begin(), markers.end(), m) == markers.end() || has(out, c)) continue;
    const std::string other = counterpart(c);
    const bool pair = markers.size() == 2 &&
        std::any_of(codes.begin() + static_cast<long>(i) + 1, codes.end(),
                    [&](const std::string& o) { return stock::rtrim(o) == stock::rtrim(other); });
    if (!pair) { keep_once(out, c); continue; }
    const bool mine_first = m == markers[0];
    keep_once(out, mine_first ? c : other);
    keep_once(out, mine_first ? other : c);
  }
  return out;
}

std::string status_suffix(const Query& q) {
  // A blank company shows as "_"; the partner part appears only when one was given, e.g. "
  // (TVAISoc: D, TVAIPart: N)".
  std::string s = " (TVAISoc: " + (q.company.empty() ? std::string("_") : q.company);
  if (q.partner) s += ", TVAIPart: " + *q.partner;
  return s + ")";
}

}  // namespace

// Only letters count, so "I1x" and "Ix" both give "Ix", while "Ixz" gives "" because its
// lower-case part is "xz".
std::string tvai_marker(const std::string& code) {
  std::string upper_part, lower_part;
  for (unsigned char c : code) {
    if (std::isupper(c)) upper_part += static_cast<char>(c);
    else if (std::islower(c)) lower_part += static_cast<char>(c);
  }
  if (upper_part != "I" || (lower_part != "x" && lower_part != "z")) return "";
  return "I" + lower_part;
}

Value GET_ATVAIR(const Value& kind, const Value& company) {
  Query q = checked(kind, company, nullptr, "get_aTVAIR()");
  // Gives NIL or a logical from the first row of the group; the partner is not looked at.
  return element(group_rows(q).front(), 3);
}

Value GET_LOPTVA(const Value& kind, const Value& company, const Value& partner, const Value& offered,
                 const Value& mode) {
  Query q = checked(kind, company, &partner, "get_lOpTva()");
  const std::vector<std::string> markers = allowed_markers(q);
  const std::vector<std::string> codes = offered_codes(offered);
  // Mode is compared untrimmed, so only exactly "G" keeps the blank entry.
  if (markers.empty()) return Value::array(without_markers(codes, stock::text_of(mode) == "G"));
  return Value::array(with_markers(codes, markers));
}

bool VAL_OPTVAI(const Value& kind, const Value& company, const Value& partner, const Value& code,
                const Value& mode, std::string* msg) {
  Query q = checked(kind, company, &partner, "val_OpTVAI()");
  if (!code.deref().is_string()) fatal("parametru soptva in val_OpTVAI() !");
  *msg = "";
  const std::string c = code.deref().str();
  const std::string m = tvai_marker(c);
  // Unmarked codes pass at once. In mode "V" a blank code is still checked against the rows, and
  // with no marker it fails.
  if (m.empty() && !(stock::text_of(mode) == "V" && trim(c).empty())) return true;
  // Only the first applicable row decides. The first marker passes with an empty msg. The second
  // marker passes with the row's message, if it has one. Anything else fails with that message or
  // the default. When no row applies, the default message is used.
  for (const Value& r : group_rows(q)) {
    const Value& p = element(r, 4);
    if (!(p.is_nil() || !q.partner || text(p) == *q.partner)) continue;
    const Value& note = element(r, 7);
    if (!m.empty() && text(element(r, 5)) == m) return true;
    if (!m.empty() && text(element(r, 6)) == m) {
      if (note.is_string()) *msg = note.str() + status_suffix(q);
      return true;
    }
    *msg = (note.is_string() ? note.str() : std::string("Operatie TVA eronata")) + status_suffix(q);
    return false;
  }
  *msg = "Operatie TVA eronata" + status_suffix(q);
  return false;
}

}  // namespace vd
