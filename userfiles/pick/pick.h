// Existence tests and pick lists of user files: every user file can be a
// code list for the fields of another (or of the goods programs' own
// tables), checked by VF_SAL on its primary key and offered as a pick
// list by HLP_SAL; a field's reference (a table alias or a user file)
// chooses the test and the list through SAL_VALN / SAL_HLPGN (forms) and
// SAL_HLPF (browse columns).  SAL_DELCHECK refuses to delete a code of the
// built-in code lists (L_, P_, N_, G_) while another user file uses it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/xbase/runtime.h"
#include "platform/xbase/value.h"

namespace vd::sal {

// What an existence test found besides its answer.
struct Found {
  int nb_upd = 0;       // the record's update counter, 0 when not found
  std::string name;     // display name (P_ and N_ only)
  std::string message;  // "... EXISTENT in ... !" / "... INEXISTENT in ... !"
};

// VF_SAL: true when a record of that key exists (not deleted) in the user
// file, by index order 1; the record is left current there.  While soft
// seeking is on, a missing key leaves the file on the next key in order
// (the answer stays false).
bool VF_SAL(std::string_view prefix, const xb::Value& key, Found* out = nullptr);

// HLP_SAL: the pick list of a user file; true when a record was chosen (its
// value typed into the active input, followed by Enter when asked).
// columns: a column list, a definition object (hlp_salC), a pick-list
// window number, or NIL (the file's default pick-list window, else the
// built-in layout of the reports program's code lists).
struct PickPlace {
  std::optional<int> top, left, bottom;
};
bool HLP_SAL(std::string_view prefix, PickPlace place, bool enter, const xb::Value& columns = {},
             bool no_position = false);
// HLP_SAL at the default place with Enter and that pick-list window; when
// the file is the current user file its current record is kept.
bool HLP_SAL_XX(std::string_view prefix, int window);

// The user files that can be referenced by alias: pairs (alias in the
// four-character form, default pick-list window number); built once per
// run, forgotten by forget_hlp_definitions().
const std::vector<std::pair<std::string, int>>& READ_HLP_DEFINITIONS();
void forget_hlp_definitions();

// SAL_HLPFM: a block running the menu of the secondary pick lists of the
// referenced file (or prefix); NIL when it has fewer than two pick-list
// windows for the user.
xb::Value SAL_HLPFM(const xb::Value& position_or_prefix);

// HLP_N8: the pick list of formula terms (user file N8).
bool HLP_N8(PickPlace place, bool enter);

// SAL_X_F10: the operations menu of the running pick list.
bool SAL_X_F10();

// The dispatch by a field's reference: the existence test with its message
// (SAL_VALN, true when nothing is to be checked) and the F1 pick list of a
// form input (SAL_HLPGN, with Enter) or a browse column (SAL_HLPF, without).
// field: a descriptor position of the current user file or a field code.
bool SAL_VALN(const xb::Value& field, const xb::Value& value);
// SAL_VALN's refusal: "" when the value passes.
std::string valn_message(const xb::Value& field, const xb::Value& value);
bool SAL_HLPGN(const xb::Value& field);
bool SAL_HLPF(const xb::Value& field);

// SAL_DELCHECK: before deleting the current record of L_, P_, N_ or G_,
// false (after showing which file uses it) while another installed user
// file holds its code; true for any other prefix.
bool SAL_DELCHECK(std::string_view prefix);
// SAL_DELCHECK's refusal without showing it: "" when the delete may go on.
std::string delete_refusal(std::string_view prefix);

// The pick-list definition class (hlp_salC) as scripts make it.
xb::Value new_hlp_sal_object();

}  // namespace vd::sal
