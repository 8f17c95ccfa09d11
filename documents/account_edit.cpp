// Changes to the chart's hierarchy from the goods programs: the rules a new
// or removed account must keep, and the delete of a whole account.
#include "documents/account.h"
#include "documents/account_hlp.h"
#include "documents/account_internal.h"
#include "framework/netlib.h"
#include "ui/messages.h"

namespace vd {

namespace {

bool main_record(dbf::Table* t) { return acct::trim(acct::text(t, "UM")).empty(); }

// The main records' accounts in order with their functions.
std::vector<std::pair<std::string, std::string>> accounts(dbf::Table* t) {
  std::vector<std::pair<std::string, std::string>> out;
  acct::KeepPosition keep(t);
  (void)t->set_order(1);
  for ((void)t->go_top(); !t->eof(); (void)t->skip(1))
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

bool in_balance(const std::string& account, const std::string& unit) {
  dbf::Table* b = acct::table("cbal");
  if (!b) return false;
  acct::KeepPosition keep(b);
  (void)b->set_order(1);
  (void)b->seek(xb::Value(acct::pad(account, kAccountWidth) + (unit.empty() ? "" : acct::pad(unit, kUnitWidth))),
                false);
  return b->found();
}

}  // namespace

std::string cont_new_refusal(const std::string& account, std::string* function) {
  dbf::Table* t = acct::table("cont");
  const std::string a = acct::upper(acct::trim(account));
  if (!t) return "Fisierul \"cont\" nu este deschis !";
  if (a.empty()) return "Simbol cont VID !";
  if (a.find(' ') != std::string::npos) return "Simbol cont ERONAT !";
  // Compared whole: a seek would take a shorter key for a prefix.
  for (const auto& [existing, f] : accounts(t))
    if (existing == a) return "Cont EXISTENT " + a + " !";
  return hierarchy_refusal(t, a, function);
}

std::string cont_delete(const std::string& account) {
  dbf::Table* t = acct::table("cont");
  const std::string a = acct::upper(acct::trim(account));
  if (!t) return "Fisierul \"cont\" nu este deschis !";
  bool known = false;
  for (const auto& [existing, f] : accounts(t)) known = known || existing == a;
  if (!known) return "Cont inexistent!";
  if (std::string refusal = hierarchy_refusal(t, a, nullptr); !refusal.empty()) return refusal;
  // The records of the account: main and unit records.
  std::vector<uint32_t> records;
  std::vector<std::string> units;
  {
    acct::KeepPosition keep(t);
    (void)t->set_order(1);
    (void)t->seek(xb::Value(acct::pad(a, kAccountWidth)), true);
    for (; !t->eof() && acct::trim(acct::text(t, "CONT")) == a; (void)t->skip(1)) {
      records.push_back(t->recno());
      units.push_back(acct::trim(acct::text(t, "UM")));
    }
  }
  H_MESHLP("Se verifica daca exista in Balanta generala");
  for (const std::string& u : units)
    if (in_balance(a, u))
      return "Cont: " + a + (u.empty() ? "" : " " + u) + " existent in Balanta generala. STERGERE ABANDONATA !";
  if (!t->lock_table().ok()) return "Modificari de alt Utilizator. STERGERE ABANDONATA !";
  for (uint32_t r : records) {
    if (!t->go_to(r).ok() || t->deleted() || acct::trim(acct::text(t, "CONT")) != a) {
      (void)t->unlock();
      return "Modificari de alt Utilizator. STERGERE ABANDONATA !";
    }
  }
  for (uint32_t r : records) {
    (void)t->go_to(r);
    (void)t->mark_deleted();
  }
  (void)t->commit();
  (void)t->unlock();
  return "";
}

}  // namespace vd
