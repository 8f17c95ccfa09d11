// The line's observation fields, cost centres and VAT type, and the
// description script with the observation hooks of the general commands
// "FACRD " and "FACRO1".."FACRO3".
#include <array>

#include "framework/commands/gcmd.h"
#include "framework/data/netlib_util.h"
#include "goods/stock/stock.h"
#include "goods/taxes/icm_rates.h"
#include "goods/taxes/taxes_tables.h"
#include "issues/facr/facr_form_internal.h"
#include "platform/xbase/text.h"
#include "reference/dict/dict.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"

namespace vd::facr::form {

using namespace ref::detail;

namespace {

// What the description script and the observation hooks hold, looked up
// once until RUN_FACRD(">").
struct Scripts {
  // loaded keeps the scan from repeating. description records whether "FACRD " exists. help and
  // valid are indexed n-1 for FACRO1 to FACRO3.
  bool loaded = false;
  bool description = false;
  std::array<bool, 3> help{}, valid{};
};

// One instance is shared by every call until forget_scripts resets it.
Scripts& scripts() {
  static Scripts s;
  return s;
}

std::string obs_code(int n) { return "FACRO" + std::to_string(n); }

// Scans the "FACR" commands once. Each FACROn is opened with GCMD_BEGIN to ask whether it has HELP
// and VALID sections, then closed. A command that cannot be opened leaves both flags false.
const Scripts& loaded() {
  Scripts& s = scripts();
  if (s.loaded) return s;
  s.loaded = true;
  for (const GcmdListItem& c : GCMD_LIST("FACR")) {
    if (c.code == "FACRD ") s.description = true;
    for (int n = 1; n <= 3; ++n) {
      if (c.code != obs_code(n) || !GCMD_BEGIN(c.code)) continue;
      s.help[size_t(n - 1)] = GCMD_EXSECT("HELP");
      s.valid[size_t(n - 1)] = GCMD_EXSECT("VALID");
      (void)GCMD_END();
    }
  }
  return s;
}

// Pads the name to 12, e.g. "OBS1" followed by 8 spaces. This prefix is joined to a term's code to
// form the dictionary key.
std::string rubric_of(int n) { return pad("OBS" + std::to_string(n), 12); }

// Gives the width of field OBSn in "facr", or 0 when the table or field is missing.
int obs_width(int n) {
  dbf::Table* tb = table_of("facr");
  const std::string f = "OBS" + std::to_string(n);
  const int i = tb ? tb->field_index(f) : -1;
  return i < 0 ? 0 : tb->fields()[size_t(i)].len;
}

bool is_term(const std::string& rubric, const std::string& code) { return VF_DICT(rubric + code); }

// Passes when the rubric has no dictionary entry or the value is blank.
std::string dictionary_rule(int n, const std::string& value) {
  const std::string rubric = rubric_of(n);
  const auto info = dict_rubric(rubric);
  if (!info || trim(value).empty()) return "";
  const int len = info->width, width = obs_width(n);
  // A list is assumed when the field holds whole codes with separators. For example, with code
  // width 3 and field width 11, 12 % 4 == 0, so "AAA,BBB,CCC" fits.
  if (!info->codes && len > 0 && (width + 1) % (len + 1) == 0) {
    // A list of codes separated by commas.
    std::string rest = trim(value);
    size_t at = 0;
    // Each piece between commas is trimmed and padded to the code width. Empty pieces, such as one
    // after a trailing comma, are skipped. The break ends the loop after the last piece.
    while (at <= rest.size()) {
      const size_t comma = rest.find(',', at);
      const std::string code = trim(rest.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
      if (!code.empty() && !is_term(rubric, pad(code, size_t(len)))) return "Termen INEXISTENT in DICTIONAR !";
      if (comma == std::string::npos) break;
      at = comma + 1;
    }
    return "";
  }
  std::string code = trim(value);
  // Rubrics flagged as coded are matched in upper case.
  if (info->codes) code = xb::text::upper_ascii(code);
  // A shorter key would match the first term that begins with it.
  if (len > 0 && code.size() < size_t(len)) code = pad(code, size_t(len));
  return is_term(rubric, code) ? "" : "Termen INEXISTENT in DICTIONAR !";
}

}  // namespace

// The dictionary check runs first. The VALID section runs only when it exists and reports through
// XX_MESERR, which is created empty beforehand so that an older message is not read. A non-blank
// trimmed message is the refusal.
std::string observation_rule(int n, const std::string& v) {
  if (std::string refusal = dictionary_rule(n, v); !refusal.empty()) return refusal;
  if (!loaded().valid[size_t(n - 1)]) return "";
  rt().make_private("XX_MESERR", xb::Value(std::string()));
  std::string result;
  (void)GCMD_EXEC(obs_code(n), "VALID", result);
  return trim(nl::var_text("XX_MESERR"));
}

// A FACROn HELP section takes precedence. Otherwise the dictionary helper opens on the field's
// rubric, provided "dict" is catalogued and OP_DICT is registered.
xb::Value observation_f1(int n) {
  return native_block([n](xb::Runtime&, std::span<xb::Value>) {
    if (loaded().help[size_t(n - 1)]) {
      std::string result;
      return xb::Value(GCMD_EXEC(obs_code(n), "HELP", result));
    }
    if (!catalogued("dict") || !registered("OP_DICT")) return xb::Value(false);
    return call_named("OP_DICT", {xb::Value("H"), xb::Value::array({xb::Value::num(5), xb::Value(), xb::Value::num(19),
                                                                    xb::Value(), xb::Value(rubric_of(n)), xb::Value(),
                                                                    xb::Value(true)})});
  });
}

xb::Value vat_type_f1() {
  return native_block([](xb::Runtime&, std::span<xb::Value>) {
    // The flag is set before the picker so vat_type_rule can tell a picked type from a typed one.
    // It is cleared again when nothing is chosen.
    current().vat_by_pick = true;
    const bool chosen = taxes::HLP_ICM(5, 10, 20, true, 3, true, current().h.date);
    if (!chosen) current().vat_by_pick = false;
    return xb::Value(chosen);
  });
}

// The pick flag is consumed on every call. A changed type is accepted only from the picker. A
// chapter level ("C") is refused. On success, the line is recomputed with the rate in force at the
// document date.
std::string vat_type_rule(const std::string& type, bool changed) {
  State& s = current();
  const bool picked = s.vat_by_pick;
  s.vat_by_pick = false;
  if (!changed && !picked) return "";
  if (!picked) return "TipTVA este modificabil doar prin fereastra de ajutor !";
  xb::Value name, nb_upd, level;
  if (trim(type).empty() || !taxes::VF_ICM(pad(type, 6), &name, &nb_upd, &level)) return "TipTVA inexistent !";
  if (level.is_string() && level.str() == "C") return "Ati ales un capitol !";
  Line l = buffer_line();
  vat_type_chosen(l, document(s.h), taxes::GET_TVAC(s.h.date, type));
  set_buffer_line(l);
  return "";
}

// A blank centre passes. Otherwise it must be a non-deleted record of "gest" found on order 1.
std::string centre_rule(const std::string& gest) {
  if (trim(gest).empty()) return "";
  dbf::Table* tb = table_of("gest");
  const bool found = tb && nl::keeping(tb, [&] {
    return tb->set_order(1).ok() && tb->seek(xb::Value(pad(gest, 4)), false).ok() && tb->found() && !tb->deleted();
  });
  return found ? "" : "Centru INEXISTENT !";
}

std::string lot_centre_rubric() { return GET_CENTRU(xb::Value("CENTRU_LV")); }

// The key is padded to the width of the rubric given by GET_CENTRU("CENTRU_LV"). CENT_HLPKEY runs
// only after the term is found.
std::string lot_centre_rule(const std::string& v) {
  if (trim(v).empty()) return "";
  const std::string rubric = lot_centre_rubric();
  std::string key = trim(v);
  if (auto info = dict_rubric(rubric); info && info->width > 0) key = pad(key, size_t(info->width));
  if (!VF_DICT(rubric + key)) return "Termen INEXISTENT !";
  (void)CENT_HLPKEY(xb::Value(rubric), xb::Value(v), xb::Value("s"));
  return "";
}

void forget_scripts() { scripts() = Scripts{}; }

}  // namespace vd::facr::form

namespace vd {

// Phase ">" only forgets the scanned scripts, so the next call scans again. "<" empties DESC2 to
// DESC4 even without a script. The phase reaches the script through the private XX_FAZA. The
// result is always true.
bool RUN_FACRD(const std::string& phase) {
  using namespace facr;
  using namespace ref::detail;
  if (phase == ">") {
    form::forget_scripts();
    return true;
  }
  if (phase == "<")
    for (const char* d : {"DESC2", "DESC3", "DESC4"}) set(d, xb::Value(std::string()));
  if (!form::loaded().description) return true;
  rt().make_private("XX_FAZA", xb::Value(phase));
  std::string result;
  (void)GCMD_EXEC("FACRD ", "", result);
  // Only phase "+" redisplays the form after the script.
  if (phase == "+") form::show_again();
  return true;
}

}  // namespace vd
