// TFL_OPER: the copy, move and clear of a definition onto another number of
// its kind, with the field flags that point to it.  These rewrite whole
// definitions and the flags of every field, hence the warning.
#include <functional>

#include "framework/data/disk_status.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "framework/data/update.h"
#include "framework/session/access.h"
#include "platform/console/console.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/text.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/window/messages.h"
#include "userfiles/defs/defs.h"

namespace vd::defs {

namespace {

using Values = std::vector<std::pair<std::string, xb::Value>>;

// The content of the current row: every column but the key and counter.
Values content(dbf::Table* t) {
  Values out;
  for (const dbf::Field& f : t->fields()) {
    if (is_key(f.name) || nl::upper(f.name) == "NB_UPD") continue;
    xb::Value v;
    if (t->get(f.name, &v).ok()) out.emplace_back(f.name, v);
  }
  return out;
}

bool bump(dbf::Table* t) {
  xb::Value v;
  const int n = t->get("NB_UPD", &v).ok() && v.is_number() ? static_cast<int>(v.n()) : 0;
  return vd::nl::disk_ok(t->put("NB_UPD", xb::Value::num(next_nb_upd(n), 3, 0)));
}

// One logged rewrite of the current row, its key in the entry (an "O"
// operation's entry has none by default); false when the log or the
// engine refused it (the engine's refusal told).
template <class Write>
bool logged(dbf::Table* t, const std::string& text, Write write) {
  if (!H_LOG("<", LogKey::kYes, text)) return false;
  const bool written = write() && bump(t);
  (void)H_LOG(">", LogKey::kYes);
  return written;
}

bool put_all(dbf::Table* t, const Values& values) {
  for (const auto& [name, v] : values)
    if (!vd::nl::disk_ok(t->put(name, v))) return false;
  return true;
}

const char* word(char action) {
  switch (action) {
    case 'C': return "COPIERE";
    case 'M': return "MUTARE";
    default: return "GOLIRE";
  }
}

// A table lock on cmps for the scope (nothing when it is not open).
class CmpsLock {
 public:
  CmpsLock() {
    const nl::AreaRestore keep;
    area_ = nl::areas().area_of("cmps");
    ok_ = area_ <= 0 || (nl::areas().select(area_).ok() && H_FILLOCK());
    if (!ok_) area_ = 0;
  }
  ~CmpsLock() {
    if (dbf::Table* t = area_ > 0 ? nl::areas().table(area_) : nullptr) {
      vd::nl::disk_committed(*t);
      (void)t->unlock();
    }
  }
  CmpsLock(const CmpsLock&) = delete;
  CmpsLock& operator=(const CmpsLock&) = delete;
  bool ok() const { return ok_; }

