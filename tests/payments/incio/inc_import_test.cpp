// Imports of cash documents: the document a record makes, the settled
// invoice or receipt, the refusals with what they undo, the journal limit
// and the event log.
#include "tests/payments/incio/inc_io_fixture.h"

namespace vd::inctest {
namespace {

// A payment of 10.00 lei on the bank statement still open; the package
// record keeps its values from one record to the next, so every field is
// given.
PacRow payment(const std::string& number, const std::string& sum = "10") {
  return {{"JRN_COD", q("MIBRO")}, {"JRN_NR", q("260001")},  {"JRNDATA", "STOD(\"20260320\")"},
          {"DOC_TIP", q("OP")},    {"DOC_MODEL", q("A")},    {"DOC_NR", q(number)},
          {"DOC_DATA", "STOD(\"20260320\")"}, {"DOC_VAL", sum}, {"NRFAC", q("")}, {"TIPFACT", q("")},
          {"PART_TIP", q("")},     {"PART_COD", q("")},      {"DOC_OBS1FAC", q("")}, {"DOC_OBS2FAC", q("")},
          {"DOC_MONEDA", q("")}};
}

PacRow with(PacRow r, const std::map<std::string, std::string>& changes) {
  for (const auto& [k, v] : changes) {
    if (v == "<none>") r.erase(k);
    else r[k] = v;
  }
  return r;
}

TEST_F(IncIoTest, ARecordBecomesAnUnvalidatedDocumentOfItsJournal) {
  add_command("IINC_1", import_script({with(payment("301"), {{"PART_TIP", q("F")}, {"PART_COD", q("1001")},
                                                             {"DOC_OBS1FAC", q("Chirie")}, {"DOC_OBS2FAC", q("martie")}}),
                                       with(payment("302", "25.5"), {{"NRFAC", q("P00002")}, {"TIPFACT", q("")}})}));
  EXPECT_TRUE(INC_IMPORT("IINC_1")) << ::testing::PrintToString(batch_lines());
  EXPECT_TRUE(batch_lines().empty()) << ::testing::PrintToString(batch_lines());
  ASSERT_TRUE(stand_on("MIBRO", "260001", "301")) << ::testing::PrintToString(records("MIBRO"));
  struct Field {
    const char* name;
    std::string value;
  };
  const Field first[] = {{"TIPIP", "P"},          {"TIPDOC", "OP   "},       {"MODEL", "A"},
                         {"TIPPART", "F"},        {"PARTENER", "1001   "},   {"OBS1FAC", xb::text::padr("Chirie", 40)},
                         {"OBS2FAC", xb::text::padr("martie", 40)},         {"STARE", "   "},
                         {"MONEDA", "   "}};
  for (const Field& f : first) EXPECT_EQ(text(inc(), f.name), f.value) << f.name;
  EXPECT_DOUBLE_EQ(number(inc(), "SUMA"), 10);
  EXPECT_EQ(text(inc(), "OBSPART").substr(0, 3) != "   ", true) << "the partner's name";
  // A payment of a receipt's supplier part: its supplier, document and account.
  ASSERT_TRUE(stand_on("MIBRO", "260001", "302"));
  EXPECT_EQ(text(inc(), "TIPFACT"), "F");
  EXPECT_EQ(text(inc(), "PARTENER"), "1002   ");
  EXPECT_EQ(xb::text::rtrim(text(inc(), "OBS1FAC")).rfind("FFB 10302-", 0), 0u) << text(inc(), "OBS1FAC");
  EXPECT_DOUBLE_EQ(number(inc(), "SUMA"), 25.5);
  EXPECT_EQ(X_1(), "C");
  const auto log = import_log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], std::make_pair(std::string(">"), std::string("Import: IINC_1-inceput"))) << "closed at the end";
  EXPECT_EQ(log[1], std::make_pair(std::string(">"), std::string("Import: IINC_1-sfarsit")));
}

