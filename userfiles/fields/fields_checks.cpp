// The checks of the field form.
#include "userfiles/fields/fields_checks.h"

#include <algorithm>

#include "framework/data/catalog.h"
#include "framework/data/netlib_util.h"
#include "platform/xbase/text.h"
#include "reference/dict/dict.h"
#include "userfiles/fields/fields.h"
#include "userfiles/model/sal.h"
#include "userfiles/model/tfl_defs.h"

namespace vd::cmps {

namespace {

using xb::Value;

// Right-aligns to three characters: 7 gives "  7", while 1234 stays "1234".
std::string three(int n) {
  const std::string s = std::to_string(n);
  return std::string(s.size() < 3 ? 3 - s.size() : 0, ' ') + s;
}

}  // namespace

// A code that, once trimmed, is only the prefix counts as empty. Otherwise it is padded to six
// characters and looked up with VF_CMPS, which moves cmps to any row it finds. "" means the code
// is accepted.
std::string check_code(const std::string& code, const std::string& prefix) {
  if (nl::trim(code) == nl::trim(prefix)) return "Cimp vid!";
  std::string padded = nl::rtrim(code);
  padded.resize(6, ' ');
  if (VF_CMPS(padded, nullptr, nullptr)) return "Cimp EXISTENT !";
  return "";
}

// Exactly one letter of CTFNDM after trimming, so " N " passes and a blank type fails.
std::string check_type(const std::string& type) {
  const std::string t = nl::trim(type);
  if (t.size() == 1 && std::string("CTFNDM").find(t) != std::string::npos) return "";
  return "Tastati: N-numar, D-Data, C-cod, T-text, F-formula, M-memo !";
}

// Default widths for the chosen type. N gets 12.0. M gets 78 with LGZ 10 and its FF and TF
// blanked. D gets width 10. Any other type keeps its width with LGZ 0. Types other than C and T
// lose their reference kind and name.
void apply_type(const std::string& type) {
  const std::string t = nl::trim(type);
  if (t == "N") {
    set_buf("LGE", Value::num(12));
    set_buf("LGZ", Value::num(0));
  } else if (t == "M") {
    set_buf("LGE", Value::num(78));
    set_buf("LGZ", Value::num(10));
    set_buf("FF", Value(std::string(20, ' ')));
    set_buf("TF", Value(std::string(50, ' ')));
  } else {
    set_buf("LGZ", Value::num(0));
  }
  if (t == "D") set_buf("LGE", Value::num(10));
  if (t != "C" && t != "T") {
    set_buf("LRN", Value(" "));
    set_buf("RN", Value(std::string(12, ' ')));
  }
}

// rubric is the dictionary width (0 for none): a T field must be at least that wide and a C field
// exactly that wide. A C of width 10 with rubric 12 gets "(=  12)". A number wider than 15 only
// sets the warning.
std::string check_width(const std::string& type, int width, int rubric, std::string* warning) {
  const std::string t = nl::trim(type);
  if (t == "N") {
    if (width < 1) return "Latime eronata, latime numere [1-15] cifre !";
    if (width > 15 && warning) *warning = "Latime numar > 15 caractere !";
    return "";
  }
  if (t == "T" || t == "F" || t == "M") {
    if (width < 1 || width > 999) return "Latime eronata, latime text [1-999] caractere !";
    if (t == "T" && rubric > 0 && width < rubric) return "Latime cimp trebuie sa fie cf. dictionarului (>=" + three(rubric) + ") !";
    return "";
  }
  if (t == "C") {
    if (width < 1 || width > 50) return "Latime eronata, latime cod [1-50] caractere !";
    if (rubric > 0 && width != rubric) return "Latime cimp trebuie sa fie cf. dictionarului (=" + three(rubric) + ") !";
    return "";
  }
  if (t == "D" && width != 10) return "Latime eronata, latime data calendaristica 10 caractere !";
  return "";
}

std::string check_decimals(const std::string& type, int width, int decimals) {
  const std::string t = nl::trim(type);
  // Width 1 allows only 0 decimals. Otherwise at most width - 2, so width 12 allows 0 to 10. Memo
  // needs a window length of at least 3. Every other type needs 0.
  if (t == "N") return decimals >= 0 && (width == 1 ? decimals == 0 : decimals <= width - 2) ? "" : "Numar zecimale eronat !";
  if (t == "M") return decimals >= 3 ? "" : "Eroare lungime fereastra text !";
  return decimals == 0 ? "" : "Numar zecimale eronat !";
}

// A blank condition is accepted. Otherwise it must start with the kind's prefix and name an
// existing cmps row of type C that is at most 30 wide.
std::string check_condition(const std::string& code_in, const std::string& prefix) {
  const std::string code = nl::trim(code_in);
  if (code.empty()) return "";
  std::string padded = code;
  padded.resize(6, ' ');
  dbf::Table* t = open_table("cmps");
  if (code.rfind(prefix, 0) != 0 || !t) return "Cimp conditie inexistent !";
  return nl::keeping(t, [&]() -> std::string {
    // The found row's trimmed code must also equal the trimmed code asked for.
    if (!VF_CMPS(padded, nullptr, nullptr) || nl::trim(column_text(*t, "COMP")) != code) return "Cimp conditie inexistent !";
    if (column_text(*t, "TIP") != "C") return "Cimp conditie trebuie sa fie de tip C !";
    Value w;
    (void)t->get("LGE", &w);
    if (w.is_number() && w.n() > 30) return "Lungime cimp conditie sa fie <= 30 !";
    return "";
  });
}

// Blank, "D" (dictionary rubric) or "N" (nomenclature file).
std::string check_reference_kind(const std::string& kind) {
  const std::string k = nl::trim(kind);
  return k.empty() || k == "D" || k == "N" ? "" : "Eroare, tastati: D sau N !";
}

// 0 when the rubric is blank or unknown, or when its non-blank apps list lacks the current
// application's code. Otherwise its width, at least 1.
int rubric_width(const std::string& rubric) {
  if (nl::trim(rubric).empty()) return 0;
  const std::optional<Rubric> r = dict_rubric(rubric);
  if (!r) return 0;
  const std::string app = dict_app_code();
  if (!app.empty() && !nl::trim(r->apps).empty() && r->apps.find(app) == std::string::npos) return 0;
  return std::max(1, r->width);
}

// Catalogued aliases, lower-cased and without duplicates, in this order: prefixed tables that
// SAL_FINDEX finds, kinds whose file window is flagged H, then the fixed list.
std::vector<std::string> reference_aliases() {
  std::vector<std::string> out;
  auto add = [&](const std::string& alias) {
    if (catalog_entry(alias) > 0 && std::find(out.begin(), out.end(), alias) == out.end()) out.push_back(alias);
  };
  for (const char* p : {"L_", "P_", "N_", "N1", "N2", "N8", "G_"})
    if (sal::SAL_FINDEX(p) > 0) add(nl::lower(p));
  // Kinds with a default pick-list window: a file window flagged "H".
  for (const sal::Kind& k : sal::all_kinds()) {
    // Kinds with no prefix are skipped, and this pass finds nothing while tfl is not open.
    if (k.prefix.empty() || !open_table("tfl")) continue;
    for (const sal::Definition& d : sal::definitions(k.prefix, '2'))
      if (d.has('H')) add(nl::lower(k.prefix));
  }
  for (const char* a : {"sect", "gest", "firm", "loc", "jud", "tari", "clas", "cor", "cont", "nomm", "grm", "icm", "per"})
    add(a);
  return out;
}

// For "D", LGE is set to the rubric width for a C field, or raised to it when narrower, matching
// check_width's "=" and ">=" rules. For "N", the trimmed, lower-cased name must be one of
// reference_aliases. A blank kind passes.
std::string check_reference(const std::string& kind, const std::string& name) {
  const std::string k = nl::trim(kind);
  if (k == "D") {
    const int w = rubric_width(name);
    if (w == 0) return "Rubrica inexistenta in dictionar !";
    const std::string type = nl::trim(buf_text("TIP"));
    if (type == "C" || buf_number("LGE") < w) set_buf("LGE", Value::num(w));
    return "";
  }
  if (k == "N") {
    const std::vector<std::string> all = reference_aliases();
    if (std::find(all.begin(), all.end(), nl::lower(nl::trim(name))) == all.end()) return "Fisier nomenclator inexistent !";
  }
  return "";
}

// Only a fragment is accepted: one that starts with .AND. or .OR., or ends with AND. or .OR. It is
// completed with .T. on the open side before the check, so ".AND. X>0" becomes ".T..AND. X>0".
std::string check_valid_formula(const std::string& text_in) {
  const std::string text = nl::trim(text_in);
  if (text.empty()) return "";
  std::string body;
  for (const char* op : {".AND.", ".OR."})
    if (body.empty() && text.rfind(op, 0) == 0) body = ".T." + text;
  if (body.empty() && text.size() >= 4 && text.compare(text.size() - 4, 4, "AND.") == 0) body = text + ".T.";
  if (body.empty() && text.size() >= 4 && text.compare(text.size() - 4, 4, ".OR.") == 0) body = text + ".T.";
  if (body.empty()) return "Formula eronata !";
  return sal::saved_formula_error(body);
}

// A blank initial formula is accepted. Any other goes through saved_formula_error unchanged.
std::string check_init_formula(const std::string& text) {
  if (nl::trim(text).empty()) return "";
  return sal::saved_formula_error(text);
}

// Each character must come from the kind's set: '2' allows X or blank, '3' allows X, M, C, and any
// other kind allows X, T, U, 1, 2, = or blank. An empty string passes.
std::string check_flags(char kind, const std::string& flags) {
  const std::string allowed = kind == '2' ? "X " : kind == '3' ? "XMC " : "XTU12= ";
  if (flags.find_first_not_of(allowed) == std::string::npos) return "";
  if (kind == '2') return "Marcati ferestrele in care apare cu X !";
  if (kind == '3') return "Marcati ferestrele in care apare cu: X, M sau C !";
  return "Marcati listele in care apare cu: X, =, T, U, 1 sau 2 !";
}

// At most four lines, each no wider than width, broken at the last space or ; . , - that fits.
// Text beyond the fourth line is dropped. "Cod articol" at width 8 gives "Cod" and "articol". A
// width of 0 gives four empty lines.
std::vector<std::string> split_title(const std::string& name_in, size_t width) {
  std::string rest = nl::trim(name_in);
  std::vector<std::string> out;
  while (!rest.empty() && out.size() < 4) {
    size_t cut = std::min(width, rest.size());
    if (cut < rest.size()) {
      const size_t at = rest.find_last_of(" ;.,-", cut);
      // A delimiter at position 0 is not used as a break. Punctuation stays at the end of its line
      // while a space is trimmed away. Width 5 and "ab-cdefg" give "ab-" first.
      if (at != std::string::npos && at > 0) cut = at + (rest[at] == ' ' ? 0 : 1);
      cut = std::min(cut, width);
    }
    out.push_back(nl::rtrim(rest.substr(0, cut)));
    rest = nl::trim(rest.substr(cut));
  }
  return out;
}

}  // namespace vd::cmps
