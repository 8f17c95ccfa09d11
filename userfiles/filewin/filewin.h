// The file window of a user-file kind, its opening (OP_SAL), the menus that
// reach kinds from a program's main menu, and the listings of its list
// definitions.  Record windows, pick lists and batch operations belong to
// other families and are called by name, so that each builds on its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/runtime.h"
#include "platform/xbase/text.h"
#include "platform/xbase/value.h"
#include "framework/data/tables.h"
#include "reference/pattern/refpattern_internal.h"
#include "framework/data/tables.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/window/window.h"
#include "userfiles/model/sal.h"
#include "userfiles/model/tfl_defs.h"

namespace vd::filewin {

// --- Opening ------------------------------------------------------------------------
bool OP_SAL(const std::string& letter, const std::string& number = "", bool no_confirm = false,
            const std::string& code = "");
// Opens the current kind's table into the save list.
bool X_USE_X_FIS(const xb::Value& save, const std::string& letter);

// --- File window -----------------------------------------------------------------------
bool SAL_ALL();
// The browse columns of a file window; the window filter's field and value
// come back through filter_field and filter_value.
xb::Value SAL_BLDCOLO(int window, bool opening, std::string& filter_field, std::string& filter_value);
// The commands of one menu of the file window (letters "F", "V", "E", "A",
// "D", "O", "o", "L").
xb::Value SAL_BLDPULLDWN(char menu, const Window& browse);
xb::Value BACTV(int window, const std::string& title);

// --- Listings ---------------------------------------------------------------------------
bool SAL_PRINT(const std::string& number, int recno = 0, const xb::Value& body = {});
std::vector<std::string> SAL_BLDANTET();
char XTIPTOT(char kind, char flag, int position);
bool SAL_CODJRN(std::string& code);

// --- Menus of the programs -----------------------------------------------------------
bool PULLDWNOP(int position);
xb::Value BLDMENU(const xb::Value& structure);
bool SAL_MENU_CLOSED(const std::string& name);
int SAL_MENU_CALC_WIDTH(const std::vector<std::string>& prefixes, int minimum);
bool SAL_MENUACTIV(int row, const xb::Value& structure);
int SAL_XFSCOUNT(const std::vector<std::string>& prefixes);
int SAL_READNIVC();

// --- Shared helpers ----------------------------------------------------------------------
inline xb::Runtime& rt() { return xb::Runtime::current(); }
using nl::registered;
using nl::call_named;
bool truthy(const xb::Value& v);
// The definitions of a kind offered in menus (tfl must be open).
std::vector<sal::Definition> offered_definitions(std::string_view prefix, char kind);
// Whether the current record of the current kind passes a definition's
// filter (FILC = FILV); true when it has none.
bool record_passes(const sal::Definition& d);
// A definition's filter is the window's, or either is empty.
bool same_filter(const sal::Definition& d, const std::string& field, const std::string& value);
// "NR name".
std::string numbered(const sal::Definition& d);
// A window, list or operation number as the definitions keep it ("07").
std::string two_digits(int n);
// The current kind's list name and prefix.
std::string list_name();
std::string prefix();
// The browse of the running file window (NIL outside one).
Window file_browse();

}  // namespace vd::filewin
