// The table gcmd and the current-command stack.
//
// Commands are read by record number, so the lookups see every record
// whatever order or filter an open browse left on the table; the save list
// puts the browse back afterwards.  Scripts of the commands a listing
// selects are run only after the table is left, since a script may use
// the table itself.
#include "framework/commands/gcmd.h"

#include <algorithm>
#include <functional>

#include "framework/data/catalog.h"
#include "framework/session/hend.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/commands/prgexec.h"
#include "framework/session/prompts.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/format.h"

namespace vd {

namespace {

using xb::Value;

// One gcmd record. script is filled only for records a scan keeps, and recno is passed on by
// VF_GCMD.
struct StoredCommand {
  std::string code, name, aplic;
  bool open = false;
  GcmdExplanations expl;
  std::string script;
  int nb_upd = 0;
  uint32_t recno = 0;
};

// A current command.
struct Current {
  // section, section_text and first_line cache the last section GCMD_RUN looked up; have_section
  // tells whether that cache is filled.
  std::string code, name;
  GcmdExplanations expl;
  std::string script;
  Value confirm;
  bool wait = false;
  bool escape_before = false;  // GCMD_ESC when it began, put back at its end
  bool have_section = false;
  std::string section, section_text;
  int first_line = 0;
};

// The innermost current command is back().
std::vector<Current>& stack() {
  static std::vector<Current> s;
  return s;
}

std::string upper(std::string_view s) { return xb::upper_name(s); }

// Codes are compared trimmed, upper-cased and padded with spaces to kGcmdCodeWidth, so " ab" and
// "AB" find the same record; longer codes are kept whole.
std::string padded_code(std::string_view code) {
  std::string c = upper(script::trim(code));
  if (c.size() < kGcmdCodeWidth) c.append(kGcmdCodeWidth - c.size(), ' ');
  return c;
}

// A missing or non-string H_APPLCODE gives "", with which visible() passes only commands whose
// APLIC is empty.
std::string application() {
  const Value* v = xb::Runtime::current().var("H_APPLCODE");
  return v && v->deref().is_string() ? script::trim(v->deref().str()) : "";
}

bool installed() { return catalog_entry("gcmd") > 0; }

// APLIC is matched as a substring, so "ABC,XYZ" admits application "XYZ"; a closed command (DESCH
// false) is never visible.
bool visible(const StoredCommand& c, const std::string& appl) {
  std::string allowed = script::trim(c.aplic);
  return c.open && (allowed.empty() || (!appl.empty() && allowed.find(appl) != std::string::npos));
}

// A missing field, a failed read or a non-string value all give "".
std::string text_field(dbf::Table& t, const char* name) {
  Value v;
  if (!t.get(name, &v).ok() || !v.is_string()) return "";
  return v.str();
}

// CMD is left out, so a scan copies scripts only for the records it keeps; an unreadable NB_UPD
// leaves 0.
StoredCommand read_header(dbf::Table& t) {
  StoredCommand c;
  c.code = padded_code(text_field(t, "COD"));
  c.name = text_field(t, "NUME");
  c.aplic = text_field(t, "APLIC");
  Value v;
  c.open = t.get("DESCH", &v).ok() && v.is_logical() && v.logical();
  for (size_t i = 0; i < c.expl.size(); ++i) c.expl[i] = text_field(t, ("EXPL" + std::to_string(i + 1)).c_str());
  if (t.get("NB_UPD", &v).ok() && v.is_number()) c.nb_upd = static_cast<int>(v.n());
  c.recno = t.recno();
  return c;
}

// The commands keep() accepts, in table order, scripts included; with
// first_only the scan stops at the first.
std::vector<StoredCommand> read_commands(const std::function<bool(const StoredCommand&)>& keep,
                                         bool first_only) {
  std::vector<StoredCommand> out;
  if (!installed()) return out;
  nl::AreaRestore keep_selection;
  AliasGuard guard("gcmd", "R");
  dbf::Table* t = guard.ok() ? dbf::WorkAreas::of(xb::Runtime::current()).table(catalog_entry("gcmd")) : nullptr;
  uint32_t last = 0;
  if (!t || !t->lastrec(&last).ok()) return out;
  // A record go_to cannot reach, or one that is deleted, is skipped without error.
  for (uint32_t r = 1; r <= last; ++r) {
    if (!t->go_to(r).ok() || t->deleted()) continue;
    StoredCommand c = read_header(*t);
    if (!keep(c)) continue;
    c.script = text_field(*t, "CMD");
    out.push_back(std::move(c));
    if (first_only) break;
  }
  return out;
}

// Returns the first visible record with the code; an invisible record with the same code earlier
// in the table does not hide it.
std::optional<StoredCommand> find_visible(const std::string& code) {
  const std::string appl = application();
  auto found = read_commands([&](const StoredCommand& c) { return c.code == code && visible(c, appl); }, true);
  if (found.empty()) return std::nullopt;
  return std::move(found.front());
}

bool begins_with(const std::string& code, const std::string& prefix) {
  return code.compare(0, prefix.size(), prefix) == 0;
}

bool non_blank(const std::optional<std::string>& text) {
  return text && !script::trim(*text).empty();
}

// Each command starts with script escape off. The previous setting is saved in its entry for
// GCMD_END to restore, so nested commands unwind in order.
void push(Current c) {
  c.escape_before = script_escape_allowed();
  stack().push_back(std::move(c));
  set_script_escape_allowed(false);
}

// Asks "Executati ?" when the confirmation mode says so; true to run.
bool confirmed(const Current& c) {
  const Value& mode = c.confirm.deref();
  // A logical confirm asks every time when .T. A string asks every time when it holds D, and when
  // it holds E asks only if some explanation line is non-blank. Example: "E" with all EXPL blank
  // runs without asking.
  bool always = mode.is_logical() ? mode.logical() : mode.is_string() && mode.str().find('D') != std::string::npos;
  bool if_explained = mode.is_string() && mode.str().find('E') != std::string::npos;
  if (!always && !if_explained) return true;
  std::vector<std::string> lines;
  for (const std::string& e : c.expl)
    if (!script::trim(e).empty()) lines.push_back(e);
  if (!always && lines.empty()) return true;
  lines.emplace_back();
  lines.emplace_back("Executati ?");
  // Only the first option, " Da ", runs the command.
  return prompt::option_box(script::trim(c.name), lines, {" Da ", " Nu "}, 2, "*") == 1;
}

// Whether a listed command's WHEN section lets it in the list.
bool when_allows(const StoredCommand& c) {
  // GCMD_OF10_WHEN is set to .T. before the WHEN section runs; the section may change it, but it
  // must still be logical afterwards or the program ends. The command is pushed with confirm .F.,
  // so no question is asked.
  xb::Runtime& rt = xb::Runtime::current();
  rt.assign("GCMD_OF10_WHEN", Value(true));
  Current cur{c.code, c.name, c.expl, c.script, Value(false), false, false, false, "", "", 0};
  push(std::move(cur));
  std::string result;
  bool ran;
  {
    // End pops the pushed command on every way out of this block.
    struct End {
      ~End() { GCMD_END(); }
    } end;
    ran = GCMD_RUN("WHEN", result);
  }
  const Value* when = rt.var("GCMD_OF10_WHEN");
  if (!when || !when->deref().is_logical())
    H_END(kEndSequence, "Variabila gcmd_OF10_when setata in sectiunea WHEN nu este de tip logic!");
  return ran && when->deref().logical();
}

GcmdListItem list_item(const StoredCommand& c, const char* mark) { return {c.code, c.name, c.expl, mark}; }

}  // namespace

// Without gcmd, only the default command is listed, and only when its code is non-blank and starts
// with the prefix. With gcmd, commands without a WHEN section are marked "e". Those with one are
// marked "w", and listed only when their EXECUTE section is non-blank and WHEN allows them.
std::vector<GcmdListItem> GCMD_LIST(const std::string& prefix, const std::string& def_code,
                                    const std::string& def_name, const GcmdExplanations& def_expl) {
  const std::string pre = upper(prefix);
  std::vector<GcmdListItem> out;
  if (!installed()) {
    std::string code = padded_code(def_code);
    if (!script::trim(def_code).empty() && begins_with(code, pre)) out.push_back({code, def_name, def_expl, "e"});
    return out;
  }
  const std::string appl = application();
  auto cmds = read_commands([&](const StoredCommand& c) { return visible(c, appl) && begins_with(c.code, pre); },
                            false);
  xb::Runtime& rt = xb::Runtime::current();
  // The private GCMD_OF10_WHEN lasts only as long as this scope, so WHEN sections write this copy.
  xb::Runtime::PrivateScope scope(rt);
  rt.make_private("GCMD_OF10_WHEN", Value(true));
  for (const StoredCommand& c : cmds) {
    if (!non_blank(script::section_text(c.script, "WHEN"))) {
      out.push_back(list_item(c, "e"));
    } else if (non_blank(script::section_text(c.script, "EXECUTE")) && when_allows(c)) {
      out.push_back(list_item(c, "w"));
    }
  }
  // A stable sort keeps table order among equal codes.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.code < b.code; });
  return out;
}

// With gcmd installed, the name, explanations and script passed in are replaced by the record's. A
// false return pushes nothing, so it must not be paired with GCMD_END.
bool GCMD_BEGIN(const std::string& code, const std::string& name, const GcmdExplanations& expl,
                const std::string& script, const Value& confirm, bool wait_message) {
  Current c;
  c.code = padded_code(code);
  c.confirm = confirm;
  c.wait = wait_message;
  if (!installed()) {
    c.name = name;
    c.expl = expl;
    c.script = script;
  } else {
    auto found = find_visible(c.code);
    if (!found) return false;
    c.name = found->name;
    c.expl = found->expl;
    c.script = std::move(found->script);
  }
  push(std::move(c));
  return true;
}

// Works on the innermost command and asks for confirmation on every run. The section is looked up
// again only when it differs from the cached one. An empty section runs the whole script from line
// offset 0, and a section the script lacks runs as empty text.
bool GCMD_RUN(const std::string& section, std::string& result) {
  result = "";
  if (stack().empty()) return false;
  Current& c = stack().back();
  if (!confirmed(c)) return false;
  if (c.wait) prompt::help("Asteptati !");
  const std::string sect = upper(script::trim(section));
  if (!c.have_section || sect != c.section) {
    c.section = sect;
    c.first_line = 0;
    c.section_text = sect.empty() ? "" : script::section_text(c.script, sect, &c.first_line).value_or("");
    c.have_section = true;
  }
  INITMSG(script::trim(c.name));
  // The script may begin other commands: take what the run needs first.
  const std::string text = sect.empty() ? c.script : c.section_text;
  const ScriptPlace place{c.code, sect, sect.empty() ? 0 : c.first_line};
  return PRG_EXEC(text, result, place);
}

// Restores the escape setting saved by push, then pops; on an empty stack it does nothing.
bool GCMD_END() {
  if (stack().empty()) return true;
  set_script_escape_allowed(stack().back().escape_before);
  stack().pop_back();
  return true;
}

// End pops the command on every return after a successful begin.
bool GCMD_EXEC(const std::string& code, const std::string& section, std::string& result) {
  result = "";
  if (!GCMD_BEGIN(code)) {
    prompt::error(script::trim(code) + " - comanda generala inexistenta sau inchisa !", 0);
    return false;
  }
  struct End {
    ~End() { GCMD_END(); }
  } end;
  return GCMD_RUN(section, result);
}

// A blank section always counts as present; otherwise the innermost command's script must hold
// that section with non-blank text.
bool GCMD_EXSECT(const std::string& section) {
  if (script::trim(section).empty()) return true;
  return !stack().empty() && non_blank(script::section_text(stack().back().script, section));
}

// first_line is zeroed first, so callers also see 0 when no command is current.
std::string GCMD_GETSECTION(const std::string& section, int* first_line) {
  if (first_line) *first_line = 0;
  if (stack().empty()) return "";
  return script::section_text(stack().back().script, section, first_line).value_or("");
}

// Without gcmd nothing can be found, so this ends the program as well.
std::string GCMD_GETCMD(const std::string& code) {
  const std::string c = padded_code(code);
  auto found = find_visible(c);
  if (!found) H_END(kEndConfig, script::trim(code) + " - comanda generala inexistenta sau inchisa !");
  return found->script;
}

GcmdDescr GCMD_DESCR() {
  if (stack().empty()) return {};
  const Current& c = stack().back();
  return {c.code, c.name, c.section};
}

// Returns the setting before the call; with no argument it only reads it.
bool GCMD_ESC(std::optional<bool> on) {
  bool before = script_escape_allowed();
  if (on) set_script_escape_allowed(*on);
  return before;
}

namespace {

// The record COD holds exactly the code (the locate of a table without index).
class CodeIs : public xb::Block {
 public:
  explicit CodeIs(std::string code) : code_(std::move(code)) {}
  // Reads COD from the table of the runtime's current work area; any failure to read it gives .F.
  Value call(xb::Runtime& rt, std::span<Value>) override {
    Value v;
    auto* w = dynamic_cast<dbf::WorkAreas*>(rt.fields());
    dbf::Table* t = w ? w->table() : nullptr;
    return Value(t && t->get("COD", &v).ok() && v.is_string() && padded_code(v.str()) == code_);
  }

