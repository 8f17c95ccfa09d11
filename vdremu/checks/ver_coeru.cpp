// Unique keys: runs of records with the same key in a table's index order.
#include <filesystem>
#include <memory>
#include <vector>

#include "framework/data/catalog.h"
#include "framework/data/damage_text.h"
#include "framework/data/netlib_util.h"
#include "platform/dbf/table.h"
#include "vdremu/checks/check_frame.h"
#include "vdremu/checks/checks.h"
#include "vdremu/checks/report.h"

namespace vd::vdremu {

using namespace checks;

namespace {

using Filter = bool (*)(dbf::Table&);

// A key part is a field name; "NAME:8" is a date as yyyymmdd, "NAME:."
// as "yyyy.mm.dd".
struct UniqueKey {
  const char* alias;
  const char* label;
  int order;
  std::vector<const char*> parts;
  Filter filter = nullptr;
};

bool journal_mvf(dbf::Table& t) { return raw(t, "NRJUR").rfind("MVF", 0) == 0; }
bool special_number(dbf::Table& t) {
  const std::string nrrs = raw(t, "NRRS");
  return journal_mvf(t) && !blank(nrrs.size() > 12 ? nrrs.substr(nrrs.size() - 12) : nrrs);
}
bool cash_receipt(dbf::Table& t) {
  return raw(t, "TIPIP") != "S" && raw(t, "NRJUR").rfind("MIC", 0) == 0 && raw(t, "TIPIP") == "I";
}
bool balance_line(dbf::Table& t) { return raw(t, "TIPIP") == "S"; }
bool excise_position(dbf::Table& t) { return raw(t, "ACCPOZ").rfind("***", 0) != 0; }

const std::vector<UniqueKey>& unique_keys() {
  static const std::vector<UniqueKey> keys = {
      {"tran", "Numar receptie", 1, {"NRTRAN"}},
      {"lotm", "Lot de stoc", 1, {"NRTRAN", "CODMAT", "GEST"}},
      {"fac", "Tip si numar factura", 1, {"TIP", "NRFAC"}},
      {"fac", "Numar jurnal si numar factura", 5, {"NRJUR", "NRFAC"}, journal_mvf},
      {"fac", "Numar regim special", 6, {"NRRS"}, special_number},
      {"inc", "Tip si numar document", 2, {"TIPDOC", "NRDOC"}, cash_receipt},
      {"inc", "Sold fila jurnal", 1, {"NRJUR", "NRFILA"}, balance_line},
      {"nomm", "Cod articol", 1, {"COD"}},
      {"grm", "Grupa de articole", 1, {"COD"}},
      {"um", "Unitatea de masura", 1, {"COD"}},
      {"firm", "Firma", 1, {"COD"}},
      {"per", "Persoana", 1, {"MARCA"}},
      {"gest", "Gestiunea", 1, {"COD"}},
      {"sect", "Sectia", 1, {"COD"}},
      {"cnts", "Functia de conturi", 1, {"GEST", "GRUPA"}},
      {"csch", "Cursul de schimb", 1, {"MONEDA", "DATAC:8"}},
      {"loc", "Localitatea", 1, {"DENUM"}},
      {"jud", "Judetul", 1, {"COD"}},
      {"tari", "Tara", 1, {"COD"}},
      {"dict", "Termen dictionar", 1, {"RUB", "ORD", "TERM"}},
      {"tjur", "Tip jurnal", 1, {"NRJUR"}},
      {"tdoc", "Tip document", 1, {"NRJUR", "COD", "MODEL"}},
      {"acc", "Pozitia acciza", 1, {"ACCPOZ"}, excise_position},
      {"icm", "Pozitia T.V.A.", 1, {"ICMPOZ", "DATA:."}},
      {"vama", "Pozitia vamala", 1, {"VAMAPOZ"}},
  };
  return keys;
}

std::string key_of(dbf::Table& t, const UniqueKey& k) {
  std::string key;
  for (std::string part : k.parts) {
    const size_t colon = part.find(':');
    if (colon == std::string::npos) {
      key += raw(t, part.c_str());
      continue;
    }
    const std::string d = date(t, part.substr(0, colon).c_str()).dtos();
    key += part.substr(colon + 1) == "8" ? d : d.substr(0, 4) + "." + d.substr(4, 2) + "." + d.substr(6, 2);
  }
  return key;
}

std::string ending(const std::string& label) {
  const std::string first = label.substr(0, label.find(' '));
  return !first.empty() && first.back() == 'a' ? "a" : "u";
}

// One table's runs of equal keys, each reported once.
bool check_key(const UniqueKey& k) {
  dbf::Table* t = table(k.alias);
  if (!t) return true;
  std::string previous;
  bool reported = false;
  return walk(
      k.alias, k.label,
      [&](dbf::Table& row) {
        if (k.filter && !k.filter(row)) return true;
        const std::string key = key_of(row, k);
        if (blank(key) || key != previous) {
          previous = key;
          reported = false;
          return true;
        }
        if (reported) return true;
        reported = true;
        return XU_MESERR(k.label + std::string(": ") + key + " este multipl" + ending(k.label) + " !");
      },
      k.order);
}

// A table read alone, without its indexes: what the engine's check finds
// in its records and the memos they point to.
std::vector<std::string> table_problems(dbf::Table& t) {
  std::vector<std::string> found;
  for (const std::string& p : dbf::check(t)) found.push_back(nl::damage_text(p));
  return found;
}

// The open of a table with a damaged index told only the console: the
// report names each damaged index, what is wrong with it and the remedy,
// and what the table's own records and memos hold wrong (the index pass
// below cannot read them).
std::vector<std::string> damaged_indexes(int n) {
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::open(catalog_table_file(n), {false, true}, &t).ok()) return {};
  std::vector<std::string> found = table_problems(*t);
  bool named = false;
  for (const std::string& f : catalog_index_files(n)) {
    const dbf::Status s = t->attach_index(f);
    if (s.code() != dbf::Status::kCorrupt) continue;
    found.push_back(nl::damage_text(s.message()) + " ! " + nl::kReindexRemedy);
    named = true;
  }
  if (!named) found.push_back("un index nu se poate deschide");
  (void)t->close();  // read only: nothing to write
  return found;
}

// What a station killed in the middle of an add can leave, and what no
// walk in index order sees: a record missing from an index of its table,
// a key pointing past the table's end or at a record holding another key.
// Every table of the catalogue with indexes, not only those whose codes
// are checked here: an invoice's lines are added as its header is.  A
// table whose index cannot be opened was named by the open; the rest are
// checked all the same.
bool check_indexes() {
  for (int n = 2; n <= catalog_size(); ++n) {
    const std::string alias = catalog_alias(n);
    if (alias.empty() || catalog_index_files(n).empty() || catalog_access_mode(n) == "A" ||
        !std::filesystem::exists(catalog_table_file(n)))
      continue;
    const std::string file = std::filesystem::path(catalog_table_file(n)).filename().string();
    AliasGuard open(AliasList(alias), "SR");
    dbf::Table* t = open.ok() ? table(alias.c_str()) : nullptr;
    if (!t) {
      std::vector<std::string> damaged = damaged_indexes(n);
      if (damaged.empty()) damaged.push_back("un index nu se poate deschide");  // the table itself unread
      for (const std::string& d : damaged)
        if (!XU_MESERR("Fisier deteriorat: " + file + ": " + d)) return false;
      continue;
    }
    for (const std::string& p : dbf::check(*t))
      if (!XU_MESERR("Fisier deteriorat: " + file + ": " + nl::damage_text(p))) return false;
  }
  return true;
}

// The tables without indexes, which the pass above does not read: a memo
// they point to and no check read would be certified whole.  Each is read
// alone: its records, and every memo block they point to.
bool check_tables_without_indexes() {
  for (int n = 2; n <= catalog_size(); ++n) {
    const std::string path = catalog_table_file(n);
    if (catalog_alias(n).empty() || !catalog_index_files(n).empty() || catalog_access_mode(n) == "A" ||
        !std::filesystem::exists(path))
      continue;
    const std::string file = std::filesystem::path(path).filename().string();
    std::unique_ptr<dbf::Table> t;
    const dbf::Status open = dbf::Table::open(path, {false, true}, &t);
    std::vector<std::string> found;
    if (open.code() == dbf::Status::kCorrupt) found.push_back(nl::damage_text(open.message()));
    if (open.ok()) found = table_problems(*t);
    if (t) (void)t->close();  // read only: nothing to write
    for (const std::string& d : found)
      if (!XU_MESERR("Fisier deteriorat: " + file + ": " + d)) return false;
  }
  return true;
}

}  // namespace

bool VER_COERU(bool interactive) {
  std::vector<std::string> aliases;
  for (const UniqueKey& k : unique_keys())
    if (catalog_entry(k.alias) && (aliases.empty() || aliases.back() != k.alias)) aliases.push_back(k.alias);
  const CheckInfo info{"VERIFICARE UNICITATE CODURI",
                       {"Aceasta secventa verifica unicitatea codurilor", "in fisierele bazei de date"},
                       "Verificare unicitate coduri",
                       "           Verificare unicitate coduri"};
  return run_check(info, interactive, AliasList(aliases), [] {
    if (!check_indexes() || !check_tables_without_indexes()) return false;
    for (const UniqueKey& k : unique_keys())
      if (catalog_entry(k.alias) && !check_key(k)) return false;
    return true;
  });
}

}  // namespace vd::vdremu
