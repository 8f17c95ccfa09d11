// The document-type browse on the virtual console: its columns, the
// pop-ups built from the current type's model letter with the status
// marks, the operations they run, and the items that refuse a type of
// another application's journal.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/documents/tdoc/tdoc_ui_fixture.h"

namespace vd::reftest {
namespace {

using Texts = std::vector<std::string>;

// Keeps only each entry's text, so the comparisons ignore every other field of TdocEntry.
Texts texts(const std::vector<TdocEntry>& entries) {
  Texts out;
  for (const TdocEntry& e : entries) out.push_back(e.text);
  return out;
}

// The entries of each kind of pop-up, with "\xFE" for the square mark.
TEST(TdocEntries, FollowTheModelLetterTheStatusAndTheProgram) {
  const std::string q = "\xFE";
  // Arguments: model letter, status string, reports program, outside editor. In the status string
  // an 'X' turns the matching entry's square mark into "?", and an empty string marks none. The
  // cases show the same 'A' model losing Parametri, INITIALIZARE, VALIDARE and CONTARE under the
  // reports program, and a blank model there keeping only " Tip document".
  struct Case {
    const char* name;
    char model;
    std::string ok;
    bool reports, external;
    Texts want;
  } cases[] = {
      {"full model, validation failed", 'A', " X        ", false, false,
       {q + " Tip document", "\xC4\xC4\xC4 MACHETA \xC4\xC4\xC4\xC4", q + " Parametri    ", q + " Text liber   ",
        "\xC4\xC4\xC4 INITIALIZARE", q + " Formule     ", "\xC4\xC4\xC4 VALIDARE \xC4\xC4\xC4", "? Formule     ",
        "\xC4\xC4\xC4\xC4 MODEL \xC4\xC4\xC4\xC4\xC4", q + " Format pagina", q + " Formular     ",
        q + " Formule      ", "\xC4\xC4\xC4 CONTARE \xC4\xC4\xC4\xC4", q + " Formule      "}},
      {"printed form, form and field list failed", 'B', "  XX      ", false, false,
       {q + " Tip document", "\xC4\xC4\xC4\xC4 MODEL \xC4\xC4\xC4\xC4\xC4", q + " Format pagina",
        "? Formular     ", "? Formule      "}},
      {"posting only, posting failed", ' ', "    X     ", false, false,
       {q + " Tip document", "\xC4\xC4\xC4 CONTARE \xC4\xC4\xC4\xC4", "? Formule      "}},
      {"reports program without outside editor", 'A', "", true, false,
       {q + " Tip document", "\xC4\xC4\xC4 MACHETA \xC4\xC4\xC4\xC4", q + " Text liber   ",
        "\xC4\xC4\xC4\xC4 MODEL \xC4\xC4\xC4\xC4\xC4", q + " Format pagina", q + " Formular     ",
        q + " Formule      "}},
      {"reports program with outside editor", 'C', "   X      ", true, true,
       {q + " Tip document", "\xC4\xC4\xC4\xC4 MODEL \xC4\xC4\xC4\xC4\xC4", q + " Format pagina",
        "? Formular     ", q + " Formule      ", "? Formular cu editor extern ", q + " Formule cu editor extern "}},
      {"reports program, posting only", ' ', "", true, true, {q + " Tip document"}},
  };
  // The case name is printed on a mismatch, so a failing row can be told apart.
  for (const Case& c : cases)
    EXPECT_EQ(texts(tdoc_view_entries(c.model, c.ok, c.reports, c.external)), c.want) << c.name;
}

// The transfer pop-ups offer no Parametri, INITIALIZARE or Format pagina. The head entry reads "
// in DBF sel." or " din DBF    " depending on the third argument. A '\0' model, or a true fourth
// argument, leaves only that head entry.
TEST(TdocEntries, ExportAndImportOfferTheTransferableSections) {
  const std::string q = "\xFE";
  EXPECT_EQ(texts(tdoc_transfer_entries('A', "", false, false)),
            (Texts{q + " in DBF sel.", "\xC4\xC4\xC4 MACHETA \xC4\xC4\xC4\xC4", q + " Text liber   ",
                   "\xC4\xC4\xC4 VALIDARE \xC4\xC4\xC4", q + " Formule     ",
                   "\xC4\xC4\xC4\xC4 MODEL \xC4\xC4\xC4\xC4\xC4", q + " Formular     ", q + " Formule      ",
                   "\xC4\xC4\xC4 CONTARE \xC4\xC4\xC4\xC4", q + " Formule      "}));
  EXPECT_EQ(texts(tdoc_transfer_entries(' ', "", true, false)),
            (Texts{q + " din DBF    ", "\xC4\xC4\xC4 CONTARE \xC4\xC4\xC4\xC4", q + " Formule      "}));
  EXPECT_EQ(texts(tdoc_transfer_entries('\0', "", true, false)), (Texts{q + " din DBF    "}));
  EXPECT_EQ(texts(tdoc_transfer_entries(' ', "", false, true)), (Texts{q + " in DBF sel."}));
}

// Journals MV, MVF and XX, the last belonging to application "t". Four types, each with its model,
// its open flag and its status string. RAP gives only three fields and takes the rest from the
// fixture's defaults.
class TdocBrowseTest : public TdocUiTest {
 protected:
  void SetUp() override {
    open({{"MV", "MC"}, {"MVF", "M"}, {"XX", "t"}},
         {{"MV   ", "FACT ", "A", true, " X        "}, {"MV   ", "FACT ", "B", false, "  XX      "},
          {"MVF  ", "AVIZ ", " ", true, "    X     "}, {"XX   ", "RAP  ", "A"}});
  }

