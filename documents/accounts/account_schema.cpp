/*
 * Describes the accounting product's tables: the chart of accounts, the general balance, the entry
 * and ledger archives, the account functions, and a renamed copy of the state layout. Each layout
 * is built once, on first use, in a function-local static and returned by reference, so the
 * references stay valid for the program. A layout carries an alias, a name, a user title, its
 * fields, index tags with their key expressions, and a further key expression. The balance and
 * lookup code depends on these field names and on the order of the tags.
 */
#include "documents/accounts/account.h"

namespace vd::schema {

namespace {

using F = dbf::Field;

// Character and numeric field builders. The width is in characters and decimals default to 0.
F C(const char* n, uint16_t w) { return {n, 'C', w, 0}; }
F N(const char* n, uint16_t w, uint8_t d = 0) { return {n, 'N', w, d}; }

// Amounts of the accounting product: 15 digits with two decimals.
F amount(std::string n) { return {std::move(n), 'N', 17, 2}; }

TableLayout make_cont() {
  // The CONT+UM key lets one account hold several unit records, kept next to each other in the
  // order that nth_unit walks. CONTUM sorts by unit first.
  TableLayout t{"cont", "CONT", "Plan de conturi", {}, {{"CONT", "CONT+UM"}, {"CONTUM", "UM+CONT"}}, "CONT+UM"};
  t.fields = {C("CONT", 11), C("UM", 3),  C("TITLU", 50),       C("FUNCTIA", 1), C("CODFISA", 1),
              C("TIP", 10),  {"DESCH", 'L', 1, 0}, N("PU", 15, 4), C("DEST", 11), N("NB_UPD", 3)};
  return t;
}

// Opening debit and credit, then RDB01 to RDB12 and RCR01 to RCR12, which makes 28 fields. The
// names are built the same way as field2 in the balance code.
TableLayout make_cbal() {
  TableLayout t{"cbal", "CBAL", "Balanta generala", {}, {{"CBAL", "CONT+UM"}}, "CONT+UM"};
  t.fields = {C("CONT", 11), C("UM", 3), amount("S0DB"), amount("S0CR")};
  for (const char* side : {"RDB", "RCR"})
    for (int m = 1; m <= 12; ++m) t.fields.push_back(amount(side + std::string(m < 10 ? "0" : "") + std::to_string(m)));
  return t;
}

// Shared by ainr and acm. LUNA holds the month as two characters, which walk_entries parses with
// atoi.
std::vector<F> entry_fields() { return {C("CONTDB", 11), C("CONTCR", 11), C("LUNA", 2), amount("VAL")}; }

// The order of the tags matters: walk_entries selects orders 2 and 3 on ainr, and 1 and 2 on acm.
TableLayout make_ainr() {
  return {"ainr", "AINR", "Arhiva inregistrari contabile", entry_fields(),
          {{"AINR", "LUNA"}, {"AINRDB", "CONTDB"}, {"AINRCR", "CONTCR"}}, "LUNA"};
}

TableLayout make_acm() {
  return {"acm", "ACM", "Arhiva carte mare", entry_fields(),
          {{"ACM", "CONTDB+CONTCR"}, {"ACMCR", "CONTCR+CONTDB"}}, "CONTDB+CONTCR"};
}

TableLayout make_cnts() {
  TableLayout t{"cnts", "CNTS", "Functii de conturi", {}, {{"CNTS", "GEST+GRUPA"}, {"CNTSG", "GRUPA"}}, "GEST+GRUPA"};
  t.fields = {C("GEST", 4), C("GRUPA", 6), C("TIP", 2)};
  for (const char* f : {"CONT", "CONTD", "CONTV", "CONTC", "GESI", "GESID", "GESE", "GESED"}) t.fields.push_back(C(f, 11));
  t.fields.push_back(N("NB_UPD", 3));
  return t;
}

}  // namespace

const TableLayout& cont() { static const TableLayout t = make_cont(); return t; }
const TableLayout& cbal() { static const TableLayout t = make_cbal(); return t; }
const TableLayout& ainr() { static const TableLayout t = make_ainr(); return t; }
const TableLayout& acm() { static const TableLayout t = make_acm(); return t; }
const TableLayout& cnts() { static const TableLayout t = make_cnts(); return t; }

// A copy of the stat() layout with only the alias and user title changed, made once.
const TableLayout& xstat() {
  static const TableLayout t = [] {
    TableLayout x = stat();
    x.alias = "xstat";
    x.user = "Stare vPLAX";
    return x;
  }();
  return t;
}

// Points at the cached statics. cnts is not in the list and is reached only through cnts().
const std::vector<const TableLayout*>& accounting_tables() {
  static const std::vector<const TableLayout*> all = {&cont(), &cbal(), &ainr(), &acm(), &xstat()};
  return all;
}

}  // namespace vd::schema
