// The tables open in the program's work areas, reached by catalogue alias,
// and the small reads every family makes of them: the current record's
// fields, the update counter, whether the catalogue knows an alias, and a
// call of a script function by name.  Nothing here opens or locks a table:
// that is netlib's (H_USEALIAS, H_FILLOCK ...).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/data/netlib_util.h"
#include "platform/dbf/table.h"
#include "platform/xbase/runtime.h"
#include "platform/xbase/value.h"

namespace vd::nl {

// The table open under an alias (nullptr when none), and selecting it.
dbf::Table* table_of(std::string_view alias);
bool select_alias(std::string_view alias);

// A field of the current record of a table (NIL when it cannot be read).
xb::Value field_of(dbf::Table* tb, std::string_view field);
std::string text_of(dbf::Table* tb, std::string_view field);
int nb_upd_of(dbf::Table* tb);

// Whether the catalogue defines an alias (its FIL_ variable is set).
bool catalogued(std::string_view alias);

// A call of a script function by name: NIL when it is not registered, so
// a plug-in point a higher layer fills in is simply absent below it.
xb::Value call_named(std::string_view name, std::vector<xb::Value> args);

// A variable private to the scope running now (an operation's own).
void make_private(const std::string& name, xb::Value v);

}  // namespace vd::nl
