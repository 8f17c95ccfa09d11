// Journal types: layout, hierarchy by code prefix, existence test and the
// application letters.
#include "documents/accounts/account_internal.h"
#include "documents/journals/tjur.h"
#include "documents/tdoc/type_lookup.h"
#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/session/hend.h"

namespace vd {

namespace schema {

namespace {

TableLayout make_tjur() {
  // NRJUR is 5 wide to match kJournalWidth. NB_UPD has 3 digits, which is why next_counter wraps
  // 999 to 0.
  TableLayout t{"tjur", "TJUR", "Tipuri jurnale", {}, {{"TJUR", "NRJUR"}}, "NRJUR"};
  t.fields = {{"NRJUR", 'C', 5, 0},   {"DENUM", 'C', 30, 0},  {"CONTBANCA", 'C', 29, 0}, {"CONT", 'C', 11, 0},
              {"MONEDA", 'C', 3, 0},  {"APLIC", 'C', 10, 0},  {"REZ", 'C', 1, 0},        {"ICATFIS", 'C', 20, 0},
              {"IAPLCOD", 'C', 1, 0}, {"IAPLNAM", 'C', 8, 0}, {"DESCR", 'M', 10, 0},     {"NB_UPD", 'N', 3, 0}};
  return t;
}

}  // namespace

const TableLayout& tjur() {
  // Built on the first call and shared by every later one.
  static const TableLayout t = make_tjur();
  return t;
}

}  // namespace schema

namespace {

dbf::Table* journals() { return acct::table("tjur"); }

// The key of the current record as order 1 compares it.
std::string current_code(dbf::Table* t) {
  // End of file or a deleted record gives "", which equals no padded key. TJUR_UNIVEL then answers
  // false, because the trimmed code is empty.
  return t->eof() || t->deleted() ? std::string() : acct::pad(acct::text(t, "NRJUR"), kJournalWidth);
}

// Whether a live record of exactly this (padded) code exists; the table is
// left on it when it does.
bool seek_exact(dbf::Table* t, const std::string& key) {
  (void)t->set_order(1);
  // The seek is exact. Several records may share a key, so the loop walks those with this key
  // until it finds one that is not deleted.
  if (!t->seek(xb::Value(key), false).ok() || !t->found()) return false;
  for (; !t->eof() && acct::text(t, "NRJUR") == key; vd::nl::disk_ok(t->skip(1)))
    if (!t->deleted()) return true;
  return false;
}

// The nearest existing ancestor of a code, left current; false when none.
bool seek_ancestor(dbf::Table* t, std::string_view code) {
  const std::string trimmed = acct::trim(tjur_key(code));
  // Longest prefix first, and the code itself is never tried. For "ABCD" the loop tries "ABC",
  // "AB" and then "A", each padded.
  for (size_t n = trimmed.size(); n-- > 1;)
    if (seek_exact(t, acct::pad(trimmed.substr(0, n), kJournalWidth))) return true;
  return false;
}

bool univel_of(dbf::Table* t, std::string_view code) {
  const std::string trimmed = acct::trim(tjur_key(code));
  if (trimmed.empty()) return false;  // every code begins with the empty one
  (void)t->set_order(1);
  (void)t->seek(xb::Value(trimmed), true);
  for (; !t->eof() && acct::starts_with(acct::text(t, "NRJUR"), trimmed); vd::nl::disk_ok(t->skip(1)))
    if (!t->deleted() && acct::trim(acct::text(t, "NRJUR")) != trimmed) return false;
  return true;
}

bool filled(dbf::Table* t, std::string_view field) { return !acct::trim(acct::text(t, field)).empty(); }

}  // namespace

std::string tjur_key(std::string_view code) { return acct::pad(acct::upper(std::string(code)), kJournalWidth); }

bool TJUR_UNIVEL(std::string_view code) {
  dbf::Table* t = journals();
  if (!t) return false;
  // The scan moves the record pointer. keep restores the position the caller had.
  acct::KeepPosition keep(t);
  return univel_of(t, code);
}

bool TJUR_UNIVEL() {
  dbf::Table* t = journals();
  if (!t || t->eof()) return false;
  return TJUR_UNIVEL(current_code(t));
}

bool TJUR_FATHERC(std::string_view code) {
  dbf::Table* t = journals();
  if (!t) return false;
  acct::KeepPosition keep(t);
  // seek_ancestor leaves the ancestor current, so filled reads the ancestor's field and not the
  // code's own.
  return seek_ancestor(t, code) && filled(t, "CONTBANCA");
}

bool TJUR_FATHERM(std::string_view code) {
  dbf::Table* t = journals();
  if (!t) return false;
  acct::KeepPosition keep(t);
  return seek_ancestor(t, code) && (filled(t, "CONT") || filled(t, "MONEDA"));
}

bool TJUR_REZ1() {
  dbf::Table* t = journals();
  // The first reserved mark is REZ equal to "D". The second is a non-blank ICATFIS.
  return t && !t->eof() && acct::text(t, "REZ") == "D";
}

bool TJUR_REZ2() {
  dbf::Table* t = journals();
  return t && !t->eof() && filled(t, "ICATFIS");
}

bool VF_TJUR(std::string_view code, std::string* name, int* nb_upd) {
  dbf::Table* t = journals();
  // Upper-cased and padded, so "ab" looks for "AB" followed by three blanks.
  const std::string key = tjur_key(code);
  auto matches = [](dbf::Table* r, const std::string& k) { return acct::text(r, "NRJUR") == k; };
  return typelookup::exists(t, "tjur", key, matches, t && current_code(t) == key, name, nb_upd);
}

std::string tjur_write_aplic(std::string aplic, char application, bool own, bool accounting) {
  auto apply = [&aplic](char letter, bool on) {
    const size_t at = aplic.find(letter);
    // A letter already present is not added twice.
    if (on && at == std::string::npos) aplic += letter;
    if (!on && at != std::string::npos) aplic.erase(at, 1);
  };
  aplic = acct::trim(aplic);
  apply(application, own);
  // Example: "C" with 'V', own true and accounting false. 'V' is appended to give "CV", then 'C'
  // is removed, leaving "V". For application 'C' only the first apply runs.
  if (application != 'C') apply('C', accounting);
  // The cut to 10 letters comes after appending, so a full list drops the newest letter.
  return aplic.substr(0, 10);
}

std::string tjur_app_name(const std::string& code) {
  dbf::Table* t = acct::table("apl");
  if (!t) return "";
  acct::KeepPosition keep(t);
  for (vd::nl::disk_ok(t->go_top()); !t->eof(); vd::nl::disk_ok(t->skip(1)))
    if (!t->deleted() && acct::text(t, "CODE") == code) return acct::trim(acct::text(t, "NAME"));
  return "";
}

}  // namespace vd
