// What the maintenance files of constants and interval rows share: their
// tables, the buffers' variables, form pieces and the save brackets.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/data/update.h"
#include "platform/dbf/table.h"
#include "platform/xbase/value.h"
#include "ui/window/window.h"

namespace vd::legal {

// One row of an interval function.
struct Interval {
  double lower, upper, fixed, percent;
};
// The rows of a function (code padded to 12) in ascending order of the
// lower bound; funi is opened for the call when it was not open.
std::vector<Interval> intervals(const std::string& code12);

// The table open under the alias (nullptr when none), selected.
dbf::Table* select(const char* alias);

// Operation-scoped variables.
xb::Value var(const std::string& name);
std::string var_text(const std::string& name);
double var_number(const std::string& name);

// Form pieces: a field over a variable (GETN_<field> made private), a
// fixed text, a text computed at each display.
xb::Value field(int row, int col, const std::string& var, const std::string& picture, xb::Value post = {},
                xb::Value f1 = {});
xb::Value say(int row, int col, const std::string& text);
xb::Value say_fn(int row, int col, std::function<std::string()> text);
void set_status(const xb::Value& field, int status);

bool ask(const std::string& question, const std::string& proposed);
void refuse(const std::string& text);

// Save brackets on the current record of the alias's table (selected),
// each one journaled update begun before the locks and ended before they
// go: record lock and log lock, then `write` when the record is not
// deleted and its counter equals the buffer's; false with the message
// otherwise.  A write refused rolls the save back.
bool save_edit(const char* alias, const std::string& counter_var, const std::function<bool()>& write);
// Log lock and append, then `write` when `exists` does not find the key;
// the appended record goes back with the update otherwise.
bool save_add(const char* alias, const std::function<bool()>& exists, const std::function<bool()>& write);
// Record `recno` of the alias's table locked inside `update` (begun
// first); false when the update or the lock was refused.
bool lock_in_update(const char* alias, uint32_t recno, Update& update);
// Commits the alias's table, ends the update (rolled back unless done and
// committed) and only then lets the table's locks go; false when the disk
// refused the commit.
bool finish_release(const char* alias, Update& update, bool done);

// The buffers: cf's CF_<FIELD>, funi's FUNI_<FIELD>.
void cf_read();
void cf_init(const std::string& kind);
bool cf_write();
void funi_read();
bool funi_write();

// The form of a constant or function header, and the interval rows'
// window and operations.
Window cf_gets(const std::string& op, bool functions_top);
Window funi_wfile(const std::string& code, const std::string& op);
bool funi_operation(const std::string& op, const std::string& sub, const std::string& code,
                    const std::string& kind, const Window& list = {});
void funi_calc(const std::string& code);

// Record operations of cf on its current record.
bool cf_view(const Window& browse = {});
bool cf_edit();
bool cf_add(const std::string& kind);
bool cf_delete();

}  // namespace vd::legal
