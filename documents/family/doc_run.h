// The update of a document's validation (receipts, issue documents, cash
// documents) under the roll-back journal: how a refusal inside it undoes
// it, and how a script's error or abandon leaves it.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace dbf {
class Table;
}

namespace vd::docrun {

// A refusal inside the update.  A nested run (an outer update holds the
// journal) shows the message and leaves its script at once; otherwise the
// journal puts every before-image back, and when even that fails the
// tables are closed and the program ends.  `began` says whether this run
// opened the journal; it is cleared.
void roll_back(bool nested, bool& began, const std::string& message);

// Runs `update`; a script's run-time error, or an abandon, leaves by an
// exception: the update is rolled back and `release` gives the tables
// back on the way out before the exception goes on.
void guarded(const std::function<void()>& update, bool& began, const std::function<void()>& release);

// The end of the update.  A failure rolls it back (as roll_back), gives
// the tables back (`release`) and shows its message when it has one;
// otherwise the journal this run opened is closed and the tables given
// back.  True when the update stands.
bool finish(const std::optional<std::string>& failure, bool nested, bool& began,
            const std::function<void()>& release);

// Where the start of a validation finds the type whose "#INCEPUT" runs:
// while a document is being added, the header buffer's journal, type and
// model (`prefix` NRJUR, `type_field`, MODEL); otherwise the current
// record of `table` (`key_of`).  The list of VAT operations `loptva` is
// emptied first.
struct TypeStart {
  dbf::Table* table;
  const char* prefix;      // "FAC_"
  const char* type_field;  // "TIP"
  std::string (*key_of)(dbf::Table*);
  const char* loptva;      // "XF_LOPTVA"
};
// False, with its message, when the type is not there.
bool start_type(const TypeStart& s);

}  // namespace vd::docrun
