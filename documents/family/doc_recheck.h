// The references a line's or lot's fields checked (its article, its
// location, its lot), looked up again at the save under its lock: another
// station may have deleted one since its field was left, and a line stored
// under a reference that is gone is one no stock, card or check can follow.
// The lookups are the fields' own; the refusal is the field's message,
// told once the save's locks are gone, and the form is typed again on
// that field (docform::ResumeOn).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace dbf {
class Table;
}

namespace vd::docsave {

struct CheckedRef {
  std::string get;                  // the field's get ("CODMAT"), resumed on when refused
  std::vector<std::string> fields;  // the record's fields that name the reference
  std::string table;                // the alias the lookup reads
  std::function<bool()> exists;     // the field's own lookup; true for a blank it lets pass
  std::string missing;              // the field's refusal ("Articol INEXISTENT !")
};

struct GoneRef {
  std::string get, message;  // both blank when every reference stands
  bool gone() const { return !message.empty(); }
};

// The first of `refs` gone, each looked up as its table holds it now (a
// table already open, which sees another station's delete only once it
// moves, reads the record it stands on again first).  With `record` (an
// edit's locked record, the buffer's variables named `buffer_alias`_FIELD)
// a reference whose fields the edit kept is not judged again: it was
// accepted when the line was written, and its deletion since must not keep
// the line from being corrected.  The work area selected is put back.
GoneRef gone_reference(const std::vector<CheckedRef>& refs, const std::string& buffer_alias = "",
                       dbf::Table* record = nullptr);

}  // namespace vd::docsave
