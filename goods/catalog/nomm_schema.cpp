/*
 * Builds the layout of the catalogue nomm: its alias, a second name and a title, its fields with
 * type, width and decimals, and its five orders in the sequence nomm_schema.h numbers them, with
 * COD as the key. NB_UPD stands last, so any field an open table carries beyond these follows it.
 */
#include "goods/catalog/nomm_schema.h"

namespace vd::schema {

namespace {

TableLayout make_nomm() {
  return {"nomm",
          "NOMM",
          "Nomenclator articole",
          {{"COD", 'C', 15, 0},      {"DENUM", 'C', 30, 0},    {"DESCR", 'C', 100, 0},  {"UM", 'C', 3, 0},
           {"COD_ECH", 'C', 5, 0},   {"MASAN", 'N', 13, 6},    {"MASAB", 'N', 13, 6},   {"GRUPA", 'C', 6, 0},
           {"PVINV", 'N', 12, 3},    {"MONEDA", 'C', 3, 0},    {"PVIN", 'N', 12, 2},    {"PVINA", 'N', 12, 2},
           {"VAMA", 'N', 5, 1},      {"VAMAPOZ", 'C', 10, 0},  {"TVA", 'N', 3, 0},      {"TVAPOZ", 'C', 6, 0},
           {"ACZ", 'N', 6, 2},       {"ACZPOZ", 'C', 4, 0},    {"ICM", 'N', 6, 2},      {"ICMPOZ", 'C', 6, 0},
           {"ACC", 'N', 6, 2},       {"ACCPOZ", 'C', 4, 0},    {"PROD_TXI", 'C', 13, 0}, {"PROD_TX0", 'C', 13, 0},
           {"CAEN_ACT", 'C', 8, 0},  {"NC", 'C', 12, 0},       {"CPV", 'C', 12, 0},     {"NB_UPD", 'N', 3, 0}},
          {{"NOMM", "COD"}, {"NOMMD", "DENUM"}, {"NOMMG", "GRUPA+COD"}, {"NOMMV", "VAMAPOZ+COD"},
           {"NOMME", "COD_ECH+COD"}},
          "COD"};
}

}  // namespace

// Built on the first call and kept; every caller gets the same object.
const TableLayout& nomm() { static const TableLayout t = make_nomm(); return t; }

}  // namespace vd::schema
