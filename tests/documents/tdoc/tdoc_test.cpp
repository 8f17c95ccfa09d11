// Document types: the search through the journal family, visibility, the
// descriptor kept per model, the page format and the section files.
#include <filesystem>
#include <fstream>

#include "framework/data/submemo.h"
#include "tests/documents/journals/tjur_fixture.h"

namespace vd::test {

namespace {

class TdocTest : public JournalsTest {};

// SR_TDOC looks for journal, code and model under the key's journal. Failing that, it tries
// shorter existing journal codes of the same family, and with parents set it skips the key's own
// journal. A type whose journal does not exist is never found.
TEST_F(TdocTest, SearchFallsBackThroughTheJournalFamily) {
  add_journals({{"MV"}, {"MVF"}, {"MVFE"}, {"MI"}, {"MIC"}});
  add_types({{"MV   ", "FACT ", "A", ""}, {"MVFE ", "FACT ", "A", ""}, {"MVF  ", "AVIZ ", "B", ""},
             {"MR   ", "NIR  ", "A", ""},  // its journal does not exist
             {"MI   ", "CHIT ", " ", ""}});
  struct Case {
    const char* key;
    bool parents;
    const char* found;  // journal + code + model of the type found, "" none
  } cases[] = {
      {"MVF  FACT A", false, "MV   FACT A"},   // the family's type
      {"MVF  FACT A", true, "MV   FACT A"},    // parents only skip MVF
      {"MVFE FACT A", false, "MVFE FACT A"},   // its own hides the family's
      {"MVFE FACT A", true, "MV   FACT A"},
      {"MVFE AVIZ B", false, "MVF  AVIZ B"},
      {"MVF  AVIZ B", true, ""},
      {"MV   FACT B", false, ""},
      {"MRX  NIR  A", false, ""},              // no journal MR: no type
      {"MICA CHIT  ", false, "MI   CHIT  "},   // MICA is no journal; MIC is
      {"     FACT A", false, ""},
  };
  dbf::Table* types = open("tdoc");
  dbf::Table* journals = open("tjur");
  for (const Case& c : cases) {
    (void)types->go_to(2);
    (void)journals->go_to(3);
    std::string name;
    int nb = -1;
    const bool found = SR_TDOC(c.key, &name, &nb, c.parents);
    EXPECT_EQ(found, *c.found != 0) << c.key;
    EXPECT_EQ(journals->recno(), 3u) << c.key;
    if (found) {
      EXPECT_EQ(field("tdoc", "NRJUR") + field("tdoc", "COD") + field("tdoc", "MODEL"), c.found) << c.key;
      EXPECT_EQ(name.substr(0, 4), "Tip ");
      EXPECT_EQ(nb, 0);
    } else {
      EXPECT_EQ(types->recno(), 2u) << c.key;
    }
  }
}

// Called from a script, SR_TDOC writes the name and the counter through the shared reference
// values it is given; here the counter goes from 7 to 0.
TEST_F(TdocTest, SearchIsCalledByScripts) {
  add_journals({{"MV"}, {"MVF"}});
  add_types({{"MV   ", "FACT ", "A", ""}});
  auto name = std::make_shared<xb::Value>("");
  auto nb = std::make_shared<xb::Value>(xb::Value::num(7));
  std::vector<xb::Value> args{xb::Value("MVF  FACT A"), xb::Value(name), xb::Value(nb), xb::Value(false)};
  xb::Value r = program().call("SR_TDOC", std::span<xb::Value>(args));
  ASSERT_TRUE(r.is_logical());
  EXPECT_TRUE(r.logical());
  EXPECT_EQ(name->str().substr(0, 11), "Tip MV   FA");
  EXPECT_EQ(nb->n(), 0);
}

// Visibility is judged on the current record, which stays put. With no nearest flag, any type of
// an existing journal is visible. With false, one journal code must begin with the other. With
// true, a nearer journal defining the same code hides it.
TEST_F(TdocTest, VisibilityFromAJournalFamily) {
  add_journals({{"MV"}, {"MVF"}, {"MVI"}});
  add_types({{"MV   ", "FACT ", "A", ""}, {"MVF  ", "FACT ", "B", ""}, {"MVI  ", "AVIZ ", "A", ""},
             {"MX   ", "FACT ", "A", ""}});
  struct Case {
    uint32_t recno;
    const char* journal;
    std::optional<bool> nearest;
    bool visible;
  } cases[] = {
      {1, "MVF", std::nullopt, true}, {4, "", std::nullopt, false},  // MX is no journal
      {1, "MVF", false, true},        {3, "MVF", false, false},       {2, "MV", false, true},
      {1, "MVF", true, false},        // hidden by MVF's own FACT (any model)
      {1, "MVI", true, true},         {2, "MVF", true, true},         {3, "MV", true, false},
  };
  dbf::Table* t = open("tdoc");
  for (const Case& c : cases) {
    ASSERT_TRUE(t->go_to(c.recno).ok());
    EXPECT_EQ(tdoc_visible(c.journal, c.nearest), c.visible) << c.recno << " " << c.journal;
    EXPECT_EQ(t->recno(), c.recno);
  }
}

// tdoc_descriptor keeps a model's sections: A keeps all of them, another letter keeps
// INITIALIZARE, MODEL and FORMULE, and a blank model keeps INITIALIZARE and CONTARE. Only
// non-blank models get a page text, which decodes back to the format given.
TEST_F(TdocTest, DescriptorKeepsTheSectionsOfItsModel) {
  const char* sections[] = {"MACHETA", "TXTLIBER", "INITIALIZARE", "VALIDARE", "MODEL", "FORMULE", "CONTARE"};
  std::string full;
  for (const char* s : sections) ASSERT_TRUE(H_PUTSUBMEMO(full, s, std::string("text of ") + s + "\r\nline 2"));
  PageFormat f;
  // Setting v[10] to 3 lets the decoded page be told apart from a default one.
  f.v[10] = 3;
  struct Case {
    char model;
    std::vector<std::string> kept;
  } cases[] = {
      {'A', {"MACHETA", "TXTLIBER", "INITIALIZARE", "VALIDARE", "MODEL", "FORMULE", "CONTARE"}},
      {'C', {"INITIALIZARE", "MODEL", "FORMULE"}},
      {' ', {"INITIALIZARE", "CONTARE"}},
  };
  for (const Case& c : cases) {
    std::optional<std::string> memo = tdoc_descriptor(full, c.model, f);
    ASSERT_TRUE(memo);
    for (const char* s : sections) {
      const bool kept = std::find(c.kept.begin(), c.kept.end(), s) != c.kept.end();
      EXPECT_EQ(H_GETSUBMEMO(*memo, s), kept ? std::string("text of ") + s + "\r\nline 2" : "") << c.model << s;
    }
    const std::string page = H_GETSUBMEMO(*memo, "PgDescr:");
    EXPECT_EQ(page, c.model == ' ' ? "" : " 62 96 56 78  2  4 12 12  6  6  3") << c.model;
    EXPECT_EQ(tdoc_page_format(page).v, c.model == ' ' ? PageFormat{}.v : f.v);
  }
  // Past the limit the descriptor is refused, not cut.
  std::string big;
  // Sixty characters under the limit leave too little room for the MODEL header and the page text,
  // so the descriptor is refused rather than cut.
  ASSERT_TRUE(H_PUTSUBMEMO(big, "MODEL", std::string(kSubmemoMax - 60, 'x')));
  EXPECT_FALSE(tdoc_descriptor(big, 'A', f));
}

// A text of ten three-character numbers gives the eleventh value 1, and an eleventh number sets
// it. Any other length, or letters, gives the default format. From the defaults, raising v[2] to
// 61 or v[7] to 19 is enough to trip each of the two checks.
TEST_F(TdocTest, PageFormatTextLengths) {
  EXPECT_EQ(tdoc_page_format(" 66 80 60 70  1  5 10 10  0  0").v,
            (std::array<int, 11>{66, 80, 60, 70, 1, 5, 10, 10, 0, 0, 1}));
  EXPECT_EQ(tdoc_page_format(" 66 80 60 70  1  5 10 10  0  0  2").v[10], 2);
  for (const char* odd : {"", " 66 80", " 66 80 60 70  1  5 10 10  0  0  2  1", "abcdefghijklmnopqrstuvwxyz1234"})
    EXPECT_EQ(tdoc_page_format(odd).v, PageFormat{}.v) << odd;
  PageFormat f;
  EXPECT_EQ(tdoc_page_refusal(f), "");
  f.v[2] = 61;
  EXPECT_EQ(tdoc_page_refusal(f), "Lungime Pagina < Margine Sus + Lungime Text");
  f = PageFormat{};
  f.v[7] = 19;
  EXPECT_EQ(tdoc_page_refusal(f), "Latime Pagina < Marginea Stinga + Latime Text");
}

TEST_F(TdocTest, ExportNamesStayInsideTheFolder) {
  struct Case {
    const char* code;
    char model;
    const char* section;
    const char* name;
  } cases[] = {
      {"AB   ", 'A', "VALIDARE", "AB___AV.TXT"}, {"FACT ", ' ', "CONTARE", "FACT__C.TXT"},
      {"NIR  ", 'B', "MODEL", "NIR__BM1.TXT"},   {"NIR  ", 'B', "FORMULE", "NIR__BM2.TXT"},
      {"FACTV", 'A', "TXTLIBER", "FACTVAE1.TXT"}, {"../X ", 'A', "MODEL", "___X_AM1.TXT"},
      {"A/\\:.", 'Z', "CONTARE", "A____ZC.TXT"},  {"FACT ", 'A', "MACHETA", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(tdoc_export_name(c.code, c.model, c.section), c.name) << c.code;
}

// Trailing blanks are cut from each line and the line breaks are kept as they were. A
// 300-character line is split after 254 characters.
TEST_F(TdocTest, ExportTextKeepsLinesWithoutTrailingBlanks) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"A  \r\nB\r\n", "A\r\nB\r\n"},
      {"A\r\nB", "A\r\nB"},
      {"", ""},
      {"\r\n\r\nX", "\r\n\r\nX"},
      {std::string(300, 'y'), std::string(254, 'y') + "\r\n" + std::string(46, 'y')},
  };
  for (const Case& c : cases) EXPECT_EQ(tdoc_export_text(c.in), c.out);
}

}  // namespace

}  // namespace vd::test

