// What the register, its listing and the pick lists share: a record of
// another table looked up without moving it, the values of the current
// line's document, the FACR_ buffer copy, and functions of other modules
// reached by name.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "issues/facr/facr_regs.h"
#include "platform/dbf/table.h"
#include "platform/xbase/value.h"
#include "framework/data/tables.h"
#include "reference/pattern/refpattern_internal.h"
#include "framework/data/tables.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/window/window.h"

namespace vd::facr_regs {

using nl::call_named;
using nl::field_of;
using nl::registered;
using nl::rt;
using nl::select_alias;
using nl::table_of;
using nl::text_of;
using xb::text::padr;
using xb::text::rtrim;

// `field` of the record with `key` in order `order` of the table open
// under alias, whose `key_fields` ("A+B") give exactly the key; nullopt
// when the table is not open or has no such record.  The table's place
// is kept.
std::optional<xb::Value> lookup_field(const char* alias, int order, const std::string& key, const char* key_fields,
                                      const char* field);

// A field of the document (fac, TIP+NRFAC) of the current line of `alias`.
std::optional<xb::Value> document_field(const char* alias, const char* field);
// A text of that document, "???" when it is missing.
std::string document_text(const char* alias, const char* field, size_t width);
// The client of that document as "F-1001   " (9 wide), "???" when missing.
std::string document_client(const char* alias);
// The document's date as dd/mm/yy, "???" when missing.
std::string document_date(const char* alias);
// A field of an article of the catalogue (nomm, COD).
std::optional<xb::Value> article_field(const std::string& codmat, const char* field);

double number(const char* alias, const char* field);

// Whether the simplified mode of the second program is on, and whether
// this is the second program.
bool simplified_mode();
bool second_program();

// The browse running now (X_WFILE).
Window current_browse();

// Calls a function of another module by name with the browse's line
// selected; "not available" when it is not registered.  false then.
bool call_other(const std::string& name, std::vector<xb::Value> args);

// Copies the current record of `alias` (facr or facrR) into the FACR_
// buffer as a return line of the document in the FAC_ buffer: that
// document's TIP and NRFAC, the quantity negated, a new line's counter.
void copy_to_buffer(const char* alias);

}  // namespace vd::facr_regs
