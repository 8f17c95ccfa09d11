// Listings from the real vdremi: a reference table listed to the screen,
// to a listing file and to a printer command, and the stored listings
// that F8 shows.
#include "tests/vdremi/vdremi_fixture.h"

namespace vd::test {
namespace {

bool shows(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A blank parts each column from the next.
// Parti / Persoane, then the bar's "Listare selectiva", whose pull-down
// opens on the simple list.
const char* const kToPersons = "Right Right Right Right Right Right Down Enter Right Right Right Right Enter";
const char* const kQuit = "Esc Esc Right Right Enter";

TEST_F(VdremiTest, APersonsListingGoesToTheScreenAFileAndAPrinterCommand) {
  build();
  std::ofstream(dir_ + "TMP/PRINTR01.TXT") << "Laser;|cat > '" + root_ + "/printed.prn';LOCAL;;D\r\n";
  // Printing polls the keyboard for Esc: the waits keep the next keys
  // for the screens that follow.
  std::ostringstream keys;
  keys << kToPersons << " Enter \"ECRAN\" Enter Wait 1 Snap Esc Wait 1 Enter \"DISC\" Enter Wait 1 "
       << "Enter \"IMPRIMANTA\" Enter Wait 1 " << kQuit;
  Outcome r = run(keys.str());
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(shows(r.screens, "P0001 Popescu Ion")) << r.screens;
  EXPECT_TRUE(shows(r.screens, " TOTAL:    2")) << r.screens;
  const std::string disc = file("data/LISTE/PER.LST");
  EXPECT_TRUE(shows(disc, "P0002 Ionescu Maria")) << disc;
  // Initialisation, 6 lpi, and 17 cpi for a line of over 100 on paper of 80.
  EXPECT_EQ(disc.rfind("\x1B@\x1B" "2\x0F", 0), 0u) << "the start sequence of the printer type";
  const std::string printed = file("printed.prn");
  EXPECT_TRUE(shows(printed, "P0001 Popescu Ion")) << printed;
  EXPECT_EQ(printed.back(), '\f');
}

// The complete lists ("Completa", the second item of the listing pull-down)
// to a listing file: one block per partner with its contact details, the
// firm's own persons under it.
struct CompleteList {
  const char* name;
  const char* keys;  // from the main menu to the listing item's pull-down (for the firms past "Persoane")
  const char* file;
  std::vector<std::string> shown, absent;
};

TEST_F(VdremiTest, TheCompleteListsGoToAListingFile) {
  const CompleteList lists[] = {
      {"firms", "Right Right Right Right Right Right Enter Right Right Right Right Right Enter", "data/LISTE/FIRMC.LST",
       {"ALFA COM SRL                   1001            Bucuresti            Telefon  : 0040-0211234567",
        "RO1234567", "Adr.sediu: Str. Lunga nr. 1", "  Popescu Ion", "Functia  : Director", " TOTAL: 2"},
       {"Ionescu Maria"}},
      {"persons", kToPersons, "data/LISTE/PERC.LST",
       {"Popescu Ion                    Bucuresti            Tel.acasa:   0040", "ALFA COM SRL",
        "Functia: Director", "Tel.firma:   0040-0211234567", "Ionescu Maria", " TOTAL: 2"},
       {"???"}},
  };
  for (const CompleteList& l : lists) {
    SCOPED_TRACE(l.name);
    build();
    Outcome r = run(std::string(l.keys) + " Down Enter \"DISC\" Enter Wait 1 " + kQuit);
    EXPECT_EQ(r.code, 0) << r.err;
    const std::string listed = file(l.file);
    for (const std::string& s : l.shown) EXPECT_TRUE(shows(listed, s)) << s << "\n" << listed;
    for (const std::string& s : l.absent) EXPECT_FALSE(shows(listed, s)) << s << "\n" << listed;
  }
}

TEST_F(VdremiTest, F8ShowsTheStoredListingsOfTheApplication) {
  build();
  std::ostringstream keys;
  keys << kToPersons << " Enter \"DISC\" Enter Wait 1 F8 Wait 1 Snap Esc Wait 1 " << kQuit;
  Outcome r = run(keys.str());
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(shows(r.screens, "Utilitar de imprimare")) << r.screens;
  EXPECT_TRUE(shows(r.screens, "PER      Persoane")) << r.screens;
}

}  // namespace
}  // namespace vd::test
