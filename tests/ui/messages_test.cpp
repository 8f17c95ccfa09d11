// Bottom-row messages, questions, batch mode, option boxes, message
// windows as pages and the help menu, through the virtual terminal.
#include "ui/window/messages.h"

#include <gtest/gtest.h>

#include "platform/console/keys.h"
#include "framework/commands/gcmd.h"
#include "tests/framework/data/datadir_fixture.h"
#include "tests/ui/kinds_fixture.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"
#include "ui/window/menu.h"

namespace vd::test {
namespace {

using Messages = KindsTest;

constexpr int kLast = 24;

std::string pad(int n) { return std::string(static_cast<size_t>(n), ' '); }

// --- Bottom-row messages ------------------------------------------------------------

TEST_F(Messages, EachLevelCentresItsTextInItsColourWithItsSound) {
  struct Case {
    std::string (*fn)(const std::string&, std::optional<double>);
    int colour;
    std::vector<int> tones;
  } cases[] = {{H_MESHLP, C_HELP, {}}, {H_MESWAR, C_WARNING, {300}}, {H_MESERR, C_ERROR, {349, 300}}};
  for (const Case& c : cases) {
    size_t before = vt->tones().size();
    EXPECT_EQ(c.fn("Fisier blocat", std::nullopt), " ");
    EXPECT_EQ(row(kLast), pad(33) + "Fisier blocat" + pad(34));
    EXPECT_EQ(attr(kLast, 0), palette_attr(c.colour));
    EXPECT_EQ(attr(kLast, 40), palette_attr(c.colour));
    std::vector<int> heard;
    for (size_t i = before; i < vt->tones().size(); ++i) heard.push_back(vt->tones()[i].first);
    EXPECT_EQ(heard, c.tones);
  }
}

TEST_F(Messages, AWaitShowsTheTrimmedTextWithDotsAndGivesTheRowBack) {
  screen().put(kLast, 0, "ce era jos", 0x07);
  then([&] {
    EXPECT_EQ(trimmed_row(kLast), pad(32) + "Eroare grava ...");
    EXPECT_EQ(screen().cursor_row(), kLast);
    EXPECT_EQ(screen().cursor_col(), 48);
    keys("\"x\"");
  });
  EXPECT_EQ(H_MESERR("  Eroare grava  ", 0), "x");
  EXPECT_EQ(trimmed_row(kLast), "ce era jos");
}

TEST_F(Messages, ATimedWaitEndsWithoutAKeyAndMouseMovesDoNotCount) {
  keys("Move@3:3, Wait 5");
  const int64_t start = now();
  EXPECT_EQ(H_MESWAR("Atentie", 2), "");
  EXPECT_EQ(now() - start, 2000 + /* warning beep */ 275);
  EXPECT_EQ(trimmed_row(kLast), "");
}

// A notice of the program's own (a number moved on at a save) in the middle
// of typed input: shown for a moment with the warning beep, the row given
// back, and the keys typed ahead, before it or during it, all left for the
// fields they were typed for.
TEST_F(Messages, ANoticeGoesByItselfAndTakesNoKeyTypedAhead) {
  const std::string text = "Nr.factura 000004 ocupat de alt utilizator -> 000005";
  struct Case {
    const char* name;
    const char* typed;  // queued before the notice ("" none)
  } cases[] = {{"keys typed ahead", "\"a\" Wait 0.25 \"b\" Wait 0.25 Enter"}, {"nothing typed", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screen().put(kLast, 0, "ce era jos", 0x07);
    std::string shown;
    if (*c.typed) keys(c.typed);
    else then([&] { shown = trimmed_row(kLast); });
    const size_t beeps = vt->tones().size();
    const int64_t start = now();
    show_notice(text);
    EXPECT_EQ(now() - start, 1500 + /* warning beep */ 275);
    ASSERT_EQ(vt->tones().size(), beeps + 1);
    EXPECT_EQ(vt->tones().back().first, 300);
    EXPECT_EQ(trimmed_row(kLast), "ce era jos");
    if (!*c.typed) {
      EXPECT_EQ(shown, pad(12) + text + " ...");
      continue;
    }
    EXPECT_EQ(X_INKEY(0.0), 'a');
    EXPECT_EQ(X_INKEY(0.0), 'b');
    EXPECT_EQ(X_INKEY(0.0), con::K_ENTER);
  }
}

// Under an update's locks a notice and a warning are kept, shown only once
// the locks are let go, while the clerk may be typing the next document
// ahead: the notice reads no key; the warning waits for a key pressed after
// it appeared (or its seconds), the keys typed before it set aside.  Either
// way those keys are all left, in order, for the fields they were typed for.
TEST_F(Messages, HeldNoticesAndWarningsComeAfterTheLocksAndTakeNoKeyTypedAhead) {
  const std::string notice = "Interogarea starii TVA a partenerului nu este disponibila !";
  const std::string warning = "Partener inactiv !";
  struct Case {
    const char* name;
    const char* answer;  // pressed while the warning is up ("" none)
    int64_t lasts;       // the notice, the warning, their beeps
  } cases[] = {{"the warning's time runs out", "", 3000 + 275 + 3000 + 275},
               {"a key pressed for the warning", "\"x\"", 3000 + 275 + 275}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeldWarnings held;
    const size_t beeps = vt->tones().size();
    int64_t start = now();
    show_notice(notice, 3);
    EXPECT_EQ(H_MESWAR(warning, 3), "");
    EXPECT_EQ(now(), start);  // nothing told under the locks
    EXPECT_EQ(vt->tones().size(), beeps);
    keys("\"a\" \"b\"");
    std::string shown;
    then([&] {
      shown = trimmed_row(kLast);
      if (*c.answer) keys(c.answer);
    });
    start = now();
    held.show();
    EXPECT_EQ(now() - start, c.lasts);
    EXPECT_EQ(vt->tones().size(), beeps + 2);
    EXPECT_EQ(shown, pad(29) + warning + " ...");
    EXPECT_EQ(X_INKEY(0.0), 'a');
    EXPECT_EQ(X_INKEY(0.0), 'b');
    EXPECT_EQ(con::console().typeahead_size(), 0u);
    EXPECT_TRUE(vt->script_empty());
  }
}

// The opposite: an error that sends typed input back where its keys were
// not meant to go drops the keys already typed and waits for a fresh one.
TEST_F(Messages, AnErrorThatStopsTypedInputDropsTheKeysTypedAheadAndWaits) {
  keys("\"7\" \"8\" Esc");
  then([&] {
    EXPECT_EQ(trimmed_row(kLast), pad(25) + "Numar document existent ! ...");
    keys("\"x\" \"9\"");
  });
  EXPECT_EQ(stop_typed_ahead("Numar document existent !"), "x");
  EXPECT_EQ(X_INKEY(0.0), '9');
}

TEST_F(Messages, TheLinuxAnswerToAWindowsOperation) {
  then([&] {
    EXPECT_NE(row(kLast).find("Pentru aceasta operatie utilizati versiunea Windows a programului ! ..."),
              std::string::npos);
    keys("Enter");
  });
  EXPECT_FALSE(H_UTVERMORVENT());
}

// --- Batch mode -------------------------------------------------------------------------

TEST_F(Messages, BatchModeCollectsErrorsAndWarningsInsteadOfShowingThem) {
  batch(true);
  std::vector<std::string> told;
  H_SETBAT(true, false, native_block([&](xb::Runtime&, std::span<xb::Value> a) {
             told.push_back(a[0].str());
             return xb::Value();
           }));
  EXPECT_EQ(H_ERRBAT(), 0);
  EXPECT_EQ(H_MESWAR("Curs lipsa", 0), "");
  EXPECT_EQ(H_ERRBAT(), 2);
  EXPECT_EQ(H_MESERR("Index distrus"), "");
  EXPECT_EQ(H_ERRBAT(), 1);
  show_notice("Nr.document 000003 ocupat de alt utilizator -> 000004");
  EXPECT_EQ(rt.var("X_RET")->n(), 1);
  H_MESHLP("Asteptati !");  // help is shown, never collected
  EXPECT_EQ(batch_lines(), (std::vector<std::string>{"*   Curs lipsa", "*** Index distrus",
                                                      "*   Nr.document 000003 ocupat de alt utilizator -> 000004"}));
  EXPECT_EQ(told, (std::vector<std::string>{"Curs lipsa", "Index distrus",
                                            "Nr.document 000003 ocupat de alt utilizator -> 000004"}));
  EXPECT_NE(row(kLast).find("Asteptati !"), std::string::npos);
  EXPECT_TRUE(vt->tones().empty());
}

TEST_F(Messages, BatchSettingsFollowTheirRules) {
  EXPECT_FALSE(H_SETBAT(true));  // no ApelBat: nothing changes
  EXPECT_FALSE(batch_mode());
  batch(false);
  EXPECT_FALSE(H_SETBAT(true));
  EXPECT_TRUE(batch_mode());
  H_MESBAT("*   unu");
  EXPECT_TRUE(H_SETBAT(std::nullopt, false));  // no change of value: kept
  EXPECT_EQ(batch_lines().size(), 1u);
  H_SETBAT(std::nullopt, true);  // stop-on-error changes: collection emptied
  EXPECT_TRUE(batch_lines().empty());
  EXPECT_TRUE(H_GETBAT().stop_on_error);
  H_MESBAT("*** doi");
  EXPECT_TRUE(H_SETBAT(false));  // off forgets everything
  EXPECT_FALSE(H_GETBAT().stop_on_error);
  EXPECT_TRUE(batch_lines().empty());
  EXPECT_EQ(H_MESBAT("fara prefix").size(), 0u);  // outside batch mode: not checked, not kept
}

TEST_F(Messages, BadBatchLinesAndStopOnErrorEndTheProgram) {
  batch(true);
  int level = 0;
  EXPECT_EQ(end_message([] { H_MESBAT("fara prefix"); }, &level), "h_MesBat() -mesaj fara \"*\" in fata !");
  EXPECT_EQ(level, 1);
  std::string told;
  H_SETBAT(true, true, native_block([&](xb::Runtime&, std::span<xb::Value> a) {
             told = a[0].str();
             return xb::Value();
           }));
  EXPECT_EQ(end_message([] { H_MESWAR("Stoc negativ"); }, &level), "Stoc negativ");
  EXPECT_EQ(level, 1);
  EXPECT_EQ(told, "Stoc negativ");
  EXPECT_EQ(trimmed_row(kLast), pad(34) + "Stoc negativ");  // shown before the end
  EXPECT_TRUE(batch_lines().empty());
}

TEST_F(Messages, NothingWaitsInBatchMode) {
  batch(true);
  std::string answer = "D";
  EXPECT_FALSE(H_MESQRY("Salvati ? [D/N] :", "DN", answer));
  EXPECT_EQ(answer, "N");
  EXPECT_EQ(H_OPTIONBOX("Atentie", {"Fisierul este blocat"}, {" Reluare ", " Abandon "}), 0);
  EXPECT_EQ(H_OPTIONBOX("Eroare", {"Disc plin"}, {" Continuare "}, 1, "ERROR"), 0);
  EXPECT_EQ(H_MESHLP("Apasati o tasta", 0), "");
  EXPECT_EQ(batch_lines(), (std::vector<std::string>{"*   Salvati ? [D/N] :",
                                                     "*   Atentie Fisierul este blocat",
                                                     "*** Eroare Disc plin"}));
  EXPECT_EQ(H_ERRBAT(), 1);
}

// --- Questions --------------------------------------------------------------------------

TEST_F(Messages, WithAMouseTheChoicesAreButtonsAndATypedLetterAccepts) {
  screen().put(kLast, 0, "ce era jos", 0x07);
  then([&] {
    EXPECT_EQ(trimmed_row(kLast), pad(35) + "Salvati ? <D>  N");
    EXPECT_EQ(attr(kLast, 45), palette_attr(C_SELECTED));
    EXPECT_EQ(attr(kLast, 50), palette_attr(C_UNSELECT));
    EXPECT_EQ(screen().cursor_shape(), con::CursorShape::Hidden);
    keys("\"n\"");
  });
  std::string answer = "d";
  const int64_t start = now();
  EXPECT_TRUE(H_MESQRY("Salvati ? [D/N] :", "DN", answer));
  EXPECT_EQ(answer, "N");
  EXPECT_EQ(trimmed_row(kLast), "ce era jos");  // answered: the row as it was
  EXPECT_GE(now() - start, 300);
}

// Whatever ending the choices take, one typed letter answers: the key
// after it is left for what comes next.
TEST_F(Messages, EveryEndingOfTheChoicesIsAnsweredByOneLetter) {
  for (const char* q : {"Salvati ? [D/N] :", "Salvati ? [D,N] :", "Salvati ? [D/N]", "Salvati ? [D,N]",
                        "CNP: cifra de control eronata, corectati ? [D,N]:"}) {
    SCOPED_TRACE(q);
    keys("\"n\" Tab");
    std::string answer = "D";
    EXPECT_TRUE(H_MESQRY(q, "DN", answer));
    EXPECT_EQ(answer, "N");
    EXPECT_EQ(H_INKEY(0.0), con::K_TAB);
  }
}

// A refusal shown after the answer gives back the row it found: the
// window's, not the question.
TEST_F(Messages, AQuestionThenAWaitingMessageLeaveTheRowAsItWas) {
  for (bool mouse : {true, false}) {
    SCOPED_TRACE(mouse ? "buttons" : "cell");
    if (!mouse) no_mouse();
    screen().put(kLast, 0, "ce era jos", 0x07);
    keys(mouse ? "\"d\", \"x\"" : "\"d\", Enter, \"x\"");  // a letter accepts a button at once
    std::string answer = "N";
    EXPECT_TRUE(H_MESQRY("Stergeti ? [D/N] : ", "DN", answer));
    EXPECT_EQ(answer, "D");
    EXPECT_EQ(trimmed_row(kLast), "ce era jos");
    EXPECT_EQ(H_MESERR("Modificari de alt Utilizator. STERGERE NEPERMISA !", 0), "x");
    EXPECT_EQ(trimmed_row(kLast), "ce era jos");
  }
}

TEST_F(Messages, ButtonQuestionsByArrowsClicksAndEsc) {
  struct Case {
    const char* question;
    const char* script;
    bool ok;
    const char* answer;
  } cases[] = {
      {"Salvati ? [D/N] :", "Right, Right, Right, Enter", true, "N"},
      {"Stergeti ? [D,N]", "End, Home, Enter", true, "D"},
      {"Salvati ? [D/N]", "LeftClick@24:49", true, "N"},
      {"Salvati ? [D,N] :", "Move@24:50, Esc", false, "N"},
      {"Salvati ? [D/N] :", "F7, \"q\", Left, Enter", true, "N"},
  };
  for (const Case& c : cases) {
    keys(c.script);
    std::string answer = "D";
    EXPECT_EQ(H_MESQRY(c.question, "DN", answer), c.ok) << c.question << " " << c.script;
    EXPECT_EQ(answer, c.answer) << c.script;
  }
}

TEST_F(Messages, WithoutAProposalTheCellRefusesEnterUntilALetterIsTyped) {
  no_mouse();
  then([&] {
    EXPECT_EQ(trimmed_row(kLast), pad(30) + "Salvati ? [D/N] :");
    EXPECT_EQ(count_tones(150), 1);  // at once: nothing proposed
    EXPECT_EQ(screen().cursor_col(), 48);
    keys("Enter, \"x\", Enter");
  });
  then([&] {
    EXPECT_EQ(count_tones(150), 4);  // Enter, an unknown letter, Enter again
    EXPECT_EQ(text(kLast, 48, 1), "X");
    keys("\"d\", Enter");
  });
  std::string answer;
  EXPECT_TRUE(H_MESQRY("Salvati ? [D/N] :", "DN", answer));
  EXPECT_EQ(answer, "D");
  EXPECT_EQ(trimmed_row(kLast), "");
}

TEST_F(Messages, AQuestionWithoutItsChoicesUsesTheCellEvenWithAMouse) {
  then([&] {
    EXPECT_EQ(trimmed_row(kLast), pad(30) + "Continuati (A/R) ? A");
    keys("Esc");
  });
  std::string answer = "A";
  EXPECT_FALSE(H_MESQRY("Continuati (A/R) ?", "AR", answer));
  EXPECT_EQ(trimmed_row(kLast), "");
  keys("LeftClick@24:49");
  EXPECT_TRUE(H_MESQRY("Continuati (A/R) ?", "AR", answer));
  EXPECT_EQ(answer, "A");
}

TEST_F(Messages, ARightClickOnTheCellOffersTheLettersAbove) {
  then([&] {
    EXPECT_EQ(trimmed_row(20), pad(49) + "\xDA X \xBF");
    EXPECT_EQ(text(21, 49, 5), "\xB3 A \xB3");
    EXPECT_EQ(text(22, 49, 5), "\xB3 R \xB3");
    keys("Down, Enter");
  });
  keys("RightDown@24:49");
  std::string answer = "A";
  then([&] {
    EXPECT_EQ(text(kLast, 49, 1), "R");
    keys("Enter");
  });
  EXPECT_TRUE(H_MESQRY("Continuati (A/R) ?", "AR", answer));
  EXPECT_EQ(answer, "R");
}

// --- Option boxes ---------------------------------------------------------------------------

TEST_F(Messages, AnOptionBoxIsCentredWithItsButtonsBelowTheLines) {
  screen().put(11, 30, "sub fereastra", 0x07);
  then([&] {
    EXPECT_EQ(rows(8, 15), (std::vector<std::string>{
                               pad(32) + "\xDA" + std::string(9, '\xC4') + " X \xBF",
                               pad(32) + "\xB3  Atentie   \xB3",
                               pad(32) + "\xC3" + std::string(12, '\xC4') + "\xB4",
                               pad(30) + "su\xB3 Linia unu  \xB3",
                               pad(32) + "\xB3            \xB3",
                               pad(32) + "\xB3  Da    Nu  \xB3",
                               pad(32) + "\xB3            \xB3",
                               pad(32) + "\xC0" + std::string(12, '\xC4') + "\xD9"}));
    EXPECT_EQ(attr(13, 34), palette_attr(C_SELECTED));
    EXPECT_EQ(attr(13, 40), palette_attr(C_NORMAL));
    keys("Right");
  });
  then([&] {
    EXPECT_EQ(attr(13, 34), palette_attr(C_NORMAL));
    EXPECT_EQ(attr(13, 40), palette_attr(C_SELECTED));
    keys("Right, Enter");  // from the last button back to the first
  });
  EXPECT_EQ(H_OPTIONBOX("Atentie", {"Linia unu"}, {" Da ", " Nu "}), 1);
  EXPECT_EQ(trimmed_row(11), pad(30) + "sub fereastra");  // what lay under comes back
  EXPECT_EQ(trimmed_row(13), "");
}

TEST_F(Messages, OptionBoxKeysAndClicks) {
  struct Case {
    const char* script;
    int chosen;
  } cases[] = {
      {"Esc", 0},
      {"End, Enter", 3},
      {"Left, Left, Enter", 3},        // cyclic
      {"LeftClick@13:38", 2},          // a button: " Doi " at 36..40
      {"Move@12:44, Enter", 3},        // moving over a button (one row around) selects it
      {"LeftClick@13:42, Wait 0.3, Esc", 0},  // between buttons: a beep
      {"LeftClick@8:48", 0},           // the close box
      {"\"z\", Home, Enter", 1},       // other keys beep
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    keys(c.script);
    EXPECT_EQ(H_OPTIONBOX("", {"Alegeti", "varianta", "dorita"}, {" Unu ", " Doi ", " Trei "}, 2), c.chosen)
        << c.script;
  }
}

TEST_F(Messages, AnOptionBoxWindowKeepsItsChoiceAndClampsTheDefault) {
  Window w = H_NEWOPTIONS("", 2, 5, xb::Value(), xb::Value(), {"Linie"}, {" A ", " B "}, 9);
  EXPECT_EQ(chosen_option(w), 2);
  EXPECT_EQ(w.rect(), (con::Rect{2, 5, 7, 16}));  // 1 + 1 + 3 + 1 rows, " A   B " + 4 wide
  rt.make_public("H_DOCOPEL");
  rt.assign("H_DOCOPEL", xb::Value("meniu"));
  std::string topic;
  then([&] {
    topic = rt.var("H_DOCOPEL")->str();
    keys("Left, Esc");
  });
  EXPECT_FALSE(H_POPUPWINDOW(w).logical());
  EXPECT_EQ(chosen_option(w), 1);
  EXPECT_EQ(topic, "wopt");  // the box's own help topic while it runs
  EXPECT_EQ(rt.var("H_DOCOPEL")->str(), "meniu");
  Window keep = H_NEWOPTIONS("K", 2, 5, xb::Value(), xb::Value(), {"Linie"}, {" A "}, 1);
  then([&] {
    topic = rt.var("H_DOCOPEL")->str();
    keys("Esc");
  });
  H_POPUPWINDOW(keep);
  EXPECT_EQ(topic, "meniu");  // option K keeps the caller's topic
  rt.release("H_DOCOPEL");
}

TEST_F(Messages, ShiftF1InAnOptionBoxOffersTheHelpPagesOfItsKeys) {
  keys("Shift-F1");
  then([&] {
    // The menu stands under the box (rows 9-14), which stays whole.
    EXPECT_NE(row(10).find("Text"), std::string::npos);
    EXPECT_NE(row(14).find("\xC0\xC4"), std::string::npos);
    EXPECT_NE(row(16).find("Ajutor"), std::string::npos);
    EXPECT_NE(row(18).find("Taste de iesire"), std::string::npos);
    EXPECT_NE(row(19).find("Taste de navigare"), std::string::npos);
    EXPECT_NE(row(20).find("Taste functionale"), std::string::npos);
    keys("Down, Enter");
  });
  then([&] {
    EXPECT_NE(row(7).find("Taste de navigare"), std::string::npos);
    EXPECT_NE(row(10).find("\x1B          - Cu o optiune la stinga"), std::string::npos);
    EXPECT_NE(row(11).find("\x1A          - Cu o optiune la dreapta"), std::string::npos);
    keys("Esc, Esc");
  });
  EXPECT_EQ(H_OPTIONBOX("", {"Text"}, {" Continuare "}), 0);
}

// --- Message windows and pages -----------------------------------------------------------

TEST_F(Messages, AMessageWindowIsSizedByItsLines) {
  Window w = H_NEWMESSAGE("", std::nullopt, std::nullopt, xb::Value("Info"), xb::Value(), {"Alfa", "Beta gamma"});
  EXPECT_EQ(w.rect(), (con::Rect{9, 33, 14, 46}));
  then([&] {
    EXPECT_EQ(rows(10, 13), (std::vector<std::string>{pad(33) + "\xB3    Info    \xB3",
                                                      pad(33) + "\xC3" + std::string(12, '\xC4') + "\xB4",
                                                      pad(33) + "\xB3 Alfa       \xB3",
                                                      pad(33) + "\xB3 Beta gamma \xB3"}));
    keys("\"q\", DoubleClick@11:40");
  });
  EXPECT_FALSE(H_POPUPWINDOW(w).logical());
  EXPECT_EQ(count_tones(150), 1);
}

TEST_F(Messages, AMessageWindowIsDraggedByAPressInsideIt) {
  Window w = H_NEWMESSAGE("", 5, 10, xb::Value(), xb::Value(), {"Mutare"});
  EXPECT_EQ(w.rect(), (con::Rect{5, 10, 7, 19}));
  keys("LeftDown@6:12, Wait 0.3, Move@8:15, Wait 0.1, LeftUp@8:15");
  then([&] {
    EXPECT_EQ(w.rect(), (con::Rect{7, 13, 9, 22}));
    EXPECT_EQ(trimmed_row(8), pad(13) + "\xB3 Mutare \xB3");
    EXPECT_EQ(trimmed_row(6), "");
    keys("Enter");
  });
  EXPECT_FALSE(H_POPUPWINDOW(w).logical());
  EXPECT_EQ(trimmed_row(8), "");
}

std::vector<Window> three_pages() {
  std::vector<Window> pages;
  for (const char* t : {"Unu", "Doi", "Trei"})
    pages.push_back(H_NEWMESSAGE("", std::nullopt, std::nullopt, xb::Value(t), xb::Value(), {t}));
  pages.insert(pages.begin() + 1, Window());  // empty entries are skipped
  return pages;
}

TEST_F(Messages, PagesTurnWithPgDnAndPgUpCyclically) {
  std::vector<Window> pages = three_pages();
  struct Case {
    int start;
    const char* script;
    int last;
  } cases[] = {{0, "Esc", 1}, {1, "PgDn, Esc", 3}, {3, "PgDn, PgDn, Enter", 1}, {1, "PgUp, Esc", 4},
               {2, "PgDn, PgUp, PgUp, Esc", 4}};
  for (const Case& c : cases) {
    keys(c.script);
    int start = c.start;
    EXPECT_EQ(H_MESSAGES(pages, start), c.last) << c.script;
    EXPECT_EQ(start, c.last);
  }
  EXPECT_TRUE(H_ISEXITKEY(pages[0], 3));
}

TEST_F(Messages, PagesByMouseAndWithoutOne) {
  std::vector<Window> pages = three_pages();
  then([&] {
    EXPECT_EQ(trimmed_row(kLast), pad(27) + "Help   Fx   <<   >>   Esc");
    keys("LeftClick@24:44, Wait 0.3, Esc");  // ">>", then leave on the next page
  });
  int start = 1;
  EXPECT_EQ(H_MESSAGES(pages, start), 3);
  no_mouse();
  then([&] {
    EXPECT_EQ(trimmed_row(kLast), pad(9) + "PgDn,PgUp-pagina urmatoare,precedenta, Enter,ESC-revenire ...");
    keys("Esc");
  });
  EXPECT_EQ(H_MESSAGES(pages, start), 3);  // on from the page last shown
}

TEST_F(Messages, ASinglePageGetsNoPagingKeys) {
  std::vector<Window> one{H_NEWMESSAGE("", 2, 2, xb::Value(), xb::Value(), {"Singur"})};
  keys("PgDn, Esc");
  int start = 7;
  EXPECT_EQ(H_MESSAGES(one, start), 1);
  EXPECT_FALSE(H_ISEXITKEY(one[0], 3));
  EXPECT_EQ(count_tones(150), 1);  // PgDn means nothing here
  std::vector<Window> none{Window()};
  EXPECT_EQ(H_MESSAGES(none, start), 0);
  EXPECT_EQ(start, 0);
}

TEST_F(Messages, OnlyMessageWindowsArePages) {
  std::vector<Window> pages{H_NEWOPTIONS("", 2, 2, xb::Value(), xb::Value(), {"x"}, {" Ok "}, 1)};
  int start = 1, level = 0;
  EXPECT_EQ(end_message([&] { H_MESSAGES(pages, start); }, &level), "Nu este fereastra de tip: MESSAGE !");
  EXPECT_EQ(level, 2);
}

TEST_F(Messages, OddScriptArgumentsGiveUsableWindowsOrClearErrors) {
  struct Case {
    const char* expr;
    const char* script;
    const char* shown;  // the value as text
  } cases[] = {
      {"H_POPUPWINDOW(H_NEWOPTIONS('', , , , , , , 'x', 'y'))", "Esc", ".F."},
      {"H_POPUPWINDOW(H_NEWPULLDOWN('', 1, 1, , , , , {1, NIL, {}}, {99}))", "Down, Esc", ".F."},
      {"H_POPUPWINDOW(H_NEWMENUBAR('', 1, , , , , , 'no list', 'x'))", "", ".F."},
      {"H_MESSAGES({1, 'x', NIL}, 1)", "", "0"},
      {"H_MESQRY('Alegeti', '', '')", "\"a\", Esc", ".F."},
      {"H_MESERR(NIL, 'x')", "", "error"},
      // A coordinate far off the screen is kept at 1000 so that sums of
      // coordinates cannot overflow.
      {"H_NEWMESSAGE('', 1000000000, -5, , , 3, , {{1}, 'b'})[2]", "", "1000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expr);
    if (*c.script) keys(c.script);
    std::string shown;
    try {
      xb::Value v = rt.eval(c.expr);
      shown = v.is_logical() ? (v.logical() ? ".T." : ".F.") : v.is_number() ? std::to_string(static_cast<long long>(v.n())) : "?";
    } catch (const xb::ScriptError&) {
      shown = "error";
    }
    EXPECT_EQ(shown, c.shown);
  }
}

// --- The help menu ----------------------------------------------------------------------------

TEST_F(Messages, TheHelpMenuOffersDocumentationThenThePages) {
  // The documentation commands in the general commands' table; each run
  // notes its code in RAN.
  ScratchDir dir;
  fresh_run();
  reset_gcmd_state();
  catalog_self(dir.path());
  (void)add_catalogued_table(dir.path(), schema::gcmd());
  std::vector<FieldRow> commands;
  for (const auto& [code, name] : {std::pair{"DOCUTI", "Manual utilizator"}, {"DOCOP1", "Operare 1"},
                                   {"DOCUM1", "Ghid rapid"}, {"DOCUM2", "Noutati"}})
    commands.push_back({{"COD", xb::Value(code)},
                        {"NUME", xb::Value(name)},
                        {"DESCH", xb::Value(true)},
                        {"CMD", xb::Value(std::string("RAN := RAN + '") + code + "|'")}});
  append_rows("gcmd", commands);
  xb::Runtime::PrivateScope scope(rt);
  rt.make_private("RAN", xb::Value(""));
  std::vector<Window> pages = three_pages();
  then([&] {
    // The names as the table holds them (padded to the field) widen the
    // menu: each item is read between its frame's sides.
    std::vector<std::string> items;
    for (int r = 10; r <= 16; ++r) {
      const std::string line = row(r);
      const size_t left = line.find('\xB3'), right = line.rfind('\xB3');
      ASSERT_LT(left, right) << line;
      std::string item = line.substr(left + 1, right - left - 1);
      item = item.substr(0, item.find_last_not_of(' ') + 1);
      items.push_back(item.substr(item.find_first_not_of(' ')));
    }
    const std::string separator = items[3];
    EXPECT_EQ(separator.find_first_not_of('-'), std::string::npos) << separator;
    EXPECT_EQ(items, (std::vector<std::string>{"Manual utilizator", "Ghid rapid", "Noutati", separator, "Unu", "Doi",
                                               "Trei"}));
    EXPECT_NE(row(17).find('\xD9'), std::string::npos) << row(17);
    keys("Down, Enter");
  });
  int chosen = 0;
  EXPECT_EQ(H_PMESSAGES(pages, chosen), 2);
  EXPECT_EQ(rt.var("RAN")->str(), "DOCUM1|");
  keys("End, Up, Enter, PgDn, Esc");  // page "Doi", then on to "Trei"
  EXPECT_EQ(H_PMESSAGES(pages, chosen), 7);
  keys("Esc");
  EXPECT_EQ(H_PMESSAGES(pages, chosen), 7);
  reset_gcmd_state();
  fresh_run();
}

}  // namespace
}  // namespace vd::test
