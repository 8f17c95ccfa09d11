// Imports of articles: the frame's order, the fields of a new article,
// the refusals and stops with what they undo under each journaling mode,
// and the event log.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "framework/data/journal_gate.h"
#include "tests/goods/packages/pac_fixture.h"

namespace vd::pactest {
namespace {

// One article of the package: code, name, group, unit, price, VAT type,
// excise position.
struct Art {
  std::string cod, grupa = "", um = "BUC", tvapoz = "AS", aczpoz = "";
  std::string puvin = "12.5";  // an expression
  std::string cod_expr = "";   // the code as an expression, instead of cod
};

std::string q(const std::string& s) { return "\"" + s + "\""; }

// A package of the articles, journaling mode and a stop in PAC_URM after
// the record numbered stop_at.  The closing sections note the state and
// whether the last record was stored.
std::string import_script(const std::vector<Art>& arts, const std::string& mode, int stop_at = 0,
                          const std::string& stop_code = "") {
  std::string list;
  for (const Art& a : arts)
    list += (list.empty() ? "" : ", ") + std::string("{") + (a.cod_expr.empty() ? q(a.cod) : a.cod_expr) + ", " +
            q("Articol " + a.cod) + ", " + q(a.grupa) + ", " + q(a.um) + ", " + a.puvin + ", " + q(a.tvapoz) + ", " +
            q(a.aczpoz) + ", \"2203\", 5}";
  std::string s =
      "#PAC_DECL\r\nX_1 := X_1 + \"DECL \"\r\nT_REC := {" + list + "}\r\nT_I := 1\r\n#SFIRSIT_PAC_DECL\r\n"
      "#PAC_INCEPUT\r\nX_1 := X_1 + \"INC:\" + PAC_READFLD(\"PAC_STARE\") + \" \"\r\n"
      "PAC_WRITEFLD(\"PAC_JURNALIZARE\", " + q(mode) + "); PAC_WRITEFLD(\"PAC_SFR\", LEN(T_REC) == 0)\r\n"
      "#SFIRSIT_PAC_INCEPUT\r\n"
      "#PAC_RIND\r\nV0 := T_REC[T_I]; X_1 := X_1 + \"R\" + LTRIM(STR(T_I)) + \" \"\r\n"
      "PAC_WRITEFLD(\"COD\", V0[1]); PAC_WRITEFLD(\"DENUM\", V0[2]); PAC_WRITEFLD(\"GRUPA\", V0[3])\r\n"
      "PAC_WRITEFLD(\"UM\", V0[4]); PAC_WRITEFLD(\"PUVIN\", V0[5]); PAC_WRITEFLD(\"TVAPOZ\", V0[6])\r\n"
      "PAC_WRITEFLD(\"ACZPOZ\", V0[7]); PAC_WRITEFLD(\"VAMAPOZ\", V0[8]); PAC_WRITEFLD(\"VAMA\", V0[9])\r\n"
      "PAC_WRITEFLD(\"NEPREVAZUT\", 1)\r\n"
      "#SFIRSIT_PAC_RIND\r\n"
      "#PAC_URM\r\n";
  if (stop_at > 0) s += "#IF T_I == " + std::to_string(stop_at) + "\r\nABANDON(NIL, " + q(stop_code) + ")\r\n#ENDIF\r\n";
  s += "T_I := T_I + 1; PAC_WRITEFLD(\"PAC_SFR\", T_I > LEN(T_REC))\r\n#SFIRSIT_PAC_URM\r\n"
       "#PAC_SFIRSIT1\r\nX_1 := X_1 + \"S1:\" + PAC_READFLD(\"PAC_STARE\") + IIF(VALTYPE(PAC_READFLD(\"REZOLVAT\")) == \"L\" .AND. PAC_READFLD(\"REZOLVAT\"), \"+\", \"-\") + \" \"\r\n"
       "#SFIRSIT_PAC_SFIRSIT1\r\n"
       "#PAC_SFIRSIT2\r\nX_1 := X_1 + \"S2:\" + PAC_READFLD(\"PAC_STARE\") + \" \" + VALTYPE(PAC_READFLD(\"NEPREVAZUT\"))\r\n"
       "#SFIRSIT_PAC_SFIRSIT2\r\n";
  return s;
}

// An import stores every article inside a journaled update, whatever the
// package's journaling: a write outside one is refused.
class PacImportTest : public PacTest {
 protected:
  void SetUp() override {
    PacTest::SetUp();
    add_articles({{{"COD", Value("VECHI")}, {"UM", Value("KG")}}});
    gate::set_policy(gate::Policy::kRefuse);
  }
  void TearDown() override {
    gate::reset_policy();
    PacTest::TearDown();
  }
  bool journal_left() const { return std::filesystem::exists(dir_ + "JURNAL/JURMARFA.JUR"); }
};

TEST_F(PacImportTest, ANewArticleIsEmptyButForThePackageFields) {
  add_command("INOMM1", import_script({{"A1", "ALIM", "KG", "AS", "B1"}, {"A2", "", "BUC", "AR", ""}}, "P"));
  EXPECT_TRUE(pac::NOMM_IMPORT("INOMM1"));
  EXPECT_EQ(trace(), "DECL INC:C R1 R2 S1:C+ S2:C U");
  EXPECT_EQ(codes(), (std::vector<std::string>{"VECHI", "A1", "A2"}));
  struct Field {
    const char* code;
    const char* field;
    Value value;
  };
  const Field fields[] = {
      {"A1", "DENUM", Value(std::string("Articol A1").append(20, ' '))},
      {"A1", "GRUPA", Value("ALIM  ")},
      {"A1", "UM", Value("KG ")},
      {"A1", "PVIN", Value::num(12.5)},
      {"A1", "TVAPOZ", Value("AS    ")},
      {"A1", "TVA", Value::num(19)},  // the rate in force, not the older one
      {"A1", "ACZPOZ", Value("B1  ")},
      {"A1", "ACZ", Value::num(15)},
      {"A1", "VAMAPOZ", Value("2203      ")},
      {"A1", "VAMA", Value::num(5)},
      {"A1", "PVINA", Value::num(0)},
      {"A1", "COD_ECH", Value("     ")},
      {"A1", "MONEDA", Value("   ")},
      {"A1", "NB_UPD", Value::num(0)},
      {"A2", "TVA", Value::num(9)},
      {"A2", "ACZ", Value::num(0)},
      {"A2", "GRUPA", Value("      ")},
  };
  for (const Field& f : fields) {
    SCOPED_TRACE(std::string(f.code) + " " + f.field);
    Value v = article(f.code, f.field);
    if (f.value.is_number()) {
      ASSERT_TRUE(v.is_number());
      EXPECT_DOUBLE_EQ(v.n(), f.value.n());
    } else {
      EXPECT_EQ(v.is_string() ? v.str() : "?", f.value.str());
    }
  }
  EXPECT_FALSE(journal_left());
  EXPECT_TRUE(messages().empty());
  const auto rows = log_rows();
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[rows.size() - 2], (std::vector<std::string>{"O", "<", "Import: INOMM1-inceput"}));
  EXPECT_EQ(rows.back(), (std::vector<std::string>{"O", "<", "Import: INOMM1-sfarsit"}));
}

// A refused record stops the package with its message; what it undoes
// depends on the journaling: "P" the whole package, "D" the record, none
// nothing.
TEST_F(PacImportTest, ARefusedRecordStopsThePackage) {
  struct Case {
    const char* name;
    std::vector<Art> arts;
    const char* mode;
    std::vector<std::string> kept;
    const char* message;
  };
  const Case cases[] = {
      {"unknown unit, one transaction", {{"A1"}, {"A2"}, {"A3", "", "XX"}}, "P", {}, "Unitate de masura inexistenta: XX"},
      {"existing article, one transaction", {{"A1"}, {"VECHI"}}, "P", {}, "Articol existent: VECHI"},
      {"article twice in the package", {{"A1"}, {"A1"}}, "P", {}, "Articol existent: A1"},
      {"unknown group", {{"A1", "NUEXIS"}}, "P", {}, "Grupa inexistenta: NUEXIS"},
      {"unknown VAT type", {{"A1", "", "BUC", "ZZ"}}, "P", {}, "Pozitia TVA inexistenta: ZZ"},
      {"blank VAT type", {{"A1", "", "BUC", ""}}, "P", {}, "Pozitia TVA inexistenta:"},  // the message row drops the blank
      {"unknown excise", {{"A1", "", "BUC", "AS", "Z9"}}, "P", {}, "Pozitie acciz inexistenta: Z9"},
      {"a transaction per record", {{"A1"}, {"A2"}, {"A3", "", "XX"}}, "D", {"A1", "A2"},
       "Unitate de masura inexistenta: XX"},
      {"no transaction", {{"A1"}, {"A2"}, {"A3", "", "XX"}}, "N", {"A1", "A2"}, "Unitate de masura inexistenta: XX"},
      // The form refuses an empty code; nobody could type one with a NUL.
      {"an empty code", {{"A1"}, {""}}, "P", {}, "Articolul, campul COD: Cod vid !"},
      {"a blank code", {{"A1"}, {"   "}}, "P", {}, "Articolul, campul COD: Cod vid !"},
      {"a NUL in the code", {{"A1"}, {.cod = "A", .cod_expr = "\"A\" + CHR(0) + \"B\""}}, "P", {},
       "Articolul A?B, campul COD: valoare incorecta (caracter de control) !"},
      // A price read by VAL from too many digits is refused by name, however many.
      {"a price of 20 digits", {{.cod = "A1", .puvin = "VAL(REPLICATE('9', 20))"}}, "P", {},
       "Articolul A1, campul PUVIN: valoare incorecta 100000000000000000000 (nu incape in 12,2 pozitii) !"},
      {"a price of 309 digits", {{.cod = "A1", .puvin = "VAL(REPLICATE('9', 309))"}}, "P", {},
       "Articolul A1, campul PUVIN: valoare incorecta inf (nu incape in 12,2 pozitii) !"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string code = "INOMR" + std::string(1, static_cast<char>('A' + n++));
    add_command(code, import_script(c.arts, c.mode));
    reftest::rt().assign("X_1", Value(""));
    const size_t said = messages().size();
    EXPECT_FALSE(pac::NOMM_IMPORT(code));
    std::vector<std::string> expected{"VECHI"};
    expected.insert(expected.end(), c.kept.begin(), c.kept.end());
    EXPECT_EQ(codes(), expected);
    EXPECT_EQ(messages_since(said), std::vector<std::string>{std::string("*** ") + c.message});
    const std::string t = trace();
    EXPECT_EQ(t.substr(t.size() - 12), "S1:R- S2:R U") << t;
    EXPECT_FALSE(journal_left());
    EXPECT_EQ(log_rows().back(), (std::vector<std::string>{"O", "<", "Import: " + code + "-inceput"}));
    // Clear the articles the case kept.
    ASSERT_TRUE(schema::create_table(schema::nomm(), dir_).ok());
    add_articles({{{"COD", Value("VECHI")}, {"UM", Value("KG")}}});
  }
}

// A script's stop after the second record, whatever its code ("" is
// another abandonment, "X" any other status), undoes the open transaction:
// with one for the package nothing stays, with one per record the records
// before the stopped one stay, without one everything stored stays.
TEST_F(PacImportTest, AStopUndoesTheOpenTransaction) {
  struct Case {
    const char* code;
    const char* mode;
    std::vector<std::string> kept;
  };
  const Case cases[] = {
      {"R", "P", {}},         {"A", "P", {}},         {"C", "P", {}},         {"", "P", {}},
      {"X", "P", {}},         {"A", "D", {"A1"}},     {"R", "D", {"A1"}},     {"", "D", {"A1"}},
      {"R", "N", {"A1", "A2"}}, {"", "N", {"A1", "A2"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.mode);
    const std::string code = "INOMS" + std::to_string(n++);
    add_command(code, import_script({{"A1"}, {"A2"}, {"A3"}}, c.mode, 2, c.code));
    reftest::rt().assign("X_1", Value(""));
    const size_t said = messages().size();
    EXPECT_FALSE(pac::NOMM_IMPORT(code));
    std::vector<std::string> expected{"VECHI"};
    expected.insert(expected.end(), c.kept.begin(), c.kept.end());
    EXPECT_EQ(codes(), expected);
    EXPECT_EQ(trace(), "DECL INC:C R1 R2 S1:R+ S2:R U");
    EXPECT_TRUE(messages_since(said).empty()) << "no message without PAC_ERRMSG";
    EXPECT_FALSE(journal_left());
    ASSERT_TRUE(schema::create_table(schema::nomm(), dir_).ok());
    add_articles({{{"COD", Value("VECHI")}, {"UM", Value("KG")}}});
  }
}

// Another update's journal left unfinished: nothing of the package is
// written, and that journal stays for the recovery.
TEST_F(PacImportTest, AnUnfinishedJournalRefusesAJournaledPackage) {
  std::filesystem::copy_file(dir_ + "JURNAL/JURMARFA.DBF", dir_ + "JURNAL/JURMARFA.JUR");
  add_command("INOMMJ", import_script({{"A1"}}, "P"));
  EXPECT_FALSE(pac::NOMM_IMPORT("INOMMJ"));
  EXPECT_EQ(codes(), std::vector<std::string>{"VECHI"});
  EXPECT_EQ(messages(),
            std::vector<std::string>{"*** Tranzactie JURMARFA neterminata ! ABANDONARE Validare/Anulare"});
  EXPECT_EQ(trace(), "DECL INC:C S1:R- S2:R U");
  EXPECT_TRUE(journal_left());
}

// Tables that cannot be opened stop the import before PAC_DECL would run:
// the closing sections still find the variables it declares.
TEST_F(PacImportTest, ClosingSectionsAfterAFailedOpenFindTheDeclarations) {
  add_command("INOMMO", "#PAC_DECL\r\nT_DECLARAT := \"da\"\r\n#SFIRSIT_PAC_DECL\r\n"
                        "#PAC_INCEPUT\r\nX_1 := X_1 + \"INC \"\r\n#SFIRSIT_PAC_INCEPUT\r\n"
                        "#PAC_SFIRSIT1\r\nX_1 := X_1 + \"S1:\" + T_DECLARAT + \" \"\r\n#SFIRSIT_PAC_SFIRSIT1\r\n"
                        "#PAC_SFIRSIT2\r\nX_1 := X_1 + \"S2:\" + T_DECLARAT + PAC_READFLD(\"PAC_STARE\")\r\n"
                        "#SFIRSIT_PAC_SFIRSIT2\r\n");
  pac::ImportKind kind;
  kind.kind = "NOMM";
  kind.open = [] { return false; };
  kind.store = [] { return true; };
  EXPECT_FALSE(pac::run_import("INOMMO", kind));
  EXPECT_EQ(trace(), "S1:da S2:daR");
}

// Another station holds the catalogue, locked or opened exclusively: once
// the retries run out the import stops before its first record, naming
// the table for the run's end message; the closing sections run.  Locked,
// it is met inside the package's transaction, after PAC_INCEPUT (the
// journal first, then the locks); opened exclusively, at the open.
TEST_F(PacImportTest, TablesHeldByAnotherStationStopTheImportNamingTheTable) {
  int n = 0;
  for (const bool exclusive : {false, true}) {
    SCOPED_TRACE(exclusive ? "opened exclusively" : "locked");
    const std::string code = "INOML" + std::to_string(n++);
    add_command(code, import_script({{"A1"}}, "P"));
    reftest::rt().assign("X_1", Value(""));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t station = ::fork();
    if (station == 0) {
      std::unique_ptr<dbf::Table> t;
      if (dbf::Table::open(dir_ + "NOMM", {exclusive, false}, &t).ok() && (exclusive || t->lock_table().ok()))
        (void)!::write(ready[1], "L", 1);
      ::pause();
      ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    const size_t said = messages().size();
    pac::forget_failure();
    EXPECT_FALSE(pac::NOMM_IMPORT(code));
    ::kill(station, SIGKILL);
    ::waitpid(station, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(codes(), std::vector<std::string>{"VECHI"});
    const std::vector<std::string> said_now = messages_since(said);
    ASSERT_EQ(said_now.size(), 1u);
    EXPECT_EQ(said_now[0].rfind("*** Fisier blocat de alta statie: NOMM", 0), 0u) << said_now[0];
    EXPECT_EQ(pac::last_failure().rfind("Fisier blocat de alta statie: NOMM", 0), 0u) << pac::last_failure();
    EXPECT_EQ(trace(), exclusive ? "DECL S1:R- S2:R U" : "DECL INC:C S1:R- S2:R U");
    EXPECT_FALSE(journal_left());
  }
}

TEST_F(PacImportTest, ACommandThatCannotBeLoadedImportsNothing) {
  EXPECT_FALSE(pac::NOMM_IMPORT("INOMMX"));
  EXPECT_EQ(messages(), std::vector<std::string>{"*** INOMMX - comanda generala inexistenta sau inchisa !"});
  EXPECT_EQ(codes(), std::vector<std::string>{"VECHI"});
  for (const auto& row : log_rows()) EXPECT_NE(row[2], "Import: INOMMX-inceput");
}

}  // namespace
}  // namespace vd::pactest
