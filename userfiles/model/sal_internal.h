// What the model family's files share: the entries of X_FISIERE as the
// arrays scripts see, the current kind's open table, the catalogue's rows
// and the field-code scanner of formula texts.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/dbf/table.h"
#include "platform/xbase/value.h"

namespace vd::sal::detail {

// The entry array at a position (1-based), nullptr past the end or when
// the list or the entry is not an array.
xb::Value* entry(int position);
int entry_count();
// Slot i (1-based) of an entry, NIL past its end.
xb::Value slot(const xb::Value& entry, size_t i);
std::string slot_text(const xb::Value& entry, size_t i);  // "" when not text
// Stores into slot i, growing the entry when it is shorter.
void set_slot(xb::Value& entry, size_t i, xb::Value v);

// A field of a description table's current record as stored: text
// untrimmed ("" when the table lacks the column), numbers as int (0).
std::string raw_text(dbf::Table& t, const std::string& name);
int number(dbf::Table& t, const char* name);

// The first entry whose prefix begins with the text, nullptr when none.
const xb::Value* entry_beginning(std::string_view prefix);

// The current kind's prefix, "" when none.
std::string current_prefix();

// Runs fn on every record of the global catalogue FILES (opened shared and
// read-only when it was not open); false when it cannot be read.
bool each_catalogue_row(const std::function<void(dbf::Table&)>& fn);

// Identifier scanning of formula texts: an identifier starts with "_" or
// an upper-case letter and goes on with upper-case letters, digits and "_".
bool ident_start(char c);
bool ident_char(char c);
// Whether a word character (letter of any case, digit or "_").
bool word_char(char c);
// Whether the identifier is a field code: 2 to 6 characters whose first
// two are the prefix of an entry that is on.
bool is_field_code(std::string_view ident);
// The text with every field code replaced by rule(code).
std::string rewrite_codes(std::string_view text, const std::function<std::string(std::string_view)>& rule);

// Run by SAL_READ between its copy of the record and the second look at
// the update counter (tests make another station write there).
std::function<void()>& between_reads();

// Text of a value for messages and keys: strings right-trimmed.
std::string rtrim_text(const xb::Value& v);

// Tells of a stored formula refused (the user acknowledges it; an
// unattended run collects it); nothing without a console.
void tell_refused_formula(const std::string& message);

}  // namespace vd::sal::detail
