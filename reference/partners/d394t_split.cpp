// A document number split into series and number by the series models of
// the [D394T] parameters:
//
//   SERIE_01 = {"AB~", "##_-##"}   key of 3 ("~" any character), model
//   ...
//   SERIE_30 = {"~~~", "___-"}     a key "~~~" ends the list
//
// A model is three characters "#" (take the key's character) or "_" (leave
// it), "-", then up to five "#" (take that many characters of the number
// into the series).  "___-" instead takes the series from the number
// itself: all of it up to its last non-digit.  The list always ends with
// {"~~~", "___-"}.  The reports program keeps the list read once in
// D394_SERIIMODEL; without that variable it is read on each call.
#include <algorithm>
#include <cstdio>

#include "framework/session/xparam.h"
#include "reference/partners/d394t.h"
#include "reference/partners/d394t_internal.h"
#include "ui/window/messages.h"

namespace vd {

namespace {

using d394t::trim;
using xb::Value;

constexpr const char* kDefaultModel = "___-";
constexpr const char* kAnyKey = "~~~";

struct Model {
  std::string key, pattern;
};

bool well_formed(const std::string& pattern) {
  if (pattern.size() < 4 || pattern.size() > 9 || pattern[3] != '-') return false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (i < 3 ? c != '_' && c != '#' : i > 3 && c != '#') return false;
  }
  return true;
}

std::optional<Model> model_of(const Value& v) {
  const Value& pair = v.deref();
  if (!pair.is_array() || pair.arr().size() != 2) return std::nullopt;
  const Value& key = pair.arr()[0].deref();
  const Value& pattern = pair.arr()[1].deref();
  if (!key.is_string() || !pattern.is_string() || key.str().size() != 3 || !well_formed(pattern.str()))
    return std::nullopt;
  return Model{key.str(), pattern.str()};
}

std::vector<Model> read_models() {
  std::vector<Model> out;
  xb::Array pairs;
  (void)XPARAM_SCT(kParamSubmemo, "D394T", pairs);
  for (int i = 1; i <= 30; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "SERIE_%02d", i);
    Value v;
    if (!XPARAM_GV(pairs, key, v)) continue;
    std::optional<Model> m = model_of(v);
    if (!m) {
      H_MESERR(std::string("Functia h_SplitNrFac(),Tabela SERIE, eroare in linia: ") + key);
      continue;
    }
    out.push_back(*m);
    if (m->key == kAnyKey) break;
  }
  out.push_back({kAnyKey, kDefaultModel});
  return out;
}

Value as_value(const std::vector<Model>& models) {
  xb::Array list;
  for (const Model& m : models) list.push_back(Value::array({Value(m.key), Value(m.pattern)}));
  return Value::array(std::move(list));
}

// The cached list when the program keeps one (filled on first use).
std::vector<Model> models() {
  Value* cache = xb::Runtime::current().var("D394_SERIIMODEL");
  if (!cache) return read_models();
  Value& list = cache->deref();
  std::vector<Model> out;
  if (list.is_array())
    for (const Value& v : list.arr())
      if (std::optional<Model> m = model_of(v)) out.push_back(*m);
  if (out.empty()) {
    out = read_models();
    list = as_value(out);
  }
  return out;
}

std::string padl(const std::string& s, size_t n) {
  return s.size() >= n ? s : std::string(n - s.size(), ' ') + s;
}

// "___-": the series ends with the number's last non-digit.
void split_by_number(const std::string& number, std::string* series, std::string* nr) {
  const std::string text = trim(number);
  const size_t last = text.find_last_not_of("0123456789");
  if (last == std::string::npos) {
    *series = "";
    *nr = text;
    return;
  }
  *series = text.substr(0, last + 1);
  *nr = last + 1 < text.size() ? text.substr(last + 1) : "0";
}

void split_by_model(const Model& m, const std::string& key3, const std::string& number, std::string* series,
                    std::string* nr) {
  const std::string text = trim(number);
  std::string s;
  for (size_t i = 0; i < 3; ++i)
    if (m.pattern[i] == '#') s += key3[i];
  const size_t k = std::min(m.pattern.size() - 4, text.size());
  if (k > 0) s += "-" + text.substr(0, k);
  const std::string rest = trim(text.substr(k));
  *series = s;
  *nr = rest.empty() ? "0" : rest;
}

}  // namespace

bool H_SPLITNRFAC(const std::string& key3, const std::string& number, std::string* series, std::string* nr) {
  std::string s, n;
  if (key3.size() != 3 || number.size() < 6) {
    H_MESERR("Functia h_SplitNrFac parametri incorecti!");
    return false;
  }
  for (const Model& m : models()) {
    if (!H_CMPCHEI(key3, m.key)) continue;
    if (m.pattern == kDefaultModel) split_by_number(number, &s, &n);
    else split_by_model(m, key3, number, &s, &n);
    break;
  }
  if (series) *series = s;
  if (nr) *nr = padl(n, number.size());
  return true;
}

}  // namespace vd
