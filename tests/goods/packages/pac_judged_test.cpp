// Packages run by VDREMI unattended on the demo database, their records
// judged as the forms judge what a clerk types: a control character in any
// field refuses the record by name and stores nothing of it; codes and
// numbers take their form's upper case before they are looked up, refused
// or stored; a negative quantity is taken as the line and lot forms take
// it, without a word.
#include <cctype>
#include <functional>

#include "platform/xbase/format.h"
#include "tests/receipts/tranx/tranx_scripts.h"
#include "tests/vdremi/vdremi_fixture.h"

namespace vd::test {
namespace {

// The invoice package of the tests: one transaction per document, an "H"
// line per invoice and an "L" line per article line, from TMP/FAC.TXT.
Command invoice_command() {
  return {"IFAC_V", "Import facturi",
          "#PAC_DECL\r\nT_LINII := HB_ATOKENS(STRTRAN(MEMOREAD(H_FILEPATHES[FIL_TMP] + \"FAC.TXT\"), CHR(13), \"\"), "
          "CHR(10))\r\nT_I := 1\r\n#SFIRSIT_PAC_DECL\r\n"
          "#PAC_INCEPUT\r\nPAC_WRITEFLD(\"PAC_JURNALIZARE\", \"D\")\r\n"
          "PAC_WRITEFLD(\"PAC_SFR\", T_I > LEN(T_LINII) .OR. EMPTY(T_LINII[T_I]))\r\n#SFIRSIT_PAC_INCEPUT\r\n"
          "#DOC_INCEPUT\r\nV0 := HB_ATOKENS(T_LINII[T_I], \";\"); T_I := T_I + 1\r\n"
          "PAC_WRITEFLD(\"JRN_COD\", V0[2]); PAC_WRITEFLD(\"DOC_TIP\", V0[3]); PAC_WRITEFLD(\"DOC_MODEL\", \"A\")\r\n"
          "PAC_WRITEFLD(\"DOC_NR\", V0[4]); PAC_WRITEFLD(\"DOC_DATA\", STOD(V0[5]))\r\n"
          "PAC_WRITEFLD(\"PART_TIP\", V0[6]); PAC_WRITEFLD(\"PART_COD\", V0[7]); PAC_WRITEFLD(\"DOC_VAL\", VAL(V0[8]))\r\n"
          "PAC_WRITEFLD(\"DOC_SFR\", T_I > LEN(T_LINII) .OR. LEFT(T_LINII[T_I], 1) <> \"L\")\r\n"
          "PAC_WRITEFLD(\"PAC_SFR\", T_I > LEN(T_LINII) .OR. EMPTY(T_LINII[T_I]))\r\n"
          "#SFIRSIT_DOC_INCEPUT\r\n"
          "#DOC_RIND\r\nV0 := HB_ATOKENS(T_LINII[T_I], \";\")\r\n"
          "PAC_WRITEFLD(\"GEST\", V0[2]); PAC_WRITEFLD(\"CODMAT\", V0[3]); PAC_WRITEFLD(\"CANT\", VAL(V0[4]))\r\n"
          "PAC_WRITEFLD(\"PULIV\", VAL(V0[5])); PAC_WRITEFLD(\"PUVIN\", 0)\r\n"
          "#SFIRSIT_DOC_RIND\r\n"
          "#DOC_URM\r\nT_I := T_I + 1\r\n"
          "PAC_WRITEFLD(\"DOC_SFR\", T_I > LEN(T_LINII) .OR. LEFT(T_LINII[T_I], 1) <> \"L\")\r\n"
          "PAC_WRITEFLD(\"PAC_SFR\", T_I > LEN(T_LINII) .OR. EMPTY(T_LINII[T_I]))\r\n"
          "#SFIRSIT_DOC_URM\r\n"};
}

// The receipt package: one transaction per receipt, values as text, from
// TMP/TRAN.TXT.
Command receipt_command() {
  std::string script = doctest::tran_import_script("D", true);
  const std::string decl = "#PAC_DECL\r\n";
  script.insert(script.find(decl) + decl.size(), "T_FTXT := H_FILEPATHES[FIL_TMP] + \"TRAN.TXT\"\r\n");
  return {"ITRANV", "Import receptii", script};
}

struct Invoice {
  std::string number, article = "ALIM001", quantity = "2", location = "D1";
};
std::string invoice_text(const Invoice& i) {
  return "H;MVF;FACT;" + i.number + ";20260320;F;1001;10\r\nL;" + i.location + ";" + i.article + ";" + i.quantity +
         ";3\r\n";
}

struct Receipt {
  std::string number, document = "FFB 2", article = "BAUT003", quantity = "10.000", location = "M1";
};
std::string receipt_text(const Receipt& r) {
  return "H;MRF;" + r.number + ";20260320;NIRC;A;" + r.document + ";20260320;F;1002;50.00;9.50\r\nL;" + r.location +
         ";" + r.article + ";" + r.quantity + ";5.0000;0;0\r\n";
}

std::string nul(const std::string& before, const std::string& after) { return before + std::string(1, '\0') + after; }

class PacJudgedTest : public VdremiTest {
 protected:
  void start() {
    vdinit::Options o;
    o.working_month = xb::Date::from_ymd(2026, 3, 1);
    build(o);
    add_commands({invoice_command(), receipt_command()});
  }
  void write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ + "TMP/" + name, std::ios::binary) << text;
  }

