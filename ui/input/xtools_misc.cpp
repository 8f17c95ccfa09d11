// The deletion of a browse's selection, the column lists of parameters
// and the question that keeps the bottom row.
#include "framework/session/access.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "framework/data/disk_status.h"
#include "framework/data/netlib_util.h"
#include "framework/data/update.h"
#include "framework/session/xparam.h"
#include "platform/console/console.h"
#include "ui/browse/browse.h"
#include "ui/input/keys.h"
#include "ui/window/messages.h"
#include "ui/input/xtools_browse.h"
#include "ui/input/xtools_internal.h"

namespace vd {

namespace {

using xb::Value;

// Deletes the first record the browse shows, again and again, until it
// shows none or Esc is pressed, each deletion between the log's marks.
// false when the disk refused one (told).
bool delete_shown(const Window& browse, int area) {
  dbf::Table* t = nl::areas().table(area);
  uint32_t last = 0;
  for (;;) {
    HF_HOME(browse, false);
    const uint32_t recno = browse_recno(browse);
    // A record that stays shown once deleted would be deleted for ever.
    if (recno == 0 || recno == last || HB_INKEY() == 27) return true;
    (void)nl::areas().select(area);
    if (!t->go_to(recno).ok()) return true;
    LogLock log;
    if (!log.ok()) return true;
    (void)nl::areas().select(area);
    H_LOG("<");
    const bool deleted = nl::disk_ok(t->mark_deleted()) && nl::disk_committed(*t);
    H_LOG(">");
    if (!deleted) return false;
    last = recno;
  }
}

}  // namespace

bool X_SELDELETE() {
  const Window browse = xtools::current_browse();
  const int area = xtools::browse_area(browse);
  if (!area) {
    H_BEEPKEY();
    return true;
  }
  nl::AreaRestore back;
  xb::Runtime::PrivateScope scope(nl::rt());
  nl::rt().make_private("X_OPER", Value("D"));
  (void)nl::areas().select(area);
  if (!X_ACCESTEST("D")) return true;
  std::string answer = "N";
  if (!H_MESQRY("Stergeti toate inregistrarile selectate ? [D/N] : ", "DN", answer) || nl::upper(answer) != "D")
    return true;
  {
    // One journaled update for the selection, begun before the table's
    // lock and ended, on disk, before the lock goes: a station that dies
    // half-way leaves the selection whole once the next start has rolled
    // back; Esc keeps what was deleted until then.
    Update update("STERGERE");
    if (!update.ok()) return true;
    (void)nl::areas().select(area);
    if (!H_FILLOCK()) return true;
    const UnlockGuard unlock(area);
    update.finish(delete_shown(browse, area));
  }
  HF_REFRCURRENT(browse, false);
  return true;
}

Value X_READ_HLPCOL(const std::string& section, const std::string& key) {
  const Value v = XPARAM_V(section, key, Value()).deref();
  xb::Array names;
  if (!v.is_array()) return Value::array();
  for (const Value& item : v.arr()) {
    if (!item.deref().is_string()) continue;
    std::string name = nl::lower(item.deref().str());
    std::erase(name, ' ');
    names.emplace_back(name);
  }
  return Value::array(std::move(names));
}

bool X_MESQRY(const std::string& question, const std::string& allowed, std::string& answer) {
  con::Screen& s = con::console().screen();
  const con::Rect last{s.max_row(), 0, s.max_row(), s.max_col()};
  const std::string saved = s.save(last);
  const bool ok = H_MESQRY(question, allowed, answer);
  con::console().screen().restore(last, saved);
  return ok;
}

}  // namespace vd