TEST_F(IncIoTest, ACollectionOfAnInvoiceTakesItsClientAndExplanation) {
  add_command("IINC_2", import_script({with(payment("401"), {{"DOC_TIP", q("OPI")}, {"NRFAC", q("000002")}})}));
  EXPECT_TRUE(INC_IMPORT("IINC_2")) << ::testing::PrintToString(batch_lines());
  ASSERT_TRUE(stand_on("MIBRO", "260001", "401"));
  EXPECT_EQ(text(inc(), "TIPIP"), "I");
  EXPECT_EQ(text(inc(), "PARTENER"), "1002   ");
  EXPECT_EQ(xb::text::rtrim(text(inc(), "OBS1FAC")).rfind("ALF000000000002-", 0), 0u) << text(inc(), "OBS1FAC");
}

// Each refusal stops the import with its message, and the package's
// transaction leaves nothing of it: the first record, good, goes too.
TEST_F(IncIoTest, ARefusedRecordStopsTheImportAndUndoesThePackage) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> changes;
    std::string message;
  };
  const Case cases[] = {
      {"unknown journal", {{"JRN_COD", q("MIX")}}, "Tip jurnal inexistent: MIX   !"},
      {"journal without records", {{"JRN_COD", q("MIB")}}, "Jurnal vid: MIB"},
      {"unknown type", {{"DOC_TIP", q("ZZ")}}, "Tip document INEXISTENT: MIBROZZ   A"},
      {"no number", {{"DOC_NR", q("")}}, "Nr.document absent !"},
      {"unknown invoice", {{"DOC_TIP", q("OPI")}, {"NRFAC", q("999999")}}, "Factura inexistenta 999999 !"},
      {"invoice in another currency", {{"DOC_TIP", q("OPI")}, {"NRFAC", q("000002")}, {"DOC_MONEDA", q("EUR")}},
       "Moneda facturii # moneda jurnalului !"},
      {"unknown receipt", {{"NRFAC", q("Q00009")}}, "Receptie inexistenta: Q00009 !"},
      {"receipt part of no kind", {{"NRFAC", q("P00002")}, {"TIPFACT", q("X")}},
       "Tip factura diferita de \"F\",\"V\",\"C\" sau \" \" !"},
      {"unknown partner", {{"PART_TIP", q("F")}, {"PART_COD", q("NUEXIST")}}, "Partener INEXISTENT: F-NUEXIST"},
      {"closed sheet", {{"JRN_COD", q("MIC")}, {"JRN_NR", q("260001")}, {"DOC_TIP", q("PLN")}}, "Fila este inchisa !"},
      {"date outside the working month", {{"JRNDATA", "STOD(\"20260220\")"}},
       "Data nu este in luna curenta, F6 - modificare luna curenta"},
      {"existing cash-desk collection",
       {{"JRN_COD", q("MIC")}, {"JRN_NR", q("260002")}, {"DOC_TIP", q("INCN")}, {"DOC_NR", q("000002")}},
       "Document existent: INCN 000002 !"},
      // Values that do not fit the table field they go into.
      {"an amount in words", {{"DOC_VAL", q("zece lei")}},
       "Documentul MIBRO OP 502, campul DOC_VAL: valoare incorecta \"zece lei\" (nu este numar) !"},
      {"an amount wider than the field", {{"DOC_VAL", "1234567890123.45"}},
       "Documentul MIBRO OP 502, campul DOC_VAL: valoare incorecta 1234567890123.45 (nu incape in 15,2 pozitii) !"},
      {"a number longer than the field", {{"DOC_NR", q("OP-502-DIN-20-MARTIE!")}},
       "Documentul MIBRO OP OP-502-DIN-20-MARTIE!, campul DOC_NR: valoare incorecta \"OP-502-DIN-20-MARTIE!\" "
       "(mai lung de 20 caractere) !"},
      {"a date that does not exist", {{"JRNDATA", q("20260230")}},
       "Documentul MIBRO OP 502, campul JRNDATA: valoare incorecta \"20260230\" (data inexistenta) !"},
      // Nobody can type a control character in any field of the form.
      {"a NUL in the number", {{"DOC_NR", "\"5\" + CHR(0) + \"02\""}},
       "Documentul MIBRO OP 5?02, campul DOC_NR: valoare incorecta (caracter de control) !"},
      {"a tab in an explanation", {{"DOC_OBS2FAC", "\"mar\" + CHR(9) + \"tie\""}},
       "Documentul MIBRO OP 502, campul DOC_OBS2FAC: valoare incorecta (caracter de control) !"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string code = std::string("IINC") + static_cast<char>('A' + n++);
    add_command(code, import_script({payment("501"), with(payment("502"), c.changes)}));
    const size_t said = batch_lines().size();
    const auto before = records("MIBRO");
    EXPECT_FALSE(INC_IMPORT(code));
    const auto& all = batch_lines();
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(said), all.end()),
              std::vector<std::string>{"*** " + c.message});
    EXPECT_EQ(records("MIBRO"), before);
    EXPECT_EQ(X_1(), "R");
    EXPECT_FALSE(std::filesystem::exists(dir_ + "JURNAL/JURMARFA.JUR"));
    EXPECT_EQ(import_log().back(), std::make_pair(std::string(">"), "Import: " + code + "-inceput"))
        << "the start entry is closed, no end entry follows";
  }
}