  // The live records a test picks, as "FIELD|FIELD|..." (texts trimmed,
  // numbers as the table holds them).
  std::vector<std::string> rows(const char* file, const std::vector<const char*>& fields,
                                const std::function<bool(dbf::Table&)>& pick) {
    std::vector<std::string> out;
    std::unique_ptr<dbf::Table> t;
    EXPECT_TRUE(dbf::Table::open(dir_ + file, {false, true}, &t).ok());
    if (!t) return out;
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      if (t->deleted() || !pick(*t)) continue;
      std::string row;
      for (const char* f : fields) {
        xb::Value v;
        (void)t->get(f, &v);
        row += (row.empty() ? "" : "|") + trimmed(v.is_number() ? xb::str_number(v.n(), 12, 3)
                                                 : v.is_string() ? v.str() : "");
      }
      out.push_back(trimmed(row));
    }
    (void)t->close();
    return out;
  }
  static std::string text(dbf::Table& t, const char* field) {
    xb::Value v;
    return t.get(field, &v).ok() && v.is_string() ? trimmed(v.str()) : "";
  }
  // What the run said: "" for a run that ended normally, its refusal else.
  std::string refusal(const Outcome& r, const std::string& code) {
    if (r.code == 0) return "";
    const std::string head = "\nEROARE: Operatia " + code + " nu s-a terminat normal ! ";
    const size_t at = r.out.find(head);
    if (at == std::string::npos) return "exit " + std::to_string(r.code) + ": " + r.out;
    const size_t from = at + head.size();
    return r.out.substr(from, r.out.find('\n', from) - from);
  }
};

