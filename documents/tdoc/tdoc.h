// Document types: table `tdoc`, one record per journal + type code + model
// letter, whose descriptor memo holds the type's scripts and printed form
// as named sub-memos.  A type defined on a journal family serves every
// journal of the family that has no type of the same code of its own.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/data/schema.h"
#include "platform/xbase/runtime.h"

namespace vd {

namespace schema {
const TableLayout& tdoc();
}  // namespace schema

// The page format of a type: page length and width, text length and width,
// top and bottom margins, left margins of odd and even pages, right margins
// of odd and even pages, copies.
struct PageFormat {
  std::array<int, 11> v{62, 96, 56, 78, 2, 4, 12, 12, 6, 6, 1};
};
// Decodes the `PgDescr:` text: 33 characters all eleven, 30 the first ten
// with one copy, anything else the defaults.
PageFormat tdoc_page_format(std::string_view text);
// The eleven numbers, three characters each, right-aligned.
std::string tdoc_page_text(const PageFormat& f);
// A print job on the page format: destination and listing name as for
// H_NEWPRINT, the job's title.
xb::Value tdoc_print_job(const PageFormat& f, const std::string& dest, const std::string& name,
                         const std::string& title);
// The refusal of a page format typed in the form ("" none).
std::string tdoc_page_refusal(const PageFormat& f);

// The sub-memos a model letter does not use, emptied on every save.
std::vector<std::string> tdoc_unused_sections(char model);
// The descriptor as a save leaves it: unused sub-memos emptied and the page
// format written (for every model but the blank one).  nullopt when it
// would exceed the sub-memo limit.
std::optional<std::string> tdoc_descriptor(std::string_view descr, char model, const PageFormat& f);

// The status position (1-based in OK) a section's syntax check sets; 0
// for a section without one.
int tdoc_status_position(std::string_view section);

// The name of a section's export file (no folder): the type code with
// letters, digits and "_" kept (any other character becomes "_") padded
// with "_" to 5, the model or "_", the section's letters, ".TXT".  "" for a
// section that is not exported.
std::string tdoc_export_name(std::string_view code, char model, std::string_view section);
// The section's text as its export file holds it (lines without trailing
// blanks, CR LF between them) and back.
std::string tdoc_export_text(std::string_view text);

// The search with fallback to the journal family: the journal code (5)
// shortened one character at a time (starting one shorter when only
// parents are wanted) until a journal of that code exists and has the type
// (code + model).  On success `tdoc` stands on the type; otherwise its
// position comes back.  `tjur`'s position always comes back.
bool SR_TDOC(std::string_view key, std::string* name = nullptr, int* nb_upd = nullptr, bool parents = false);
// Existence test on order 1 (the key or a prefix of it); a found record
// whose key differs ends the program unless soft seeking is on.
bool VF_TDOC(std::string_view key, std::string* name = nullptr, int* nb_upd = nullptr);
// Whether the current `tdoc` record is visible from a journal family
// (pickers): see the visibility rules of the pickers.
bool tdoc_visible(std::string_view journal, std::optional<bool> nearest);

void register_tdoc_functions(xb::Registry& r);

}  // namespace vd

namespace vd {

// A section's new text checked and put into a type's descriptor, the one
// path for typed, outside-edited and imported texts: a script section's
// syntax check sets its status character in ok (blank passed, "X"
// failed); the text is stored either way, so the user can mend it.  The
// refusal "Depasire lungime sir descriptor !" leaves descriptor and status
// as they were.
std::string tdoc_store_section(std::string& descr, std::string& ok, std::string_view section,
                               const std::string& text);

}  // namespace vd
