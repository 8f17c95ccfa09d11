// The line form's field states by operation and document, its observation
// and centre fields, the lot hooks and the description script.
#include <gtest/gtest.h>

#include "tests/issues/facr/facr_fixture.h"
#include "tests/support/form_fields.h"
#include "ui/form/form.h"

namespace vd::facrtest {
namespace {

// Returns the refusal stored in the cargo of the field's get-object GETN_<field>. G_CARGO and
// GC_ERROR are 1-based, so 1 is taken off each before indexing. An unknown field, a non-array
// variable or a non-string error slot all give "". A field that was never built therefore reads
// the same as an accepted one.
std::string error_of(const std::string& field) {
  const Value* f = rt().var("GETN_" + field);
  if (!f || !f->deref().is_array()) return "";
  const Value& e = f->deref().arr()[G_CARGO - 1].arr()[GC_ERROR - 1];
  return e.is_string() ? e.str() : "";
}

// Each case sets the header's layout letters, the document state and the return-of-invoice flag,
// then opens the form with one operation and leaves it with Esc. Only the listed fields are
// checked. For example, "lvO" opens GRUPA where plain "A" keeps it locked, and "lv" without "r"
// locks PUINI.
TEST_F(LineTest, FieldStatesFollowTheOperationAndTheDocument) {
  struct Case {
    const char* what;
    const char* op;
    const char* layout;
    const char* state;
    bool ref;
    std::vector<std::pair<const char*, int>> states;
  };
  const Case cases[] = {
      {"add", "A", "rlvtoc", "", false,
       {{"CODMAT", kNotValidated}, {"GEST", kNotValidated}, {"CANT", kValidated}, {"PULIV", kValidated},
        {"PUINI", kValidated}, {"OBS1", kValidated}, {"GRUPA", kLocked}, {"TVAPOZ", kLocked}, {"CENT", kValidated}}},
      {"add, group open with O", "A", "lvO", "", false, {{"GRUPA", kValidated}}},
      {"reference price closed without r", "A", "lv", "", false, {{"PUINI", kLocked}}},
      {"return line", "R", "lvo", "", false,
       {{"CODMAT", kNotValidated}, {"CANT", kValidated}, {"PULIV", kLocked}, {"DESCR", kLocked}}},
      {"add in a return of an invoice with lines", "A", "lv", "", true,
       {{"CODMAT", kNotValidated}, {"PULIV", kLocked}}},
      {"edit", "E", "rlvoc", "", false,
       {{"CODMAT", kLocked}, {"GEST", kLocked}, {"NRTRAN", kLocked}, {"CANT", kValidated}, {"PULIV", kValidated},
        {"OBS1", kValidated}}},
      {"edit of a validated document with centres", "E", "rlvoc", "V", false,
       {{"CANT", kLocked}, {"PULIV", kLocked}, {"PUINI", kValidated}, {"OBS1", kValidated}, {"CENT", kValidated}}},
      {"edit of a validated document without centres", "E", "rlvo", "V", false,
       {{"CANT", kLocked}, {"OBS1", kLocked}, {"PUINI", kLocked}}},
      {"edit of a return of an invoice with lines", "E", "lv", "", true, {{"CANT", kValidated}, {"PULIV", kLocked}}},
      {"VAT type", "t", "lvtc", "", false,
       {{"TVAPOZ", kValidated}, {"CANT", kLocked}, {"PULIV", kLocked}, {"CENT", kLocked}}},
      {"view", "V", "rlvtoc", "", false,
       {{"CODMAT", kLocked}, {"CANT", kLocked}, {"PULIV", kLocked}, {"OBS1", kLocked}, {"CENT", kLocked}}},
  };
  for (const Case& c : cases) {
    header(c.layout);
    // FAC_STARE and FAC_REF are assigned after header(), so the case's values are the ones in
    // place when FACR_INIT and the form run.
    rt().assign("FAC_STARE", Value(c.state));
    rt().assign("FAC_REF", Value(c.ref));
    FACR_INIT();
    // A filled article, location and receipt give the form a line to judge the field states on.
    // The location is padded to four characters, as the form returns it.
    put("CODMAT", Value("A1"));
    put("GEST", Value("D1  "));
    put("NRTRAN", Value("000001"));
    (void)form(c.op, "Esc");
    for (const auto& [field, state] : c.states) EXPECT_EQ(vdtest::field_status(field), state) << c.what << ": " << field;
  }
}

// FACRO3's #VALID section sets XX_MESERR to a refusal when the third observation, trimmed, is
// "NU". This refusal is the only one that comes from the script rather than from a dictionary.
TEST_F(LineTest, ObservationAndCentreFieldsCheckTheirTerms) {
  command("FACRO3", "#VALID\nXX_MESERR := IIF(TRIM(FACR_OBS[3]) == \"NU\", \"Observatia NU e oprita !\", \"\")\n"
                    "#SFIRSIT_VALID\n");
  struct Case {
    int enters;  // from the article to the field
    const char* field;
    const char* typed;
    const char* refusal;  // "" accepted
  };
  const Case cases[] = {
      {2, "OBS1", "abc", ""},
      {2, "OBS1", "AB", "Termen INEXISTENT in DICTIONAR !"},
      {3, "OBS2", "RED,BLUE", ""},
      {3, "OBS2", "RED,PINK", "Termen INEXISTENT in DICTIONAR !"},
      {4, "OBS3", "NU", "Observatia NU e oprita !"},
      {4, "OBS3", "DA", ""},
      {10, "CENT", "Z9", "Centru INEXISTENT !"},
      {10, "CENT", "M1", ""},
      {11, "CENTLOT", "Q9", "Termen INEXISTENT !"},
      {11, "CENTLOT", "C1", ""},
  };
  // Layout "lvoc2" shows the observations and both centre fields. Each case walks from the article
  // with its count of Enters, types its text and confirms it.
  for (const Case& c : cases) {
    header("lvoc2");
    FACR_INIT();
    put("CODMAT", Value("A1"));
    put("GEST", Value("D1  "));
    put("NRTRAN", Value("000001"));
    std::string keys;
    // For example, enters = 2 builds "Enter Enter ", which lands on OBS1.
    for (int i = 0; i < c.enters; ++i) keys += "Enter ";
    (void)form("A", keys + "Ctrl-Y \"" + c.typed + "\" Enter");
    EXPECT_EQ(error_of(c.field), c.refusal) << c.field << " " << c.typed << "\n" << seen_;
  }
}

// FACRL_'s CAUTA_LOT section picks location D1 and receipt 000002, and its LOT_ALES section then
// sets centre M1. With "g" the lot comes from the hook and carries its delivery price of 12. With
// plain "lv" the picker is escaped, so NRTRAN and CENT stay blank and PULIV keeps the catalogue's
// 10.
TEST_F(LineTest, TheLotHooksFindTheLotAndFollowTheArticle) {
  command("FACRL_",
          "#CAUTA_LOT\nFACR_GEST := \"D1  \"\nFACR_NRTRAN := \"000002\"\n#SFIRSIT_CAUTA_LOT\n"
          "#LOT_ALES\nFACR_CENT := \"M1  \"\n#SFIRSIT_LOT_ALES\n");
  struct Case {
    const char* layout;
    const char* nrtran;
    double delivery;
    const char* centre;
  };
  // The lot's delivery price, or the catalogue's while no lot is chosen:
  // without "g" the lot picker opens instead and is left with Esc.
  const Case cases[] = {{"lvg", "000002", 12, "M1  "}, {"lv", "      ", 10, "    "}};
  for (const Case& c : cases) {
    header(c.layout);
    FACR_INIT();
    (void)form("A", "\"A1\" Enter Enter");
    EXPECT_EQ(str("NRTRAN"), c.nrtran) << c.layout << "\n" << seen_;
    EXPECT_NEAR(num("PULIV"), c.delivery, 1e-9) << c.layout;
    EXPECT_EQ(str("CENT"), c.centre) << c.layout;
  }
}

TEST_F(LineTest, TheDescriptionScriptRunsAtItsPhases) {
  // The script writes the phase it ran in (XX_FAZA) and the trimmed article into DESC2. The text
  // left behind shows which phase ran last.
  command("FACRD ", "FACR_DESC2 := \"faza \" + XX_FAZA + \" \" + TRIM(FACR_CODMAT)\n");
  header("lvo");
  FACR_INIT();
  put("DESC2", Value("vechi"));
  (void)form("A", "\"A1\" Enter");
  EXPECT_EQ(str("DESC2"), "faza + A1") << seen_;  // "<" ran first, "+" after the article
  EXPECT_NE(seen_.find("faza + A1"), std::string::npos) << seen_;
  // RUN_FACRD called directly with a phase must succeed and overwrite DESC2 with that phase's
  // text.
  const std::pair<const char*, const char*> phases[] = {{"<", "faza < A1"}, {"-", "faza - A1"}};
  for (const auto& [phase, text] : phases) {
    EXPECT_TRUE(RUN_FACRD(phase));
    EXPECT_EQ(str("DESC2"), text);
  }
  // Without "o" in the type the script is not run by the form.
  header("lv");
  FACR_INIT();
  // "neatins" is a marker: if it survives the form, the script never ran.
  put("DESC2", Value("neatins"));
  (void)form("A", "\"A1\" Enter");
  EXPECT_EQ(str("DESC2"), "neatins");
}

}  // namespace
}  // namespace vd::facrtest
