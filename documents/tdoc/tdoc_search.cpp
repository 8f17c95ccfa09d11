// Document types: the existence test, the search through the journal
// family and the visibility of a type from a family.
#include "documents/accounts/account_internal.h"
#include "documents/tdoc/tdoc.h"
#include "documents/journals/tjur.h"
#include "documents/tdoc/type_lookup.h"
#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/session/hend.h"
#include "framework/session/vsolbeg.h"

namespace vd {

namespace {

constexpr size_t kKeyWidth = 11;  // journal (5) + code (5) + model (1)

dbf::Table* types() { return acct::table("tdoc"); }

std::string record_key(dbf::Table* t) {
  return acct::pad(acct::text(t, "NRJUR"), 5) + acct::pad(acct::text(t, "COD"), 5) + acct::pad(acct::text(t, "MODEL"), 1);
}

// A live record whose key begins with the (padded) key; the table is left
// on it when there is one.
bool seek_type(dbf::Table* t, const std::string& key) {
  (void)t->set_order(1);
  if (!t->seek(xb::Value(key), false).ok() || !t->found()) return false;
  for (; !t->eof() && acct::starts_with(record_key(t), key); vd::nl::disk_ok(t->skip(1)))
    if (!t->deleted()) return true;
  return false;
}

bool journal_exists(dbf::Table* journals, const std::string& code) {
  (void)journals->set_order(1);
  if (!journals->seek(xb::Value(code), false).ok() || !journals->found()) return false;
  for (; !journals->eof() && acct::text(journals, "NRJUR") == code; vd::nl::disk_ok(journals->skip(1)))
    if (!journals->deleted()) return true;
  return false;
}

}  // namespace

bool VF_TDOC(std::string_view key, std::string* name, int* nb_upd) {
  const std::string sought(key.substr(0, std::min(key.size(), kKeyWidth)));
  auto matches = [](dbf::Table* t, const std::string& k) { return acct::starts_with(record_key(t), k); };
  // The reports program looks the same type up over and over: a record
  // that already holds exactly the key answers at once.
  dbf::Table* t = types();
  const bool already_on = reports_program() && t && !t->eof() && !t->deleted() && record_key(t) == sought;
  return typelookup::exists(t, "tdoc", sought, matches, already_on, name, nb_upd);
}

bool SR_TDOC(std::string_view key, std::string* name, int* nb_upd, bool parents) {
  dbf::Table* t = types();
  dbf::Table* journals = acct::table("tjur");
  if (name) *name = "";
  if (nb_upd) *nb_upd = 0;
  if (!t || !journals) return false;
  const std::string journal = acct::trim(acct::upper(std::string(key.substr(0, std::min<size_t>(key.size(), 5)))));
  const std::string rest = key.size() > 5 ? std::string(key.substr(5)) : std::string();
  acct::KeepPosition keep_journals(journals);
  const uint32_t before = t->recno();
  const int order = t->order();
  size_t n = journal.size();
  if (parents && n > 0) --n;
  for (; n >= 1; --n) {
    const std::string code = acct::pad(journal.substr(0, n), 5);
    if (!journal_exists(journals, code) || !seek_type(t, code + rest)) continue;
    if (name) *name = acct::text(t, "DENUM");
    if (nb_upd) *nb_upd = static_cast<int>(acct::number(t, "NB_UPD"));
    (void)t->set_order(order);
    return true;
  }
  (void)t->set_order(order);
  (void)t->go_to(before);
  return false;
}

bool tdoc_visible(std::string_view journal_arg, std::optional<bool> nearest) {
  dbf::Table* t = types();
  dbf::Table* journals = acct::table("tjur");
  if (!t || !journals || t->eof()) return false;
  const std::string own = acct::trim(acct::text(t, "NRJUR"));
  const std::string code = acct::text(t, "COD");
  const std::string j = acct::trim(acct::upper(std::string(journal_arg)));
  {
    acct::KeepPosition keep(journals);
    if (!journal_exists(journals, acct::pad(own, 5))) return false;
  }
  if (j.empty() || !nearest) return true;
  if (!*nearest) return acct::starts_with(j, own) || acct::starts_with(own, j);
  if (!acct::starts_with(j, own)) return false;
  // The nearest definition hides those of the ancestors.
  acct::KeepPosition keep(t);
  for (size_t n = own.size() + 1; n <= j.size(); ++n)
    if (seek_type(t, acct::pad(j.substr(0, n), 5) + acct::pad(code, 5))) return false;
  return true;
}

}  // namespace vd
