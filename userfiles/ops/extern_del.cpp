// The delimited text form of an outside file: each field translated by the
// formula of its type, the separator and the file's end from the
// parameters' section "EXPORT_" + kind, with defaults for every key.
#include <fstream>
#include <map>

#include "framework/session/hend.h"
#include "framework/session/xparam.h"
#include "userfiles/ops/extern.h"
#include "userfiles/ops/opfilter.h"
#include "platform/xbase/file_rights.h"

namespace vd::salops {

namespace {

using xb::Value;

// A key pairs its name in the section with the formula text used when the section gives none, and
// with the label that precedes a syntax error.
struct Key {
  const char* name;
  const char* fallback;
  const char* label;
};

const Key kKeys[] = {
    {"SEP_CIMP", "\",\"", "Separator cimp:"},
    {"TIP_C", "'\"' + RTRIM(ValCimp) + '\"'", "Cimp caracter:"},
    {"TIP_T", "'\"' + RTRIM(ValCimp) + '\"'", "Cimp text:"},
    {"TIP_N", "LTRIM(STR(ValCimp,LgCimp,ZecCimp))", "Cimp numeric:"},
    {"TIP_D", "IIF(EMPTY(ValCimp), '', DTOS(ValCimp))", "Cimp data calend.:"},
    {"TIP_L", "IIF(ValCimp, 'T', 'F')", "Cimp logic:"},
    {"TIP_M", "NIL", "Cimp memo:"},
    {"SF_FIS", "CHR(26)", "Sir sf.fisier:"},
};

// The raw key lines of a section: the formulas are compiled here, over the
// field's value, not evaluated as the parameters' reader does.
std::map<std::string, std::string> section_lines(const std::string& section) {
  std::map<std::string, std::string> out;
  const std::optional<std::string> text = XPARAM_SGM(kParamSubmemo);
  if (!text) return out;
  bool inside = false;
  size_t from = 0;
  // The "<=" also reads a last line that has no newline.
  while (from <= text->size()) {
    size_t end = text->find('\n', from);
    if (end == std::string::npos) end = text->size();
    std::string line = nl::trim(text->substr(from, end - from));
    from = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[') {
      const size_t close = line.find(']');
      // A "[name]" header opens the section when its trimmed, upper-cased name equals the one
      // sought; any other header closes it.
      inside = nl::upper(nl::trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1))) == section;
      continue;
    }
    if (!inside || line.rfind("//", 0) == 0) continue;
    // A line starting with "//" is skipped whole, and otherwise the text from the last "//" on is
    // dropped.
    if (const size_t comment = line.rfind("//"); comment != std::string::npos) line.resize(comment);
    size_t eq = line.find(":=");
    size_t skip = 2;
    // ":=" is looked for first, so "SEP_CIMP := ';'" yields key SEP_CIMP and formula "';'"; a
    // plain "=" is used only without it. A later line with the same key replaces the earlier one.
    if (eq == std::string::npos) eq = line.find('='), skip = 1;
    if (eq == std::string::npos) continue;
    out[nl::upper(nl::trim(line.substr(0, eq)))] = nl::trim(line.substr(eq + skip));
  }
  return out;
}

std::map<std::string, Value> compiled_keys(const std::string& kind) {
  const std::map<std::string, std::string> given = section_lines("EXPORT_" + kind);
  std::map<std::string, Value> out;
  for (const Key& k : kKeys) {
    const auto it = given.find(k.name);
    // An empty given formula counts as absent, so the default applies.
    const std::string text = it != given.end() && !it->second.empty() ? it->second : k.fallback;
    // Every formula, given or default, is syntax-checked before use; a bad one stops the run
    // through H_END, naming its label.
    if (rt().check(text)) H_END(kEndConfig, std::string(k.label) + " eroare de sintaxa in definitii formule de export");
    out[k.name] = sal::BLDCB(text);
  }
  return out;
}

Value run_over(const Value& block, const Value& value, int width, int decimals) {
  // The three variables are assigned anew before each run, so a formula never sees the previous
  // field's value.
  rt().assign("VALCIMP", value);
  rt().assign("LGCIMP", Value::num(width));
  rt().assign("ZECCIMP", Value::num(decimals));
  return sal::run_formula(block).deref();
}

std::string record_line(const Selection& s, const std::map<std::string, Value>& keys, const std::string& separator) {
  dbf::Table* t = sal::current_table();
  std::string line;
  bool first = true;
  for (const sal::Field* f : s.fields) {
    // A field type with no "TIP_" key, F for instance, stops the run through H_END.
    const auto it = keys.find(std::string("TIP_") + f->type);
    if (it == keys.end())
      H_END(kEndConfig, "nu exista formula de traducere. Cimp: " + f->trimmed_code() + ", tip: " + f->type);
    Value v;
    (void)t->get(f->table_field(), &v);
    const Value text = run_over(it->second, v, f->width, f->decimals);
    // A NIL translation drops the field together with its separator, so the separator only falls
    // between kept values.
    if (text.is_nil()) continue;
    if (!text.is_string())
      H_END(kEndConfig, std::string("valoarea tradusa pentru cimpul ") + f->type + " nu este de tip caracter !");
    line += (first ? "" : separator) + text.str();
    first = false;
  }
  return line;
}

}  // namespace

bool write_delimited(const Selection& s, const std::string& path, const std::string& kind) {
  // VALCIMP, LGCIMP and ZECCIMP are private to this export and vanish when the scope ends.
  xb::Runtime::PrivateScope scope(rt());
  for (const char* name : {"VALCIMP", "LGCIMP", "ZECCIMP"}) rt().make_private(name);
  const std::map<std::string, Value> keys = compiled_keys(kind);
  // The separator is run once, before the records, with a NIL value and zero width and decimals.
  const Value separator = run_over(keys.at("SEP_CIMP"), Value(), 0, 0);
  if (!separator.is_string()) H_END(kEndConfig, " separator de cimpuri incorect !");
  // The binary mode writes each "\r\n" and the end string exactly as given.
  std::ofstream out = xb::rights::new_stream(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  for (walk_first(s); !sal::XOP_EOF(); walk_next(s)) out << record_line(s, keys, separator.str()) << "\r\n";
  // The end string, CHR(26) unless configured, is written once after the last record, even when no
  // record was selected.
  const Value end = run_over(keys.at("SF_FIS"), Value(), 0, 0);
  if (!end.is_string()) H_END(kEndConfig, " sir sf.fisier incorect !");
  out << end.str();
  return static_cast<bool>(out);
}

}  // namespace vd::salops
