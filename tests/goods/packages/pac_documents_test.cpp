// The frame of the document importers: the document/line loop, the
// documents passed over, DOC_SFR cleared per document, and what a stop
// undoes per journaling mode.  A stand-in kind stores each document's
// header as an article (journaled as an append) and notes its lines.
#include <filesystem>

#include "framework/data/journal_gate.h"
#include "framework/data/netlib.h"
#include "platform/dbf/workareas.h"
#include "tests/goods/packages/pac_fixture.h"
#include "tests/support/process.h"
#include "tests/support/source_dir.h"

namespace vd::pactest {
namespace {

dbf::WorkAreas& areas() { return dbf::WorkAreas::of(reftest::rt()); }

void note(const std::string& s) {
  const Value* v = reftest::rt().var("X_1");
  reftest::rt().assign("X_1", Value((v && v->deref().is_string() ? v->deref().str() : "") + s + " "));
}

// Documents {code, lines}; a code beginning "X" is of another journal.
// stop: the document code whose DOC_SFIRSIT stops with stop_code.
std::string script(const std::string& docs, const std::string& mode, const std::string& stop = "",
                   const std::string& stop_code = "A") {
  std::string s =
      "#PAC_DECL\r\nT_DOC := {" + docs + "}\r\nT_I := 1\r\nT_J := 1\r\n#SFIRSIT_PAC_DECL\r\n"
      "#PAC_INCEPUT\r\nPAC_WRITEFLD(\"PAC_JURNALIZARE\", \"" + mode + "\"); PAC_WRITEFLD(\"PAC_SFR\", LEN(T_DOC) == 0)\r\n"
      "#SFIRSIT_PAC_INCEPUT\r\n"
      "#DOC_INCEPUT\r\nT_J := 1; PAC_WRITEFLD(\"COD\", T_DOC[T_I][1]); X_1 := X_1 + \"DI \"\r\n#SFIRSIT_DOC_INCEPUT\r\n"
      "#DOC_RIND\r\nPAC_WRITEFLD(\"NR\", T_DOC[T_I][2][T_J])\r\n#SFIRSIT_DOC_RIND\r\n"
      "#DOC_URM\r\nX_1 := X_1 + \"DU \"; T_J := T_J + 1\r\n"
      "#IF T_J > LEN(T_DOC[T_I][2])\r\nPAC_WRITEFLD(\"DOC_SFR\", .T.); T_I := T_I + 1\r\n"
      "PAC_WRITEFLD(\"PAC_SFR\", T_I > LEN(T_DOC))\r\n#ENDIF\r\n#SFIRSIT_DOC_URM\r\n"
      "#DOC_SFIRSIT\r\nX_1 := X_1 + \"DS \"\r\n";
  if (!stop.empty())
    s += "#IF PAC_READFLD(\"COD\") == \"" + stop + "\"\r\nABANDON(NIL, \"" + stop_code + "\")\r\n#ENDIF\r\n";
  s += "#SFIRSIT_DOC_SFIRSIT\r\n"
       "#DOC_SFIRSIT2\r\nX_1 := X_1 + \"DS2 \"\r\n#SFIRSIT_DOC_SFIRSIT2\r\n"
       "#PAC_SFIRSIT1\r\nX_1 := X_1 + \"S1:\" + PAC_READFLD(\"PAC_STARE\") + \" \"\r\n#SFIRSIT_PAC_SFIRSIT1\r\n"
       "#PAC_SFIRSIT2\r\nX_1 := X_1 + \"S2\"\r\n#SFIRSIT_PAC_SFIRSIT2\r\n";
  return s;
}

class PacDocumentsTest : public PacTest {
 protected:
  pac::ImportKind kind() {
    pac::ImportKind k;
    k.kind = "TRAN";
    k.data_fields = {"DOC_SFR", "COD", "NR"};
    k.open = [this] { return H_USEALIAS(AliasList(std::vector<std::string>{"nomm"}), save_); };
    k.lock = [] { return areas().select(areas().area_of("nomm")).ok() && H_FILLOCK(); };
    k.header = [] {
      const std::string code = pac::field_text("COD");
      if (code[0] == 'X') return false;
      note("H" + code);
      vd::gate::Unjournaled seeding("the test's own import kind, not a road of the program");
      dbf::Table* t = areas().table(areas().area_of("nomm"));
      uint32_t last = 0;
      (void)t->lastrec(&last);
      if (!current_transaction().empty()) H_WRITETRANSACTION("nomm", last + 1, "A");
      (void)t->append_blank();
      (void)t->put("COD", Value(code));
      (void)t->put("UM", Value("BUC"));
      (void)areas().commit_all();
      return true;
    };
    k.line = [] { note("L" + pac::field_text("NR")); };
    k.document_end = [] { note("E"); };
    k.release = [this] {
      if (dbf::Table* t = areas().table(areas().area_of("nomm"))) (void)t->unlock();
      H_CLOSEALIAS({}, save_);
    };
    return k;
  }
  Value save_ = Value::array();
};

TEST_F(PacDocumentsTest, DocumentsAndTheirLinesRunInOrderAndOthersArePassedOver) {
  add_command("ITRAN1", script("{\"D1\", {\"1\", \"2\"}}, {\"X2\", {\"1\"}}, {\"D3\", {\"1\"}}", "D"));
  EXPECT_TRUE(pac::run_import("ITRAN1", kind()));
  EXPECT_EQ(trace(),
            "DI HD1 L1 DU L2 DU DS DS2 E "   // the first document's two lines
            "DI DU DS2 E "                  // another journal: one DOC_URM, no lines
            "DI HD3 L1 DU DS DS2 E "
            "S1:C S2");
  EXPECT_EQ(codes(), (std::vector<std::string>{"D1", "D3"}));
}

// A document's stop, whatever its code: with one transaction per document
// only that document goes, with one for the package all, without any none.
TEST_F(PacDocumentsTest, AStoppedDocumentIsUndoneByItsTransaction) {
  struct Case {
    const char* mode;
    const char* code;
    std::vector<std::string> kept;
  };
  const Case cases[] = {
      {"D", "A", {"D1"}}, {"D", "R", {"D1"}}, {"D", "", {"D1"}}, {"P", "A", {}}, {"P", "R", {}}, {"N", "A", {"D1", "D2"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " '" + c.code + "'");
    const std::string code = "ITR" + std::to_string(n++);
    add_command(code, script("{\"D1\", {\"1\"}}, {\"D2\", {\"1\"}}, {\"D3\", {\"1\"}}", c.mode, "D2", c.code));
    reftest::rt().assign("X_1", Value(""));
    EXPECT_FALSE(pac::run_import(code, kind())) << ::testing::PrintToString(messages());
    EXPECT_EQ(codes(), c.kept);
    const std::string t = trace();
    EXPECT_EQ(t.substr(t.size() - 7), "S1:R S2") << t;
    EXPECT_FALSE(std::filesystem::exists(dir_ + "JURNAL/JURMARFA.JUR"));
    ASSERT_TRUE(schema::create_table(schema::nomm(), dir_).ok());
  }
}

// Whether another station, a program of its own, can lock the catalogue now.
bool another_station_locks(const std::string& path) {
  vdtest::ChildProcess station(DBF_LOCKHELPER);
  station.say("open " + path + " shared");
  if (station.read_line().value_or("") != "OK") return false;
  station.say("flock");
  const bool locked = station.read_line().value_or("") == "OK";
  station.say("quit");
  station.close_input();
  station.finish();
  return locked;
}

// The kind's tables are locked inside the transaction that writes them,
// after its journal: a run of a transaction per document lets them go
// between documents, so it never holds them while it asks for the
// journal.  Without one per document they are held for the whole run.
TEST_F(PacDocumentsTest, TheKindsTablesAreLockedInsideTheTransactionThatWritesThem) {
  struct Case {
    const char* mode;
    const char* seen;
  };
  const Case cases[] = {
      {"D", "H:locked E:free H:locked E:free "},
      {"P", "H:locked E:locked H:locked E:locked "},
      {"N", "H:locked E:locked H:locked E:locked "},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const std::string code = "ITL" + std::to_string(n++), nomm = dir_ + "NOMM";
    add_command(code, script("{\"D1\", {\"1\"}}, {\"D2\", {\"1\"}}", c.mode));
    std::string seen;
    auto probe = [&](const char* where) {
      seen += std::string(where) + (another_station_locks(nomm) ? "free " : "locked ");
    };
    pac::ImportKind k = kind();
    k.header = [&probe, header = k.header] {
      probe("H:");
      return header();
    };
    k.document_end = [&probe] { probe("E:"); };
    EXPECT_TRUE(pac::run_import(code, k));
    EXPECT_EQ(seen, c.seen);
    EXPECT_TRUE(another_station_locks(nomm)) << "let go at the run's end";
    EXPECT_FALSE(std::filesystem::exists(dir_ + "JURNAL/JURMARFA.JUR"));
    ASSERT_TRUE(schema::create_table(schema::nomm(), dir_).ok());
  }
}

// The record a script builds: the control fields, the kind's data fields in
// their order and REZOLVAT; any other kind gets the export record.
TEST_F(PacDocumentsTest, ScriptsBuildTheRecordOfAKind) {
  auto names = [](const Value& rec) {
    std::string out;
    for (const Value& p : rec.arr()) out += (out.empty() ? "" : " ") + p.arr()[0].str();
    return out;
  };
  const Value cash = reftest::rt().eval("NEW_PAC_REC('INC_')");
  EXPECT_EQ(names(cash),
            "PAC_COD PAC_OBS PAC_VALIDARE PAC_JURNALIZARE PAC_STARE PAC_ERRMSG PAC_SFR DOC_SFR JRN_COD JRN_NR JRNDATA "
            "DOC_TIP DOC_NR DOC_MODEL DOC_DATA TIPFACT NRFAC DOC_OBS1FAC DOC_OBS2FAC PART_TIP PART_COD DOC_OBSPART "
            "DOC_VAL DOC_MONEDA DOC_VALV CODPREL REZOLVAT");
  EXPECT_EQ(names(reftest::rt().eval("NEW_PAC_REC('EFURF')")), "PAC_OBS PAC_SFR PAC_STARE DOC_SFR DOC_EXPORT PAC_ERRMSG");
}

}  // namespace
}  // namespace vd::pactest
