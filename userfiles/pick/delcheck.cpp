// The check made before a code of the reports program's code lists (L_,
// P_, N_, G_) is deleted: no other user file may still hold it.
#include <optional>

#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "ui/form/block.h"
#include "ui/window/messages.h"
#include "userfiles/pick/pick_internal.h"

namespace vd::sal {

namespace {

using namespace pick;

// The suffix of each code list's own key field.
std::string key_suffix(const std::string& prefix) {
  if (prefix == "L_") return "00";
  if (prefix == "P_") return "03";
  if (prefix == "N_") return "05";
  if (prefix == "G_") return "12";
  return "";
}

// Whether the user file now current holds the value in its field of that
// code (by the field's index order when it has one, else record by record).
bool holds(const Field& f, const xb::Value& value) {
  dbf::Table* t = current_table();
  (void)nl::areas().select(X_FIL());
  const std::string table_field = f.table_field();
  const std::string sought = value.is_string() ? rtrim(value.str()) : std::string();
  const xb::Value same = native_block([t, table_field, sought](xb::Runtime&, std::span<xb::Value>) {
    return xb::Value(field_text(t, table_field) == sought);
  }, "{|| " + table_field + " == key}");
  return H_VFCODE(value, same, f.index_order);
}

// "" when the other file does not use the value, else the refusal.
std::string used_in(const Kind& own, const Kind& other, const std::string& suffix, const xb::Value& value) {
  if (X_SETFIS(other.position) == 0) return "";
  std::optional<AliasGuard> opened;
  if (!open_current(opened)) return "Nu se poate deschide " + other.list_name + ". STERGERE ABANDONATA !";
  (void)CMPS_BLDCMPLIST();
  const Field* f = field(other.prefix + suffix);
  if (!f) return "";
  (void)H_MESHLP("Se verifica daca exista in " + other.list_name);
  if (!holds(*f, value)) return "";
  return own.singular + " existent" + (ends_in(own.singular, "ae") ? "a " : " ") + "in " + other.list_name;
}

}  // namespace

std::string delete_refusal(std::string_view prefix_in) {
  const std::string prefix = upper(trim(std::string(prefix_in)));
  const std::string suffix = key_suffix(prefix);
  if (suffix.empty()) return "";
  KeepXFile keep_file;
  nl::AreaRestore keep_area;
  const int position = SAL_FINDEX(prefix);
  const std::optional<Kind> own = position > 0 ? kind_at(position) : std::nullopt;
  if (!own || X_SETFIS(position) == 0 || !current_table()) return "";
  const xb::Value value = field_of(current_table(), "S" + prefix + suffix);
  for (const Kind& other : all_kinds()) {
    if (other.prefix.empty() || other.prefix == prefix) continue;
    const std::string refusal = used_in(*own, other, suffix, value);
    if (!refusal.empty()) return refusal;
  }
  return "";
}

bool SAL_DELCHECK(std::string_view prefix) {
  const std::string refusal = delete_refusal(prefix);
  if (refusal.empty()) return true;
  (void)H_MESERR(refusal, 0);
  return false;
}

}  // namespace vd::sal
