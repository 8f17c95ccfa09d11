// The program's own tables out of the formulas' reach: every writing
// function of the library, aimed at each of them, ends with a message
// naming the table and leaves its files byte for byte as they were; the
// table of passwords is not read; ordinary tables are still written.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "tests/userfiles/library/library_fixture.h"
#include "tests/support/scratch_db.h"

namespace vdtest {
namespace {

class SystemTables : public LibraryTest {
 protected:
  // The three descriptions as a program outside the troubleshooting mode
  // has them (read-only) or in it (writable).
  void descriptions(const char* mode) {
    for (const char* alias : {"cmps", "cmpf", "tfl"}) vd::set_catalog_access_mode(vd::catalog_entry(alias), mode);
  }
  // Every file of the data directory and the journal folder.
  std::map<std::string, std::string> files() {
    std::map<std::string, std::string> out;
    for (const std::string& folder : {dir_, dir_ + "JURNAL/"})
      for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.is_regular_file()) out[e.path().string()] = bytes_of(e.path().string());
    return out;
  }
};

// The writing calls, with "@" for the table's alias.
const char* const kWriters[] = {
    "EXT_SCR('@', '.T.', 'NB_UPD', '1')",
    "EXT_ADAUGA('@', 'NB_UPD', '1')",
    "EXT_STERGERE('@')",
    "EXT_STERGERE('@', '.T.')",
    "EXT_COPIERE('@', '', 'NB_UPD', '1', .T.)",
    // The current user file's writers, once a formula has pointed the
    // current file at the table's work area.
    "(X_FIL := FIL_@, EXT_FIS_ADAUGARE('ext5', '', 'K7A', 'COD'))",
    "(X_FIL := FIL_@, EXT_FIST_ADAUGARE('txt5', '', 'K7A', 'TFLD(1, 4)'))",
    "(X_FIL := FIL_@, FIS_STERGERE())",
    "(X_FIL := FIL_@, FIS_ZSTERGERE())",
    "(X_FIL := FIL_@, FIS_REORG())",
    "(X_FIL := FIL_@, FIS_TOTAL(1))",
    "(X_FIL := FIL_@, FIS_ADAUGARE('K8', ''))",
    "(X_FIL := FIL_@, FIS_VALSUC('K7A', {}, 'K7M', 'X'))",
    "(X_FIL := FIL_@, FIS_CENTRALIZARE(1))",
};

const struct {
  const char* alias;
  const char* file;
} kTables[] = {
    {"file", "FILES.DBF"}, {"hlog", "HLOG.DBF"}, {"apl", "APL.DBF"},   {"gcmd", "GCMD.DBF"},
    {"jrn", "JURMARFA.DBF"}, {"stat", "STAT.DBF"}, {"cmps", "CMPS.DBF"}, {"cmpf", "CMPF.DBF"},
    {"tfl", "TFL.DBF"},
};

std::string with_alias(std::string call, const std::string& alias) {
  for (size_t at = call.find('@'); at != std::string::npos; at = call.find('@'))
    call.replace(at, 1, alias);
  return call;
}

TEST_F(SystemTables, EveryWriterRefusesEveryOneAndLeavesItsFilesAsTheyWere) {
  write_text("DATE5.TXT", "0001\r\n");
  descriptions("R");
  const int kind_area = vd::sal::X_FIL();
  const std::map<std::string, std::string> before = files();
  for (const auto& table : kTables) {
    for (const char* writer : kWriters) {
      const std::string call = with_alias(writer, table.alias);
      const std::string message = end_of(call);
      EXPECT_NE(message.find("Fisierul sistem"), std::string::npos) << call << ": " << message;
      EXPECT_NE(message.find(std::string("(") + table.file + ")"), std::string::npos) << call << ": " << message;
      rt().assign("X_FIL", V::num(kind_area));
    }
  }
  EXPECT_TRUE(files() == before) << "not a byte of the data directory changed";
  // An ordinary table and the current user file are still written.
  EXPECT_TRUE(eval("EXT_ADAUGA('ext5', {{'COD', \"'0007'\"}, {'VAL', '7'}})").logical());
  EXPECT_EQ(outside_rows("ext5"), (std::vector<std::string>{"0007  7"}));
  (void)eval("EXT_FIS_ADAUGARE('ext5', '', 'K7A', 'COD')");
  EXPECT_EQ(rows({"K7A"}), (std::vector<std::string>{"0007"}));
}

TEST_F(SystemTables, AnotherAliasOfASystemTableIsRefusedToo) {
  vd::H_NEWALIAS("apx", dir_, "APL", std::string("Copie aplicatii"));
  const std::string before = bytes_of(dir_ + "APL.DBF");
  EXPECT_NE(end_of("EXT_SCR('apx', '.T.', 'PW1', \"'X'\")").find("(APL.DBF)"), std::string::npos);
  EXPECT_NE(end_of("EXT_CIT('apx', '.T.', {{, 'PW1'}})").find("(APL.DBF)"), std::string::npos);
  EXPECT_EQ(bytes_of(dir_ + "APL.DBF"), before);
}

// Read as an outside table, or as the table of a kind of user file whose
// entry a formula pointed at it.
TEST_F(SystemTables, ThePasswordsAreNotRead) {
  rt().make_public("XPW");
  rt().make_public("XERR");
  ASSERT_TRUE(vd::nl::areas().close(vd::catalog_entry("k8")).ok());
  vd::H_NEWALIAS("k8", dir_, "APL", std::string("APLICATII"), std::vector<std::string>{}, std::string());
  ASSERT_TRUE(vd::H_USEALIAS("k8", V(), "S"));
  for (const char* reader : {"EXT_CIT('apl', '.T.', 'XPW', 'PW1')", "(XPW := CIMP_CIT('K8', '', 'PW1', @XERR))"}) {
    EXPECT_EQ(end_of(reader), "Fisierul sistem APLICATII (APL.DBF) nu poate fi citit din formule !") << reader;
    EXPECT_TRUE(vd::nl::var_text("XPW").empty()) << reader;
  }
  // Other system tables are read as any table.
  EXPECT_EQ(vd::nl::rtrim(eval("EXT_CIT('stat', '.T.', {{, 'STARE'}})").str()), "DESCHIS");
}

TEST_F(SystemTables, TheDescriptionsAreWrittenInTheTroubleshootingModeOnly) {
  descriptions("R");
  EXPECT_NE(end_of("EXT_SCR('tfl', \"FIS = 'K7'\", 'DENUM', \"'Alt nume'\")").find("(TFL.DBF)"), std::string::npos);
  descriptions("W");
  EXPECT_TRUE(eval("EXT_SCR('tfl', \"FIS = 'K7'\", 'DENUM', \"'Alt nume'\")").logical());
  EXPECT_EQ(vd::nl::rtrim(eval("EXT_CIT('tfl', \"FIS = 'K7'\", {{, 'DENUM'}})").str()), "Alt nume");
}

}  // namespace
}  // namespace vdtest
