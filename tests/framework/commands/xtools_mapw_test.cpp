// Attaching another application's database to the catalogue, and saving
// and restoring catalogue entries around temporary changes.
#include <gtest/gtest.h>

#include "framework/session/mapw.h"
#include "framework/commands/xsales.h"
#include "tests/framework/data/catalog_fixture.h"

namespace vd::test {
namespace {

using xb::Value;

// The windows' texts as batch mode collects them: the title as written,
// then the line.
const std::string kFailed = "***  Conectare nereusita !  ";
// Each failure below shows one window under kFailed; a differing data owner with the "d" check
// shows its line under kWarned instead. Both are compared as title, line and a newline.
const std::string kWarned = "*    Atentie !  ";

// Opens the table file directly rather than through the catalogue. It appends one blank record per
// row and fills only the fields the row names, so the second APL row keeps a blank NAME.
void add_rows(const std::string& file, const std::vector<std::vector<std::pair<const char*, const char*>>>& rows) {
  std::unique_ptr<dbf::Table> t;
  ASSERT_TRUE(dbf::Table::open(file, {true, false}, &t).ok());
  for (const auto& row : rows) {
    ASSERT_TRUE(t->append_blank().ok());
    for (const auto& [field, value] : row) ASSERT_TRUE(t->put(field, Value(value)).ok());
  }
  ASSERT_TRUE(t->close().ok());
}

// Each case starts our database, sets the identity array H_APPLIDNT and company DEMO, and turns
// batch mode on, so the windows X_MAPW would open are collected as text.
class MapwTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    // The other database: applications allowed for C, Y and W (the table
    // holds C and W), the company table for C only, articles in a folder,
    // a state table and partners of another application.
    ASSERT_TRUE(schema::write_catalog(other_.dir(), {rec("apl", "APL", "", "Aplicatii", {"APL"}, "CODE", "CYW"),
                                                     rec("comp", "COMP", "", "Societate", {}, "", "C"),
                                                     rec("art", "ART", "art", "Articole", {"ART1", "", "ART2"}, "COD"),
                                                     rec("stat", "STAT", "", "Stare vPLAX", {}, "", "CW"),
                                                     rec("part", "PART", "", "Parteneri", {}, "", "M")})
                    .ok());
    // PART is catalogued but gets no table. Its record belongs to application M only, so the C
    // mapping must reject it before any file is opened.
    for (const auto* layout : {&schema::apl(), &schema::comp(), &schema::stat()})
      ASSERT_TRUE(schema::create_table(*layout, other_.dir()).ok());
    // The first argument of X_MAPW is an application code. Y is listed in apl's record but has no
    // row here, so Y fails as not permitted while C and W pass.
    add_rows(other_.path("APL"), {{{"CODE", "C"}, {"NAME", "Contabilitate"}}, {{"CODE", "W"}}});
    // DEMO, set in SetUp, is one of these rows. The case that sets ALTA, found in neither row,
    // runs into the data-owner check.
    add_rows(other_.path("COMP"), {{{"SH_NAME", "ALFA"}}, {{"SH_NAME", "DEMO"}}});
    // The art record lists the indexes ART1, "" and ART2, and the empty middle slot is kept as ""
    // in H_INDEXFILES.
    std::filesystem::create_directories(other_.path("art"));
    create_articles(other_.path("art/"), {"X1", "X2"});
    // A database whose catalogue names an applications table it lacks.
    ASSERT_TRUE(schema::write_catalog(broken_.dir(), {rec("apl", "APL", "", "Aplicatii")}).ok());

