// The command file: what an export writes and what an import reads back.
#include <gtest/gtest.h>

#include "reference/gcmd/gcmd_edit.h"

namespace vd::test {
namespace {

GcmdRecord sample() {
  GcmdRecord r = gcmd_blank();
  r.cod = "X_CONT";
  r.nume = "Contare lunara                ";
  r.aplic = "Mt        ";
  r.expl[0] = std::string("Prima linie").append(39, ' ');
  r.desch = false;
  r.cmd = "#IF V0 == NIL\r\n  V0 := 1; V1 := \"CMD  =\"\r\n#ENDIF\r\n";
  return r;
}

TEST(GcmdFile, AnExportReadsBackIntoTheSameCommand) {
  const GcmdRecord r = sample();
  const std::string text = gcmd_file_text(r);
  EXPECT_EQ(text.substr(0, 40), "COD  =X_CONT\r\nNUME =Contare lunara      ");
  EXPECT_NE(text.find("\r\nAPLIC=Mt        \r\nEXPL1=Prima linie"), std::string::npos);
  EXPECT_NE(text.find("\r\nDESCH=N\r\nCMD  =\r\n#IF V0 == NIL\r\n"), std::string::npos);
  GcmdRecord back = gcmd_blank();
  ASSERT_TRUE(gcmd_file_read(text, back));
  EXPECT_EQ(back.cod, r.cod);
  EXPECT_EQ(back.nume, r.nume);
  EXPECT_EQ(back.aplic, r.aplic);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(back.expl[i], r.expl[i]) << i;
  EXPECT_FALSE(back.desch);
  EXPECT_EQ(back.cmd, r.cmd) << "the script comes back byte for byte";
}

// Files written by hand: missing header lines keep the buffer, a short
// code is padded, only "D..." opens, a header cut before its line end is
// refused, a file without the script line is all script.
TEST(GcmdFile, ImportsOfHandWrittenFiles) {
  struct Case {
    const char* name;
    std::string text;
    bool ok;
    std::string cod, nume, cmd;
    bool desch;
  };
  const std::string kept = "Vechi                         ";
  const Case cases[] = {
      {"only code and script", "COD  =AB\r\nCMD  =\r\nx := 1", true, "AB    ", kept, "x := 1", true},
      {"name and closed", "NUME =Nou\r\nDESCH=Nu\r\nCMD  =\r\n", true, "OLD   ", "Nou" + std::string(27, ' '), "", false},
      {"open as Da", "DESCH=Da\r\nCMD  =\r\ny", true, "OLD   ", kept, "y", true},
      {"out of order: all script", "NUME =Nou\r\nCOD  =ZZ\r\nCMD  =\r\nz", true, "OLD   ", kept,
       "NUME =Nou\r\nCOD  =ZZ\r\nCMD  =\r\nz", true},
      {"no header at all", "#IF .T.\r\n#ENDIF\r\n", true, "OLD   ", kept, "#IF .T.\r\n#ENDIF\r\n", true},
      {"script tag at the end", "COD  =AB\r\nCMD  =", true, "AB    ", kept, "", true},
      {"header without line end", "COD  =AB", false, "OLD   ", kept, "old", true},
      {"script tag glued to text", "CMD  =x := 1", false, "OLD   ", kept, "old", true},
  };
  for (const Case& c : cases) {
    GcmdRecord r = gcmd_blank();
    r.cod = "OLD   ";
    r.nume = kept;
    r.cmd = "old";
    EXPECT_EQ(gcmd_file_read(c.text, r), c.ok) << c.name;
    EXPECT_EQ(r.cod, c.cod) << c.name;
    EXPECT_EQ(r.nume, c.nume) << c.name;
    EXPECT_EQ(r.cmd, c.cmd) << c.name;
    EXPECT_EQ(r.desch, c.desch) << c.name;
  }
}

}  // namespace
}  // namespace vd::test
