/*
 * Splits, rebuilds and checks VAT operation codes by character class, and offers the valid ones in
 * a pick list. class_of sorts each character into one of four classes. GET_OPTVA collects the
 * characters of one class, and PUT_OPTVA replaces them where they stand. VAL_OPTVA looks each part
 * up as a term of the kind's dictionary rubric and joins the term names. READ_1OPTVA and HLP_OPTVA
 * read their codes from the runtime list variable for the kind and keep only the codes VAL_OPTVA
 * accepts.
 */
#include "platform/xbase/text.h"
#include "goods/taxes/optva.h"

#include <algorithm>
#include <cctype>

#include "platform/console/keys.h"
#include "reference/dict/dict.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/window/menu.h"
#include "ui/window/window.h"

namespace vd::taxes {

namespace {

xb::Runtime& rt() { return xb::Runtime::current(); }

using xb::text::trim;

// Digits map to '1', upper case to 'A', lower case to 'a', and anything else, blanks included, to
// '*'. The cast keeps bytes above 127 from reaching the ctype functions as negative values.
char class_of(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (std::isdigit(u)) return '1';
  if (std::isupper(u)) return 'A';
  if (std::islower(u)) return 'a';
  return '*';
}

// The two blanks in "Oper.TVA  /" are part of every lookup key built from it.
std::string rubric(const std::string& kind) { return "Oper.TVA  /" + kind; }

// Whether the part is a term of the kind's rubric; name gets its name.
bool term(const std::string& kind, const std::string& part, std::string* name) {
  std::string key = part;
  // Dictionary keys have a fixed width. A part shorter than the rubric's width is blank-padded to
  // it, so part "1" with width 3 is looked up as "1  ". A longer part, or one with no rubric
  // found, is used as it is.
  if (std::optional<Rubric> r = dict_rubric(rubric(kind)); r && r->width > static_cast<int>(key.size()))
    key.resize(static_cast<size_t>(r->width), ' ');
  std::string found;
  if (!VF_DICT(rubric(kind) + key, &found)) return false;
  *name = trim(found);
  return true;
}

}  // namespace

// A cls that is not exactly one character gives "". Matching characters are taken in order
// wherever they stand, so "1A2b" with cls "1" yields "12".
std::string GET_OPTVA(const std::string& cls, const std::string& code) {
  if (cls.size() != 1) return "";
  std::string out;
  for (char c : trim(code))
    if (class_of(c) == cls[0]) out += c;
  return out;
}

// Every non-blank character of part's class is dropped, and part goes where the first of them
// stood. For example, "B" into "1Ab " drops "A" at index 1 and gives "1Bb ". The result is
// blank-padded back to code's length but never cut.
std::string PUT_OPTVA(const std::string& part, const std::string& code) {
  if (part.empty()) return code;
  const char cls = class_of(part[0]);
  std::string kept;
  size_t at = std::string::npos;
  for (char c : code) {
    // Blanks are kept even when part's class is '*', so the padding of code survives the
    // replacement.
    if (c != ' ' && class_of(c) == cls) {
      if (at == std::string::npos) at = kept.size();
      continue;
    }
    kept += c;
  }
  if (at == std::string::npos) {
    std::string out = trim(code) + part;
    if (out.size() < code.size()) out.resize(code.size(), ' ');
    return out;
  }
  std::string out = kept.insert(at, part);
  if (out.size() < code.size()) out.resize(code.size(), ' ');
  return out;
}

bool VAL_OPTVA(const std::string& kind, const std::string& code, std::string* text) {
  std::string message;
  // The message is written only when the caller passed a text pointer. READ_1OPTVA checks validity
  // alone and passes none.
  auto answer = [&](bool ok, std::string t) {
    if (text) *text = std::move(t);
    return ok;
  };
  // A blank code is valid and named "Neinclus".
  if (trim(code).empty()) return answer(true, "Neinclus");
  std::vector<std::string> names;
  // The first three classes must each have a part. An empty '*' part ends the loop as valid. Every
  // part present must be a term of the rubric, or the code fails at that part.
  for (const char* cls : {"1", "A", "a", "*"}) {
    const std::string part = GET_OPTVA(cls, code);
    if (part.empty()) {
      if (cls[0] == '*') break;
      return answer(false, "Operatie TVA incompleta !");
    }
    std::string name;
    if (!term(kind, part, &name)) return answer(false, part + " -Operatie TVA INEXISTENTA !");
    names.push_back(name);
  }
  std::string joined;
  for (const std::string& n : names) joined += (joined.empty() ? "" : ", ") + n;
  return answer(true, joined);
}

std::vector<std::string> offered_codes(const std::string& kind) {
  const xb::Value* list = rt().var(kind == "E" ? "XF_LOPTVA" : kind == "I" ? "XR_LOPTVA" : "");
  std::vector<std::string> out;
  // A missing variable or a non-array yields no codes. Array elements that are not strings are
  // skipped.
  if (!list || !list->deref().is_array()) return out;
  for (const xb::Value& v : list->deref().arr())
    if (v.deref().is_string()) out.push_back(v.deref().str());
  return out;
}

std::string READ_1OPTVA(const std::string& kind) {
  for (const std::string& code : offered_codes(kind)) {
    if (!VAL_OPTVA(kind, code)) continue;
    std::string out = code;
    // The code is cut or blank-padded to exactly five characters, so "1Ab" becomes "1Ab  ".
    out.resize(5, ' ');
    return out;
  }
  return std::string(5, ' ');
}

namespace {

// The rubric's own terms when no code is offered: the chosen term typed.
void terms_pick(const std::string& kind) {
  xb::Value typed = native_block([](xb::Runtime&, std::span<xb::Value> a) {
    return a.empty() || !a[0].is_string() ? xb::Value(std::string()) : xb::Value(trim(a[0].str()));
  });
  // HELP_DICT gets one array argument: three empty slots, a block returning its string argument
  // trimmed, and the rubric. Nothing is shown when no HELP_DICT routine is registered.
  xb::Value params = xb::Value::array({xb::Value(), xb::Value(), xb::Value(), typed, xb::Value(rubric(kind))});
  if (rt().registry().find("HELP_DICT")) {
    std::vector<xb::Value> args{params};
    rt().call("HELP_DICT", std::span<xb::Value>(args));
  }
}

}  // namespace

bool HLP_OPTVA(const std::string& kind, const std::string& current) {
  std::vector<std::string> valid;
  xb::Array cmds;
  int selected = 1;
  for (const std::string& code : offered_codes(kind)) {
    std::string text;
    if (!VAL_OPTVA(kind, code, &text)) continue;
    std::string shown = code;
    // Codes shorter than four characters are padded to four, so the " - " separators line up.
    // Longer codes keep their length.
    shown.resize(std::max<size_t>(shown.size(), 4), ' ');
    // The list opens on the offered valid code equal to current, and otherwise on item 1.
    if (trim(code) == trim(current) && !trim(current).empty()) selected = static_cast<int>(valid.size()) + 1;
    valid.push_back(code);
    cmds.push_back(H_NEWPCMD(shown + " - " + text));
  }
  // With no offered codes at all, the rubric's own terms are listed instead. When codes are
  // offered but none passes validation, nothing is shown.
  if (offered_codes(kind).empty()) {
    terms_pick(kind);
    return true;
  }
  if (valid.empty()) return true;
  Window p = H_NEWPULLDOWN("", std::nullopt, std::nullopt, std::nullopt, xb::Value("Operatii TVA"),
                           xb::Value("HELP"), xb::Value::array(std::move(cmds)), selected);
  kind::set_exit_key(p, con::K_ENTER, "Enter      - Selectare optiune", xb::Value(true));
  const xb::Value r = H_POPUPWINDOW(p).deref();
  // A choice counts only when the popup returns logical true; otherwise n is 0 and nothing is
  // typed.
  const int n = r.is_logical() && r.logical() ? pulldown_choice(p) : 0;
  // Ctrl Y clears the active field before the chosen code and Enter are typed.
  if (n >= 1 && n <= static_cast<int>(valid.size()))
    H_KEYBOARD(xb::Value::array({xb::Value::num(con::K_CTRL_Y), xb::Value(valid[static_cast<size_t>(n - 1)]),
                                 xb::Value::num(con::K_ENTER)}));
  return true;
}

}  // namespace vd::taxes
