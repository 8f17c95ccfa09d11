/*
 * Builds the client (facf) and supplier (furf) partner-card layouts from one builder and hands
 * each out as a static built on first use. The two layouts differ only in FILTRU's width, the
 * VAT-paid column's name and the extra VALPRV2 column.
 */
#include "cards/facf/facf_schema.h"

namespace vd::schema {

namespace {

// The card key holds at most account, currency, order, partner name and
// invoice with its kind, followed by the date and the row kind.
TableLayout make_cards(bool client) {
  // Both start with empty field and index lists, which are filled below, and both end with
  // "CHEIE".
  TableLayout t = client ? TableLayout{"facf", "FACF", "Fise clienti", {}, {}, "CHEIE"}
                         : TableLayout{"furf", "FURF", "Fise furnizori", {}, {}, "CHEIE"};
  // The 29th column is named by side: INCTVA for clients and PLATVA for suppliers. Its width and
  // decimals are the same in both layouts.
  t.fields = {{"TIPINR", 'C', 3, 0},    {"FILTRU", 'C', static_cast<uint16_t>(client ? 58 : 57), 0},
              {"GRUPARE", 'C', 5, 0},   {"NRCMD", 'C', 12, 0},   {"JUR", 'C', 5, 0},      {"NR", 'C', 6, 0},
              {"TIPFACT", 'C', 1, 0},   {"JURIP", 'C', 5, 0},    {"NRFILA", 'C', 6, 0},   {"DATA", 'D', 8, 0},
              {"TIPDOC", 'C', 5, 0},    {"DATADOC", 'D', 8, 0},  {"OPTVA", 'C', 5, 0},    {"NRDOC", 'C', 20, 0},
              {"DATASCAD", 'D', 8, 0},  {"DSCADTVA", 'D', 8, 0}, {"TIPPART", 'C', 1, 0},  {"PARTENER", 'C', 7, 0},
              {"DENUMIRE", 'C', 30, 0}, {"LOCALITATE", 'C', 20, 0}, {"CONT", 'C', 11, 0}, {"MONEDA", 'C', 3, 0},
              {"CURS", 'N', 14, 6},     {"DOLFAC", 'N', 15, 2},  {"DOLPLA", 'N', 15, 2},  {"VALFAC", 'N', 15, 2},
              {"VALPLA", 'N', 15, 2},   {"VALTVA", 'N', 15, 2},  {client ? "INCTVA" : "PLATVA", 'N', 15, 2},
              {"DIFCURS", 'N', 14, 6},  {"DIFFAV", 'N', 15, 2},  {"DIFNEF", 'N', 15, 2},  {"VALREV2", 'N', 15, 2}};
  // VALPRV2 goes only into the client layout, so every column after it sits one place later there
  // than in furf.
  if (client) t.fields.push_back({"VALPRV2", 'N', 15, 2});
  t.fields.push_back({"RS", 'C', 2, 0});
  t.fields.push_back({"REEVAL", 'C', 1, 0});
  t.fields.push_back({"CHEIE", 'C', 80, 0});
  t.fields.push_back({"NB_UPD", 'N', 3, 0});
  // The only index is order 1, on CHEIE, and it takes the table's own tag name.
  t.indexes = {{client ? "FACF" : "FURF", "CHEIE"}};
  return t;
}

}  // namespace

const TableLayout& facf() {
  // The function-local static is built once, on the first call; the language makes that first
  // build thread-safe.
  static const TableLayout t = make_cards(true);
  return t;
}

const TableLayout& furf() {
  static const TableLayout t = make_cards(false);
  return t;
}

const std::vector<const TableLayout*>& card_partner_tables() {
  // It holds pointers to the two statics, which live until the program ends.
  static const std::vector<const TableLayout*> all = {&facf(), &furf()};
  return all;
}

}  // namespace vd::schema
