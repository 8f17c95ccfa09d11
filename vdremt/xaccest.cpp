// This program's access test: the period files and declarations add their
// own rules to the passwords every program shares.
#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "framework/session/access.h"
#include "platform/xbase/text.h"
#include "vdremt/periods/periods.h"
#include "vdremt/vdremt.h"
#include "vdremt/vdremt_internal.h"

namespace vd::vdremt {

using namespace mainmod;

namespace {

using xb::Value;

bool one_of(const std::string& s, std::initializer_list<const char*> list) {
  for (const char* l : list)
    if (s == l) return true;
  return false;
}

bool begins_with_one_of(const std::string& op, const char* letters) {
  return !op.empty() && std::string_view(letters).find(op[0]) != std::string_view::npos;
}

bool changes(const std::string& op) { return one_of(op, {"E", "A", "D"}); }

bool temporary_period() {
  Value v = var_value("PERIOADATEMP");
  return v.is_logical() && v.logical();
}

// The prefixes of the installed kinds, in lower case.
std::vector<std::string> installed_xfiles() {
  std::vector<std::string> out;
  Value list = var_value("X_FISIERE");
  if (!list.is_array()) return out;
  for (const Value& e : list.arr()) {
    const Value& entry = e.deref();
    if (!entry.is_array() || entry.arr().empty() || !entry.arr()[0].deref().is_string()) continue;
    const std::string p = xb::text::trim(entry.arr()[0].deref().str());
    if (!p.empty()) out.push_back(xb::text::lower_ascii(p));
  }
  return out;
}

bool is_xfile(const std::string& alias) {
  for (const std::string& p : installed_xfiles())
    if (p == alias) return true;
  return false;
}

bool catalogue_read_only(const std::string& alias) {
  const int n = catalog_entry(alias);
  return n != 0 && catalog_access_mode(n) == "R";
}

// The x-file the definitions are being worked on for.
std::string current_xfile() {
  Value list = var_value("X_FISIERE");
  Value index = var_value("X_INDEX");
  if (!list.is_array() || !index.is_number()) return "";
  const int i = static_cast<int>(index.number().v);
  if (i < 1 || i > static_cast<int>(list.arr().size())) return "";
  const Value& e = list.arr()[static_cast<size_t>(i - 1)].deref();
  if (!e.is_array() || e.arr().empty() || !e.arr()[0].deref().is_string()) return "";
  return xb::text::lower_ascii(xb::text::trim(e.arr()[0].deref().str()));
}

bool asks_special(const std::string& alias, const std::string& op, const std::string& detail) {
  const bool sv = detail.rfind("SV", 0) == 0;
  if (one_of(alias, {"cmps", "tfl", "cf", "dict", "n_", "p1", "n2"}) && changes(op)) return true;
  if (alias == "l_" && one_of(op, {"A", "D"})) return true;
  if (sv && changes(op)) return true;
  return alias == "stat" && (op == "I" || (op == "E" && detail == "S_PARAM"));
}

// Document types outside the troubleshooting mode: viewed, printed and
// their print formats edited.
bool tdoc_allowed(const std::string& op, const std::string& detail) {
  return one_of(op, {"", "V", "P"}) || (op == "E" && (detail == "format" || detail == "MODEL"));
}

}  // namespace

std::string access_operation_name(const std::string& op) {
  static const std::pair<const char*, const char*> kNames[] = {
      {"V", "Vizualizare"}, {"I", "Initializare"}, {"O", "Operatie"}, {"E", "Modificare"},
      {"A", "Adaugare"},    {"D", "Stergere"},     {"P", "Listare"}};
  for (const auto& [letter, name] : kNames)
    if (op == letter) return name;
  return "Toate";
}

bool NOOPERATION(const std::string& op) { return access_refuse(access_operation_name(op)); }

bool X_VALPAROLA(bool special, const std::string& op) {
  // A differing kept entry of the ordinary password is refused silently.
  return access_password_allows(special, access_operation_name(op), special);
}

bool X_1FISRO(const std::string& alias_arg) {
  const std::string alias = xb::text::lower_ascii(xb::text::trim(alias_arg));
  if (one_of(alias, {"cmps", "cmpf", "tfl"})) {
    const std::string x = current_xfile();
    return catalogue_read_only(alias) || (!x.empty() && catalogue_read_only(x));
  }
  if (one_of(alias, {"cf", "cexp"}) || is_xfile(alias)) return catalogue_read_only(alias);
  return false;
}

bool X_FISRO() {
  for (const std::string& p : installed_xfiles())
    if (catalogue_read_only(p)) return true;
  return false;
}

bool X_ACCESTEST(const std::string& op_arg, const std::string& detail) {
  const std::string op = xb::text::upper_ascii(xb::text::trim(op_arg));
  if (!access_passwords_readable()) return false;
  // A station that missed another's period close would write into the
  // closed period: it catches up first, and what it was asked is not done.
  const bool writes = begins_with_one_of(op, "EADI") || (op == "O" && detail != "R");
  if (writes && !PERIOD_STILL_CURRENT()) return false;
  const std::string alias = xb::text::lower_ascii(access_current_alias());
  const bool dollar = X_OPTLOC("$");
  if (temporary_period() && one_of(alias, {"cmps", "tfl"}) && changes(op)) return NOOPERATION(op);
  const bool table_read_only = H_SETACCESMODE() == "R" || X_1FISRO(alias);
  if ((table_read_only && begins_with_one_of(op, "EAIOD")) || (op == "I" && X_FISRO())) return NOOPERATION(op);
  // The troubleshooting mode lifts the two refusals below only as far as
  // the special password allows.
  const bool tdoc_outside = alias == "tdoc" && !tdoc_allowed(op, detail);
  const bool sv_change = detail.rfind("SV", 0) == 0 && changes(op);
  if (!dollar && (tdoc_outside || sv_change)) return NOOPERATION(op);
  return X_VALPAROLA(tdoc_outside || asks_special(alias, op, detail), op) && stored_code_write_allowed(alias, op, detail);
}

}  // namespace vd::vdremt
