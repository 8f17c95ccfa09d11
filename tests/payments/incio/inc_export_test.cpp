// Exports of cash documents, and the round trip of a bank journal between
// two demo databases through a text file.
#include <fstream>
#include <sstream>

#include "framework/data/journal_gate.h"
#include "tests/payments/incio/inc_io_fixture.h"

namespace vd::inctest {
namespace {

// One document a line: journal;sheet;date;type;model;number;document
// date;settled;its kind;partner kind;partner;explanations;lei;currency;
// currency amount.  Balances are left out.
const char* kExport =
    "#PAC_DECL\r\nT_TEXT := \"\"\r\n#SFIRSIT_PAC_DECL\r\n"
    "#PAC_INCEPUT\r\nPAC_WRITEFLD(\"DOC_EXPORT\", .T.); PAC_WRITEFLD(\"PAC_SFR\", EOF())\r\n#SFIRSIT_PAC_INCEPUT\r\n"
    "#DOC_RIND\r\n"
    "#IF TIPIP <> \"S\"\r\n"
    "T_TEXT := T_TEXT + TRIM(NRJUR) + \";\" + NRFILA + \";\" + DTOS(DATA) + \";\" + TRIM(TIPDOC) + \";\" + MODEL + \";\"\r\n"
    "T_TEXT := T_TEXT + TRIM(NRDOC) + \";\" + DTOS(DATADOC) + \";\" + TRIM(NRFAC) + \";\" + TRIM(TIPFACT) + \";\"\r\n"
    "T_TEXT := T_TEXT + TRIM(TIPPART) + \";\" + TRIM(PARTENER) + \";\" + TRIM(OBS1FAC) + \";\" + TRIM(OBS2FAC) + \";\"\r\n"
    "T_TEXT := T_TEXT + LTRIM(STR(SUMA, 15, 2)) + \";\" + TRIM(MONEDA) + \";\" + LTRIM(STR(SUMAVAL, 15, 2)) + CHR(13) + CHR(10)\r\n"
    "#ENDIF\r\n"
    "#SFIRSIT_DOC_RIND\r\n"
    "#DOC_URM\r\nDBSKIP(1); PAC_WRITEFLD(\"PAC_SFR\", EOF())\r\n#SFIRSIT_DOC_URM\r\n"
    "#PAC_SFIRSIT\r\nHB_MEMOWRIT(T_FTXT, T_TEXT)\r\n#SFIRSIT_PAC_SFIRSIT\r\n";

// These are the export line's sixteen columns in order; the import writes token i + 1 into
// kFields[i], so a line written by kExport is read back by position.
const char* const kFields[] = {"JRN_COD", "JRN_NR",   "JRNDATA",     "DOC_TIP",     "DOC_MODEL", "DOC_NR",
                               "DOC_DATA", "NRFAC",   "TIPFACT",     "PART_TIP",    "PART_COD",  "DOC_OBS1FAC",
                               "DOC_OBS2FAC", "DOC_VAL", "DOC_MONEDA", "DOC_VALV"};

// Builds the import script: the file is split into lines with carriage returns dropped, and the
// package ends past the last line or at an empty one. The trailing CRLF of the export leaves such
// an empty token.
std::string import_text_script() {
  std::string s =
      "#PAC_DECL\r\nT_LINII := HB_ATOKENS(STRTRAN(MEMOREAD(T_FTXT), CHR(13), \"\"), CHR(10))\r\nT_I := 1\r\n"
      "#SFIRSIT_PAC_DECL\r\n"
      "#PAC_INCEPUT\r\nPAC_WRITEFLD(\"PAC_JURNALIZARE\", \"P\")\r\n"
      "PAC_WRITEFLD(\"PAC_SFR\", T_I > LEN(T_LINII) .OR. EMPTY(T_LINII[T_I]))\r\n#SFIRSIT_PAC_INCEPUT\r\n"
      "#PAC_RIND\r\nV0 := HB_ATOKENS(T_LINII[T_I], \";\")\r\n";
  for (size_t i = 0; i < std::size(kFields); ++i) {
    const std::string f = kFields[i], n = std::to_string(i + 1);
    // Script arrays start at 1, so JRNDATA, at index 2, reads "STOD(V0[3])". Dates are turned back
    // from YYYYMMDD and amounts from text; the rest stay as text.
    const std::string v = (f == "JRNDATA" || f == "DOC_DATA") ? "STOD(V0[" + n + "])"
                          : (f == "DOC_VAL" || f == "DOC_VALV") ? "VAL(V0[" + n + "])"
                                                                : "V0[" + n + "]";
    s += "PAC_WRITEFLD(\"" + f + "\", " + v + ")\r\n";
  }
  s += "#SFIRSIT_PAC_RIND\r\n"
       "#PAC_URM\r\nT_I := T_I + 1\r\n"
       "PAC_WRITEFLD(\"PAC_SFR\", T_I > LEN(T_LINII) .OR. EMPTY(T_LINII[T_I]))\r\n#SFIRSIT_PAC_URM\r\n";
  return s;
}

std::string slurp(const std::string& path) {
  // Binary mode keeps the CRLF line ends for the exact comparison.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class IncExportTest : public IncIoTest {
 protected:
  void SetUp() override {
    IncIoTest::SetUp();
    char tmpl[] = "/tmp/vdincx-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    files_ = std::string(tmpl) + "/";
    // Both the export and the import scripts take their file path from T_FTXT.
    nl::set_public("T_FTXT", Value(files_ + "INC1.TXT"));
  }
  void TearDown() override {
    IncIoTest::TearDown();
    std::error_code ec;
    std::filesystem::remove_all(files_, ec);
  }
  // Every document of a journal removed, its balances kept.
  void empty_journal(const char* journal) {
    // Records of kind "S" are kept, so only the documents go while the balances stay.
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    ASSERT_TRUE(areas().select(areas().area_of("inc")).ok());
    ASSERT_TRUE(H_FILLOCK());
    dbf::Table* t = inc();
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1))
      if (text(t, "NRJUR") == tjur_key(journal) && text(t, "TIPIP") != "S") {
        ASSERT_TRUE(t->mark_deleted().ok());
      }
    // The deletions are committed before the lock is released.
    ASSERT_TRUE(t->commit().ok());
    (void)t->unlock();
  }
  std::string files_;
};

