// The field whose formulas are shown, its condition field, the existence
// test of a formula key and the small texts the other files share.
#include "framework/data/netlib.h"
#include "platform/xbase/text.h"
#include "ui/form/block.h"
#include "userfiles/formulas/cmpf.h"
#include "userfiles/model/sal.h"

namespace vd::cmpf {

namespace {

using xb::Value;
using xb::text::padr;

// The room of a memo FCALC: two full lists (about 3,000 characters) never
// come near it; only an older table's character FCALC can be outgrown.
constexpr size_t kMemoRoom = 65535;

bool attach_only_flag = false;

// The condition code the editor holds for the formulas shown: an export's
// own column (CMPS_E<x>COND) when the editor keeps one, else CMPS_COND.
std::string condition_code() {
  if (exporting()) {
    const std::string name = "CMPS_E" + export_code().substr(1, 1) + "COND";
    if (nl::var(name)) return nl::trim(var_text(name));
  }
  return nl::trim(var_text("CMPS_COND"));
}

}  // namespace

dbf::Table* table() { return nl::table_of("cmpf"); }

std::string field_code() { return padr(nl::upper(nl::trim(var_text("CMPS_COMP"))), 6); }

std::string export_code() {
  const std::string e = nl::upper(nl::trim(var_text("X_FISEXP")));
  return padr(e, 2);
}

bool exporting() { return !nl::trim(export_code()).empty(); }

std::string group_key() { return field_code() + export_code(); }

std::string row_group(dbf::Table* t) {
  return t ? padr(text_of(t, "COMP"), 6) + padr(text_of(t, "FEXP"), 2) : std::string();
}

std::string key_of(std::string_view comp, std::string_view fexp, std::string_view tipf) {
  return padr(comp, 6) + padr(fexp, 2) + padr(tipf, kCondWidth);
}

std::optional<CondField> condition_field() {
  const std::string code = condition_code();
  if (code.empty()) return std::nullopt;
  CondField c;
  c.code = code;
  dbf::Table* cmps = nl::table_of("cmps");
  if (!cmps) return c;
  nl::keeping(cmps, [&] {
    (void)cmps->set_order(1);
    if (cmps->seek(Value(padr(code, 6)), false).ok() && cmps->found()) {
      const Value w = nl::field_of(cmps, "LGE");
      if (w.is_number() && w.n() >= 1) c.width = std::min(kCondWidth, xb::to_int(w.n()));
      c.rubric = nl::trim(text_of(cmps, "RUBR"));
    }
    return 0;
  });
  return c;
}

bool compiles(std::string_view text) {
  const std::string t = nl::rtrim(text);
  if (nl::trim(t).empty()) return true;
  return !rt().check("{|| " + sal::CMPS_EXPR(t, sal::Rule::kImplicit) + "}").has_value();
}

size_t fcalc_room(dbf::Table* t) {
  const int i = t ? t->field_index("FCALC") : -1;
  if (i < 0) return kMemoRoom;
  const dbf::Field& f = t->fields()[static_cast<size_t>(i)];
  return f.type == 'M' ? kMemoRoom : f.len;
}

bool changes_allowed() {
  const std::string op = var_text("X_OPER");
  return (op == "M" || op == "A") && !attach_only_flag;
}

void set_attach_only(bool on) { attach_only_flag = on; }

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\r\n" : "") + lines[i];
  return out;
}

std::vector<std::string> pieces(std::string_view text, size_t width) {
  std::vector<std::string> out;
  for (size_t at = 0; at < text.size(); at += width) out.emplace_back(text.substr(at, width));
  if (out.empty()) out.emplace_back();
  return out;
}

Window calling_window() {
  const xb::Value* v = nl::var("X_WFILE");
  return v ? Window::from(*v) : Window();
}

}  // namespace vd::cmpf

namespace vd {

// VF_CMPF: a formula whose key begins with the text, left current.
bool VF_CMPF(std::string_view key) {
  dbf::Table* t = cmpf::table();
  if (!t) return false;
  nl::AreaRestore keep;
  (void)nl::select_alias("cmpf");
  const std::string k(key);
  const xb::Value same = native_block([t, k](xb::Runtime&, std::span<xb::Value>) {
    const std::string row = cmpf::key_of(cmpf::text_of(t, "COMP"), cmpf::text_of(t, "FEXP"), cmpf::text_of(t, "TIPF"));
    return xb::Value(row.compare(0, k.size(), k) == 0);
  });
  return H_VFCODE(xb::Value(k), same, 1);
}

}  // namespace vd
