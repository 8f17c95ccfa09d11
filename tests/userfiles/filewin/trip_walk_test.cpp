// A trip sheet's life in VDREMI on the demo database, through the screens
// alone: the kind's item on the main menu, its file window, a sheet added
// with its vehicle picked from the vehicles' list and its distance and
// fuel calculated, the list printed with its groups and totals.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <sstream>

#include "framework/session/access.h"
#include "tests/userfiles/filewin/main_menu_fixture.h"
#include "platform/dbf/table.h"
#include "platform/xbase/text.h"
#include "tests/support/golden.h"
#include "tests/support/process.h"
#include "tests/support/source_dir.h"
#include "tests/support/userfile_db.h"
#include "tests/userfiles/filewin/answered_waits.h"
#include "ui/form/block.h"
#include "userfiles/fields/fields.h"
#include "userfiles/file_window_link.h"

namespace vd::test {
namespace {

using V = xb::Value;

class TripWalkTest : public MainMenuTest {
 protected:
  // The trip sheets' item run with the keys given at each wait; the
  // screens seen at each wait.
  std::vector<std::string> walk(std::vector<std::string> steps) {
    shots_.clear();
    answer_waits(*vb_, &shots_, std::move(steps), 60, [this](const std::string& shot) {
      if (on_answer_) on_answer_(shot);
    });
    const V action = item_action("Foi de parcurs");
    EXPECT_TRUE(action.is_block());
    if (action.is_block()) (void)eval_action(action);
    return shots_;
  }
  // The list printed to disk ("DISC") from "Listare selectiva": its file.
  // list_keys choose the list in the lists' pull-down (Enter the first).
  std::string listed_to_disk(const std::string& list_keys = "Enter", const std::string& file = "N6L01.LST") {
    const std::vector<std::string> s = walk({"Enter", "Right Right Right Right Right", "Enter", list_keys,
                                             "\"DISC\" Enter", "Esc", "Esc", "Esc", "Esc"});
    std::string all;
    for (const std::string& x : s) all += x + "\n=====\n";
    EXPECT_NE(all.find("Lista scrisa in "), std::string::npos) << all;
    const std::string folder =
        std::filesystem::path(vd::catalog_file_name(vd::catalog_entry("n6"))).parent_path().string() + "/LISTE/";
    return vd::test::slurp(folder + file);
  }
  std::vector<std::string> shots_;
  std::function<void(const std::string&)> on_answer_;  // at each wait answered, with its screen
};

// The fields of the trip sheet numbered `number`, read from the table's
// file past the program; empty when there is none.
std::map<std::string, V> stored_sheet(const std::string& path, const std::string& number) {
  std::map<std::string, V> out;
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::open(path, {false, true}, &t).ok()) return out;
  for (dbf::Status st = t->go_top(); st.ok() && !t->eof(); st = t->skip(1)) {
    V v;
    if (t->deleted() || !t->get("SN6A1", &v).ok() || xb::text::trim(v.str()) != number) continue;
    for (const char* f : {"SN6A0", "SN6A3", "SN6A4", "SN6A5", "SN6A6", "SN6A7", "SN6A8", "SN6Z1"}) {
      V x;
      if (t->get(f, &x).ok()) out[f] = x;
    }
  }
  (void)t->close();
  return out;
}

// From the trip sheets' item: "Adaugare", the vehicle picked with F1 from
// the vehicles' list, the number, driver and kilometres typed; the
// distance, the fuel kind and the consumption come from the formulas as
// the form is filled, and the saved sheet keeps them.
TEST_F(TripWalkTest, ASheetAddedThroughTheScreensKeepsItsCalculatedFields) {
  const std::vector<std::string> s = walk({
      "Enter",                       // the kind's pull-down: its file window
      "Right Right Right", "Enter",  // "Adaugare"
      "Enter",                       // its record window
      "F1", "Down", "Down", "Enter",  // the vehicles' list, its third vehicle
      "\"FP000099\" Enter",           // the number fills its width: the date passes with Enter
      "\"P0001\"",                    // the driver fills its width too
      "\"25000\" Enter", "\"25150\" Enter",
      "Enter Enter Enter Enter Enter Enter Enter Enter Enter",  // to the last field
      "Enter",                       // past it: the form is read
      "Enter",                       // the warning of the record's message
      "Enter",                       // "Salvati ?" yes
      "Esc",                         // no second sheet
      "Esc", "Esc"});
  auto shown = [&](const std::string& text) {
    return std::any_of(s.begin(), s.end(), [&](const std::string& x) { return x.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(shown("ADAUGARE FOAIE DE PARCURS / Foaie de parcurs"));
  EXPECT_TRUE(shown("Autovehicule / Autovehicule")) << "F1 opened the vehicles' list";
  EXPECT_TRUE(shown("Salvati ?"));
  // Back in the file window, the new sheet is on the browse's last row
  // (End's: the one above the row left empty below the data).
  const auto back = std::find_if(s.begin(), s.end(), [](const std::string& x) {
    return x.find("Foi de parcurs / Foi de parcurs") != std::string::npos && x.find("FP000099") != std::string::npos;
  });
  ASSERT_NE(back, s.end()) << "the browse does not show the new sheet";
  std::istringstream rows(*back);
  std::vector<std::string> lines;
  for (std::string l; std::getline(rows, l);) lines.push_back(l);
  ASSERT_GE(lines.size(), 22u);
  EXPECT_NE(lines[19].find("FP000099"), std::string::npos) << *back;
  EXPECT_NE(lines[19].find("P0001   25000      25150      150     9.60"), std::string::npos) << lines[19];
  const std::map<std::string, V> got = stored_sheet(vd::catalog_file_name(vd::catalog_entry("n6")), "FP000099");
  ASSERT_FALSE(got.empty()) << "the sheet was not saved\n" << (s.empty() ? "" : s.back());
  EXPECT_EQ(xb::text::trim(got.at("SN6A0").str()), "B-303-ALF");
  EXPECT_EQ(xb::text::trim(got.at("SN6A3").str()), "P0001");
  EXPECT_EQ(got.at("SN6A4").n(), 25000);
  EXPECT_EQ(got.at("SN6A5").n(), 25150);
  EXPECT_EQ(got.at("SN6A6").n(), 150) << "distance";
  EXPECT_EQ(xb::text::trim(got.at("SN6A7").str()), "BEN") << "the vehicle's fuel";
  EXPECT_NEAR(got.at("SN6A8").n(), 9.60, 0.001) << "consumption at the vehicle's rate";
  EXPECT_EQ(xb::text::trim(got.at("SN6Z1").str()), "* Rezervor negativ la sosire");
}

// The sheets stored under a number, by vehicle.
std::multiset<std::string> vehicles_numbered(const std::string& number) {
  std::multiset<std::string> out;
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::open(vd::catalog_file_name(vd::catalog_entry("n6")), {false, true}, &t).ok()) return out;
  for (dbf::Status st = t->go_top(); st.ok() && !t->eof(); st = t->skip(1)) {
    V n, car;
    if (!t->deleted() && t->get("SN6A1", &n).ok() && t->get("SN6A0", &car).ok() && xb::text::trim(n.str()) == number)
      out.insert(xb::text::trim(car.str()));
  }
  (void)t->close();
  return out;
}

// A sheet's number is refused for a vehicle that has it already: back on
// the number, the form says so.
TEST_F(TripWalkTest, ASecondSheetNumberForOneVehicleIsRefused) {
  const std::vector<std::string> s = walk({"Enter", "Right Right Right", "Enter", "Enter",  // "Adaugare", its window
                                           "F1", "Enter",                                  // the first vehicle
                                           "\"FP000001\"",                                // its own first sheet's number
                                           "Up", "Enter", "Esc", "Esc", "Esc", "Esc", "Esc", "Esc"});
  EXPECT_TRUE(std::any_of(s.begin(), s.end(), [](const std::string& x) {
    return x.find("Nr.foaie EXISTENT !") != std::string::npos;
  }));
  EXPECT_EQ(vehicles_numbered("FP000001"), std::multiset<std::string>{"B-101-ALF"});
}

// Another vehicle may take the number; an hour that is not "hh:mm" within
// the day keeps the form from being saved.
TEST_F(TripWalkTest, AnHourOutsideTheDayIsRefused) {
  struct Case {
    const char* hour;     // typed at the departure hour
    const char* refusal;  // shown, or nullptr when the sheet is saved
    std::multiset<std::string> after;
  } cases[] = {
      {"\"25:99\"", "** Ora plecarii eronata (hh:mm)", {"B-101-ALF"}},
      {"\"8:1x \"", "** Ora plecarii eronata (hh:mm)", {"B-101-ALF"}},
      {"\"23:59\"", nullptr, {"B-101-ALF", "B-303-ALF"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hour);
    const std::vector<std::string> s = walk({
        "Enter", "Right Right Right", "Enter", "Enter",  // "Adaugare", its record window
        "F1", "Down", "Down", "Enter",                  // the third vehicle
        "\"FP000001\" Enter",                            // B-101-ALF's number
        "\"P0001\"", "\"25000\" Enter", "\"25150\" Enter",
        c.hour,                                           // the departure hour fills its width
        "Enter Enter Enter Enter Enter Enter Enter Enter",  // to the last field
        "Enter",                                          // past it: the form is read
        "Enter",                                          // the record's message
        "Enter",                                          // "Salvati ?" yes after the warning
        "Esc", "Esc", "Esc", "Esc", "Esc", "Esc"});
    std::string all;
    for (const std::string& x : s) all += x + "\n";
    if (c.refusal) {
      EXPECT_NE(all.find(c.refusal), std::string::npos) << all;
    }
    EXPECT_EQ(vehicles_numbered("FP000001"), c.after) << (s.empty() ? "" : s.back());
  }
}

// The same list on disk: the page it runs over to names the vehicle and
// the driver it continues, and the totals name their group without the
// value's padding.
TEST_F(TripWalkTest, AContinuedPageNamesEveryGroupItContinues) {
  const std::string text = listed_to_disk();
  const size_t page2 = text.find("Pag.  2");
  ASSERT_NE(page2, std::string::npos) << text;
  const size_t car = text.find(" Autovehicul: CJ-10-ALF (continuare)", page2);
  const size_t driver = text.find(" Sofer: P0002 (continuare)", page2);
  EXPECT_NE(car, std::string::npos) << text.substr(page2);
  EXPECT_NE(driver, std::string::npos) << text.substr(page2);
  EXPECT_LT(car, driver) << "the vehicle before its driver";
  for (const char* total : {" Total B-101-ALF:", " Total CJ-10-ALF:", " Total P0001:"})
    EXPECT_NE(text.find(total), std::string::npos) << total << "\n" << text;
}

// The listing's lines without their left margin; a page's form feed
// starts the line of its header.
std::vector<std::string> margin_free_lines(const std::string& text) {
  std::vector<std::string> out;
  for (size_t from = 0; from < text.size();) {
    const size_t end = std::min(text.find("\r\n", from), text.size());
    const std::string line = text.substr(from, end - from);
    const size_t start = line.find_first_not_of(' ');
    out.push_back(start == std::string::npos ? std::string() : line.substr(start));
    from = end + 2;
  }
  return out;
}

// The frame of the sheets is closed under every run of them: before the
// totals and at the page end, where the next page's headings open it
// again over the rest of the driver's sheets.
TEST_F(TripWalkTest, TheFrameClosesUnderEveryRunOfSheetsAndAtThePageEnd) {
  const std::vector<std::string> lines = margin_free_lines(listed_to_disk());
  const auto top = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("\xDA"); });
  ASSERT_NE(top, lines.end());
  std::string bottom = *top;
  for (char& c : bottom) c = c == '\xDA' ? '\xC0' : c == '\xC2' ? '\xC1' : c == '\xBF' ? '\xD9' : c;
  size_t closed = 0, page_end = 0;
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i] == bottom) ++closed;
    if (lines[i + 1].starts_with("\f")) page_end = i;
    if (!lines[i].starts_with("\xB3")) continue;
    const std::string& next = lines[i + 1];
    EXPECT_TRUE(next.starts_with("\xB3") || next.starts_with("\xC3") || next == bottom)
        << "open frame after line " << i << ": " << lines[i] << "\n" << next;
  }
  EXPECT_EQ(closed, 5u) << "four vehicles' sheets and the page end";
  ASSERT_GT(page_end, 0u) << "one page break";
  EXPECT_EQ(lines[page_end], bottom) << "the last line of page 1";
  EXPECT_NE(lines[page_end - 1].find("FP000008"), std::string::npos) << lines[page_end - 1];
  // Page 2: the headings open the frame, the groups continue, the sheets follow.
  const std::vector<std::string> page2(lines.begin() + static_cast<long>(page_end) + 1, lines.end());
  const auto reopened = std::find(page2.begin(), page2.end(), *top);
  const auto car = std::find_if(page2.begin(), page2.end(), [](const std::string& l) {
    return l.find("Autovehicul: CJ-10-ALF (continuare)") != std::string::npos;
  });
  const auto sheet = std::find_if(page2.begin(), page2.end(), [](const std::string& l) {
    return l.find("FP000012") != std::string::npos;
  });
  EXPECT_LT(reopened, car);
  EXPECT_LT(car, sheet);
}