// Exports the journal, empties it in a second database, imports the file and exports again. The
// second file must match the first byte for byte.
TEST_F(IncExportTest, AJournalTravelsToAnotherDatabaseAndBackUnchanged) {
  add_command("EINC_T", kExport);
  EXPECT_TRUE(INC_EXPORT("EINC_T", "MIBRO"));
  const std::string first = slurp(files_ + "INC1.TXT");
  EXPECT_EQ(first,
            "MIBRO;260001;20260304;OP;A;101;20260304;;F;F;1002;Plata marfa;;1200.00;;0.00\r\n"
            "MIBRO;260001;20260316;OP;A;102/01;20260316;P00002;F;F;1002;Plata FFB 10302;;968.00;;0.00\r\n"
            "MIBRO;260001;20260316;OP;A;102/02;20260316;;F;F;1002;Avans furnizor;;32.00;;0.00\r\n"
            "MIBRO;260001;20260318;OPI;A;201;20260318;;;F;1002;Avans client;;300.00;;0.00\r\n");

  // The second database: the same demo with the bank's documents gone.
  reopen(4.9, day(2026, 3, 20));
  batch_on();
  register_packages_functions(rt().registry());
  EXPECT_TRUE(rt().eval("X_MAPW('C', 'vPLAX', {'cont'}, 'd')").logical());
  empty_journal("MIBRO");
  ASSERT_TRUE(records("MIBRO").empty());
  add_command("IINC_T", import_text_script());
  EXPECT_TRUE(INC_IMPORT("IINC_T")) << ::testing::PrintToString(batch_lines());
  EXPECT_EQ(records("MIBRO").size(), 4u);
  // The second export writes to another file so that it does not overwrite the one it is compared
  // against.
  nl::set_public("T_FTXT", Value(files_ + "INC2.TXT"));
  add_command("EINC_T", kExport);
  EXPECT_TRUE(INC_EXPORT("EINC_T", "MIBRO"));
  EXPECT_EQ(slurp(files_ + "INC2.TXT"), first);
}

// A journal given limits the export to its records (and its family's).
TEST_F(IncExportTest, AJournalLimitsTheExport) {
  add_command("EINC_T", kExport);
  EXPECT_TRUE(INC_EXPORT("EINC_T", "MIC"));
  // Only MIC's documents appear; the other journals' documents are left out.
  EXPECT_EQ(slurp(files_ + "INC1.TXT"),
            "MIC;260001;20260302;INCN;A;000001;20260302;;;F;1001;Incasare factura;;500.00;;0.00\r\n"
            "MIC;260001;20260303;PLN;A;000001;20260303;;F;F;1002;Plata furnizor;;200.00;;0.00\r\n"
            "MIC;260002;20260305;INCN;A;000002;20260305;;;F;1001;Avans client;;150.00;;0.00\r\n");
  EXPECT_FALSE(INC_EXPORT("EINCXX", "MIC")) << "a command that does not exist";
  // A journal code is never taken as part of an expression.
  std::filesystem::remove(files_ + "INC1.TXT");
  // The quotes and ".OR. .T." are not evaluated as part of the filter: the export fails and writes
  // no file.
  EXPECT_FALSE(INC_EXPORT("EINC_T", "MIC\" .OR. .T. .OR. \""));
  EXPECT_FALSE(std::filesystem::exists(files_ + "INC1.TXT"));
}

}  // namespace
}  // namespace vd::inctest
