// The demo's catalogue packages run by VDREMI unattended, as a real
// process: the import of the demo's text file, then the export of the
// catalogue.
#include "tests/goods/packages/pac_fixture.h"
#include "tests/vdremi/vdremi_fixture.h"
#include "tests/receipts/tranx/tranx_scripts.h"

namespace vd::test {
namespace {

// Collects the trimmed COD of each NOMM record not marked deleted, in the table's record order; if
// the table cannot be opened, the failed expectation is recorded and the list comes back empty.
std::vector<std::string> article_codes(const std::string& dir) {
  std::vector<std::string> out;
  std::unique_ptr<dbf::Table> t;
  EXPECT_TRUE(dbf::Table::open(dir + "NOMM", {false, true}, &t).ok());
  if (!t) return out;
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    xb::Value v;
    if (!t->deleted() && t->get("COD", &v).ok()) out.push_back(trimmed(v.str()));
  }
  (void)t->close();
  return out;
}

// Both packages run as real VDREMI processes on one freshly built demo database whose package
// tables are added first; the export reads what the import stored.
TEST_F(VdremiTest, TheDemoPackagesImportAndExportTheCatalogueUnattended) {
  build();
  ASSERT_TRUE(pactest::add_tables(dir_).ok());
  Outcome in = run("", "INOMMT");
  EXPECT_EQ(in.code, 0) << in.out << in.err;
  // The import keeps CAFEA250, ZAHAR1, ULEI1 in this record order, while the export below writes
  // them sorted by code, so the two orders differ on purpose.
  EXPECT_EQ(article_codes(dir_), (std::vector<std::string>{"CAFEA250", "ZAHAR1", "ULEI1"}));
  Outcome out = run("", "ENOMMT");
  EXPECT_EQ(out.code, 0) << out.out << out.err;
  EXPECT_EQ(file("data/TMP/NOMM.TXT"),
            "CAFEA250;Cafea macinata 250 g;;BUC;18.50;AS;;0901;0.0\r\n"
            "ULEI1;Ulei de floarea-soarelui 1 l;;BUC;9.80;AS;;1512;0.0\r\n"
            "ZAHAR1;Zahar tos 1 kg;;KG;5.20;AS;;1701;0.0\r\n")
      << "in code order";
  // Only the log rows with oper "O" are gathered, in log order, so the package markers and the
  // runs' own entries can be compared as one sequence.
  std::vector<std::string> texts;
  for (const LogRow& r : log_rows()) {
    if (r.oper != "O") continue;
    texts.push_back(r.text);
    // The import's own "-inceput"/"-sfarsit" markers are single entries.
    if (r.text == "Import: INOMMT" || r.text == "Export: ENOMMT") {
      EXPECT_EQ(r.phase, ">") << r.text << ": the run's own entry is completed, not the package's last one";
    }
  }
  // The import leaves three entries (the run's own plus the package's start and end markers) and
  // the export two.
  EXPECT_EQ(texts, (std::vector<std::string>{"Import: INOMMT", "Import: INOMMT-inceput", "Import: INOMMT-sfarsit",
                                             "Export: ENOMMT", "Export: ENOMMT"}));
}

// A refused line undoes the whole import (the demo's package is one
// transaction) and fails the run with the refusal's message.
TEST_F(VdremiTest, ARefusedImportFailsTheRunAndLeavesTheCatalogueAsItWas) {
  // said is the whole line the refusal prints, "*** " included.
  struct Case {
    const char* name;
    const char* lines;
    const char* said;
  };
  // Each case has a good A1 line before the refused one, so an empty catalogue afterwards shows
  // that the good line was undone too.
  const Case cases[] = {
      {"unknown unit", "A1;Unu;;BUC;1;AS;;;0\r\nA2;Doi;;XX;1;AS;;;0\r\n", "*** Unitate de masura inexistenta: XX"},
      {"article twice", "A1;Unu;;BUC;1;AS;;;0\r\n\r\nA1;Iar;;KG;1;AS;;;0\r\n", "*** Articol existent: A1"},
      {"a price in words", "A1;Unu;;BUC;1;AS;;;0\r\nA2;Doi;;BUC;zece;AS;;;0\r\n",
       "*** Articolul A2, campul PUVIN: valoare incorecta \"zece\" (nu este numar) !"},
      {"a code longer than the field", "A1;Unu;;BUC;1;AS;;;0\r\nCAFEA-BOABE-1KG-X;Doi;;BUC;1;AS;;;0\r\n",
       "*** Articolul CAFEA-BOABE-1KG-X, campul COD: valoare incorecta \"CAFEA-BOABE-1KG-X\" (mai lung de 15 "
       "caractere) !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    build();
    ASSERT_TRUE(pactest::add_tables(dir_).ok());
    // Written in binary so the CR LF pairs reach the package as given, including the empty line of
    // the "article twice" case.
    std::ofstream(dir_ + "TMP/NOMMIMP.TXT", std::ios::binary) << c.lines;
    Outcome r = run("", "INOMMT");
    EXPECT_EQ(r.code, 1) << r.out << r.err;
    EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out;
    // Dropping the four characters of "*** " leaves the reason that the final EROARE line repeats;
    // "*** Articol existent: A1" gives "Articol existent: A1".
    const std::string why = std::string(c.said).substr(4);
    EXPECT_NE(r.out.find("\nEROARE: Operatia INOMMT nu s-a terminat normal ! " + why + "\n"), std::string::npos)
        << r.out;
    EXPECT_TRUE(article_codes(dir_).empty());
    EXPECT_FALSE(exists("data/JURNAL/JURMARFA.JUR"));
  }
}

// A cash package run unattended: a good one stores its payment and ends
// with 0; one refused ends with 1, writes what failed and stores nothing.
TEST_F(VdremiTest, AnUnattendedCashImportEndsWithItsOutcome) {
  // Builds a cash package with one line; journaling "P" is set at its start, PAC_URM ends it after
  // that line, and only the journal code passed in differs between the two commands.
  auto script = [](const std::string& journal) {
    return "#PAC_INCEPUT\r\nPAC_WRITEFLD(\"PAC_JURNALIZARE\", \"P\"); PAC_WRITEFLD(\"PAC_SFR\", .F.)\r\n"
           "#SFIRSIT_PAC_INCEPUT\r\n"
           "#PAC_RIND\r\nPAC_WRITEFLD(\"JRN_COD\", \"" + journal + "\"); PAC_WRITEFLD(\"JRN_NR\", \"260001\")\r\n"
           "PAC_WRITEFLD(\"JRNDATA\", STOD(\"20260320\")); PAC_WRITEFLD(\"DOC_TIP\", \"OP\")\r\n"
           "PAC_WRITEFLD(\"DOC_MODEL\", \"A\"); PAC_WRITEFLD(\"DOC_NR\", \"901\"); PAC_WRITEFLD(\"DOC_VAL\", 12.5)\r\n"
           "#SFIRSIT_PAC_RIND\r\n"
           "#PAC_URM\r\nPAC_WRITEFLD(\"PAC_SFR\", .T.)\r\n#SFIRSIT_PAC_URM\r\n";
  };
  // Counts the INC records not marked deleted whose trimmed NRDOC is "901", the document number
  // the script writes.
  auto stored = [this] {
    int n = 0;
    std::unique_ptr<dbf::Table> t;
    EXPECT_TRUE(dbf::Table::open(dir_ + "INC", {false, true}, &t).ok());
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      xb::Value v;
      if (!t->deleted() && t->get("NRDOC", &v).ok() && trimmed(v.str()) == "901") ++n;
    }
    return n;
  };
  vdinit::Options o;
  o.working_month = xb::Date::from_ymd(2026, 3, 1);
  build(o);
  add_commands({{"IINC_B", "Incasari din banca", script("MIX")}, {"IINC_G", "Plati din banca", script("MIBRO")}});
  Outcome bad = run("", "IINC_B");
  EXPECT_EQ(bad.code, 1) << bad.out << bad.err;
  // The journal code appears padded to the field's width, "MIX" followed by three spaces.
  EXPECT_NE(bad.out.find("*** Tip jurnal inexistent: MIX   !"), std::string::npos) << bad.out;
  EXPECT_EQ(stored(), 0);
  Outcome good = run("", "IINC_G");
  EXPECT_EQ(good.code, 0) << good.out << good.err;
  // The good run stores exactly one payment, and the refused run before it added none.
  EXPECT_EQ(stored(), 1);
}

// The receipts leave one demo database unattended and come into another
// one, whose own receipts were removed, unattended too: exported again
// they read the same.
TEST_F(VdremiTest, ReceiptsTravelBetweenDatabasesUnattended) {
  // Inserts, right after the "#PAC_DECL" line, an assignment pointing T_FTXT at TRAN.TXT in the
  // TMP directory, so both packages share that one file.
  auto in_tmp = [](std::string script) {
    const std::string decl = "#PAC_DECL\r\n";
    return script.insert(script.find(decl) + decl.size(), "T_FTXT := H_FILEPATHES[FIL_TMP] + \"TRAN.TXT\"\r\n");
  };
  // Marks deleted every TRAN record whose trimmed NRJUR begins with the given prefix, collecting
  // their NRTRAN numbers, then marks deleted the LOTM records carrying any of those numbers.
  auto remove_journal = [this](const char* journal) {
    std::vector<std::string> numbers;
    std::unique_ptr<dbf::Table> t;
    ASSERT_TRUE(dbf::Table::open(dir_ + "TRAN.DBF", {true, false}, &t).ok());
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      xb::Value j, n;
      (void)t->get("NRJUR", &j);
      (void)t->get("NRTRAN", &n);
      if (trimmed(j.str()).rfind(journal, 0) == 0) {
        numbers.push_back(n.str());
        ASSERT_TRUE(t->mark_deleted().ok());
      }
    }
    ASSERT_TRUE(t->close().ok());
    ASSERT_TRUE(dbf::Table::open(dir_ + "LOTM.DBF", {true, false}, &t).ok());
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      xb::Value n;
      (void)t->get("NRTRAN", &n);
      if (std::find(numbers.begin(), numbers.end(), n.str()) != numbers.end()) {
        ASSERT_TRUE(t->mark_deleted().ok());
      }
    }
    ASSERT_TRUE(t->close().ok());
  };
  vdinit::Options o;
  o.working_month = xb::Date::from_ymd(2026, 3, 1);
  const std::vector<Command> commands = {
      {"ETRANT", "Export receptii", in_tmp(doctest::kTranExport)},
      {"ITRANT", "Import receptii", in_tmp(doctest::tran_import_script("D"))}};
  build(o);
  add_commands(commands);
  Outcome out = run("", "ETRANT");
  EXPECT_EQ(out.code, 0) << out.out << out.err;
  const std::string first = file("data/TMP/TRAN.TXT");
  // The export must contain at least one MRF receipt, 260001, or the round trip would compare
  // nothing.
  ASSERT_NE(first.find("H;MRF;260001;"), std::string::npos) << first;

  // A second build gives a fresh database; its own MR receipts are removed so the imported ones
  // are the only ones of that journal.
  build(o);
  add_commands(commands);
  remove_journal("MR");
  std::ofstream(dir_ + "TMP/TRAN.TXT", std::ios::binary) << first;
  Outcome in = run("", "ITRANT");
  EXPECT_EQ(in.code, 0) << in.out << in.err;
  // The text file is removed so that the export below writes it anew and the comparison sees only
  // the second database's receipts.
  std::filesystem::remove(dir_ + "TMP/TRAN.TXT");
  Outcome again = run("", "ETRANT");
  EXPECT_EQ(again.code, 0) << again.out << again.err;
  EXPECT_EQ(file("data/TMP/TRAN.TXT"), first);
}

}  // namespace
}  // namespace vd::test
