#include "cards/lotf/lotf_schema.h"

namespace vd::schema {

namespace {

// The rows of one card stay together and in date order in orders 1 and 2;
// the price is part of the card, so it sorts inside the key as text.
TableLayout make_lotf0(bool with_group) {
  const std::string grp = with_group ? "GRUPA+" : "";
  const std::string card_tail = "NRTRAN+STR(PUSTOC,15,2)+DTOS(DATADOC)";
  TableLayout t{"lotf", "LOTF", "Fise de magazie", {}, {}, ""};
  t.fields = {{"GEST", 'C', 4, 0}};
  if (with_group) t.fields.push_back({"GRUPA", 'C', 11, 0});
  for (const dbf::Field& f : std::vector<dbf::Field>{{"NRTRAN", 'C', 6, 0},
                                                     {"CODMAT", 'C', 15, 0},
                                                     {"NRJUR", 'C', 5, 0},
                                                     {"CODDOC", 'C', 5, 0},
                                                     {"NRDOC", 'C', 6, 0},
                                                     {"DATADOC", 'D', 8, 0},
                                                     {"CANTI", 'N', 14, 3},
                                                     {"CANTE", 'N', 14, 3},
                                                     {"PUSTOC", 'N', 15, 2},
                                                     {"NB_UPD", 'N', 3, 0}})
    t.fields.push_back(f);
  t.indexes = {{"LOTF", "GEST+" + grp + "CODMAT+" + card_tail},
               {"LOTFC", "CODMAT+GEST+" + grp + card_tail},
               {"LOTFT", "NRTRAN+CODMAT+GEST+DTOS(DATADOC)"}};
  t.key = t.indexes[0].key;
  return t;
}

// CHEIE orders a card's rows: opening (B3+), period rows by date with
// receipts (C1+) before issues (C1-) on one date, closing (D2 ) last.
TableLayout make_lotf1() {
  TableLayout t{"lotf", "LOTF", "Fise de magazie", {}, {}, "CHEIE"};
  t.fields = {{"CHEIE", 'C', 64, 0},   {"EXTRASLA", 'C', 18, 0}, {"CONT", 'C', 11, 0},    {"METSTOC", 'C', 4, 0},
              {"GEST", 'C', 4, 0},     {"GRUPA", 'C', 6, 0},     {"CODMAT", 'C', 15, 0},  {"NRTRAN", 'C', 6, 0},
              {"NRJUR", 'C', 5, 0},    {"CODDOC", 'C', 5, 0},    {"TRSF", 'C', 1, 0},     {"NRDOC", 'C', 6, 0},
              {"DATADOC", 'D', 8, 0},  {"CANTI", 'N', 14, 3},    {"CANTE", 'N', 14, 3},   {"VALI", 'N', 15, 2},
              {"VALE", 'N', 15, 2},    {"PUSTOC", 'N', 15, 4},   {"PUMED", 'N', 15, 4},   {"TIP", 'C', 3, 0},
              {"OBS", 'C', 20, 0},     {"NB_UPD", 'N', 3, 0}};
  t.indexes = {{"LOTF", "CHEIE"}, {"LOTFC", "CODMAT+CHEIE"}};
  return t;
}

}  // namespace

const TableLayout& lotf0() { static const TableLayout t = make_lotf0(true); return t; }
const TableLayout& lotf0_plain() { static const TableLayout t = make_lotf0(false); return t; }
const TableLayout& lotf1() { static const TableLayout t = make_lotf1(); return t; }

}  // namespace vd::schema
