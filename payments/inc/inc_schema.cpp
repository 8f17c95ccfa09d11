/*
 * Builds the layout of the inc table once: each field's name, type, width and decimals, plus six
 * named index expressions. The layout's key is NRJUR+NRFILA. Every caller gets the same static
 * layout through inc().
 */
#include "payments/inc/inc_schema.h"

namespace vd::schema {

namespace {

// The balance mark sorts a sheet's balance record after its documents;
// the by-date key spells the date with dots so it reads as it sorts.
TableLayout make_inc() {
  TableLayout t{"inc", "INC", "Incasari/Plati", {}, {}, "NRJUR+NRFILA"};
  t.fields = {{"NRJUR", 'C', 5, 0},    {"NRFILA", 'C', 6, 0},   {"DATA", 'D', 8, 0},     {"TIPIP", 'C', 1, 0},
              {"TIPDOC", 'C', 5, 0},   {"MODEL", 'C', 1, 0},    {"NRCMD", 'C', 12, 0},   {"NRDOC", 'C', 20, 0},
              {"DATADOC", 'D', 8, 0},  {"NRFAC", 'C', 6, 0},    {"TIPFACT", 'C', 1, 0},  {"CENTDOC", 'C', 11, 0},
              {"OBS1FAC", 'C', 40, 0}, {"OBS2FAC", 'C', 40, 0}, {"TIPPART", 'C', 1, 0},  {"PARTENER", 'C', 7, 0},
              {"OBSPART", 'C', 40, 0}, {"SUMAVAL", 'N', 15, 2}, {"MONEDA", 'C', 3, 0},   {"SUMA", 'N', 15, 2},
              {"SUMAREV", 'N', 15, 2}, {"SUMAREV2", 'N', 15, 2}, {"SUMAPRV2", 'N', 15, 2}, {"TVAIP", 'N', 15, 2},
              {"SUMAFAC", 'N', 15, 2}, {"STARE", 'C', 3, 0},    {"CODL", 'C', 10, 0},    {"CONTCR", 'C', 11, 0},
              {"UPD_ID", 'C', 60, 0},  {"EXREF", 'C', 30, 0},   {"EXDESC", 'C', 60, 0},  {"NB_UPD", 'N', 3, 0}};
  // In the first index, the IIF yields "S" for balance records and a space for all others. Because
  // " " sorts before "S", a sheet's documents come first, ordered by their DTOS date, and its
  // balance record comes last.
  t.indexes = {{"INC", "NRJUR+NRFILA+IIF(TIPIP=\"S\",\"S\",\" \")+DTOS(DATA)"},
               {"INCD", "TIPDOC+NRDOC"},
               {"INCF", "NRFAC+TIPFACT"},
               {"INCP", "TIPPART+\"-\"+PARTENER+DTOS(DATADOC)"},
               {"INCA", "LEFT(DTOS(DATA),4)+\".\"+SUBSTR(DTOS(DATA),5,2)+\".\"+RIGHT(DTOS(DATA),2)"},
               {"INCJ", "NRJUR+TIPDOC+NRDOC"}};
  return t;
}

}  // namespace

const TableLayout& inc() {
  // The local static is built on the first call, with initialisation guaranteed once by C++. Later
  // calls return the same reference.
  static const TableLayout t = make_inc();
  return t;
}

}  // namespace vd::schema
