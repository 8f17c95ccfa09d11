// The bulk moves of one kind's window and list flags (the definitions'
// editor renumbers its windows and lists with them) and the existence test
// of a field code.
#include <optional>

#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/data/update.h"
#include "framework/session/hend.h"
#include "userfiles/fields/fields.h"
#include "userfiles/model/sal.h"

namespace vd::cmps {

namespace {

using xb::Value;

// Maps a window kind to its flag column in cmps. Any other kind gives nullptr, and CMPS_OPER then
// returns false.
const char* flag_column(char kind) {
  switch (kind) {
    case '2':
      return "FF";
    case '3':
      return "FG";
    case '5':
      return "LL";
    default:
      return nullptr;
  }
}

}  // namespace

// M copies position from to position to and blanks from unless they are equal; C only copies; G
// blanks from. "AB" with M, 1, 4 is padded to "AB  " and becomes " B A".
std::string flag_action(std::string flags, char action, int from, int to) {
  // A from below 1, or a to below 1 for M or C, returns the flags unchanged; G ignores to.
  if (from < 1 || (action != 'G' && to < 1)) return flags;
  const size_t need = static_cast<size_t>(std::max(from, action == 'G' ? from : to));
  if (flags.size() < need) flags.resize(need, ' ');
  const size_t f = static_cast<size_t>(from - 1);
  if (action == 'M' || action == 'C') flags[static_cast<size_t>(to - 1)] = flags[f];
  if (action == 'M' && from != to) flags[f] = ' ';
  if (action == 'G') flags[f] = ' ';
  return flags;
}

bool CMPS_OPER(char action, char kind, int from, int to) {
  const char* column = flag_column(kind);
  const std::string prefix = kind_prefix();
  if (!column || prefix.empty() || (action != 'M' && action != 'C' && action != 'G')) return false;
  nl::AreaRestore keep_area;
  AliasGuard open({"cmps"}, "W");
  dbf::Table* t = open.ok() ? open_table("cmps") : nullptr;
  if (!t) return false;
  // Inside a definition's save this is part of its update, whose lock on
  // cmps stays until that update ends.
  Update update("MODIFICARE");
  (void)nl::areas().select(nl::areas().area_of("cmps"));
  // When an enclosing update already holds the table lock, no UnlockGuard is made, so the lock
  // outlasts this call.
  const bool held = t->table_locked();
  if (!update.ok() || !H_FILLOCK()) return false;
  std::optional<UnlockGuard> unlock;
  if (!held) unlock.emplace();
  LogLock log;
  if (!log.ok() || !H_LOG("<", LogKey::kNo)) return false;
  nl::KeepOrder keep(t);
  (void)t->set_order(1);
  bool written = true;
  // A partial seek on the prefix. The loop stops at the first code outside the prefix, or at the
  // first failed write.
  for (dbf::Status s = t->seek(Value(prefix), true); written && s.ok() && !t->eof(); s = t->skip(1)) {
    if (nl::trim(column_text(*t, "COMP")).rfind(prefix, 0) != 0) break;
    if (t->deleted()) continue;
    const std::string now = column_text(*t, column);
    const std::string next = flag_action(now, action, from, to);
    // A row is written only when its flags change.
    if (nl::rtrim(next) != now) written = vd::nl::disk_ok(t->put(column, Value(next)));
  }
  const bool committed = written && vd::nl::disk_committed(*t);
  update.finish(committed);
  // Descriptors are dropped after every run, committed or not.
  sal::forget_descriptors();
  (void)H_LOG(">");
  return committed;
}

// Returns whether the code exists and, through the optional pointers, its name and NB_UPD; a
// NB_UPD that is not a number gives 0.
bool VF_CMPS(std::string_view code, std::string* name, int* nb_upd) {
  dbf::Table* t = open_table("cmps");
  if (!t) return false;
  const std::string key(code);
  (void)t->set_order(1);
  const uint32_t was = t->recno();
  // On a miss the table goes back to the record it was on.
  if (!t->seek(Value(key), false).ok() || !t->found()) {
    (void)t->go_to(was);
    return false;
  }
  // A found row that is deleted, or whose code does not start with the key, ends the program with
  // the index message.
  if (t->deleted() || column_text(*t, "COMP").rfind(nl::rtrim(key), 0) != 0)
    H_END(kEndConfig, "Indecsii fisierului " + catalog_user_name(catalog_entry("cmps")) + " distrusi !");
  if (name) *name = column_text(*t, "DENUM");
  if (nb_upd) {
    Value v;
    *nb_upd = t->get("NB_UPD", &v).ok() && v.is_number() ? xb::to_int(v.n()) : 0;
  }
  return true;
}

}  // namespace vd::cmps