// "Listare selectiva" prints the trip sheets by vehicle and driver to the
// screen viewer: headed groups, then at the end of the text the group
// totals, the report's total and the signatures.
TEST_F(TripWalkTest, TheListGoesToTheScreenWithGroupsAndTotals) {
  const std::vector<std::string> s = walk({"Enter", "Right Right Right Right Right", "Enter",  // "Listare selectiva"
                                           "Enter",                                         // its first list
                                           "\"ECRAN\" Enter",                                // the print dialog
                                           "Ctrl-PgDn",                                     // the viewer's last page
                                           "Esc", "Esc", "Esc", "Esc"});
  auto at = [&](const std::string& text) {
    return std::find_if(s.begin(), s.end(), [&](const std::string& x) { return x.find(text) != std::string::npos; });
  };
  const auto first = at("Pag:1");
  ASSERT_NE(first, s.end()) << "no viewer";
  for (const char* part : {"Evidenta foilor de parcurs", "Foi de parcurs pe autovehicule", " Autovehicul: B-101-ALF",
                           " Sofer: P0001", "FP000001", "Distanta"})
    EXPECT_NE(first->find(part), std::string::npos) << part << "\n" << *first;
  ASSERT_NE(first + 1, s.end());
  const std::string& last = *(first + 1);
  for (const char* part : {" Total P0002:", " Total CJ-10-ALF:", " TOTAL:", "Intocmi"}) EXPECT_NE(last.find(part), std::string::npos) << part << "\n" << last;
}