namespace vd::test {

namespace {

class TdocSectionTest : public JournalsTest {};

// Every section of a whole type comes back as stored; a script that fails
// its syntax check is kept with its status "X", a mended one clears it.
TEST_F(TdocSectionTest, SectionsRoundTripAndTheCheckMarksABrokenScript) {
  // ok holds one status character per section; a VALIDARE that fails its check is marked in ok[1].
  std::string descr, ok(10, ' ');
  const std::vector<std::pair<const char*, std::string>> texts = {
      {"MACHETA", "RL"}, {"TXTLIBER", "Marfa circula\r\npe raspunderea cumparatorului."},
      {"MODEL", "{NR    } {DATA    }\r\n"}, {"FORMULE", "NR;Numar;8\r\nDATA;Data;9\r\n"}, {"CONTARE", ""},
  };
  for (const auto& [section, text] : texts) EXPECT_EQ(tdoc_store_section(descr, ok, section, text), "") << section;
  for (const auto& [section, text] : texts) EXPECT_EQ(H_GETSUBMEMO(descr, section), text) << section;
  EXPECT_EQ(ok, std::string(10, ' '));
  const std::string broken = "#DACA (\r\n";
  // The broken script is stored anyway; only its status changes, and storing an empty text clears
  // it.
  EXPECT_EQ(tdoc_store_section(descr, ok, "VALIDARE", broken), "");
  EXPECT_EQ(ok[1], 'X');
  EXPECT_EQ(H_GETSUBMEMO(descr, "VALIDARE"), broken);
  EXPECT_EQ(tdoc_store_section(descr, ok, "VALIDARE", ""), "");
  EXPECT_EQ(ok[1], ' ');
  // The export text of a stored section reads back byte for byte.
  const std::string exported = tdoc_export_text(H_GETSUBMEMO(descr, "TXTLIBER"));
  EXPECT_EQ(tdoc_store_section(descr, ok, "TXTLIBER", exported), "");
  EXPECT_EQ(H_GETSUBMEMO(descr, "TXTLIBER"), texts[1].second);
  // Past the limit nothing changes.
  const std::string before = descr;
  // A text of kSubmemoMax characters plus its header is over the limit, so the store answers with
  // the refusal message.
  EXPECT_EQ(tdoc_store_section(descr, ok, "MODEL", std::string(kSubmemoMax, 'x')),
            "Depasire lungime sir descriptor !");
  EXPECT_EQ(descr, before);
}

}  // namespace

}  // namespace vd::test
