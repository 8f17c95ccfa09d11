// Journal types: table `tjur`, codes of five characters that nest by
// prefix.  A shorter existing code is the family of every longer code that
// begins with it; only last-level journals carry a bank account, an account
// and a currency.  The hierarchy functions work on the table open under the
// alias "tjur" and keep its position.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "framework/data/schema.h"
#include "platform/xbase/runtime.h"

namespace vd {

namespace schema {
const TableLayout& tjur();
}  // namespace schema

inline constexpr size_t kJournalWidth = 5;

// The code as order 1 keeps it: upper case, cut or blank-padded to 5.
std::string tjur_key(std::string_view code);

// True when no other journal's code begins with the trimmed code.  A code
// that does not exist is of the last level when the next code in order does
// not begin with it.  Without a code: the current record.
bool TJUR_UNIVEL(std::string_view code);
bool TJUR_UNIVEL();

// The nearest existing ancestor (longest shorter prefix that is a journal)
// has a bank account / an account or a currency.  False without ancestor.
bool TJUR_FATHERC(std::string_view code);
bool TJUR_FATHERM(std::string_view code);

// Reserved marks of the current record.
bool TJUR_REZ1();
bool TJUR_REZ2();

// Existence test on order 1: name and counter of the record found.  A found
// record whose key differs ends the program (broken index) unless soft
// seeking is on.
bool VF_TJUR(std::string_view code, std::string* name = nullptr, int* nb_upd = nullptr);

// The application letters after the form's answers: the current
// application's letter and (when that is not "C") the accounting letter
// "C" appended or removed; other letters kept.  At most 10 letters.
std::string tjur_write_aplic(std::string aplic, char application, bool own, bool accounting);

// The values a journal is saved with.
struct JournalValues {
  std::string code, name, bank, account, currency, aplic;
};

// The refusal of adding / saving an edit of a journal ("" none), checked
// against the table as it stands now.
std::string tjur_add_refusal(const JournalValues& j);
std::string tjur_edit_refusal(const JournalValues& j);
// The refusal of the code field itself while a journal is typed ("" none).
std::string tjur_code_refusal(std::string_view code, bool adding);

// The save protocols on the table open under "tjur".  Each returns "" when
// done or the refusal shown to the user.  An edit writes the current record
// when its counter still equals nb_upd; a delete also refuses while document
// types, receipts or cash documents (of the installed tables) name the
// journal or one of its family.
std::string tjur_save_add(const JournalValues& j);
std::string tjur_save_edit(const JournalValues& j, int nb_upd);
std::string tjur_delete(int nb_upd);

// The component's picker; a selection block adds a hidden leading column
// that keeps the rows it marks "D" (not in the reports program, which has
// no operations keys either).
bool HLP_TJUR(std::optional<int> top, std::optional<int> left, std::optional<int> bottom, const xb::Value& ret,
              const xb::Value& selection = {});
// Chooses a journal or a journal family among the codes beginning with the
// start code, starting on the preferred code when it exists.  True when
// one was chosen: `tjur` is then left open on it.
bool HLP_TJURSEL(std::optional<int> top, std::optional<int> left, std::optional<int> bottom,
                 const std::string& start, const std::string& preferred);

// The name of an application (its letter) from the applications table
// open under "apl" ("" unknown); journals list the applications using them.
std::string tjur_app_name(const std::string& code);

void register_tjur_functions(xb::Registry& r);

}  // namespace vd