// The consolidation of consumption per vehicle: the company's name and the
// page number on the first header line (the name is the start's, which
// this walk skips), the list's own header whole on the
// next, each column title between its column's separators.
TEST_F(TripWalkTest, TheConsolidationsHeaderIsWholeAndItsTitlesStandOverTheirColumns) {
  const std::string got = listed_to_disk("Down Enter", "N6L02.LST");
  ASSERT_FALSE(got.empty());
  std::vector<std::string> lines;
  for (size_t from = 0; from < got.size();) {
    const size_t end = got.find("\r\n", from);
    lines.push_back(xb::text::rtrim(got.substr(from, end == std::string::npos ? std::string::npos : end - from)));
    if (end == std::string::npos) break;
    from = end + 2;
  }
  auto line_with = [&](const std::string& text) {
    return std::find_if(lines.begin(), lines.end(),
                        [&](const std::string& l) { return l.find(text) != std::string::npos; });
  };
  const auto first = line_with("Pag.  1");
  ASSERT_NE(first, lines.end()) << visible(got);
  EXPECT_EQ(first->find("Centralizator"), std::string::npos) << visible(*first);
  EXPECT_NE(first->find(" N6L02 "), std::string::npos) << visible(*first);
  ASSERT_NE(first + 1, lines.end());
  EXPECT_EQ(xb::text::trim(*(first + 1)), "Centralizator consum carburant") << visible(got);
  const auto top = line_with("\xDA");
  const auto titles = top == lines.end() ? top : top + 1;
  ASSERT_NE(titles, lines.end()) << visible(got);
  const auto vehicle = line_with("\xB3" "B-101-ALF");
  ASSERT_NE(vehicle, lines.end()) << visible(got);
  const std::string& row = *vehicle;
  for (const char* title : {"Autovehicul", "Distanta", "Comb.", "Consum", "Alimentat", "Valoare"}) {
    const size_t at = titles->find(std::string("\xB3") + title);
    ASSERT_NE(at, std::string::npos) << title << "\n" << visible(got);
    EXPECT_EQ(row[at], '\xB3') << title << ": the row's separator under the title's\n" << visible(got);
    const size_t next = titles->find('\xB3', at + 1);
    EXPECT_GE(next, at + 1 + std::string(title).size()) << title;
    EXPECT_EQ(row.find('\xB3', at + 1), next) << title << "\n" << visible(got);
  }
}