    std::vector<CatalogRecord> ours = standard_records();
    // Each code given to X_MAPW picks our entry of the same lower-case letter. All four lead to
    // the same folder, where the code then filters the records by their application lists: Z
    // matches none of apl's, and W passes APL but not comp's.
    for (const char* code : {"c", "y", "w", "z"}) ours.push_back(rec(code, "", other_.dir(), "Baza de date"));
    ours.push_back(rec("e", "", empty_.dir(), "Fara catalog"));
    ours.push_back(rec("b", "", broken_.dir(), "Fara aplicatii"));
    build_database(ours_.dir(), ours);
    // "(no end)" means H_BEGIN returned without ending the program.
    ASSERT_EQ(begin(ours_.dir()), "(no end)");
    rt().make_public("H_APPLIDNT");
    // The second element is our application's name, which the data-owner line quotes beside the
    // attached one's.
    rt().assign("H_APPLIDNT", A({S("F"), S("vDREMA"), S("V 8.E0.4"), S("")}));
    company("DEMO");
    H_SETBAT(true);
  }
  // Batch mode is switched off before the base class drops the console and closes the work areas.
  void TearDown() override {
    H_SETBAT(false);
    reset_sales_context();
    FrameworkTest::TearDown();
  }

  // Writes the short name that X_MAPW's data-owner check compares with the attached database's
  // company table.
  static void company(const std::string& short_name) {
    X_WRITE_XS("xSocObj", A({A({S("SH_NAME"), S(short_name)})}));
  }
  // What the attachment showed (batch mode collects the windows' texts).
  static std::string shown() {
    std::string out;
    for (const std::string& l : batch_lines()) out += l + "\n";
    // Switching batch mode off and on empties the collection, so each call reports only what came
    // after the previous call.
    H_SETBAT(false);
    H_SETBAT(true);
    return out;
  }

  // ours_ is the started database, other_ the attached one, empty_ has no catalogue, and broken_
  // catalogues apl without its table.
  TempDir ours_, other_, empty_, broken_;
};

TEST_F(MapwTest, MapsTheEntriesReadOnlyUnderTheirLocalAliases) {
  const int art = fil("art");
  const int area = areas().current();
  // stat is mapped under the new alias xstat, while art keeps its own name because the local alias
  // is empty. With matching owners no window is shown.
  ASSERT_TRUE(X_MAPW("C", "vPLAX", {{"stat", "xstat"}, {"art", ""}}, Value(true)));
  EXPECT_EQ(shown(), "");
  EXPECT_EQ(fil("art"), art) << "an existing alias keeps its entry";
  // The existing entry is rewritten from the attached record: its folder, file, user name and key,
  // with access mode R.
  const CatalogEntry e = catalog_get(art);
  EXPECT_EQ(e.path, other_.path("art/"));
  EXPECT_EQ(e.name, other_.path("art/ART"));
  EXPECT_EQ(e.user, "Articole");
  EXPECT_EQ(e.key, "COD");
  EXPECT_EQ(e.mode, "R");
  // The index slots are padded to eight. The attached record's empty second slot stays empty
  // between ART1 and ART2.
  EXPECT_EQ(show(rt().eval("H_INDEXFILES[FIL_ART]")),
            show(A({S(other_.path("art/ART1")), S(""), S(other_.path("art/ART2")), S(""), S(""), S(""), S(""), S("")})));
  const int xstat = fil("xstat");
  // A new alias is appended after the started catalogue's entries, so its number is above art's.
  ASSERT_GT(xstat, art);
  EXPECT_EQ(catalog_file_name(xstat), other_.path("STAT"));
  EXPECT_EQ(catalog_access_mode(xstat), "R");
  // The attached catalogue and tables are closed, the caller's area back.
  EXPECT_EQ(areas().current(), area);
  // No work area from 201 upward is left occupied by the attachment.
  EXPECT_EQ(areas().first_free(201), 201);

  // Opened for writing, an attached table is read-only.
  ASSERT_TRUE(H_USEALIAS("art", Value(), "SW", 0));
  ASSERT_NE(areas().table(art), nullptr);
  EXPECT_TRUE(areas().table(art)->read_only());
  // COD is C(5), so the first record's X1 comes back padded to five characters.
  EXPECT_EQ(rt().eval("ART->COD").str(), "X1   ");
}