// The form upper-cases the journal, the number and the partner's kind
// and code as they are typed: the package's lower case is judged and
// stored the same way.
TEST_F(IncIoTest, CodesAndNumbersTakeTheFormsUpperCase) {
  add_command("IINC_U", import_script({with(payment("op-7"), {{"JRN_COD", q("mibro")}, {"PART_TIP", q("f")},
                                                              {"PART_COD", q("1001")}})}));
  EXPECT_TRUE(INC_IMPORT("IINC_U")) << ::testing::PrintToString(batch_lines());
  ASSERT_TRUE(stand_on("MIBRO", "260001", "OP-7")) << ::testing::PrintToString(records("MIBRO"));
  EXPECT_EQ(text(inc(), "TIPPART"), "F");
  EXPECT_EQ(text(inc(), "PARTENER"), "1001   ");
}

TEST_F(IncIoTest, TheArchiveDateRefusesOlderDocuments) {
  nl::set_public("DATAARHIVA", Value(day(2026, 3, 25)));
  add_command("IINC_3", import_script({payment("601")}));
  EXPECT_FALSE(INC_IMPORT("IINC_3"));
  EXPECT_EQ(batch_lines().back(), "*** Data <= data arhiva. Import interzis");
}

// With one transaction per record a refusal undoes only its record; a
// limit to a journal passes the others' records over without a word.
TEST_F(IncIoTest, PerRecordJournalingAndTheJournalLimit) {
  const auto before = records("MIBRO");
  add_command("IINC_4", import_script({payment("701"), payment("702"), with(payment("703"), {{"DOC_TIP", q("ZZ")}})}, "D"));
  EXPECT_FALSE(INC_IMPORT("IINC_4"));
  auto expected = before;
  expected.push_back("260001 OP   701 1000");
  expected.push_back("260001 OP   702 1000");
  EXPECT_EQ(records("MIBRO"), expected);

  const auto mic = records("MIC");
  add_command("IINC_5", import_script({with(payment("801"), {{"JRN_COD", q("MIC")}, {"JRN_NR", q("260002")},
                                                             {"DOC_TIP", q("PLN")}}),
                                       payment("802")}));
  EXPECT_TRUE(INC_JIMPORT("IINC_5", "MIC")) << ::testing::PrintToString(batch_lines());
  auto mic_after = mic;
  mic_after.push_back("260002 PLN  801 1000");
  EXPECT_EQ(records("MIC"), mic_after);
  EXPECT_EQ(records("MIBRO"), expected) << "the bank's record passed over";
  EXPECT_EQ(import_log().back().second, "Import: IINC_5/MIC-sfarsit");
}

// A split number imported with PAC_INCMULT is refused only when that very
// number exists.
TEST_F(IncIoTest, SplitNumbersUnderPacIncmult) {
  nl::set_public("PAC_INCMULT", Value(true));
  add_command("IINC_6", import_script({payment("102/03")}));
  EXPECT_TRUE(INC_IMPORT("IINC_6")) << ::testing::PrintToString(batch_lines());
  add_command("IINC_7", import_script({payment("102/02")}));
  EXPECT_FALSE(INC_IMPORT("IINC_7"));
  EXPECT_EQ(batch_lines().back(), "*** Document existent: OP   102/02 !");
}

}  // namespace
}  // namespace vd::inctest