// "Vizual." from the file window pages through the sheets with PgDn and
// PgUp, and the browse follows: the next view opens on the sheet the last
// one was left on.
TEST_F(TripWalkTest, AViewFromTheFileWindowPagesAndTheBrowseFollows) {
  const std::vector<std::string> s = walk({"Enter", "Right", "Enter", "Enter",  // "Vizual.", its first window
                                           "PgDn", "PgDn", "PgUp", "Esc",       // FP000005, FP000009, FP000005
                                           "Enter", "Enter",                    // again
                                           "Esc", "Esc", "Esc", "Esc"});
  auto number_shown = [](const std::string& shot) {
    const size_t at = shot.find("Numar foaie         : ");
    return at == std::string::npos ? std::string() : shot.substr(at + 22, 8);
  };
  std::vector<std::string> seen;
  for (const std::string& shot : s)
    if (shot.find("VIZUALIZARE FOAIE DE PARCURS") != std::string::npos) seen.push_back(number_shown(shot));
  EXPECT_EQ(seen, (std::vector<std::string>{"FP000001", "FP000005", "FP000009", "FP000005", "FP000005"}));
  EXPECT_TRUE(std::any_of(s.begin(), s.end(), [](const std::string& x) {
    return x.find("PgDn,PgUp - pagina urmatoare/precedenta, ESC - revenire") != std::string::npos;
  }));
}