  // A browse line between the frame's sides: the columns one blank apart.
  static std::string line(std::vector<std::pair<std::string, size_t>> cells) {
    std::string out;
    for (const auto& [text, width] : cells) out += (out.empty() ? "" : " ") + padr_text(text, width);
    return "\xB3" + padr_text(out, 78) + "\xB3";
  }
  // The widths follow the header columns; "F" and "G" are the same for every row.
  static std::string type_line(const char* j, const char* c, const char* m, const char* name, const char* own,
                               const char* vplax, const char* open) {
    return line({{j, 5}, {c, 5}, {m, 5}, {name, 30}, {own, 5}, {vplax, 5}, {"F", 3}, {"G", 4}, {open, 5}});
  }

  // The pop-up's entries, from its first entry on ("\xB3 " before each).
  std::vector<std::string> popup_lines(const std::string& screen_text, const std::string& first) {
    std::vector<std::string> out;
    size_t at = screen_text.find(first);
    if (at == std::string::npos) return out;
    // On the screen's first line rfind gives npos, and adding one wraps it to 0, the line's start.
    at = screen_text.rfind('\n', at) + 1;
    const size_t col = screen_text.find(first, at) - at;
    for (size_t end; (end = screen_text.find('\n', at)) != std::string::npos; at = end + 1) {
      std::string l = screen_text.substr(at, end - at);
      // A column below 2 has no room for the side and its blank, so the scan stops there too.
      if (l.size() <= col || col < 2 || l[col - 2] != '\xB3') break;
      l = l.substr(col, l.find('\xB3', col) - col);
      out.push_back(l.erase(l.find_last_not_of(' ') + 1));
    }
    return out;
  }
};

TEST_F(TdocBrowseTest, ShowsTheTypesWithTheApplicationsAndOpenColumns) {
  steps({"?"});
  EXPECT_TRUE(rt().eval("OP_TDOC()").logical());
  const std::string q = "\xB3";
  // The journal of "XX" is another application's; "MVF" is not taken over
  // by the accounting product; the "B" model is closed.
  const std::vector<std::string> want = {
      q + "Jurn." + q + " Tip " + q + "Model" + q + padr_text("Denumire", 30) + q + "Gesti" + q + "VPLAX" + q + "Exp" +
          q + "Dest" + q + "Desch   " + q,
      type_line("MV", "FACT", "A", "MV-FACT-A", "D", "D", "D"),
      type_line("MV", "FACT", "B", "MV-FACT-B", "D", "D", "N"),
      type_line("MVF", "AVIZ", "", "MVF-AVIZ-", "D", "N", "D"),
      type_line("XX", "RAP", "A", "XX-RAP-A", "N", "N", "D"),
  };
  // Keeps the header, which holds "Jurn.", and the type rows, whose names end in "-A ", "-B " or
  // "- ". This drops the frame and the key bar from the comparison.
  std::vector<std::string> got;
  std::istringstream in(seen_);
  for (std::string l; std::getline(in, l);)
    if (l.find("Jurn.") != std::string::npos || l.find("-A ") != std::string::npos ||
        l.find("-B ") != std::string::npos || l.find("- ") != std::string::npos)
      got.push_back(l);
  EXPECT_EQ(got, want) << seen_;
  EXPECT_NE(seen_.find("Tipuri de documente"), std::string::npos) << seen_;
  EXPECT_NE(seen_.find(q + "Vizual." + q + "Modif." + q + "Adaugare" + q + "Export" + q + "Import" + q +
                       "Desch/inch" + q + "Stergere" + q + "Listare" + q + "Esc-revenire" + q),
            std::string::npos)
      << seen_;
}

// Enter opens Vizual. on the current type and Esc closes it; Down moves to the next type: MV/A,
// then MV/B, then MVF with a blank model.
TEST_F(TdocBrowseTest, EachModelLetterHasItsPopUpWithTheStatusMarks) {
  // Vizual. on the "A", the "B" and the blank model.
  steps({"Enter", "?", "Esc", "Down", "Enter", "?", "Esc", "Down", "Enter", "?"});
  EXPECT_TRUE(rt().eval("OP_TDOC()").logical());
  const std::string sq = "\xFE", sep = "\xC4\xC4\xC4";
  const std::string shown = seen_;
  EXPECT_EQ(popup_lines(shown, sq + " Tip document"),
            (std::vector<std::string>{sq + " Tip document", sep + " MACHETA " + sep + "\xC4", sq + " Parametri",
                                      sq + " Text liber", sep + " INITIALIZARE", sq + " Formule",
                                      sep + " VALIDARE " + sep, "? Formule", "\xC4" + sep + " MODEL " + sep + "\xC4\xC4",
                                      sq + " Format pagina", sq + " Formular", sq + " Formule",
                                      sep + " CONTARE " + sep + "\xC4", sq + " Formule"}))
      << shown;
  // Starting one character past the first pop-up's head makes the next find land on the second
  // pop-up, and likewise for the third.
  const std::string second = shown.substr(shown.find(sq + " Tip document") + 1);
  EXPECT_EQ(popup_lines(second, sq + " Tip document"),
            (std::vector<std::string>{sq + " Tip document", "\xC4" + sep + " MODEL " + sep + "\xC4\xC4",
                                      sq + " Format pagina", "? Formular", "? Formule"}))
      << shown;
  const std::string third = second.substr(second.find(sq + " Tip document") + 1);
  EXPECT_EQ(popup_lines(third, sq + " Tip document"),
            (std::vector<std::string>{sq + " Tip document", sep + " CONTARE " + sep + "\xC4", "? Formule"}))
      << shown;
}

// Each operation is recorded by name with its arguments instead of being run, so the list shows
// which item was chosen on each menu.
TEST_F(TdocBrowseTest, EntriesRunTheOperationsByName) {
  // Modif. > VALIDARE's formulas; Vizual. > Format pagina; Adaugare >
  // Copiere; Export > VALIDARE; Desch/inch; Stergere.
  steps({"Right Enter", "Down Down Down Down Down Enter", "Left Enter", "Down Down Down Down Down Down Enter",
         "Right Right Enter", "Down Enter", "Right Enter", "Down Down Enter", "Right Right Enter",
         "Right Enter"});
  EXPECT_TRUE(rt().eval("OP_TDOC()").logical());
  EXPECT_EQ(fake_calls(), (std::vector<std::string>{"TDOC_OPFORM(VALIDARE, E)", "TDOC_VIEW(format)",
                                                    "TDOC_ADD(copiere)", "TDOC_EXP(VALIDARE)", "TDOC_DESINC()",
                                                    "TDOC_DELETE()"}))
      << seen_;
}

// Three Downs stand on XX, the type of application "t". Seven items are tried and each must beep
// without calling any operation. The beep count is taken before the browse so that only its beeps
// are counted.
TEST_F(TdocBrowseTest, ItemsOnAnotherApplicationsJournalOnlyBeep) {
  // On "XX": Vizual., Modif., Adaugare > Copiere, Export > its section,
  // Desch/inch, Stergere, Listare > Tip document.
  steps({"Down Down Down", "Enter", "Right Enter", "Right Enter", "Down Enter", "Right Enter",
         "Down Down Enter", "Right Right Enter", "Right Enter", "Right Enter", "Enter"});
  const size_t before = beeps();
  EXPECT_TRUE(rt().eval("OP_TDOC()").logical());
  EXPECT_TRUE(fake_calls().empty()) << fake_calls().front();
  EXPECT_GE(beeps(), before + 7);
}

// Reports program of application "t" on journal RP. Vizual. offers the outside-editor entries and
// no Parametri, and choosing one records X_OPER=V. The listing menu offers the selective contents
// but not the selective postings.
TEST_F(TdocUiTest, TheReportsProgramOffersTheOutsideEditor) {
  open({{"RP", "t"}}, {{"RP   ", "FACT ", "A", true, "   X      "}}, true, "t");
  // Vizual. > " Formular cu editor extern ", then the listings offered.
  steps({"Enter", "?", "Down Down Down Down Down Enter", "Right Right Right Right Right Right Right Enter", "?"});
  EXPECT_TRUE(rt().eval("OP_TDOC()").logical());
  EXPECT_EQ(fake_calls(), (std::vector<std::string>{"TDOC_OPFORM(MODEL, X) X_OPER=V"})) << seen_;
  EXPECT_NE(seen_.find("? Formular cu editor extern "), std::string::npos) << seen_;
  EXPECT_NE(seen_.find("\xFE Formule cu editor extern "), std::string::npos) << seen_;
  EXPECT_EQ(seen_.find("Parametri"), std::string::npos) << seen_;
  EXPECT_NE(seen_.find("Cuprins selectiv"), std::string::npos) << seen_;
  EXPECT_EQ(seen_.find("Contare selectiv"), std::string::npos) << seen_;
}

}  // namespace
}  // namespace vd::reftest