 private:
  int area_ = 0;
  bool ok_ = false;
};

// The moves of the field flags that go with the definition; false refused.
using Flags = std::function<bool()>;

// Each is one journaled update, the flags' moves part of it, begun before
// the locks and ended before they go.
bool move(dbf::Table* t, uint32_t from, uint32_t to, const Flags& flags) {
  Update update("MUTARE");
  if (!update.ok()) return false;
  LogLock log;
  if (!log.ok()) return false;
  CmpsLock cmps;
  if (!cmps.ok() || !select_tfl() || !H_FILLOCK()) return false;
  UnlockGuard unlock;
  (void)t->go_to(from);
  const Values source = content(t);
  (void)t->go_to(to);
  bool ok = logged(t, "Mutare - inscriere valori", [&] { return put_all(t, source); });
  (void)t->go_to(from);
  ok = ok && logged(t, "Mutare - golire", [&] { return clear_record(); });
  ok = vd::nl::disk_committed(*t) && ok;
  ok = ok && flags();
  update.finish(ok);
  return ok;
}

// Copy (onto `to`) and clear (of `from`, to 0) lock the row they write.
bool rewrite(dbf::Table* t, char action, uint32_t from, uint32_t to, const Flags& flags) {
  (void)t->go_to(from);
  const Values source = content(t);
  Update update(word(action));
  if (!update.ok() || !select_tfl()) return false;
  (void)t->go_to(action == 'C' ? to : from);
  if (!H_RECLOCK()) return false;
  UnlockGuard unlock;
  CmpsLock cmps;
  if (!cmps.ok()) return false;
  LogLock log;
  if (!log.ok() || !select_tfl()) return false;
  bool ok = action == 'C' ? logged(t, "Copiere", [&] { return put_all(t, source); })
                          : logged(t, "Golire", [&] { return clear_record(); });
  ok = vd::nl::disk_committed(*t) && ok;
  ok = ok && flags();
  update.finish(ok);
  return ok;
}

// The destination's refusal ("" when it may be used).
std::string destination_error(const sal::Definition& source, const std::string& to) {
  if (normal_number(to) == normal_number(source.number)) return "Sursa = Destinatie";
  if (!sal::find_definition(source.prefix, source.kind, normal_number(to))) return "Destinatie inexistenta !";
  return "";
}

std::optional<sal::Definition> current_definition(dbf::Table* t) {
  const std::string fis = xb::text::trim(raw_text(*t, "FIS"));
  const std::string ord = raw_text(*t, "ORD");
  return sal::find_definition(fis, ord.empty() ? ' ' : ord[0], raw_text(*t, "NR"));
}

}  // namespace

bool copy_definition(char action, const std::string& to) {
  dbf::Table* t = tfl();
  if (!t || !select_tfl() || t->eof() || !X_ACCESTEST("E")) return false;
  const std::optional<sal::Definition> source = current_definition(t);
  if (!source) return false;
  nl::KeepOrder keep(t);
  rt().make_private("X_OPER", xb::Value(std::string("O")));
  const uint32_t from = static_cast<uint32_t>(source->recno);
  uint32_t dest = 0;
  if (action != 'G') {
    if (!destination_error(*source, to).empty()) return false;
    dest = static_cast<uint32_t>(sal::find_definition(source->prefix, source->kind, normal_number(to))->recno);
  }
  const Flags flags = [&] {
    return !has_flags(source->kind) || flags_operation(action, source->kind, source->num(), number_value(to));
  };
  const bool ok = action == 'M' ? move(t, from, dest, flags) : rewrite(t, action, from, dest, flags);
  sal::forget_descriptors();
  return ok;
}

bool TFL_OPER(char action) {
  dbf::Table* t = tfl();
  if (!t || !select_tfl() || t->eof() || !X_ACCESTEST("E")) return false;
  const std::optional<sal::Definition> source = current_definition(t);
  if (!source) return false;
  xb::Runtime::PrivateScope scope(rt());
  rt().make_private("TFL_DEST", xb::Value(std::string("  ")));
  xb::Array items;
  auto say = [&](int row, int col, const std::string& text) {
    items.push_back(xb::Value::array({xb::Value::num(row), xb::Value::num(col), constant_block(xb::Value(text)), xb::Value()}));
  };
  say(0, 1, "ATENTIE ! Operatie critica, in caz de incident restaurati !");
  say(2, 1, "Sursa:      " + source->number + " --> " + source->name);
  if (action != 'G') {
    say(3, 1, "Destinatie:");
    const sal::Definition src = *source;
    xb::Value check = native_block([src](xb::Runtime&, std::span<xb::Value>) {
      return xb::Value(H_VALID(destination_error(src, nl::var_text("TFL_DEST")).empty(),
                               destination_error(src, nl::var_text("TFL_DEST"))));
    });
    items.push_back(GETNEW(3, 13, variable_block("TFL_DEST"), "TFL_DEST", "@!", {}, check));
  }
  const int cols = con::console().screen().cols();
  const int left = std::max(0, (cols - 64) / 2);
  Window w = H_NEWGETWINDOW("", 6, left, 13, left + 63, xb::Value(std::string(word(action)) + " TIP " + kind_name(source->kind)),
                            {}, xb::Value::array(std::move(items)));
  H_BEGWINDOW(w);
  bool go = false;
  if (action == 'G') {
    std::string answer = "N";
    go = H_MESQRY("Goliti ? [D/N] : ", "DN", answer) && answer == "D";
  } else {
    const xb::Value r = H_READ(w).deref();
    go = r.is_logical() && r.logical();
  }
  H_ENDWINDOW(w);
  return go && copy_definition(action, nl::var_text("TFL_DEST"));
}

}  // namespace vd::defs