 private:
  std::string code_;
};

}  // namespace

// H_VFCODE gets 1 when the table has any order and 0 otherwise, with CodeIs to test the record.
// When found, the table stays on that record so read_header reads it, while the selected area is
// restored on return.
bool VF_GCMD(const std::string& code, std::string* name, int* nb_upd, uint32_t* recno) {
  if (!installed()) return false;
  nl::AreaRestore keep_selection;
  AliasGuard guard("gcmd", "R");
  dbf::Table* t = guard.ok() ? dbf::WorkAreas::of(xb::Runtime::current()).table(catalog_entry("gcmd")) : nullptr;
  if (!t) return false;
  const std::string key = padded_code(code);
  // A record found under the code that holds another one means a stale
  // index: the lookup stops the program as every other one does.
  const Value same_code(xb::BlockPtr(std::make_shared<CodeIs>(key)));
  bool found = H_VFCODE(Value(key), same_code, t->order_count() > 0 ? 1 : 0);
  if (!found) return false;
  StoredCommand c = read_header(*t);
  if (name) *name = c.name;
  if (nb_upd) *nb_upd = c.nb_upd;
  if (recno) *recno = c.recno;
  return true;
}

// Lists every record with the prefix, whatever its application or DESCH; closed ones are marked
// "*". Sorted by code, with table order kept among equal codes.
std::vector<GcmdPickRow> gcmd_pick_rows(const std::string& prefix) {
  const std::string pre = upper(prefix);
  auto cmds = read_commands([&](const StoredCommand& c) { return begins_with(c.code, pre); }, false);
  std::vector<GcmdPickRow> rows;
  for (const StoredCommand& c : cmds) rows.push_back({c.open ? " " : "*", c.code, c.name});
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.code < b.code; });
  return rows;
}

// Clears the stack without restoring the saved escape settings, leaving escape off.
void reset_gcmd_state() {
  stack().clear();
  set_script_escape_allowed(false);
}

}  // namespace vd
