/*
 * Builds the layout of the tran table once and hands out that same instance on every later call.
 * make_tran fills in the table's names, its fields in stored order and its five index keys. tran()
 * keeps the result in a function-local static, so callers share one read-only layout. Each field
 * gives a name, an xBase type letter (C character, D date, N numeric, M memo), a width and a
 * decimal count. Dates are 8 wide, amounts 15 with 2 decimals, and TXTLIBER is a memo.
 */
#include "receipts/tran/tran_schema.h"

namespace vd::schema {

namespace {

// The paid amounts and the revaluation stand before NB_UPD: they are the
// payments' fields, not supplementary ones.
TableLayout make_tran() {
  TableLayout t{"tran", "TRAN", "Receptii si intrari", {}, {}, "NRTRAN"};
  // The order of this list is the order of the fields in the record. Any field added after NB_UPD
  // falls among the supplementary ones.
  t.fields = {{"NRJUR", 'C', 5, 0},     {"NRTRAN", 'C', 6, 0},    {"TIPDCM", 'C', 5, 0},    {"MODEL", 'C', 1, 0},
              {"DATAINT", 'D', 8, 0},   {"GEST", 'C', 4, 0},      {"NRCMD", 'C', 12, 0},    {"DELEG", 'C', 5, 0},
              {"CENTDOC", 'C', 11, 0},  {"TIPFURN", 'C', 1, 0},   {"FURNIZOR", 'C', 7, 0},  {"TVAIFURN", 'C', 1, 0},
              {"NRDOC", 'C', 20, 0},    {"DATADOC", 'D', 8, 0},   {"FDSCAD", 'D', 8, 0},    {"VALDOL", 'N', 15, 2},
              {"MONEDA", 'C', 3, 0},    {"VAL", 'N', 15, 2},      {"TVA", 'N', 15, 2},      {"TVANED", 'N', 15, 2},
              {"OPTVA", 'C', 5, 0},     {"CONT", 'C', 11, 0},     {"FURVAMA", 'C', 7, 0},   {"NRVAMA", 'C', 20, 0},
              {"DATAVAMA", 'D', 8, 0},  {"VDSCAD", 'D', 8, 0},    {"VALVAMA", 'N', 15, 2},  {"TXVAMA", 'N', 15, 2},
              {"ACC", 'N', 15, 2},      {"TVAVAMA", 'N', 15, 2},  {"CONTVAMA", 'C', 11, 0}, {"FURCHEL", 'C', 7, 0},
              {"NRCHEL", 'C', 20, 0},   {"DATACHEL", 'D', 8, 0},  {"CDSCAD", 'D', 8, 0},    {"VALCHEL", 'N', 15, 2},
              {"TVACHEL", 'N', 15, 2},  {"CONTCHEL", 'C', 11, 0}, {"CODL", 'C', 5, 0},      {"STARE", 'C', 3, 0},
              {"ET_TIP", 'C', 2, 0},    {"ETMASA", 'N', 10, 2},   {"ETVLIV", 'N', 15, 2},   {"TXTLIBER", 'M', 10, 0},
              {"PLA", 'N', 15, 2},      {"PLADOL", 'N', 15, 2},   {"PLAVAMA", 'N', 15, 2},  {"PLACHEL", 'N', 15, 2},
              {"TVAP", 'N', 15, 2},     {"VALREV", 'N', 15, 2},   {"VALREV2", 'N', 15, 2},  {"UPD_ID", 'C', 60, 0},
              {"NB_UPD", 'N', 3, 0}};
  // Index keys are xBase expressions. DTOS turns DATAINT into sortable yyyymmdd text, and the
  // composite keys concatenate character fields, so TRANG sorts by GEST and then by NRTRAN.
  t.indexes = {{"TRAN", "NRTRAN"},
               {"TRAND", "DTOS(DATAINT)"},
               {"TRANF", "TIPFURN+FURNIZOR"},
               {"TRANG", "GEST+NRTRAN"},
               {"TRANJ", "NRJUR+NRTRAN"}};
  return t;
}

}  // namespace

const TableLayout& tran() {
  // The static is initialised on the first call only, and C++ guarantees that initialisation runs
  // once even with concurrent callers.
  static const TableLayout t = make_tran();
  return t;
}

}  // namespace vd::schema
