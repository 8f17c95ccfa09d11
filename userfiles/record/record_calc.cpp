// The calculation of a record's fields from their formulas, the
// initialisation formulas, the fields left without a suitable formula and
// the messages a record's message fields carry.
#include <set>

#include "platform/xbase/format.h"
#include "reference/rates/legal.h"
#include "ui/window/messages.h"
#include "userfiles/record/record_internal.h"

namespace vd::salrec {

namespace {

// Positions (1-based) of the fields the last calculation found no
// applicable formula for.
std::set<int>& no_formula() {
  static std::set<int> s;
  return s;
}

bool text_type(char t) { return t == 'C' || t == 'T' || t == 'F' || t == 'M'; }

// The value a calculation falls back to: the empty record's, except for
// F and M, which have none to fall back to.
xb::Value fallback_value(const sal::Field& f) {
  return f.type == 'F' || f.type == 'M' ? xb::Value() : sal::empty_value(f);
}

// A value as the text a condition value is compared with.
std::string as_text(const xb::Value& v) {
  if (v.is_string()) return v.str();
  if (v.is_date()) return v.date().dtos();
  if (v.is_number()) return std::to_string(static_cast<long long>(v.n()));
  if (v.is_logical()) return v.logical() ? "T" : "F";
  return "";
}

// The formula that applies to the field now, or nullptr.
const sal::Formula* applicable(const sal::Field& f) {
  const std::string current = f.cond.empty() ? std::string() : as_text(sal::buffer_value(f.cond));
  for (const sal::Formula& fm : f.formulas) {
    if (!fm.cond.empty() && fm.cond[0] == '~') return &fm;
    if (f.cond.empty()) continue;
    // The editor pads a condition value to the condition field's width:
    // the whole value is compared, not a beginning of it.
    if (!nl::rtrim(fm.cond).empty() && nl::rtrim(fm.cond) == nl::rtrim(current)) return &fm;
  }
  return nullptr;
}

void calc_field(const sal::Field& f, int position) {
  if (f.formulas.empty()) {
    no_formula_del(position);
    return;
  }
  const sal::Formula* fm = applicable(f);
  if (!fm) {
    no_formula_add(position);
    return;
  }
  no_formula_del(position);
  if (fm->block.is_nil()) return;  // an empty formula leaves the field as it is
  xb::Value v = sal::run_formula(fm->block).deref();
  if (v.is_nil() && !f.init.is_nil()) v = sal::run_formula(f.init).deref();
  if (v.is_nil()) v = fallback_value(f);
  if (std::optional<xb::Value> fitted = fit_value(f, v, true)) sal::set_buffer_value(f.code, *fitted);
}

}  // namespace

std::optional<xb::Value> fit_value(const sal::Field& f, const xb::Value& v, bool pad) {
  const bool fits = (text_type(f.type) && v.is_string()) || (f.type == 'N' && v.is_number()) ||
                    (f.type == 'D' && v.is_date());
  if (!fits) {
    H_MESERR(nl::trim(f.code) + " - tip cimp # tip valoare");
    return std::nullopt;
  }
  if (f.type == 'N') return xb::Value::num(xb::round_decimal(v.n(), f.decimals), f.width, f.decimals);
  if (pad && (f.type == 'C' || f.type == 'T')) return xb::Value(xb::text::padr(v.str(), static_cast<size_t>(f.width)));
  return v;
}

void SAL_CALC1(char mode, std::string_view code) {
  const std::vector<sal::Field>& fields = sal::fields();
  size_t start = 0;
  if (mode == 'C' && !nl::trim(code).empty()) start = static_cast<size_t>(sal::field_position(code));
  for (size_t i = start; i < fields.size(); ++i) {
    const sal::Field& f = fields[i];
    if (!f.open || f.rec_flags.find('M') != std::string::npos) continue;
    if (mode == 'R' && f.rec_flags.find('C') != std::string::npos) continue;
    (void)CALC_FLD(f.label.empty() ? nl::trim(f.code) : f.label);
    calc_field(f, static_cast<int>(i + 1));
  }
  (void)CALC_FLD(std::string());
}

bool ART_INIT() {
  for (const sal::Field& f : sal::fields()) {
    if (!f.open || f.init.is_nil()) continue;
    xb::Value v = sal::run_formula(f.init).deref();
    if (std::optional<xb::Value> fitted = fit_value(f, v, false)) sal::set_buffer_value(f.code, *fitted);
  }
  return true;
}

void no_formula_reset(size_t) { no_formula().clear(); }
void no_formula_add(int position) { no_formula().insert(position); }
void no_formula_del(int position) { no_formula().erase(position); }

std::string no_formula_text() {
  const std::vector<sal::Field>& fields = sal::fields();
  std::string codes;
  for (int p : no_formula()) {
    if (p < 1 || static_cast<size_t>(p) > fields.size()) continue;
    codes += (codes.empty() ? "" : ", ") + nl::trim(fields[static_cast<size_t>(p - 1)].code);
  }
  return codes.empty() ? "" : "*** " + codes + " fara frm. de calcul adecvat";
}

std::vector<std::string> record_messages(bool first_level) {
  if (std::string missing = no_formula_text(); !missing.empty()) return {missing};
  const std::optional<sal::Kind> kind = sal::current_kind();
  const std::string prefix = kind ? kind->prefix : "";
  std::vector<std::string> found;
  for (const sal::Field& f : sal::fields()) {
    const std::string code = nl::trim(f.code);
    const bool message_field = code.size() >= 4 && code.size() <= 5 && code.compare(0, 2, prefix) == 0 &&
                               code[2] == 'Z' && std::isdigit(static_cast<unsigned char>(code[3]));
    if (!f.open || (f.type != 'C' && f.type != 'T') || !message_field) continue;
    const xb::Value v = sal::buffer_value(f.code);
    const std::string text = v.is_string() ? nl::rtrim(v.str()) : "";
    if (nl::trim(text).empty()) continue;
    found.push_back(text[0] == '*' ? text : "*** " + text);
  }
  // Errors first, then the two grades of warnings.
  auto stars = [](const std::string& m) { return m.rfind("***", 0) == 0 ? 3 : m.rfind("**", 0) == 0 ? 2 : 1; };
  std::vector<std::string> out;
  for (int level = 3; level >= 1; --level) {
    for (const std::string& m : found)
      if (stars(m) == level) out.push_back(m);
    if (first_level && !out.empty()) break;
  }
  return out;
}

std::string cut_line(std::string& text) {
  const size_t cut = text.find(';');
  std::string line = text.substr(0, cut);
  text = cut == std::string::npos ? std::string() : text.substr(cut + 1);
  return line;
}

}  // namespace vd::salrec