TEST_F(MapwTest, EachFailureStopsWithItsLine) {
  struct Case {
    std::string code;
    std::vector<MappedAlias> aliases;
    std::string line;
  };
  const std::string folder = other_.dir();
  // The cases run in order on one catalogue. The C case with xart maps that alias before failing
  // on zz, which the check after the loop relies on.
  const Case cases[] = {
      {"Q", {}, "fil_q -nu este definit !"},
      {"E", {}, "Nu este o baza de date de tip QUELB: " + empty_.dir()},
      {"B", {}, "Acces nereusit la aplicatii din " + broken_.dir()},
      {"Z", {}, "Fisierul aplicatii nedefinit in " + folder},
      {"Y", {}, "vPLAX -aplicatie nepermisa in " + folder},
      {"W", {}, "Fisierul societate nedefinit in " + folder},
      {"C", {{"art", "xart"}, {"zz", ""}}, "zz - nedefinit in " + folder},
      {"C", {{"part", ""}}, "part - nedefinit in " + folder},  // another application's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_FALSE(X_MAPW(c.code, "vPLAX", c.aliases, Value(true)));
    EXPECT_EQ(shown(), kFailed + c.line + "\n");
    EXPECT_EQ(areas().first_free(201), 201);
  }
  EXPECT_GT(fil("xart"), 0) << "what was mapped before the failure stays";
  // A false fifth argument suppresses the window, but the call still fails.
  EXPECT_FALSE(X_MAPW("Q", "vPLAX", {}, Value(true), false));
  EXPECT_EQ(shown(), "") << "errors not shown";
}

TEST_F(MapwTest, AnotherDataCompanyIsAnErrorAWarningOrNotChecked) {
  company("ALTA");
  const std::string line = "Proprietar date diferit in vPLAX si vDREMA";
  // With a NIL check argument, a differing owner is an error and nothing is mapped, so art keeps
  // our mode W.
  EXPECT_FALSE(X_MAPW("C", "vPLAX", {{"art", ""}}, Value()));
  EXPECT_EQ(shown(), kFailed + line + "\n");
  EXPECT_EQ(catalog_access_mode(fil("art")), "W") << "nothing mapped";
  // With "d" the differing owner only warns, and the mapping goes ahead.
  EXPECT_TRUE(X_MAPW("C", "vPLAX", {{"art", ""}}, Value("d")));
  EXPECT_EQ(shown(), kWarned + line + "\n");
  EXPECT_EQ(catalog_access_mode(fil("art")), "R");
  for (const Value& none : {Value(false), Value("x")}) {
    EXPECT_TRUE(X_MAPW("C", "vPLAX", {{"art", ""}}, none));
    EXPECT_EQ(shown(), "");
  }
}

TEST_F(MapwTest, ScriptsNameAliasesAloneOrInPairs) {
  // A script may mix bare aliases and {alias, local} pairs in one array, or pass a single alias
  // string.
  EXPECT_EQ(show(rt().eval("X_MAPW(\"C\", \"vPLAX\", {\"art\", {\"stat\", \"xstat\"}})")), ".T.");
  EXPECT_EQ(catalog_access_mode(fil("xstat")), "R");
  EXPECT_EQ(show(rt().eval("X_MAPW(\"C\", \"vPLAX\", \"art\", \"x\", .F.)")), ".T.");
}

TEST_F(MapwTest, FileNamesTakeTheCurrentEntrysFolder) {
  // Opens the attached catalogue itself with mode RS, so its records can be positioned on.
  ASSERT_TRUE(H_NETUSE(other_.path("FILES"), "RS", 0));
  // The catalogue's records are numbered in the order write_catalog got them, so record 3 is art.
  ASSERT_TRUE(areas().table()->go_to(3).ok());  // art, in the folder "art"
  EXPECT_EQ(X_FILEFNP("ART", other_.dir()), other_.path("art/ART"));
  ASSERT_TRUE(areas().table()->go_to(1).ok());  // apl, in the folder itself
  // Spaces around the name are dropped, and apl's empty folder puts the file directly in the
  // directory.
  EXPECT_EQ(X_FILEFNP(" APL ", other_.dir()), other_.path("APL"));
  H_CLOSEALIAS();
}

