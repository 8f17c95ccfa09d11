// VF_SAL: the existence test of a user file's primary key.
#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/session/hend.h"
#include "userfiles/pick/pick_internal.h"

namespace vd::sal {

namespace {

using namespace pick;

// The name shown beside the code: the two name halves of the reports
// program's journal columns and declaration rows.
std::string display_name(const std::string& prefix, dbf::Table* t) {
  const char* halves[2] = {nullptr, nullptr};
  if (prefix == "P_") halves[0] = "SP_031", halves[1] = "SP_032";
  if (prefix == "N_") halves[0] = "SN_051", halves[1] = "SN_052";
  if (!halves[0]) return "";
  std::string out;
  for (const char* f : halves) {
    const std::string part = field_text(t, f);
    if (part.empty()) continue;
    out += (out.empty() ? "" : " ") + part;
  }
  return out;
}

std::string message(const Kind& k, bool found) {
  const std::string word = found ? " EXISTENT" : " INEXISTENT";
  return k.singular + word + (ends_in(k.singular, "ea") ? "A" : "") + " in " + k.list_name + " !";
}

std::string key_of(dbf::Table* t) {
  std::string k;
  return t->order_key(1, &k).ok() ? k : std::string();
}

// The record the key names, sought by order 1 (soft: the next one when
// missing); a found key that does not match means broken indexes.
bool seek_key(const Kind& k, dbf::Table* t, const std::string& key, bool soft) {
  if (!t->eof() && !t->deleted() && rtrim(key_of(t)) == rtrim(key)) return true;
  (void)t->set_order(1);
  (void)t->seek(xb::Value(key), soft);
  const bool found = t->found();
  if (found && !soft && (key_of(t).rfind(key, 0) != 0 || t->deleted()))
    H_END(kEndConfig, "Indecsii fisierului " + catalog_file_name(catalog_entry(alias_of(k.prefix))) + " distrusi !");
  return found;
}

}  // namespace

bool VF_SAL(std::string_view prefix_in, const xb::Value& key_in, Found* out) {
  Found f;
  const std::string prefix = upper(trim(std::string(prefix_in)));
  const std::string key = key_in.is_string() ? key_in.str() : std::string();
  KeepXFile keep_file;
  nl::AreaRestore keep_area;
  const int position = SAL_FINDEX(prefix);
  const std::optional<Kind> k = position > 0 ? kind_at(position) : std::nullopt;
  std::optional<AliasGuard> opened;
  dbf::Table* t = k && !k->prefix.empty() && X_SETFIS(position) > 0 ? open_current(opened) : nullptr;
  if (!t || t->order_count() < 1) {
    // A prefix with no entry has no names to speak of: its code is named.
    f.message = k ? message(*k, false) : "Fisierul " + prefix + " nu este instalat !";
    if (out) *out = f;
    return false;
  }
  (void)nl::areas().select(X_FIL());
  const int order = t->order();
  const uint32_t before = t->recno();
  const bool soft = xb::Runtime::current().settings().softseek;
  const bool found = seek_key(*k, t, key, soft);
  if (found || soft) {
    f.nb_upd = static_cast<int>(field_value(t, "NB_UPD").is_number() ? field_value(t, "NB_UPD").n() : 0);
    f.name = display_name(prefix, t);
    f.message = message(*k, true);
  } else {
    (void)t->go_to(before);
    f.message = message(*k, false);
  }
  (void)t->set_order(order);
  if (out) *out = f;
  return found;
}

}  // namespace vd::sal
