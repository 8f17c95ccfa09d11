// Evaluation of constants and interval functions: COFCT, CODICT,
// FUNI_INVCALC and the field name their messages carry.
#include <cmath>
#include <optional>
#include <vector>

#include "framework/data/netlib.h"
#include "platform/dbf/workareas.h"
#include "reference/dict/dict.h"
#include "reference/rates/legal.h"
#include "reference/rates/legal_internal.h"
#include "reference/partners/part_internal.h"
#include "ui/window/messages.h"

namespace vd {

namespace {

// The field name that every message of COFCT, CODICT and FUNI_INVCALC is prefixed with. It lasts
// for the whole program, so a name set by CALC_FLD stays until the next CALC_FLD call replaces it.
std::string& field_name() {
  static std::string name;
  return name;
}

// A table the caller did not open is opened for the call and put back.
class OpenFor {
 public:
  explicit OpenFor(const char* alias) {
    // Only a closed, catalogued table gets a guard (mode "S"). One already open is left to its
    // owner, and an uncatalogued one stays closed, which ok() then reports.
    if (!part::is_open(alias) && part::catalogued(alias)) guard_.emplace(alias, "S");
  }
  bool ok(const char* alias) const { return part::is_open(alias); }

 private:
  std::optional<AliasGuard> guard_;
};

}  // namespace

namespace legal {

// The rows of a function in ascending order of the lower bound; the funi
// table is put back as it was.
std::vector<Interval> intervals(const std::string& code12) {
  std::vector<Interval> rows;
  OpenFor open("funi");
  dbf::WorkAreas& w = dbf::WorkAreas::of(xb::Runtime::current());
  int area = w.area_of("funi");
  dbf::Table* t = area ? w.table(area) : nullptr;
  if (!t) return rows;
  // Record number and order are saved so the caller's position in funi is restored after the walk,
  // whether or not rows were found.
  uint32_t before = t->recno();
  int order = t->order();
  (void)t->set_order(1);
  auto num = [&](const char* f) { return part::field_number("funi", f); };
  // The seek is exact (not soft) on order 1, whose key starts with the padded code. The walk stops
  // at the first row of another code, so rows come in order of ARGI and deleted ones are skipped.
  for (dbf::Status s = t->seek(xb::Value(code12), false);
       s.ok() && !t->eof() && part::field_text("funi", "COD") == code12; s = t->skip(1))
    if (!t->deleted()) rows.push_back({num("ARGI"), num("ARGS"), num("CFIX"), num("CPRO")});
  (void)t->set_order(order);
  (void)t->go_to(before);
  return rows;
}

}  // namespace legal

namespace {

using legal::Interval;
using legal::intervals;

void report(std::string* err, const std::string& message) {
  // With the field name "VALOARE" the text becomes "Cimp VALOARE: COFCT(), ..."; with no name set,
  // the message stands alone.
  std::string text = field_name().empty() ? message : "Cimp " + field_name() + ": " + message;
  if (err) *err = text;
  else H_MESERR(text);
}

std::optional<double> evaluate(char kind, const std::vector<Interval>& rows, double x) {
  for (const Interval& r : rows) {
    if (kind == 'F' && r.lower <= x && x < r.upper) return r.fixed;
    if (kind == 'I' && std::round(r.lower) <= x && x <= std::round(r.upper)) return r.fixed;
    if (kind == 'P' && r.lower <= x && x <= r.upper) return r.fixed + (x - r.lower) * r.percent / 100;
  }
  return std::nullopt;
}

// A nudge of 1e-9 away from zero makes values stored just under a half round outward. For example,
// 1.005 * 100 is held as 100.49999999999999, which the nudge lifts past 100.5, so round_to(1.005,
// 2) gives 1.01 rather than 1.0.
double round_to(double v, int dec) {
  double scale = std::pow(10.0, dec);
  return std::round(v * scale + (v >= 0 ? 1e-9 : -1e-9)) / scale;
}

xb::Value function_value(const std::string& code, char kind, const xb::Value& arg, std::string* err) {
  auto fail = [&](const char* text) {
    report(err, "COFCT(), " + code + " - " + text);
    return xb::Value::num(0);
  };
  // There are three failures: a non-numeric argument, a code with no rows, and an argument outside
  // every row. Each gives 0 and a message naming the code.
  if (!arg.is_number()) return fail("apel eronat !");
  std::vector<Interval> rows = intervals(part::pad(code, 12));
  if (rows.empty()) return fail("cod functie eronat !");
  std::optional<double> v = evaluate(kind, rows, arg.n());
  if (!v) return fail("argument in afara limitelor !");
  return xb::Value::num(*v, 2);
}

}  // namespace

std::string CALC_FLD(std::optional<std::string> name) {
  if (name) field_name() = part::trim(*name);
  return field_name();
}

xb::Value COFCT(const xb::Value& code_value, const xb::Value& arg, std::optional<int> dec, std::string* err) {
  // Cleared first so that text left from an earlier call never reads as a failure of this one.
  if (err) err->clear();
  if (!code_value.is_string()) {
    report(err, "COFCT() - argument eronat !");
    return xb::Value::num(0);
  }
  const std::string& code = code_value.str();
  OpenFor open("cf");
  // VF_CF leaves cf positioned on the constant, and the fields read below come from that record.
  if (!open.ok("cf") || !VF_CF(xb::Value(part::pad(code, 12)))) {
    report(err, "COFCT(), " + code + " - constanta/functie inexistenta !");
    return xb::Value::num(0);
  }
  std::string kind = part::field_text("cf", "TIP");
  char k = kind.empty() ? ' ' : kind[0];
  xb::Value result;
  if (k == 'O' || k == 'D') return xb::Value(part::field_text("cf", "VALCOD"));
  if (k == 'F' || k == 'I' || k == 'P') result = function_value(code, k, arg, err);
  else result = xb::Value::num(part::field_number("cf", "VALOARE"), 4);
  if (dec && result.is_number()) result = xb::Value::num(round_to(result.n(), *dec), *dec);
  return result;
}

xb::Value CODICT(const xb::Value& code_value, std::string* name, std::string* err) {
  if (err) err->clear();
  if (name) name->clear();
  if (!code_value.is_string()) {
    report(err, "CoDict() - argument eronat !");
    return xb::Value();
  }
  const std::string& code = code_value.str();
  std::string rubric = part::pad(code, 12);
  OpenFor open("cf");
  if (!open.ok("cf") || !VF_CF(xb::Value(rubric))) {
    report(err, "CoDict(), " + code + " - constanta/functie inexistenta !");
    return xb::Value();
  }
  if (part::field_text("cf", "TIP") != "D") return xb::Value();
  std::string value = part::field_text("cf", "VALCOD");
  std::optional<Rubric> r = dict_rubric(rubric);
  if (!r) {
    report(err, "CoDict(), " + code + " - Rubrica inexistenta !");
    return xb::Value(value);
  }
  // The term keeps the rubric's width, or the trimmed value's length when that is longer, but
  // never more than VALCOD holds. Width 4 with VALCOD "AB12" followed by blanks gives "AB12",
  // while a trimmed value "ABCDEF" keeps all six letters.
  size_t width = std::max<size_t>(static_cast<size_t>(std::max(r->width, 0)), part::trim(value).size());
  std::string term = value.substr(0, std::min(width, value.size()));
  std::string found_name;
  // The dictionary key is the padded rubric followed by the term. A missing term still returns the
  // term, with a message and no name.
  if (!VF_DICT(rubric + term, &found_name)) report(err, "CoDict(), " + term + " - Termen inexistent !");
  else if (name) *name = found_name;
  return xb::Value(term);
}

// Each row is inverted with the progressive formula, whatever the function's kind: net = g -
// (fixed + (g - lower) * p) is solved for g, rounded to a whole number, and kept only if it lies
// inside the row. Example: lower 1000, fixed 100, percent 10 and net 1800 give (1800 + 100 - 100)
// / 0.9 = 2000, and 2000 - 200 = 1800.
bool FUNI_INVCALC(const xb::Value& code, const xb::Value& net, double* diff, double* gross, std::string* err) {
  auto fail = [&](const char* text) {
    if (diff) *diff = 0;
    if (gross) *gross = 0;
    report(err, text);
    return false;
  };
  if (err) err->clear();
  if (!code.is_string() || !net.is_number()) return fail("apel eronat !");
  std::vector<Interval> rows = intervals(part::pad(code.str(), 12));
  if (rows.empty()) return fail("cod functie eronat !");
  double n = net.n();
  for (const Interval& r : rows) {
    double g;
    // At 100 percent every gross in the row leaves the same net, lower - fixed. So the row matches
    // only a net within 0.005 of that value, and the lower bound is taken as gross.
    if (r.percent == 100) {
      if (std::fabs(n - (r.lower - r.fixed)) > 0.005) continue;
      g = r.lower;
    } else {
      double p = r.percent / 100;
      g = round_to((n + r.fixed - r.lower * p) / (1 - p), 0);
      if (g < r.lower || g > r.upper) continue;
    }
    if (gross) *gross = g;
    if (diff) *diff = g - n;
    return true;
  }
  return fail("argument in afara limitelor !");
}

}  // namespace vd