// A temporary H_NEWALIAS between a save and a restore leaves the catalogue
// as it was; an alias that did not exist is removed again.
TEST_F(MapwTest, SaveAndRestoreAroundATemporaryAlias) {
  // Renders every entry as its alias and the six arrays at its number, so a restore can be
  // compared field by field.
  auto entries = [] {
    std::vector<std::string> out;
    for (int n = 1; n <= catalog_size(); ++n) out.push_back(catalog_alias(n) + "=" + show(rt().eval("{H_FILEPATHES[" +
        std::to_string(n) + "], H_FILENAMES[" + std::to_string(n) + "], H_USERNAMES[" + std::to_string(n) +
        "], H_INDEXFILES[" + std::to_string(n) + "], H_ACCESMODE[" + std::to_string(n) + "], H_FILEKEY[" +
        std::to_string(n) + "]}")));
    return out;
  };
  const std::vector<std::string> before = entries();
  rt().make_public("SAVED");
  rt().eval("SAVED := X_SAVE_FILE({\"art\", \"tmpx\"})");
  // An alias with no entry is saved with a NIL entry, which the restore turns into removal.
  EXPECT_EQ(show(rt().eval("SAVED[2]")), "{\"tmpx\",NIL}");
  EXPECT_EQ(show(rt().eval("LEN(X_SAVE_FILE(FIL_ART))")), "1");
  // Overwrites art with another file, index, key and mode, all of which the restore must undo.
  H_NEWALIAS("art", other_.path("art"), "ART", std::string("Altele"), std::vector<std::string>{"ART2"}, "DEN",
             "R");
  H_NEWALIAS("tmpx", other_.dir(), "TMPX");
  ASSERT_GT(fil("tmpx"), 0);
  // Removing tmpx blanks its entry but keeps the number, so the catalogue ends one slot longer
  // than before the save.
  rt().eval("X_REST_FILE(SAVED)");
  EXPECT_EQ(fil("tmpx"), 0);
  std::vector<std::string> after = entries();
  ASSERT_EQ(after.size(), before.size() + 1);
  EXPECT_EQ(after.back(), "={\"\",\"\",\"\",{\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"},\"\",\"\"}") << "tmpx emptied";
  after.pop_back();
  EXPECT_EQ(after, before);

  // One pair at a time, and a saved alias that has gone comes back.
  rt().eval("X_DEL_FILE(\"art\")");
  EXPECT_EQ(fil("art"), 0);
  // Restores one alias from its saved entry. Art had been deleted, so this brings it back with our
  // file and key.
  rt().eval("X_REST_FILE(\"art\", SAVED[1][2])");
  ASSERT_GT(fil("art"), 0);
  EXPECT_EQ(catalog_file_name(fil("art")), ours_.path("ART"));
  EXPECT_EQ(catalog_key(fil("art")), "COD");
}

TEST_F(MapwTest, WrongArgumentsEndTheProgram) {
  for (const char* call : {"X_SAVE_FILE()", "X_SAVE_FILE(1.5)", "X_SAVE_FILE(999)", "X_SAVE_FILE({\"art\", 1})"}) {
    int level = 0;
    // Each malformed call ends the program at level 2 with x_save_file's message.
    EXPECT_EQ(end_message([&] { rt().eval(call); }, &level), "x_save_file() -parametrii eronati!") << call;
    EXPECT_EQ(level, 2);
  }
  // The restore checks both the pair shape and the saved entry; a one-element pair and a non-array
  // entry both end the program.
  for (const char* call : {"X_REST_FILE(1)", "X_REST_FILE({{\"art\"}})", "X_REST_FILE(\"art\", {1, 2})",
                           "X_REST_FILE({{\"art\", \"x\"}})"})
    EXPECT_EQ(end_message([&] { rt().eval(call); }), "x_rest_file() -parametrii eronati!") << call;
}

}  // namespace
}  // namespace vd::test
