// The menus around pick lists: the user files that can be referenced by
// alias, the secondary pick lists (F2) and the operations menu (F10).
#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "platform/console/keys.h"
#include "platform/xbase/format.h"
#include "framework/data/tables.h"
#include "ui/browse/browse.h"
#include "ui/form/block.h"
#include "ui/form/kind_support.h"
#include "ui/input/keys.h"
#include "ui/window/menu.h"
#include "userfiles/pick/pick_internal.h"

namespace vd::sal {

namespace {

using namespace pick;

// Built once per run: run names the runtime it was built in (none yet).
struct Referenced {
  // Stays nullptr until the list is built; READ_HLP_DEFINITIONS rebuilds whenever the current
  // runtime is a different one.
  const xb::Runtime* run = nullptr;
  std::vector<std::pair<std::string, int>> list;
};

// One cache for the whole process, shared by READ_HLP_DEFINITIONS and forget_hlp_definitions.
Referenced& referenced() {
  static Referenced r;
  return r;
}

// A pull-down of texts; the chosen one (1-based), 0 after Esc.
int choose(const std::string& title, const std::vector<std::string>& items, const std::string& enter_help) {
  // Each text becomes one command, so its place in items is the number pulldown_choice gives back.
  xb::Array cmds;
  for (const std::string& text : items) cmds.push_back(H_NEWPCMD(text));
  Window p = H_NEWPULLDOWN("", std::nullopt, std::nullopt, std::nullopt, xb::Value(title), xb::Value("HELP"),
                           xb::Value::array(std::move(cmds)));
  // Enter closes the pull-down with true; any other way out leaves a non-true result, which makes
  // choose return 0.
  kind::set_exit_key(p, con::K_ENTER, enter_help, xb::Value(true));
  const xb::Value r = H_POPUPWINDOW(p).deref();
  return r.is_logical() && r.logical() ? pulldown_choice(p) : 0;
}

// The prefix a descriptor position of the current user file refers to, or
// the prefix (or reference alias, the same once trimmed) given.
std::string referenced_prefix(const xb::Value& v) {
  // A number is a descriptor position; only a reference of kind 'N' names a user file, so other
  // kinds give "".
  if (v.is_number()) {
    const Field* f = descriptor_of(v);
    return f && f->ref_kind == 'N' ? prefix_of_reference(f->ref_name) : "";
  }
  return v.is_string() ? prefix_of_reference(v.str()) : "";
}

// Whether the record satisfies a definition's filter (field = value formula).
bool passes(const Definition& d, dbf::Table* t) {
  // A definition without a filter field accepts every record.
  if (d.filter_field.empty()) return true;
  // The filter value is a formula, compiled and evaluated against the current record each time.
  const xb::Value want = eval_action(BLDCB(CMPS_EXPR(d.filter_value, Rule::kTableField)));
  const xb::Value have = field_of(t, CMPS_FLD(d.filter_field));
  // Texts compare without trailing blanks ("AB  " equals "AB"); other types compare by how they
  // display under the current settings.
  if (have.is_string() && want.is_string()) return rtrim(have.str()) == rtrim(want.str());
  return xb::display(have, xb::Runtime::current().settings()) == xb::display(want, xb::Runtime::current().settings());
}

}  // namespace

const std::vector<std::pair<std::string, int>>& READ_HLP_DEFINITIONS() {
  Referenced& r = referenced();
  // Built already in this runtime: the cached pairs are returned as they are.
  if (r.run == &xb::Runtime::current()) return r.list;
  // The runtime is recorded before filling, so an empty result is also cached.
  r = Referenced{&xb::Runtime::current(), {}};
  for (const Kind& k : all_kinds()) {
    if (k.prefix.empty()) continue;
    for (const Definition& d : pick_windows(k.prefix))
      if (d.letters[0] == 'H') {
        r.list.emplace_back(reference_alias(k.prefix), d.num());
        break;
      }
  }
  return r.list;
}

// The next READ_HLP_DEFINITIONS call builds the list again.
void forget_hlp_definitions() { referenced() = Referenced{}; }

xb::Value SAL_HLPFM(const xb::Value& position_or_prefix) {
  const std::string prefix = referenced_prefix(position_or_prefix.deref());
  // A position or text that names no user file gives NIL.
  if (prefix.empty()) return {};
  std::vector<Definition> shown;
  // Only windows the user's groups may see are kept.
  for (Definition& d : pick_windows(prefix))
    if (TFL_ISGRUPEUTIL(d.groups_yes, d.groups_no)) shown.push_back(std::move(d));
  // A menu of one entry is pointless, so fewer than two windows give NIL.
  if (shown.size() < 2) return {};
  // The block holds the prefix and its own copy of the windows; the menu appears only when the
  // block runs.
  return native_block([prefix, shown](xb::Runtime&, std::span<xb::Value>) {
    std::vector<std::string> names;
    for (const Definition& d : shown) names.push_back(d.name);
    // From a form, the chosen value is followed by Enter.
    const bool form = H_ACTWINDOW() && H_ACTWINDOW().kind() == 'g';
    const int i = choose("Ferestre de ajutor", names, "Enter      - Lansare fereastra de ajutor");
    if (i < 1) return xb::Value(false);
    // i is 1-based; the chosen window's number goes as HLP_SAL's columns, which layout_from reads
    // as a pick-list window.
    return xb::Value(HLP_SAL(prefix, {}, form, xb::Value::num(shown[static_cast<size_t>(i) - 1].num())));
  }, "{|| SAL_HLPFM('" + prefix + "')}");
}

bool HLP_SAL_XX(std::string_view prefix_in, int window) {
  const std::string prefix = upper(trim(std::string(prefix_in)));
  // A list over the file being worked on keeps its current record.
  return keeping_if_current(prefix, [&] { return HLP_SAL(prefix, {}, true, xb::Value::num(window)); });
}

bool SAL_X_F10() {
  const Window list = Window::from(running_list());
  const std::optional<Kind> k = current_kind();
  dbf::Table* t = current_table();
  // A running list with a record under its cursor is needed; otherwise beep and return false.
  if (!k || !t || !list || browse_recno(list) == 0) return H_BEEPKEY(), false;
  std::vector<Definition> shown;
  {
    // The work area is restored and tfl released at the end of this block, before the menu shows.
    nl::AreaRestore keep;
    AliasGuard tfl("tfl", "S");
    if (!tfl.ok()) return false;
    for (Definition& d : definitions(k->prefix, '3')) {
      (void)nl::areas().select(X_FIL());
      // The user file is selected first, so the filter reads its record; a definition needs 'V',
      // must not be hidden, and must pass groups and filter.
      if (d.has('V') && !d.hidden() && TFL_ISGRUPEUTIL(d.groups_yes, d.groups_no) && passes(d, t))
        shown.push_back(std::move(d));
    }
  }
  if (shown.empty()) return H_BEEPKEY(), false;
  std::vector<std::string> items;
  // Entries read "number name".
  for (const Definition& d : shown) items.push_back(d.number + " " + d.name);
  const std::string title = "Operatii/" + lower(catalog_user_name(catalog_entry(alias_of(k->prefix))));
  const int i = choose(title, items, "Enter      - Selectare optiune");
  // Esc runs nothing.
  if (i < 1) return false;
  (void)nl::areas().select(X_FIL());
  (void)t->go_to(browse_recno(list));
  (void)nl::call_named("SAL_VIEW", {xb::Value(shown[static_cast<size_t>(i) - 1].number)});
  (void)nl::areas().select(X_FIL());
  // SAL_VIEW ran on the list's record and may have moved it; the list is redrawn at the table's
  // current record.
  HF_REFRPOS(list, t->recno(), false);
  return true;
}

}  // namespace vd::sal
