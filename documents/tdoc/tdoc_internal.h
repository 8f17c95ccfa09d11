// Helpers the document-type buffer, save and form files share.
#pragma once

#include <string>
#include <string_view>

#include "documents/tdoc/tdoc.h"
#include "platform/dbf/table.h"
#include "platform/xbase/runtime.h"
#include "framework/session/vsolbeg.h"

namespace vd::tdocx {

inline xb::Runtime& rt() { return xb::Runtime::current(); }

dbf::Table* types();     // `tdoc`, nullptr when not open
dbf::Table* journals();  // `tjur`, nullptr when not open
bool select(std::string_view alias);

// Named variables: text ("" when not a text), number (0), assignment.
std::string var_text(std::string_view name);
int var_int(std::string_view name);
void set_var(std::string_view name, xb::Value v);

// The buffer variable TDOC_<field>.
std::string buf(std::string_view field);
void set_buf(std::string_view field, xb::Value v);

// The page format the buffer holds (TDOC_LUPG ... TDOC_NREX).
PageFormat buffer_page();

// The buffer's key as order 1 keeps it: journal (5) + code (5) + model (1).
std::string buffer_key();

// The journal record of a code in `tjur` (live), 0 when none; `tjur`'s
// position is kept.
uint32_t journal_record(const std::string& code);

}  // namespace vd::tdocx