// The demo's first invoice line is ALIM001 from location D1; a document
// before the tested one shows what one transaction per document keeps.
TEST_F(PacJudgedTest, InvoicesAreJudgedAsTheirFormsJudgeThem) {
  struct Case {
    const char* name;
    Invoice tested;
    std::string said;                 // "" when the run succeeds
    std::vector<std::string> stored;  // NRFAC|GEST|CODMAT|CANT of the tested document's lines
  };
  const Case cases[] = {
      {"a NUL in the number", {.number = nul("00", "39")},
       "Documentul MVF FACT 00?39, campul DOC_NR: valoare incorecta (caracter de control) !", {}},
      {"a DEL in the number", {.number = "60\x7f" "039"},
       "Documentul MVF FACT 60?039, campul DOC_NR: valoare incorecta (caracter de control) !", {}},
      {"a control character in a line's article", {.number = "600039", .article = "ALIM\x01" "001"},
       "Documentul MVF FACT 600039, campul CODMAT: valoare incorecta (caracter de control) !", {}},
      {"a number, a location and an article in lower case", {.number = "x60039", .article = "alim001", .location = "d1"},
       "", {"X60039|D1|ALIM001|2.000"}},
      {"a negative quantity: a return onto the lot", {.number = "600039", .quantity = "-2"},
       "", {"600039|D1|ALIM001|-2.000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    write("FAC.TXT", invoice_text({.number = "600038"}) + invoice_text(c.tested));
    const Outcome r = run("", "IFAC_V");
    EXPECT_EQ(refusal(r, "IFAC_V"), c.said) << r.out << r.err;
    const std::string number = c.stored.empty() ? c.tested.number : c.stored[0].substr(0, 6);
    auto tested = [&](dbf::Table& t) { return text(t, "NRFAC") == number; };
    EXPECT_EQ(rows("FACR", {"NRFAC", "GEST", "CODMAT", "CANT"}, tested), c.stored);
    EXPECT_EQ(rows("FAC", {"NRFAC"}, tested).size(), c.stored.empty() ? 0u : 1u);
    EXPECT_EQ(rows("FAC", {"NRFAC"}, [](dbf::Table& t) { return text(t, "NRFAC") == "600038"; }).size(), 1u)
        << "the document before stays";
    EXPECT_FALSE(exists("data/JURNAL/JURMARFA.JUR"));
  }
}

TEST_F(PacJudgedTest, ReceiptsAreJudgedAsTheirFormsJudgeThem) {
  struct Case {
    const char* name;
    Receipt tested;
    std::string said;
    std::vector<std::string> lots;  // GEST|CODMAT|STOCI of the tested receipt
  };
  const Case cases[] = {
      {"a NUL in the supplier's document", {.number = "260102", .document = nul("FFB", "2")},
       "Receptia MRF 260102 FFB?2, campul DOC_NR: valoare incorecta (caracter de control) !", {}},
      {"a control character in a lot's location", {.number = "260102", .location = "M\x1b" "1"},
       "Receptia MRF 260102 FFB 2, campul GEST: valoare incorecta (caracter de control) !", {}},
      {"a number, a location and an article in lower case", {.number = "a60102", .article = "baut003", .location = "m1"},
       "", {"M1|BAUT003|10.000"}},
      {"a negative quantity", {.number = "260102", .quantity = "-5.000"}, "", {"M1|BAUT003|-5.000"}},
      {"a zero quantity", {.number = "260102", .quantity = "0"}, "", {"M1|BAUT003|0.000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    write("TRAN.TXT", receipt_text({.number = "260101", .document = "FFB 1"}) + receipt_text(c.tested));
    const Outcome r = run("", "ITRANV");
    EXPECT_EQ(refusal(r, "ITRANV"), c.said) << r.out << r.err;
    std::string number = c.tested.number;
    for (char& ch : number) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    auto tested = [&](dbf::Table& t) { return text(t, "NRTRAN") == number; };
    EXPECT_EQ(rows("LOTM", {"GEST", "CODMAT", "STOCI"}, tested), c.lots);
    EXPECT_EQ(rows("TRAN", {"NRTRAN"}, tested).size(), c.lots.empty() ? 0u : 1u);
    EXPECT_EQ(rows("TRAN", {"NRTRAN"}, [](dbf::Table& t) { return text(t, "NRTRAN") == "260101"; }).size(), 1u);
    EXPECT_FALSE(exists("data/JURNAL/JURMARFA.JUR"));
  }
}

// The demo's catalogue package (one transaction for the package) on the
// demo's catalogue, which holds ALIM001.
TEST_F(PacJudgedTest, ArticlesAreJudgedAsTheArticleFormJudgesThem) {
  struct Case {
    const char* name;
    std::string lines;
    std::string said;
    std::vector<std::string> stored;  // COD|UM|TVAPOZ of the articles the case adds
  };
  const Case cases[] = {
      {"a code in lower case that exists in upper case", "CAFEA9;Cafea;;BUC;18.50;AS;;0901;0\r\nalim001;Faina;;KG;3.50;AS;;;0\r\n",
       "Articol existent: ALIM001", {}},
      {"codes in lower case", "cafea9;Cafea;;buc;18.50;as;;0901;0\r\n", "", {"CAFEA9|BUC|AS"}},
      {"a control character in the name", "CAFEA9;Ca\x02" "fea;;BUC;18.50;AS;;0901;0\r\n",
       "Articolul CAFEA9, campul DENUM: valoare incorecta (caracter de control) !", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    write("NOMMIMP.TXT", c.lines);
    const Outcome r = run("", "INOMMT");
    EXPECT_EQ(refusal(r, "INOMMT"), c.said) << r.out << r.err;
    EXPECT_EQ(rows("NOMM", {"COD", "UM", "TVAPOZ"}, [](dbf::Table& t) { return text(t, "COD") == "CAFEA9"; }),
              c.stored);
    EXPECT_EQ(rows("NOMM", {"COD"}, [](dbf::Table& t) { return text(t, "COD") == "ALIM001"; }).size(), 1u);
  }
}

}  // namespace
}  // namespace vd::test
