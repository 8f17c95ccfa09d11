// Text editors through the virtual terminal: typing, line breaks, saving
// and abandoning, word wrap, printer attributes, NUL bytes, box drawing,
// viewing, the status line, MEMOEDIT's argument checks and H_EDITFILE.
#include "output/view/editor.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/ui/kinds_fixture.h"

namespace vd::test {
namespace {

namespace fs = std::filesystem;
using xb::Value;

// An editor at rows 2-12, columns 10-50 (framed): text from row 3,
// column 11; with a title from row 5.
class Editor : public KindsTest {
 protected:
  // Every test starts with the mouse off, the editor functions registered, the insert setting off
  // and a folder of its own for files.
  Editor() {
    no_mouse();
    register_editor_functions(rt.registry());
    set_insert_mode(false);
    fs::create_directories(dir_);
  }
  // Removes the folder and every file a test wrote in it.
  ~Editor() override { fs::remove_all(dir_); }

  // Mode, wrap, insert and line length go in places 1, 3, 4 and 5 of the array. A len of 0 leaves
  // place 5 as NIL, so only the word-wrap test, which passes 9, sets a line length.
  static Value params(const char* mode, Value wrap = Value(false), Value insert = Value(true), int len = 0) {
    return Value::array({Value(mode), Value::num(4), wrap, insert, len ? Value::num(len) : Value(), Value::num(3)});
  }
  // The text is the single element of the window's item array, which text_of reads back after the
  // popup returns.
  Window memo(const std::string& text, Value p, Value title = {}) {
    return H_NEWMEMO("", 2, 10, 12, 50, title, {}, Value::array({Value(text)}), p);
  }
  static std::string text_of(const Window& w) { return w.slot(W_ITEMS).deref().arr()[0].deref().str(); }
  // Takes row r from column 11, 39 cells by default (to column 49, inside the frame at 50), and
  // drops trailing blanks. An all-blank row gives "" because npos + 1 wraps to 0.
  std::string cells(int r, int len = 39) {
    std::string s = row(r).substr(11, static_cast<size_t>(len));
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  // Binary mode keeps CR LF pairs as they are in the file.
  std::string file_text(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // The process id keeps test processes that run at once from sharing a folder.
  fs::path dir_ = fs::temp_directory_path() / ("editor_" + std::to_string(::getpid()));
};

TEST_F(Editor, TypingAndLineBreaksAreSavedByCtrlW) {
  Window w = memo("abc\r\nrind doi", params("E"));
  then([&] {
    EXPECT_EQ(cells(3), "abc");
    EXPECT_EQ(cells(4), "rind doi");
    // End reaches the end of "abc" and "def" is added. Enter opens a line for "nou". Down and Home
    // reach "rind doi", where Del removes the r and R takes its place.
    keys("End, \"def\", Enter, \"nou\", Down, Home, Del, \"R\", Ctrl-W");
  });
  // Ctrl-W saves, so the popup returns true and the item holds the edited text.
  EXPECT_TRUE(H_POPUPWINDOW(w).logical());
  EXPECT_EQ(text_of(w), "abcdef\r\nnou\r\nRind doi");
}

TEST_F(Editor, EscLeavesTheTextAsItWasAndModeAStartsEmpty) {
  Window w = memo("pastrat", params("E"));
  then([&] { keys("\"schimbat\", Esc"); });
  // Esc returns false, and the item keeps its text although "schimbat" was typed.
  EXPECT_FALSE(H_POPUPWINDOW(w).logical());
  EXPECT_EQ(text_of(w), "pastrat");

  // Mode A starts from an empty text, so "vechi" is dropped and only "nou" is saved.
  Window a = memo("vechi", params("A"));
  then([&] { keys("\"nou\", Ctrl-W"); });
  EXPECT_TRUE(H_POPUPWINDOW(a).logical());
  EXPECT_EQ(text_of(a), "nou");
}

TEST_F(Editor, EditingKeysDeleteWordsLinesAndJoinLines) {
  struct Case {
    const char* id;
    const char* text;
    const char* keys;
    const char* expected;
  } cases[] = {
      {"backspace joins", "unu\r\ndoi", "Down, BS, Ctrl-W", "unudoi"},
      {"del at end joins", "unu\r\ndoi", "End, Del, Ctrl-W", "unudoi"},
      {"ctrl y deletes the line", "unu\r\ndoi\r\ntrei", "Down, Ctrl-Y, Ctrl-W", "unu\r\ntrei"},
      {"ctrl t deletes the next word", "unu doi trei", "Ctrl-Right, Ctrl-T, Ctrl-W", "unu trei"},
      {"overwrite after ins", "abcd", "Ins, \"XY\", Ctrl-W", "XYcd"},
      {"tab inserts blanks", "ab", "Tab, Ctrl-W", "    ab"},
  };
  for (const Case& c : cases) {
    Window w = memo(c.text, params("E"));
    then([&] { keys(c.keys); });
    EXPECT_TRUE(H_POPUPWINDOW(w).logical()) << c.id;
    EXPECT_EQ(text_of(w), c.expected) << c.id;
    // A case that presses Ins would otherwise leave the insert setting changed for the next case.
    set_insert_mode(false);
  }
}

TEST_F(Editor, WordWrapCutsAtBlanksWithSoftEndsAndCtrlPTurnsItOff) {
  // With line length 9, "unu doi " is 8 characters and adding "trei" would make 12, so the first
  // break comes after "doi ". Then "trei " is 5 and "patru" would make 10, so the second break
  // comes after "trei ".
  Window w = memo("", params("E", Value(true), Value(true), 9));
  then([&] {
    keys("\"unu doi trei patru\"");
    then([&] {
      EXPECT_EQ(cells(3), "unu doi");
      EXPECT_EQ(cells(4), "trei");
      EXPECT_EQ(cells(5), "patru");
      keys("Ctrl-W");
    });
  });
  EXPECT_TRUE(H_POPUPWINDOW(w).logical());
  // The blank a line is broken at stays, so the words keep apart without
  // the soft ends.
  EXPECT_EQ(text_of(w), "unu doi \x8D\ntrei \x8D\npatru");
  // With false the soft ends are taken out, giving the text as typed.
  EXPECT_EQ(memo_window_text(w, false), "unu doi trei patru");

  Window off = memo("", params("E", Value(true), Value(true), 9));
  // Ctrl-P before typing turns wrap off, so the 18 characters stay on one line.
  then([&] { keys("Ctrl-P, \"unu doi trei patru\", Ctrl-W"); });
  EXPECT_TRUE(H_POPUPWINDOW(off).logical());
  EXPECT_EQ(text_of(off), "unu doi trei patru");
}

TEST_F(Editor, NulBytesShowAsByte17AndAttributesAreTypedAsControlBytes) {
  // The explicit length keeps the NUL inside the string; a plain literal would stop at it.
  Window w = memo(std::string("a\0b", 3), params("E"));
  then([&] {
    // The literal is split because \x17b would be read as a single hex escape.
    EXPECT_EQ(cells(3), "a\x17" "b");
    // After End, Alt-Z adds a NUL, and Alt-B, Alt-I and Alt-S each add one control byte. Alt-F
    // adds one that the typed 2 follows, and Alt-E adds 0x1B.
    keys("End, Alt-Z, Alt-B, Alt-I, Alt-S, Alt-F, \"2\", Alt-E, Ctrl-W");
  });
  EXPECT_TRUE(H_POPUPWINDOW(w).logical());
  // The three starting bytes plus the seven added make ten; the length is given so the NULs count.
  EXPECT_EQ(text_of(w), std::string("a\0b\0\x0F\x0E\x11\x15" "2\x1B", 10));
}

TEST_F(Editor, F2AndF3SwitchTheDrawingStyles) {
  Window w = memo("", params("E"), Value("Desen"));
  // With a title, text starts on row 5 and row 3 carries the drawing style in columns 45-48.
  auto indicator = [&] { return row(3).substr(45, 4); };
  then([&] {
    EXPECT_EQ(indicator(), "    ");
    keys("F2");
    then([&] {
      EXPECT_EQ(indicator(), std::string(4, '\xC4'));
      keys("F3");
      then([&] {
        EXPECT_EQ(indicator(), std::string(4, '\xCD'));
        keys("F2");
        then([&] {
          EXPECT_EQ(indicator(), std::string(4, '\xC4'));
          // Pressing the key of the style in use turns drawing off. So F2 twice ends blank, and F3
          // twice turns drawing on and then off again.
          keys("F2");
          then([&] {
            EXPECT_EQ(indicator(), "    ");
            keys("F3, F3");
            then([&] {
              EXPECT_EQ(indicator(), "    ");
              keys("Esc");
            });
          });
        });
      });
    });
  });
  H_POPUPWINDOW(w);
}

TEST_F(Editor, ArrowsDrawARectangleAndACrossingMakesTheMixedJunction) {
  // Four empty lines give the cursor rows to move through; the drawing writes its bytes into these
  // lines.
  Window w = memo("\r\n\r\n\r\n\r\n", params("E"));
  then([&] {
    // The single line traces a rectangle four columns wide and three rows tall. It ends on the
    // second column of the top row, where F3 starts the double line.
    keys("F2, Right, Right, Right, Down, Down, Left, Left, Left, Up, Up, Right");
    keys("F3, Down, Right, Down, Down");
    then([&] {
      keys("Ctrl-W");
    });
  });
  EXPECT_TRUE(H_POPUPWINDOW(w).logical());
  // The double line leaves the top edge, turns twice and crosses the
  // bottom edge.
  EXPECT_EQ(text_of(w), "\xDA\xD2\xC4\xBF\r\n\xB3\xC8\xBB\xB3\r\n\xC0\xC4\xD7\xD9\r\n\r\n");
}

TEST_F(Editor, BoxCharactersFollowTheirLinePatterns) {
  struct Case {
    const char* pattern;
    unsigned char expected;
  } cases[] = {{"  SS", 218}, {"SS  ", 217}, {"S  S", 192}, {" SS ", 191}, {"SSSS", 197}, {"DDDD", 206},
               {"DSDS", 215}, {"SDSD", 216}, {"S   ", 179}, {" D  ", 205}, {"  D ", 186}, {"S D ", ' '},
               {" S D", ' '}, {"    ", ' '}, {"D  S", 211}, {" DSD", 209}};
  // Each pattern has four places, each blank, S or D. box_char gives a blank where no character
  // fits.
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<unsigned char>(box_char(c.pattern)), c.expected) << c.pattern;
    // Characters of two or more lines read back as their pattern.
    if (c.expected != ' ' && std::count(c.pattern, c.pattern + 4, ' ') < 3) {
      EXPECT_EQ(box_pattern(static_cast<char>(c.expected)), c.pattern);
    }
  }
  // The one-place pattern "S   " gives 179, which reads back as "S S ". This is why one-place
  // patterns are left out of the round trip above.
  EXPECT_EQ(box_pattern(static_cast<char>(179)), "S S ");
  // A byte that is not a box character reads as four blanks.
  EXPECT_EQ(box_pattern('x'), "    ");
}

TEST_F(Editor, ViewingMovesWithoutEditingAndCtrlWReturnsFalse) {
  std::string t;
  for (int i = 1; i <= 30; ++i) t += "rind " + std::to_string(i) + "\r\n";
  Window w = memo(t, params("V"), Value("Vedere"));
  then([&] {
    EXPECT_EQ(cells(5), "rind 1");
    // In view mode the typed letters change nothing. Two PgDn move the line shown on row 5 from 1
    // to 15, seven lines each.
    keys("\"xyz\", PgDn, PgDn");
    then([&] {
      EXPECT_EQ(cells(5), "rind 15");
      EXPECT_NE(row(3).find("Lin:3"), std::string::npos);
      EXPECT_NE(row(3).find("Pag:5"), std::string::npos);
      keys("Ctrl-W");
    });
  });
  // Ctrl-W in view mode returns false, and the text stays as given.
  EXPECT_FALSE(H_POPUPWINDOW(w).logical());
  EXPECT_EQ(text_of(w), t);
}

TEST_F(Editor, MemoeditChecksItsArguments) {
  // With the error block cleared, each bad call throws xb::ScriptError into the catch below. The
  // saved block is put back after the loop.
  Value saved = rt.error_block();
  rt.error_block() = Value();
  struct Case {
    const char* call;
    const char* message;
  } cases[] = {{"MEMOEDIT(5)", "<cString> Argument type error"},
               {"MEMOEDIT('a', 'x')", "<nTop> Argument type error"},
               {"MEMOEDIT('a', 1, 1, 1, 1, 3)", "<lEditMode> Argument type error"},
               {"MEMOEDIT('a', 5, 1, 2, 10)", "<nTop,nLeft,nRight,nBottom> Argument error"},
               {"MEMOEDIT('a', 1, 1, 2, 10, .T., NIL, 'x')", "<nLineLength> Argument type error"}};
  for (const Case& c : cases) {
    try {
      rt.eval(c.call);
      // Reached only when the call did not throw.
      ADD_FAILURE() << c.call;
    } catch (const xb::ScriptError& e) {
      EXPECT_EQ(e.error.description, c.message) << c.call;
      EXPECT_EQ(e.error.subcode, 1127) << c.call;
    }
  }
  rt.error_block() = saved;
  // Display only: the text comes back and the cursor goes below the area.
  EXPECT_EQ(rt.eval("MEMOEDIT('vezi', 2, 0, 4, 20, .T., .F.)").str(), "vezi");
  EXPECT_EQ(text(2, 0, 4), "vezi");
  // Row 5 is the first row below the bottom row 4.
  EXPECT_EQ(screen().cursor_row(), 5);
}

TEST_F(Editor, EditFileWritesTheTextBackButNotATooLongOne) {
  const std::string f = (dir_ / "note.txt").string();
  std::ofstream(f, std::ios::binary) << "prima\r\na doua";
  // The file editor starts in overwrite mode.
  then([&] { keys("\"X\", Ctrl-W"); });
  // X is typed over the p of "prima", and saving writes the change back to the file.
  EXPECT_TRUE(H_EDITFILE(f, "Nota", 60, 60, ""));
  EXPECT_EQ(file_text(f), "Xrima\r\na doua");

  // A 60000-byte file loads. Ins then inserts one byte more, saving is refused with the message on
  // row 24, and Enter clears the message.
  const std::string big(60000, 'a');
  std::ofstream(f, std::ios::binary | std::ios::trunc) << big;
  then([&] {
    keys("Ins, \"b\", Ctrl-W");
    then([&] {
      EXPECT_NE(row(24).find("Text prea lung, modificare nereusita !"), std::string::npos);
      keys("Enter");
    });
  });
  // The refusal returns false and leaves the file as it was.
  EXPECT_FALSE(H_EDITFILE(f, "Nota", 60, 60, ""));
  // EXPECT_TRUE keeps a failure from printing two 60000-byte strings.
  EXPECT_TRUE(file_text(f) == big);
}

TEST_F(Editor, ViewFileShowsTheFileAndEnterEndsWithTrue) {
  const std::string f = (dir_ / "vezi.txt").string();
  std::ofstream(f, std::ios::binary) << "continut\r\nal doilea";
  then([&] {
    EXPECT_EQ(text(4, 1, 8), "continut");
    EXPECT_NE(row(24).find("Shift F1-ajutor, Enter-terminare, ESC-abandon"), std::string::npos);
    keys("Enter");
  });
  // Enter ends the viewer with true; the Esc below ends it with false.
  EXPECT_TRUE(H_VIEWFILE(f, "Fisier", 80, 60, "PLV").logical());
  then([&] { keys("Esc"); });
  EXPECT_FALSE(H_VIEWFILE(f, "Fisier", 80, 60, "").logical());
}

// With a mouse: in viewing mode "<<" pages up and "<-" moves one line up.
TEST_F(Editor, ViewingButtonsPageAndMoveUp) {
  // The fixture turns the mouse off, so it is turned on and started before the window is made.
  vt->set_mouse(true);
  H_MSTART();
  std::string t;
  for (int i = 1; i <= 40; ++i) t += "rind " + std::to_string(i) + "\r\n";
  Window w = memo(t, params("V"), Value("Vedere"));
  // Finds the zone with the given id and types a left click on its top-left cell; the Z_ constants
  // count from 1, hence the -1. With no such zone the test fails and Esc closes the editor.
  auto click = [&](const std::string& id) {
    for (const Value& z : w.mouse_zones().deref().arr()) {
      const xb::Array& a = z.deref().arr();
      if (a[Z_ID - 1].str() == id)
        return "LeftClick@" + std::to_string(static_cast<int>(a[Z_TOP - 1].n())) + ":" +
               std::to_string(static_cast<int>(a[Z_LEFT - 1].n())) + ", Wait 0.5, #0";
    }
    ADD_FAILURE() << "no zone " << id;
    return std::string("Esc");
  };
  then([&] { keys("PgDn, PgDn, PgDn"); });
  then([&] {
    EXPECT_EQ(cells(5), "rind 22");
    // U goes back one page, from 22 to 15.
    keys(click("U"));
  });
  then([&] {
    EXPECT_EQ(cells(5), "rind 15");
    keys("Ctrl-End, " + click("u"));
  });
  then([&] {
    // From the last row of the window one line up keeps the page.
    EXPECT_EQ(cells(5), "rind 15");
    EXPECT_EQ(screen().cursor_row(), 10);
    keys("Esc");
  });
  EXPECT_FALSE(H_POPUPWINDOW(w).logical());
}

}  // namespace
}  // namespace vd::test
