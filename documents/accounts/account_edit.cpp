// Changes to the chart from the goods programs: the rules a new or removed
// account keeps, the account read whole, and its saves.  An account spans
// several records, so every save holds the chart's table lock and finds
// each record as it was read.
#include "documents/accounts/account_edit.h"

#include <algorithm>

#include "documents/accounts/account.h"
#include "documents/accounts/account_internal.h"
#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "framework/data/update.h"
#include "platform/dbf/workareas.h"
#include "ui/window/messages.h"

namespace vd {

namespace {

bool main_record(dbf::Table* t) { return acct::trim(acct::text(t, "UM")).empty(); }

// The main records' accounts in order with their functions.
std::vector<std::pair<std::string, std::string>> accounts(dbf::Table* t) {
  std::vector<std::pair<std::string, std::string>> out;
  acct::KeepPosition keep(t);
  (void)t->set_order(1);
  for (vd::nl::disk_ok(t->go_top()); !t->eof(); vd::nl::disk_ok(t->skip(1)))
    if (!t->deleted() && main_record(t)) out.emplace_back(acct::trim(acct::text(t, "CONT")), acct::text(t, "FUNCTIA"));
  return out;
}

// The rules both an added and a removed account keep: no descendants, a
// parent, and another child of that parent beside it.
std::string hierarchy_refusal(dbf::Table* t, const std::string& account, std::string* function) {
  const auto all = accounts(t);
  for (const auto& [a, f] : all)
    if (a.size() > account.size() && acct::starts_with(a, account)) return "Contul are descendenti !";
  std::string parent;
  for (size_t n = account.size() - 1; n >= 3 && parent.empty(); --n)
    for (const auto& [a, f] : all)
      if (a == account.substr(0, n)) parent = a;
  if (parent.empty()) return "Contul " + account + " nu are parinte !";
  for (const auto& [a, f] : all) {
    if (a == account || a.size() <= parent.size() || !acct::starts_with(a, parent)) continue;
    // A sibling: its own parent is the same account.
    bool deeper = false;
    for (const auto& [b, g] : all)
      if (b.size() > parent.size() && b.size() < a.size() && acct::starts_with(a, b)) deeper = true;
    if (deeper) continue;
    if (function) *function = f;
    return "";
  }
  return "Contul " + parent + " trebuie sa aiba cel putin un descendent !";
}

// The open chart, its area selected for the locks.
dbf::Table* chart() {
  auto& wa = dbf::WorkAreas::of(xb::Runtime::current());
  const int area = wa.area_of("cont");
  if (!area || !wa.select(area).ok()) return nullptr;
  return wa.table(area);
}

bool known(dbf::Table* t, const std::string& account) {
  for (const auto& [existing, f] : accounts(t))
    if (existing == account) return true;
  return false;
}

// The account's records in order 1, main record first (it sorts first).
std::vector<ChartStamp> stamps_of(dbf::Table* t, const std::string& account) {
  std::vector<ChartStamp> out;
  acct::KeepPosition keep(t);
  (void)t->set_order(1);
  (void)t->seek(xb::Value(acct::pad(account, kAccountWidth)), false);
  for (; t->found() && !t->eof() && acct::trim(acct::text(t, "CONT")) == account; vd::nl::disk_ok(t->skip(1)))
    if (!t->deleted())
      out.push_back({t->recno(), static_cast<int>(acct::number(t, "NB_UPD")), acct::trim(acct::text(t, "UM"))});
  return out;
}

// The table lock, then every record as read: same records, same counters.
// False (the lock released) when another station changed the account.
bool lock_unchanged(dbf::Table* t, const std::string& account, const std::vector<ChartStamp>& read) {
  if (!H_FILLOCK()) return false;
  std::vector<ChartStamp> now = stamps_of(t, account);
  auto key = [](const ChartStamp& s) { return std::make_pair(s.recno, s.nb_upd); };
  bool same = now.size() == read.size() &&
              std::equal(now.begin(), now.end(), read.begin(), [&](const ChartStamp& a, const ChartStamp& b) {
                return key(a) == key(b) && a.unit == b.unit;
              });
  if (!same) (void)t->unlock();
  return same;
}

bool put(dbf::Table* t, const char* field, const xb::Value& v) {
  return t->field_index(field) < 0 || vd::nl::disk_ok(t->put(field, v));
}

// Writes one record of the account: the main record (unit "") or a unit
// record, which takes no card type and no destination.  false when a
// write was refused.
bool write_record(dbf::Table* t, const ChartAccount& a, const std::string& unit, double price, int nb_upd) {
  const bool main = unit.empty();
  return put(t, "CONT", xb::Value(acct::pad(a.account, kAccountWidth))) &&
         put(t, "UM", xb::Value(acct::pad(unit, kUnitWidth))) && put(t, "TITLU", xb::Value(acct::pad(a.title, 50))) &&
         put(t, "FUNCTIA", xb::Value(acct::pad(a.function, 1))) &&
         put(t, "CODFISA", xb::Value(main ? acct::pad(a.card, 1) : std::string(1, ' '))) &&
         put(t, "TIP", xb::Value(acct::pad(a.types, 10))) && put(t, "DESCH", xb::Value(a.open)) &&
         put(t, "PU", xb::Value::num(main ? 0 : price, 4)) &&
         put(t, "DEST", xb::Value(main ? acct::pad(a.dest, kAccountWidth) : X_CONTINIT())) &&
         put(t, "NB_UPD", xb::Value::num(nb_upd));
}

// The new units with their prices, in the form's order.
std::vector<std::pair<std::string, double>> units_of(const ChartAccount& a) {
  std::vector<std::pair<std::string, double>> out;
  if (!X_INREGUM()) return out;
  for (int i = 0; i < 2; ++i)
    if (!a.units[i].empty()) out.emplace_back(a.units[i], a.prices[i]);
  return out;
}

constexpr const char* kStopped = "Eroare de disc. SALVARE ABANDONATA !";

// Ends a save: written out and its update ended before another station may
// read it; a save not done goes back whole.
std::string finish(dbf::Table* t, const std::string& account, const std::string& refusal, Update& update,
                   bool done = true) {
  done = vd::nl::disk_committed(*t) && done;
  update.finish(done);
  (void)t->unlock();
  (void)t->set_order(1);
  (void)t->seek(xb::Value(acct::pad(account, kAccountWidth)), false);
  return done ? refusal : kStopped;
}

}  // namespace

bool cont_read(const std::string& account_arg, ChartRead& out) {
  dbf::Table* t = acct::table("cont");
  if (!t) return false;
  const std::string account = acct::upper(acct::trim(account_arg.empty() ? acct::text(t, "CONT") : account_arg));
  out = ChartRead{};
  out.stamps = stamps_of(t, account);
  if (out.stamps.empty() || !out.stamps.front().unit.empty()) return false;
  acct::KeepPosition keep(t);
  ChartAccount& v = out.values;
  v.account = account;
  int slot = 0;
  for (const ChartStamp& s : out.stamps) {
    (void)t->go_to(s.recno);
    if (s.unit.empty()) {
      v.title = acct::trim(acct::text(t, "TITLU"));
      v.function = acct::trim(acct::text(t, "FUNCTIA"));
      v.card = acct::trim(acct::text(t, "CODFISA"));
      v.types = acct::trim(acct::text(t, "TIP"));
      v.dest = acct::trim(acct::text(t, "DEST"));
      v.open = acct::logical(t, "DESCH");
      continue;
    }
    ++v.unit_records;
    if (slot < 2) {
      v.units[slot] = s.unit;
      v.prices[slot++] = acct::number(t, "PU");
    }
  }
  return true;
}

std::string cont_units_refusal(const ChartRead& r) {
  return r.values.unit_records > 2 ? "Cont: " + r.values.account + " numarul unitatilor de masura asociate > 2" : "";
}

std::string cont_new_refusal(const std::string& account, std::string* function) {
  dbf::Table* t = acct::table("cont");
  const std::string a = acct::upper(acct::trim(account));
  if (!t) return "Fisierul \"cont\" nu este deschis !";
  if (a.empty()) return "Simbol cont VID !";
  if (a.find(' ') != std::string::npos) return "Simbol cont ERONAT !";
  // Compared whole: a seek would take a shorter key for a prefix.
  if (known(t, a)) return "Cont EXISTENT " + a + " !";
  return hierarchy_refusal(t, a, function);
}

std::string cont_balance_refusal(const std::string& account, const std::string& unit) {
  if (catalog_entry("cbal") == 0) return "";
  const int area = dbf::WorkAreas::of(xb::Runtime::current()).current();
  std::string refusal;
  {
    AliasGuard open({"cbal"}, "S");
    if (dbf::Table* b = open.ok() ? acct::table("cbal") : nullptr) {
      H_MESHLP("Se verifica daca exista in Balanta generala");
      (void)b->set_order(1);
      const std::string key = acct::pad(account, kAccountWidth) + (unit.empty() ? "" : acct::pad(unit, kUnitWidth));
      (void)b->seek(xb::Value(key), false);
      if (b->found())
        refusal = "Cont: " + account + (unit.empty() ? "" : " " + unit) +
                  " existent in Balanta generala. STERGERE ABANDONATA !";
    } else {
      refusal = "Balanta generala nu poate fi deschisa. STERGERE ABANDONATA !";
    }
  }
  (void)dbf::WorkAreas::of(xb::Runtime::current()).select(area);
  return refusal;
}

std::string cont_units_removed_refusal(const ChartRead& before, const ChartAccount& after) {
  for (const ChartStamp& s : before.stamps) {
    if (s.unit.empty() || s.unit == after.units[0] || s.unit == after.units[1]) continue;
    if (std::string refusal = cont_balance_refusal(before.values.account, s.unit); !refusal.empty()) return refusal;
  }
  return "";
}

std::string cont_save_edit(const ChartRead& before, const ChartAccount& after) {
  dbf::Table* t = chart();
  if (!t) return "Fisierul \"cont\" nu este deschis !";
  if (std::string refusal = cont_units_removed_refusal(before, after); !refusal.empty()) return refusal;
  const std::string& account = before.values.account;
  Update update("MODIFICARE");
  if (!update.ok()) return "";
  (void)chart();
  if (!lock_unchanged(t, account, before.stamps)) return "Modificari de alt utilizator. MODIFICARE ABANDONATA !";
  ChartAccount a = after;
  a.account = account;
  const auto units = units_of(a);
  bool written = true;
  for (const ChartStamp& s : before.stamps) {
    written = written && vd::nl::disk_ok(t->go_to(s.recno));
    if (!written) break;
    auto kept = std::find_if(units.begin(), units.end(), [&](const auto& u) { return u.first == s.unit; });
    if (s.unit.empty()) written = write_record(t, a, "", 0, next_nb_upd(s.nb_upd));
    else if (kept == units.end()) written = vd::nl::disk_ok(t->mark_deleted());
    else written = write_record(t, a, s.unit, kept->second, next_nb_upd(s.nb_upd));
  }
  for (const auto& [unit, price] : units) {
    const bool had = std::any_of(before.stamps.begin(), before.stamps.end(), [&](const ChartStamp& s) {
      return s.unit == unit;
    });
    if (had || !written) continue;
    if (!vd::nl::disk_ok(t->append_blank(false)))
      return finish(t, account, "Modificari de alt utilizator. MODIFICARE ABANDONATA !", update, false);
    written = write_record(t, a, unit, price, 0);
  }
  return finish(t, account, "", update, written);
}

std::string cont_save_add(const ChartAccount& values) {
  dbf::Table* t = chart();
  if (!t) return "Fisierul \"cont\" nu este deschis !";
  ChartAccount a = values;
  a.account = acct::upper(acct::trim(a.account));
  Update update;
  if (!update.ok()) return "";
  (void)chart();
  if (!H_FILLOCK()) return "Modificari de alt utilizator. ADAUGARE ABANDONATA !";
  // Checked again under the lock: another station may have changed the
  // accounts around it since the form.
  if (known(t, a.account))
    return finish(t, a.account, "Modificari de alt utilizator. ADAUGARE ABANDONATA !", update);
  if (std::string refusal = hierarchy_refusal(t, a.account, &a.function); !refusal.empty())
    return finish(t, a.account, refusal, update);
  if (!vd::nl::disk_ok(t->append_blank(false)))
    return finish(t, a.account, "Modificari de alt utilizator. ADAUGARE ABANDONATA !", update, false);
  bool written = write_record(t, a, "", 0, 0);
  for (const auto& [unit, price] : units_of(a)) {
    if (!written) break;
    // A unit whose record the engine refuses is no reason to lose the
    // account: it can be added again by an edit.
    if (!vd::nl::disk_ok(t->append_blank(false))) break;
    written = write_record(t, a, unit, price, 0);
  }
  return finish(t, a.account, "", update, written);
}

std::string cont_delete(const std::string& account) {
  dbf::Table* t = chart();
  const std::string a = acct::upper(acct::trim(account));
  if (!t) return "Fisierul \"cont\" nu este deschis !";
  if (!known(t, a)) return "Cont inexistent!";
  if (std::string refusal = hierarchy_refusal(t, a, nullptr); !refusal.empty()) return refusal;
  const std::vector<ChartStamp> read = stamps_of(t, a);
  for (const ChartStamp& s : read)
    if (std::string refusal = cont_balance_refusal(a, s.unit); !refusal.empty()) return refusal;
  Update update("STERGERE");
  if (!update.ok()) return "";
  (void)chart();
  if (!lock_unchanged(t, a, read)) return "Modificari de alt Utilizator. STERGERE ABANDONATA !";
  // Another station may have removed a sibling since the check.
  if (std::string refusal = hierarchy_refusal(t, a, nullptr); !refusal.empty()) return finish(t, a, refusal, update);
  bool deleted = true;
  for (const ChartStamp& s : read)
    deleted = deleted && vd::nl::disk_ok(t->go_to(s.recno)) && vd::nl::disk_ok(t->mark_deleted());
  return finish(t, a, "", update, deleted);
}

}  // namespace vd
