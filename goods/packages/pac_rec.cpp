// The package record and the running of sections.
#include <cctype>

#include "framework/commands/gcmd.h"
#include "framework/commands/gcmd_hooks.h"
#include "documents/journals/month.h"
#include "goods/packages/pac.h"

namespace vd::pac {

namespace {

using xb::Value;

xb::Runtime& rt() { return xb::Runtime::current(); }

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The value cell of a name in the visible PAC_REC, nullptr when absent.
Value* cell(const std::string& name) {
  Value* rec = rt().var("PAC_REC");
  if (!rec || !rec->deref().is_array()) return nullptr;
  const std::string wanted = upper(name);
  for (Value& pair : rec->deref().arr()) {
    if (!pair.is_array() || pair.arr().size() < 2) continue;
    const Value& n = pair.arr()[0];
    if (n.is_string() && n.str() == wanted) return &pair.arr()[1];
  }
  return nullptr;
}

int g_recovery_depth = 0;

}  // namespace

Value new_record(const std::vector<std::string>& names) {
  xb::Array pairs;
  for (const std::string& n : names) pairs.push_back(Value::array({Value(upper(n)), Value()}));
  return Value::array(std::move(pairs));
}

std::vector<std::string> export_fields() {
  return {"PAC_OBS", "PAC_SFR", "PAC_STARE", "DOC_SFR", "DOC_EXPORT", "PAC_ERRMSG"};
}

std::vector<std::string> import_fields(const std::vector<std::string>& data_fields) {
  std::vector<std::string> names = {"PAC_COD",   "PAC_OBS",    "PAC_VALIDARE", "PAC_JURNALIZARE",
                                    "PAC_STARE", "PAC_ERRMSG", "PAC_SFR"};
  names.insert(names.end(), data_fields.begin(), data_fields.end());
  names.push_back("REZOLVAT");
  return names;
}

std::vector<std::string> kind_data_fields(const std::string& kind) {
  const std::string k = upper(kind);
  if (k == "NOMM") return {"COD", "DENUM", "GRUPA", "UM", "PUVIN", "TVAPOZ", "ACZPOZ", "VAMAPOZ", "VAMA"};
  if (k == "TRAN")
    return {"DOC_SFR",  "JRN_COD",   "JRN_NR",   "JRNDATA",  "DOC_TIP",   "DOC_NR",  "DOC_MODEL",
            "DOC_DATA", "DOC_DSCAD", "PART_TIP", "PART_COD", "DOC_NRCMD", "DOC_VAL", "DOC_VALTVA",
            "GEST",     "CODMAT",    "CANT",     "PUACH",    "PULIV",     "PUVIN",   "CODPREL"};
  if (k == "FAC_")
    return {"DOC_SFR",   "JRN_COD",   "JRN_NR",    "JRN_DATA", "DOC_TIP",     "DOC_NR",  "DOC_NRRS",
            "DOC_MODEL", "DOC_DATA",  "DOC_DSCAD", "PART_TIP", "PART_COD",    "DOC_NRCMD", "DOC_MONEDA",
            "DOC_CURSSCH", "DOC_VAL", "DOC_VALTVA", "DOC_VALV", "GEST",       "CODMAT",  "DESCR",
            "CANT",      "PULIV",     "PUVIN",     "PUVINV",   "CENT",        "CODPREL"};
  if (k == "INC_")
    return {"DOC_SFR",  "JRN_COD",  "JRN_NR",      "JRNDATA", "DOC_TIP",     "DOC_NR",      "DOC_MODEL",
            "DOC_DATA", "TIPFACT",  "NRFAC",       "DOC_OBS1FAC", "DOC_OBS2FAC", "PART_TIP", "PART_COD",
            "DOC_OBSPART", "DOC_VAL", "DOC_MONEDA", "DOC_VALV", "CODPREL"};
  return {};
}

Value NEW_PAC_REC(const std::string& kind) {
  if (!import_sections(kind)) return new_record(export_fields());
  return new_record(import_fields(kind_data_fields(kind)));
}

void PAC_WRITEFLD(const std::string& name, const Value& value) {
  if (Value* v = cell(name)) *v = value;
}

Value PAC_READFLD(const std::string& name) {
  const Value* v = cell(name);
  return v ? *v : Value();
}

bool field_true(const std::string& name) {
  Value v = PAC_READFLD(name);
  return v.is_logical() && v.logical();
}

std::string field_text(const std::string& name) {
  Value v = PAC_READFLD(name);
  if (!v.is_string()) return "";
  std::string s = v.str();
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

RecoveryPoint::RecoveryPoint() { ++g_recovery_depth; }
RecoveryPoint::~RecoveryPoint() { --g_recovery_depth; }

bool GCMDRUN(const std::string& section) {
  if (section.find_first_not_of(' ') == std::string::npos) return false;  // not the whole script
  if (!GCMD_EXSECT(section)) return true;
  std::string status;
  if (GCMD_RUN(section, status)) return true;
  if (g_recovery_depth == 0) return false;
  // "" (another abandonment) is no success either: it stops like "A".
  throw Abandon{upper(section), status != "R"};
}

const ImportSections* import_sections(const std::string& kind) {
  const std::string k = upper(kind);
  for (const ImportSections& s : kImportSections)
    if (k == s.kind) return &s;
  return nullptr;
}

bool plain_code(const std::string& code) {
  for (char c : code)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != ' ') return false;
  return true;
}

std::string period_refusal(xb::Date d) {
  const Value* month = rt().var("DATAMARFA");
  int y1 = 0, m1 = 0, d1 = 0, y2 = 0, m2 = 0, d2 = 0;
  if (month && month->deref().is_date() && !month->deref().date().empty()) month->deref().date().to_ymd(y1, m1, d1);
  if (!d.empty()) d.to_ymd(y2, m2, d2);
  if (d.empty() || y1 == 0 || y1 != y2 || m1 != m2) return "Data nu este in luna curenta, F6 - modificare luna curenta";
  if (LPERARHIVA(d)) return "Data <= data arhiva. Import interzis";
  return "";
}

void run_declarations() { evaluate_declarations(GCMD_GETSECTION("PAC_DECL")); }

void refuse(const std::string& message, bool rollback) {
  PAC_WRITEFLD("PAC_ERRMSG", Value(message));
  throw Abandon{"", rollback};
}

}  // namespace vd::pac
