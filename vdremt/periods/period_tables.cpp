// Small functions over the state tables, the partner lists and the current
// table's keys that the period scripts call.
#include <optional>

#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/data/update.h"
#include "framework/data/disk_status.h"
#include "reference/pattern/ref_tables.h"
#include "ui/window/messages.h"
#include "vdremt/periods/periods.h"

namespace vd::vdremt {

namespace {

using xb::Value;

// Locks the first record of a one-record state table (open in the guard)
// and raises its date field: an empty stored date or a later given one
// replaces it when raise_only, an empty or later given one otherwise.  The
// stored value comes back through date.
// The date is the state every station reads: it changes in a journaled
// update of the periods' journal (inside a period's move, part of that
// one), the journal taken before the record's lock, and the update ends
// before the lock goes.  A database without a journal folder has none.
bool update_state_date(const char* alias, const char* field, xb::Date& date, bool raise_only) {
  std::optional<Update> update;
  if (catalog_entry("jrn") > 0) update.emplace("MODIFICARE", kPeriodJournal);
  if (update && !update->ok()) return false;
  AliasGuard open({alias}, "S");
  if (!open.ok()) return false;
  const int area = nl::areas().area_of(alias);
  (void)nl::areas().select(area);
  dbf::Table* t = nl::areas().table(area);
  if (!t || !t->go_top().ok() || t->eof() || !H_RECLOCK()) return false;
  UnlockGuard unlock(area);
  Value stored;
  (void)t->get(field, &stored);
  const xb::Date old = stored.is_date() ? stored.date() : xb::Date{};
  const bool store = raise_only ? (!date.empty() && date > old) : (date.empty() || date > old);
  const bool written = !store || (nl::disk_ok(t->put(field, Value(date))) && nl::disk_committed(*t));
  if (update) update->finish(written);
  if (!written) return false;
  date = store ? date : old;
  return true;
}

std::string key_text(dbf::Table* t, int order) {
  std::string k;
  return t->order_key(order, &k).ok() ? k : std::string();
}

}  // namespace

bool M_ARHDATA(xb::Date& date) {
  if (catalog_entry("msta") == 0) return false;
  return update_state_date("msta", "ARHDATA", date, true);
}

bool T_JURDATA(xb::Date& date) { return update_state_date("stat", "JURDATA", date, false); }

Value B_MESERR(const std::string& message, const Value& arg) {
  Value* list = nl::rt().var("BAT_ERRORL");
  if (list && list->deref().is_array()) {
    list->deref().arr().push_back(Value(message));
    return Value(" ");
  }
  const Value& wait = arg.deref();
  return Value(wait.is_number() ? H_MESERR(message, wait.n()) : H_MESERR(message));
}

// The first record with the prefix, then the last one with the same full
// key (seek last), then one further: another key with the prefix there
// means more than one.  Stepping from the full key rather than seeking
// prefix + "~" also finds keys that go on with letters sorting above "~"
// (the accented letters of the code page).
bool H_MULTIKEY(int order, const std::string& key) {
  dbf::Table* t = nl::areas().table(nl::areas().current());
  if (!t || order < 1 || order > t->order_count()) return false;
  nl::KeepOrder keep(t);
  if (!t->set_order(order).ok()) return false;
  bool& soft = nl::rt().settings().softseek;
  const bool before = soft;
  soft = false;
  bool more = false;
  if (t->seek(Value(key), false).ok() && t->found() && !t->eof()) {
    const std::string first = key_text(t, order);
    if (t->seek(Value(first), false, true).ok() && t->found() && t->skip(1).ok() && !t->eof()) {
      const std::string next = key_text(t, order);
      more = next.compare(0, key.size(), key) == 0 && next != first;
    }
  }
  soft = before;
  return more;
}

bool NUME_PART(const std::string& partner, std::string& name, int& nb_upd) {
  name = std::string(30, ' ');
  nb_upd = 0;
  if (partner.empty()) return false;
  const nl::AreaRestore area;
  std::string rest = partner.substr(1);
  if (!rest.empty() && rest[0] == '-') rest.erase(0, 1);
  // The code fills its field; what follows it must be blank.
  auto code_only = [&](size_t width) { return rest.size() <= width || nl::trim(rest.substr(width)).empty(); };
  const char* alias = nullptr;
  std::string code = rest;
  switch (partner[0]) {
    case 'F': alias = "firm"; break;
    case 'P': alias = code_only(5) ? "per" : nullptr, code = rest.substr(0, 5); break;
    case 'G': alias = code_only(4) ? "gest" : nullptr, code = rest.substr(0, 4); break;
    case 'S': alias = code_only(4) ? "sect" : nullptr, code = rest.substr(0, 4); break;
    default: break;
  }
  if (!alias || catalog_entry(alias) == 0) return false;
  AliasGuard open({alias}, "S");
  dbf::Table* t = open.ok() ? nl::areas().table(nl::areas().area_of(alias)) : nullptr;
  if (!t) return false;
  // Codes are sought as the key stores them, padded to its width.
  if (t->order_count() > 0) code = xb::text::padr(nl::rtrim(code), t->order_info(1).key_size);
  Value n, u;
  const Value key(code);
  const bool found = partner[0] == 'F'   ? VF_FIRM(key, &n, &u)
                     : partner[0] == 'P' ? VF_PER(key, &n, &u)
                     : partner[0] == 'G' ? VF_GEST(key, &n, &u)
                                         : VF_SECT(key, &n, &u);
  if (found) {
    if (n.is_string()) name = n.str();
    if (u.is_number()) nb_upd = static_cast<int>(u.n());
  }
  return found;
}

}  // namespace vd::vdremt
