// The program start: its variables, conventions and screen, and every
// fatal message it can end with.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>

#include "framework/session/free_memory.h"
#include "tests/framework/data/catalog_fixture.h"
#include "framework/session/prompts.h"
#include "ui/window/palette.h"
#include "ui/window/prompts.h"

namespace vd::test {
namespace {

// Each test builds its database in a fresh temporary directory. dir() is joined directly to file
// names such as "FILES.DBF".
class StartTest : public FrameworkTest {
 protected:
  TempDir data_;
  const std::string& dir() const { return data_.dir(); }
};

// Copies the standard catalogue records, leaving out every one with the given alias, so a database
// can be built with that one entry missing.
std::vector<CatalogRecord> without(const std::string& alias) {
  std::vector<CatalogRecord> out;
  for (auto& r : standard_records())
    if (r.alias != alias) out.push_back(r);
  return out;
}

// Each case rebuilds the standard database, spoils it, picks the application code and runs begin.
// begin must return the case's message and report level 1.
TEST_F(StartTest, EveryFatalStartMessageEndsAtLevelOne) {
  // message is what begin must return. The literal "(no end)" is expected where the start does not
  // end, and in that case the level is not checked.
  struct Case {
    const char* name;
    std::function<void(const std::string& dir)> spoil;
    std::string appl = "M";
    std::string message;
  };
  namespace fs = std::filesystem;
  const Case cases[] = {
      {"no catalogue", [](const std::string& d) { fs::remove(d + "FILES.DBF"); }, "M", "Acces nereusit la FILES.DBF"},
      {"no company", [](const std::string& d) { build_database(d, without("comp")); }, "M",
       "Fisierul Societate absent !"},
      {"no applications", [](const std::string& d) { build_database(d, without("apl")); }, "M",
       "Fisierul Aplicatii absent !"},
      {"no listings", [](const std::string& d) { build_database(d, without("lst")); }, "M",
       "Catalogul de liste absent !"},
      {"no temporary entry", [](const std::string& d) { build_database(d, without("tmp")); }, "M",
       "Catalogul de fisiere temporare absent !"},
      {"no temporary folder", [](const std::string& d) { fs::remove_all(d + "tmp"); }, "M",
       "Catalogul de fisiere temporare absent !"},
      {"u: no temporary folder", [](const std::string& d) { build_database(d, standard_records(), "u"), fs::remove_all(d + "tmp"); },
       "u", "Catalogul de fisiere temporare absent !"},
      {"u: no temporary entry", [](const std::string& d) { build_database(d, without("tmp"), "u"); }, "u", "(no end)"},
      {"application not in the table", [](const std::string&) {}, "X", "Aplicatie nepermisa !"},
  };
  batch(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The database is rebuilt for every case because spoil removes files and folders that the next
    // case expects to find.
    build_database(dir(), standard_records());
    c.spoil(dir());
    rt().assign("H_APPLCODE", xb::Value(c.appl));
    // Starts at -1 so a level left untouched cannot pass as 1.
    int level = -1;
    EXPECT_EQ(begin(dir(), &level), c.message);
    if (c.message != "(no end)") {
      EXPECT_EQ(level, 1);
    }
  }
}

// Another handle holds the applications table exclusively, so begin cannot open it and ends naming
// APLICATII.
TEST_F(StartTest, ApplicationsTableHeldExclusivelyElsewhere) {
  build_database(dir(), standard_records());
  batch(true);  // the open retries end without a question
  std::unique_ptr<dbf::Table> held;
  ASSERT_TRUE(dbf::Table::open(dir() + "APL", {true, false}, &held).ok());
  int level = -1;
  EXPECT_EQ(begin(dir(), &level), "Acces nereusit la APLICATII");
  EXPECT_EQ(level, 1);
  held->close();
}

TEST_F(StartTest, MessageBeforeTheStartIsCompletedIsAnAlertThenTheConsole) {
  build_database(dir(), without("comp"));
  // The hook runs when the program waits for a key. The alert must be on one of the 25 rows, and
  // key 13 (Enter) dismisses it so begin can return.
  vb_->set_idle_hook([this](con::VirtualBackend& b) {
    bool shown = false;
    for (int r = 0; r < 25; ++r) shown = shown || screen_row(r).find("EROARE: Fisierul Societate absent !") != std::string::npos;
    EXPECT_TRUE(shown) << b.dump();
    b.push_key(13);
  });
  int level = -1;
  EXPECT_EQ(begin(dir(), &level), "Fisierul Societate absent !");
  EXPECT_EQ(level, 1);
  // After the alert the message also goes to the console text, followed by a closing line.
  EXPECT_EQ(vb_->line_text(), "\nEROARE: Fisierul Societate absent !\n\nvDREMA V 8.E0.4 sfirsit : 12:00:00\n");
  EXPECT_FALSE(H_VSOLSTARTED());
}

// H_BEGIN must run the given block, save the screen it found, set variables and settings, clear
// the screen, draw the start box and load the colour table.
TEST_F(StartTest, StartCreatesVariablesSetsConventionsAndShowsTheStartBox) {
  build_database(dir(), standard_records());
  install_ui_prompts();  // the screen's prompts, its colour loader among them
  ::setenv("STATION", "07", 1);
  rt().make_public("H_APPLIDNT");
  rt().assign("H_APPLIDNT", xb::Value::array(xb::Array{xb::Value("Firma"), xb::Value("vDREMA"),
                                                       xb::Value("V 8.E0.4"), xb::Value("2024")}));
  rt().settings().deleted = false;
  rt().settings().date_format = "mm/dd/yy";
  // Text on row 3 before the start must be in H_SCREENBUF afterwards and gone from the screen.
  con::console().screen().put(3, 0, "ecranul de dinainte", 0x07);
  rt().make_public("BLOCKRUNS");
  rt().assign("BLOCKRUNS", xb::Value::num(0));
  // The block counts its own runs, so BLOCKRUNS equal to 1 shows that H_BEGIN evaluated it exactly
  // once.
  xb::Value block = rt().eval("{|| BLOCKRUNS := BLOCKRUNS + 1}");

  EXPECT_FALSE(H_VSOLSTARTED());
  H_BEGIN(dir(), block);

  EXPECT_TRUE(H_VSOLSTARTED());
  EXPECT_EQ(rt().eval("BLOCKRUNS").n(), 1);
  std::string chars;  // SAVESCREEN form: character and attribute byte per cell
  // Every even byte is a character, so chars holds one byte per cell. In 80-column rows, row 3
  // begins at 3 * 80 = 240.
  for (size_t i = 0; i < H_SCREENBUF().size(); i += 2) chars += H_SCREENBUF()[i];
  EXPECT_EQ(chars.substr(3 * 80, 19), "ecranul de dinainte");
  EXPECT_EQ(rt().eval("H_APPLNAME").str(), "Gestiune marfa");
  EXPECT_EQ(rt().eval("H_DOCUTIL").str(), "vdrema");
  EXPECT_EQ(rt().eval("H_OSPATHS").str(), "/");
  EXPECT_EQ(rt().eval("H_MESWAIT").str(), "Asteptati !");
  EXPECT_EQ(rt().eval("H_MESLOGIC").str(), "Shift F1-ajutor, D-da, N-nu, Esc-abandon");
  EXPECT_EQ(rt().eval("H_JURCRRECNB").n(), 1000000);
  EXPECT_FALSE(rt().eval("H_LBUTTONDOWN").logical());
  for (const char* v : {"FIL_DOC", "FIL_PRN", "FIL_JRN", "FIL_SPRO"}) {
    SCOPED_TRACE(v);
    ASSERT_NE(rt().var(v), nullptr);
    EXPECT_TRUE(rt().var(v)->is_nil());
  }
  // The start overrides what the test set before: deleted false becomes true, mm/dd/yy becomes
  // dd/mm/yyyy, and the epoch is 1950.
  EXPECT_TRUE(rt().settings().deleted);
  EXPECT_EQ(rt().settings().date_format, "dd/mm/yyyy");
  EXPECT_EQ(rt().settings().epoch, 1950);

  EXPECT_EQ(screen_row(3), "");  // cleared
  EXPECT_EQ(screen_row(19).find("│ Numarul statiei   : 07 "), 15u);  // in the box from column 15
  EXPECT_NE(screen_row(20).find("Spatiu disc liber : "), std::string::npos);
  EXPECT_NE(screen_row(20).find(" Mo"), std::string::npos);
  EXPECT_NE(screen_row(21).find("Memorie libera    : "), std::string::npos);
  // The application's colour table, read by the screen's loader.
  std::vector<std::string> loaded;
  for (const Palette& p : palettes()) loaded.push_back(p.name + " " + p.colours[0]);
  EXPECT_EQ(loaded, (std::vector<std::string>{"BACKGROUND W/B", "HELP N/BG"}));
  // The started flag survives a swap back to the screenless prompts.
  reset_prompts();
  EXPECT_EQ(rt().eval("H_VSOLSTARTED()").logical(), true);
  install_ui_prompts();  // as the rest of the program found them
}

TEST_F(StartTest, FactsOfTheStartBox) {
  EXPECT_GT(free_disk_mb("/"), 0);
  EXPECT_GT(free_memory_kb(), 0);
  // A folder that does not exist reports 0 free megabytes rather than failing.
  EXPECT_EQ(free_disk_mb("/no/such/folder"), 0);
}

// Free memory fills its seven positions in the largest unit it fits.
TEST(FreeMemoryText, SevenPositionsInAUnitThatFits) {
  // Values up to 9999999 KB stay in Ko. 10000000 / 1024 = 9765.6 shows as 9765 Mo, and 32 << 20 KB
  // is 32768 Mo. 10000 << 20 KB is 10240000 Mo, too wide for seven positions, so it shows as 10000
  // Go.
  const std::pair<long long, const char*> cases[] = {
      {0, "      0 Ko"},          {5, "      5 Ko"},         {9999999, "9999999 Ko"},
      {10000000, "   9765 Mo"},   {32LL << 20, "  32768 Mo"}, {10000LL << 20, "  10000 Go"}};
  for (const auto& [kb, text] : cases) EXPECT_EQ(free_memory_text(kb), text) << kb;
}

}  // namespace
}  // namespace vd::test
