/*
 * Builds the two help pick lists, of the general commands and of the applications, from rows the
 * framework supplies, and shows them through pick_list. On a choice it pushes key codes with
 * H_KEYBOARD, so the choice is typed into the form field that called the list. HLP_GCMD reads the
 * edited variable both to pick its starting row and to decide whether anything is typed; HLP_APL
 * types only outside colour-file mode. Both return false when the list ends without a choice, and
 * the script bindings at the end give missing arguments zero or logical defaults.
 */
#include "ui/browse/helplists.h"

#include <algorithm>

#include "framework/data/catalog.h"
#include "framework/commands/gcmd.h"
#include "framework/commands/xsales.h"
#include "framework/commands/xsales_context.h"
#include "platform/console/keys.h"
#include "ui/input/keys.h"
#include "ui/browse/list.h"

namespace vd {

namespace {

using xb::Value;

// A non-positive script coordinate becomes an empty Coord, so the list window falls back to its
// own placement for that edge.
Coord at(int v) { return v > 0 ? Coord(v) : std::nullopt; }

}  // namespace

bool HLP_GCMD(int top, int left, int bottom, const std::string& prefix, const Value&, bool typing) {
  const std::vector<GcmdPickRow> rows = gcmd_pick_rows("");
  std::string start = xb::upper_name(prefix);
  // The variable is looked up only while one is being edited; its first character joins the
  // prefix, so prefix "A" and a field holding "bx" search with "A" followed by the upper_name of
  // "b".
  const Value* field = edited_variable().empty() ? nullptr : xb::Runtime::current().var(edited_variable());
  if (field && field->deref().is_string() && !field->deref().str().empty())
    start += xb::upper_name(field->deref().str().substr(0, 1));
  PickColumn mark{" ", {}}, code{"Cod   ", {}}, name{std::string(11, ' ') + "Denumire" + std::string(11, ' '), {}};
  int first = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    mark.values.push_back(rows[i].mark);
    code.values.push_back(rows[i].code);
    name.values.push_back(rows[i].name);
    // first stays 0 until a code begins with start, then keeps that code's 1-based row; an empty
    // start matches row 1, and with no match std::max below opens the list on row 1.
    if (first == 0 && rows[i].code.compare(0, start.size(), start) == 0) first = static_cast<int>(i) + 1;
  }
  const int chosen = pick_list(at(top), at(left), at(bottom), catalog_user_name(catalog_entry("gcmd")),
                               Value("HELP"), {mark, code, name}, std::max(first, 1));
  // 0 comes back after Esc or on an empty list; nothing is typed then.
  if (chosen == 0) return false;
  // Without an edited field a choice only returns true.
  if (field) {
    xb::Array keys;
    // In typing mode Ctrl+Y goes ahead of the code, to clear the field before the code's
    // characters arrive.
    if (typing) keys.push_back(Value::num(con::K_CTRL_Y));
    // Spaces are dropped, so a code padded as "AB  " types only A and B; bytes go through unsigned
    // char so characters above 127 keep positive codes.
    for (char c : rows[static_cast<size_t>(chosen - 1)].code) if (c != ' ') keys.push_back(Value::num(static_cast<unsigned char>(c)));
    H_KEYBOARD(Value::array(std::move(keys)));
  }
  return true;
}

bool HLP_APL(int top, int left, int bottom, bool enter, bool color_mode) {
  const std::vector<AplRow> rows = apl_rows();
  PickColumn color{" Fisier culori ", {}}, code{" Cod ", {}}, exe{"  Nume DOS     ", {}};
  for (const AplRow& r : rows) {
    color.values.push_back(" " + r.color);
    code.values.push_back(" " + trim_text(r.code));
    exe.values.push_back("  " + trim_text(r.exe_file));
  }
  std::vector<PickColumn> cols{code, exe};
  // In colour-file mode the colour-file column leads.
  if (color_mode) cols.insert(cols.begin(), color);
  const std::string title = color_mode ? "Alegere fisier culori" : catalog_user_name(catalog_entry("apl"));
  const int chosen = pick_list(at(top), at(left), at(bottom), title, {}, cols);
  if (chosen == 0) return false;
  // Only outside colour-file mode is the choice typed, as the keys apl_choice_keys gives for the
  // trimmed code, with enter passed through.
  if (!color_mode) {
    xb::Array keys;
    for (int k : apl_choice_keys(trim_text(rows[static_cast<size_t>(chosen - 1)].code), enter)) keys.push_back(Value::num(k));
    H_KEYBOARD(Value::array(std::move(keys)));
  }
  return true;
}

// --- Script bindings ---------------------------------------------------------------------

namespace {

using xb::Args;

// Missing coordinates default to 0, which turns into the list's own placement; typing defaults to
// false.
Value s_hlp_gcmd(Args& a) {
  return Value(HLP_GCMD(static_cast<int>(a.integer(1, 0)), static_cast<int>(a.integer(2, 0)),
                        static_cast<int>(a.integer(3, 0)), a.str(4, ""), a[5], a.log(6, false)));
}

// enter defaults to true and colour-file mode to false.
Value s_hlp_apl(Args& a) {
  return Value(HLP_APL(static_cast<int>(a.integer(1, 0)), static_cast<int>(a.integer(2, 0)),
                       static_cast<int>(a.integer(3, 0)), a.log(4, true), a.log(5, false)));
}

const xb::FunctionEntry kHelpListFunctions[] = {
    {"HLP_GCMD", s_hlp_gcmd},
    {"HLP_APL", s_hlp_apl},
};

}  // namespace

XB_REGISTRATION void register_helplist_functions(xb::Registry& r) { r.add(kHelpListFunctions); }

}  // namespace vd