#ifdef RECORD_STATION
// "Modif." on a sheet that a second station changes while its form is
// open: the save is refused and the other station's change stays.
TEST_F(TripWalkTest, AnEditOfASheetChangedByAnotherStationIsRefused) {
  vdtest::CommandStation other(RECORD_STATION);
  std::string answer;
  on_answer_ = [&](const std::string& shot) {
    if (answer.empty() && shot.find("MODIFICARE FOAIE DE PARCURS") != std::string::npos)
      answer = other("touch " + vd::catalog_file_name(vd::catalog_entry("n6")) + " 1 SN6B5 ALTUL");
  };
  const std::vector<std::string> s = walk({"Enter", "Right Right", "Enter", "Enter",  // "Modif.", its first window
                                           "Enter Enter Enter Enter Enter Enter Enter Enter",
                                           "Enter Enter Enter Enter Enter Enter Enter Enter",  // past the last field
                                           "Enter",                                             // "Salvati ?" yes
                                           "Enter", "Esc", "Esc", "Esc", "Esc"});
  EXPECT_EQ(answer, "OK");
  auto shown = [&](const std::string& text) {
    return std::any_of(s.begin(), s.end(), [&](const std::string& x) { return x.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(shown("Salvati ?"));
  EXPECT_TRUE(shown("Modificari de alt utilizator. MODIFICARE ABANDONATA !"));
  std::unique_ptr<dbf::Table> t;
  ASSERT_TRUE(dbf::Table::open(vd::catalog_file_name(vd::catalog_entry("n6")), {false, true}, &t).ok());
  V purpose, counter;
  ASSERT_TRUE(t->go_to(1).ok() && t->get("SN6B5", &purpose).ok() && t->get("NB_UPD", &counter).ok());
  EXPECT_EQ(xb::text::trim(purpose.str()), "ALTUL");
  EXPECT_EQ(counter.n(), 1) << "the other station's save only";
}
#endif

// A filter typed on the browse stands aside while a sheet is added (kept
// in X_FILT meanwhile), so that the new sheet can show, and comes back
// after.
TEST_F(TripWalkTest, TheBrowseFilterStandsAsideWhileAdding) {
  std::vector<std::string> during, kept;
  on_answer_ = [&](const std::string& shot) {
    if (!during.empty() || shot.find("ADAUGARE FOAIE DE PARCURS") == std::string::npos) return;
    during = vd::filewin::browse_filter(vd::filewin::calling_browse());
    const xb::Value* x = vd::reftest::rt().var("X_FILT");
    if (x && x->deref().is_array())
      for (const V& t : x->deref().arr()) kept.push_back(t.deref().is_string() ? t.deref().str() : "?");
  };
  const std::vector<std::string> s = walk({"Enter", "\"B-2\"",             // the vehicles filtered
                                           "Enter", "Esc",                  // back to the bar
                                           "Right Right Right", "Enter", "Enter",  // "Adaugare", its window
                                           "Esc",                           // the form left
                                           "Left Left Left", "Esc", "Esc", "Esc", "Esc"});
  ASSERT_FALSE(during.empty()) << "no form";
  EXPECT_TRUE(std::all_of(during.begin(), during.end(), [](const std::string& t) { return t.empty(); }));
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(kept.front(), "B-2");
  // Back in the file window the filter holds again.
  const auto back = std::find_if(s.rbegin(), s.rend(), [](const std::string& x) { return x.find("Foi de parcurs / Foi de parcurs") != std::string::npos; });
  ASSERT_NE(back, s.rend());
  EXPECT_NE(back->find("B-2 "), std::string::npos) << *back;
  EXPECT_EQ(back->find("B-101-ALF"), std::string::npos) << *back;
}

// The calculation formulas of a field as "condition = formula", trimmed.
std::vector<std::string> formulas_of(const std::string& code) {
  std::vector<std::string> out;
  (void)cmps::each_row("cmpf", "R", [&](dbf::Table& t) {
    if (nl::trim(cmps::column_text(t, "COMP")) == code && nl::trim(cmps::column_text(t, "FEXP")).empty())
      out.push_back(nl::trim(cmps::column_text(t, "TIPF")) + " = " + nl::trim(cmps::column_text(t, "FCALC")));
    return true;
  });
  return out;
}

// In the troubleshooting mode, the sheets' "Descriere: cimpuri": Tab in a
// field's form shows the formulas window under it, whose keys change them.
TEST_F(TripWalkTest, TabShowsTheFieldsFormulasAndAltAAddsOne) {
  (void)call("X_SETDELDOL", {V("<"), V(true)});
  // As the developer, who switched the mode on at Ctrl F5 with the password.
  set_developer_tools_state(DevToolsState::kOpen);
  ASSERT_EQ(formulas_of("N6A8").size(), 2u);
  const std::vector<std::string> s = walk({"Up Up Enter",                              // "Descriere: cimpuri"
                                           "Down Down Down Down Down Down Down Down",  // N6A8, the ninth field
                                           "Right Right Enter", "Enter",               // Modificare > Cimp
                                           "Tab",  // the form saved, the formulas shown
                                           "Alt-A", "\"MOT\"", "\"ROUND(N6A6 * 7 / 100, 2)\" Ctrl-W",
                                           "Esc", "Esc", "Esc", "Esc", "Esc"});
  EXPECT_TRUE(std::any_of(s.begin(), s.end(), [](const std::string& x) {
    return x.find("MODIFICARE CIMP / Foi de parcurs") != std::string::npos;
  }));
  const auto window = std::find_if(s.begin(), s.end(), [](const std::string& x) {
    return x.find("Formula calcul") != std::string::npos && x.find("ADAUGARE FORMULA") == std::string::npos;
  });
  ASSERT_NE(window, s.end()) << "Tab did not show the formulas\n" << (s.empty() ? "" : s.back());
  EXPECT_NE(window->find("ELE             0"), std::string::npos) << *window;
  EXPECT_NE(window->find("ROUND(N6A6 * N5A4 / 100, 2)"), std::string::npos) << *window;
  const std::vector<std::string> after = formulas_of("N6A8");
  ASSERT_EQ(after.size(), 3u) << (s.empty() ? "" : s.back());
  EXPECT_NE(std::find(after.begin(), after.end(), "MOT = ROUND(N6A6 * 7 / 100, 2)"), after.end()) << after[2];
}

}  // namespace
}  // namespace vd::test
