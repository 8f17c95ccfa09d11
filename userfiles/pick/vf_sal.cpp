// VF_SAL: the existence test of a user file's primary key.
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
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
  xb::Value nb_upd;
  const bool found = ref::ref_vf(reference_view(prefix), xb::Value(key), nullptr, &nb_upd);
  const bool soft = xb::Runtime::current().settings().softseek;
  f.message = message(*k, found || soft);
  if (found || soft) {
    f.nb_upd = nb_upd.is_number() ? xb::to_int(nb_upd.n()) : 0;
    f.name = display_name(prefix, t);
  }
  if (out) *out = f;
  return found;
}

}  // namespace vd::sal
