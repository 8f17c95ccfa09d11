// Filling the current user file from an outside table or a text file, and
// the pieces TFLD cuts from the line being read.
#include "tests/support/refusing_gate.h"
#include "tests/userfiles/library/library_fixture.h"
#include "userfiles/library/tfld.h"

namespace vdtest {
namespace {

using Lines = std::vector<std::string>;

class FillTest : public LibraryTest {};

TEST_F(FillTest, TfldCutsPiecesBySeparatorByLengthAndUnquotes) {
  const vd::lib::TextLine reading;
  const struct {
    const char* line;
    std::vector<const char*> calls;
    Lines pieces;
  } cases[] = {
      // The third piece on a line with two separators, then nothing is left.
      {"a;b;c", {"TFLD(';', 3)", "TFLD(';')"}, {"c", ""}},
      // One separator: no third piece, and the line is finished for calls without a number.
      {"a;b", {"TFLD(';', 3)", "TFLD(';')", "TFLD(';')"}, {"", "", ""}},
      {"a;b;c", {"TFLD(';')", "TFLD(';')", "TFLD(';')", "TFLD(';')"}, {"a", "b", "c", ""}},
      {"a;b;c", {"TFLD(';', 2)", "TFLD(';')", "TFLD(';', 1)"}, {"b", "c", "a"}},
      {"a;;c", {"TFLD(';', 2)", "TFLD(';')"}, {"", "c"}},
      {"x||y||z", {"TFLD('||', 2)", "TFLD('||')"}, {"y", "z"}},
      {"ABCDEFG", {"TFLD(3)", "TFLD(2)", "TFLD(2, 1)", "TFLD(3, 6)", "TFLD(1)"}, {"ABC", "DE", "AB", "FG", ""}},
      {"\"Pop\";'x'", {"TFLD(';', 1, '\"')", "TFLD(';', 2, '\"')", "TFLD(';', 2, \"'\")"}, {"Pop", "'x'", "x"}},
  };
  for (const auto& c : cases) {
    reading.start(c.line);
    Lines got;
    for (const char* call : c.calls) got.push_back(eval(call).str());
    EXPECT_EQ(got, c.pieces) << c.line;
  }
  EXPECT_EQ(end_of("TFLD(';', 'x')"), "parametru numar ordine cimp/numar ordine caracter in tFLD()");
  EXPECT_EQ(end_of("TFLD(.T.)"), "parametru caracter separator/lungime cimp in tFLD()");
}

TEST_F(FillTest, FromAnOutsideTableTheDeletedRecordsAreUsedAgainBeforeAppending) {
  add(k7_row("0001", " ", "A", "Vechi 1", 1));
  add(k7_row("0002", " ", "A", "Vechi 2", 2));
  add(k7_row("0003", " ", "A", "Vechi 3", 3));
  for (const char* cod : {"0011", "0012", "0013", "0014"}) outside_row("ext5", cod, std::string("Nou ").append(cod + 2).c_str(), 5);
  outside_row("ext5", "0099", "Sarit", 0);
  const RefusingGate gate;
  (void)eval("EXT_FIS_ADAUGARE('ext5', 'VAL > 0', {{'K7A', 'COD'}, {'K7B', 'DEN'}, {'K7N', 'VAL * 2'}})");
  // Shared: the three old records marked deleted, recalled and filled in
  // physical order, the fourth row appended; the skipped row is not there.
  EXPECT_EQ(rows({"K7A", "K7B", "K7N", "K7G"}),
            (Lines{"0011|Nou 11|10|", "0012|Nou 12|10|", "0013|Nou 13|10|", "0014|Nou 14|10|"}));
  // Without the flag the rows are added after those there.
  (void)eval("EXT_FIS_ADAUGARE('ext5', \"COD = '0099'\", 'K7A', 'COD', .F.)");
  EXPECT_EQ(rows({"K7A"}), (Lines{"0011", "0012", "0013", "0014", "0099"}));
  EXPECT_EQ(RefusingGate::refused(), std::vector<std::string>{}) << "every write inside an update";
}

TEST_F(FillTest, FromATextFileLineByLineThroughTfld) {
  write_text("DATE5.TXT", "0001;Primul;12.5\r\n#;comentariu;0\n0002;\"Al doilea\";3\n");
  const RefusingGate gate;
  EXPECT_TRUE(eval("EXT_FIST_ADAUGARE('txt5', \"TFLD(';', 1) <> '#'\", "
                   "{{'K7A', \"TFLD(';', 1)\"}, {'K7B', [TFLD(';', 2, '\"')]}, {'K7N', \"VAL(TFLD(';'))\"}})")
                  .logical());
  EXPECT_EQ(rows({"K7A", "K7B", "K7N"}), (Lines{"0001|Primul|12.5", "0002|Al doilea|3"}));
  EXPECT_EQ(end_of("TFLD(';')"), "tFLD() nu este apelat din ext_fisT_adaugare()") << "only while the file is read";
  EXPECT_FALSE(eval("EXT_FIST_ADAUGARE('ext6', '', 'K7A', '1')").logical()) << "no text file behind the entry";
  EXPECT_EQ(RefusingGate::refused(), std::vector<std::string>{}) << "every write inside an update";
}

}  // namespace
}  // namespace vdtest
