/*
 * Builds the two issue table layouts, fac for document headers and facr for their lines, and hands
 * each out by const reference. Each make_ function fills a field list of name, type letter, width
 * and decimals, then an index list. The position of an index in that list is the order number
 * other code selects. For example, the sales journal sets fac order 2 to walk documents by
 * DATAFAC, and facr order 4 to read a document's lines. Each layout is built on the first call to
 * its accessor and reused afterwards.
 */
#include "issues/fac/fac_schema.h"

namespace vd::schema {

namespace {

// The collected amounts, the revaluation and the e-document fields stand
// before NB_UPD: they belong to the program, not to the user.
TableLayout make_fac() {
  // The fields and indexes start empty and are filled below; the last argument repeats the key of
  // the first index.
  TableLayout t{"fac", "FAC", "Facturi/Iesiri", {}, {}, "TIP+NRFAC"};
  // TIP (5) followed by NRFAC (6) forms the 11-character key that facr shares, so both tables can
  // be sought with the same TIP+NRFAC string.
  t.fields = {{"NRJUR", 'C', 5, 0},     {"TIP", 'C', 5, 0},       {"NRFAC", 'C', 6, 0},     {"NRRS", 'C', 15, 0},
              {"NRSEC", 'C', 6, 0},     {"FACTVA", 'L', 1, 0},    {"DATAFAC", 'D', 8, 0},   {"DSCAD", 'D', 8, 0},
              {"DSCADTVA", 'D', 8, 0},  {"TIPBENEF", 'C', 1, 0},  {"CODBENEF", 'C', 7, 0},  {"TVAIBENEF", 'C', 1, 0},
              {"DELEG", 'C', 5, 0},     {"STARE", 'C', 3, 0},     {"NRCMD", 'C', 12, 0},    {"CENTDOC", 'C', 11, 0},
              {"MODEL", 'C', 1, 0},     {"VALINC", 'N', 15, 2},   {"DOLINC", 'N', 15, 2},   {"VALVIN", 'N', 15, 2},
              {"VALLIV", 'N', 15, 2},   {"DOLLIV", 'N', 15, 2},   {"MONEDA", 'C', 3, 0},    {"CURS", 'N', 9, 6},
              {"VALPLA", 'N', 15, 2},   {"DOLPLA", 'N', 15, 2},   {"INCCURS", 'N', 15, 2},  {"VALINR", 'N', 15, 2},
              {"VALICM", 'N', 15, 2},   {"TVAI", 'N', 15, 2},     {"VALACC", 'N', 15, 2},   {"CONT", 'C', 11, 0},
              {"CODL", 'C', 5, 0},      {"OPTVA", 'C', 5, 0},     {"TXTLIB", 'M', 10, 0},   {"EF_TIP", 'C', 2, 0},
              {"EF_STA", 'C', 2, 0},    {"ET_TIP", 'C', 2, 0},    {"ETMASA", 'N', 10, 2},   {"ETVLIV", 'N', 15, 2},
              {"ID_INC", 'C', 20, 0},   {"ID_DES", 'C', 20, 0},   {"VALREV", 'N', 15, 2},   {"VALREV2", 'N', 15, 2},
              {"VALPRV2", 'N', 15, 2},  {"COD_PRV", 'C', 5, 0},   {"UPD_ID", 'C', 60, 0},   {"NB_UPD", 'N', 3, 0}};
  // Keep this order: order 1 is the header key, order 2 is the date scan used by the journal, and
  // order 6 is the special-regime number.
  t.indexes = {{"FAC", "TIP+NRFAC"},
               {"FACD", "DTOS(DATAFAC)"},
               {"FACB", "TIPBENEF+\"-\"+CODBENEF+DTOS(DATAFAC)"},
               {"FACS", "NRSEC"},
               {"FACJ", "NRJUR+NRFAC"},
               {"FACRS", "NRRS"}};
  return t;
}

// SPLIT marks the lines one lot split produced, so that deleting a split
// removes those lines and no others.
TableLayout make_facr() {
  TableLayout t{"facr", "FACR", "Loturi de iesire", {}, {}, "TIP+NRFAC"};
  t.fields = {{"TIP", 'C', 5, 0},      {"NRFAC", 'C', 6, 0},    {"GRUPA", 'C', 6, 0},    {"CODMAT", 'C', 15, 0},
              {"GEST", 'C', 4, 0},     {"NRTRAN", 'C', 6, 0},   {"CENT", 'C', 4, 0},     {"CENTLOT", 'C', 11, 0},
              {"DESCR", 'C', 60, 0},   {"CANT", 'N', 14, 3},    {"PUCONT", 'N', 15, 4},  {"PUINI", 'N', 15, 4},
              {"PULIV", 'N', 16, 5},   {"PUVIN", 'N', 15, 4},   {"PUDOL", 'N', 15, 4},   {"TVAN", 'N', 6, 2},
              {"ICM", 'N', 6, 2},      {"TVAPOZ", 'C', 3, 0},   {"ACC", 'N', 6, 2},      {"VBAZA", 'N', 15, 2},
              {"VTVA", 'N', 15, 2},    {"OBS1", 'C', 20, 0},    {"OBS2", 'C', 20, 0},    {"OBS3", 'C', 20, 0},
              {"SPLIT", 'C', 8, 0},    {"NB_UPD", 'N', 3, 0}};
  // Order 1 TIP+NRFAC lets a header's lines be found with the header's own key; order 4 walks them
  // in group and article order.
  t.indexes = {{"FACR", "TIP+NRFAC"},
               {"FACRC", "CODMAT+GEST+NRTRAN"},
               {"FACRG", "GEST+CODMAT+NRTRAN"},
               {"FACRP", "TIP+NRFAC+GRUPA+CODMAT"},
               {"FACRA", "GRUPA+CODMAT"}};
  return t;
}

}  // namespace

const TableLayout& fac() {
  // A function-local static is constructed once, on the first call, and C++ guarantees that
  // initialization happens only once even with concurrent callers.
  static const TableLayout t = make_fac();
  return t;
}

const TableLayout& facr() {
  static const TableLayout t = make_facr();
  return t;
}

}  // namespace vd::schema
