// The text viewer through the virtual terminal: line ends, long lines read
// both ways, scrolling, the freeze, the search and a file rewritten while
// it is shown.
#include "output/view/viewer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/ui/kinds_fixture.h"
#include "ui/form/kind_support.h"

namespace vd::test {
namespace {

namespace fs = std::filesystem;
using xb::Value;

// A framed window at rows 2-8, columns 10-30: 5 text rows of 19 columns
// from row 3, column 11 (with a title: 3 rows from row 5).
class Viewer : public KindsTest {
 protected:
  Viewer() {
    // No mouse here, so no bottom-row buttons change what the tests see; the per-process folder is
    // removed when each test ends.
    no_mouse();
    fs::create_directories(dir_);
  }
  ~Viewer() override { fs::remove_all(dir_); }

  // Written in binary, so line ends are kept exactly; writing an existing name replaces the file,
  // which the reload test relies on.
  std::string write(const std::string& name, const std::string& bytes) {
    const std::string p = (dir_ / name).string();
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  Window view(const std::string& file, Value params = {}, Value title = {}) {
    return H_NEWTEXTWINDOW("", 2, 10, 8, 30, title, {}, Value::array({Value("file:" + file)}), params);
  }
  // Parameters: tab 4, wrap, -, page length, limit.
  static Value params(bool wrap, int limit = 0, int page = 66) {
    // A limit of 0 passes NIL.
    return Value::array({Value("V"), Value::num(4), Value(wrap), Value(), Value::num(page),
                         limit ? Value::num(limit) : Value()});
  }
  // The text rows (19 columns from column 11), trailing blanks removed.
  std::vector<std::string> text(int first = 3, int count = 5) {
    std::vector<std::string> out;
    for (int r = first; r < first + count; ++r) {
      // Takes columns 11 to 29, the 19 text columns inside the frame.
      std::string s = row(r).substr(11, 19);
      // On an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the row
      // becomes an empty string.
      out.push_back(s.substr(0, s.find_last_not_of(' ') + 1));
    }
    return out;
  }
  std::pair<int, int> cursor() { return {screen().cursor_row(), screen().cursor_col()}; }
  int beeps() { return count_tones(150); }

  // Named by process id so runs in parallel do not share files.
  fs::path dir_ = fs::temp_directory_path() / ("viewer_" + std::to_string(::getpid()));
};

// Each line is "linia i" with the given ending, i from 1 to n.
std::string numbered(int n, const std::string& eol = "\r\n") {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "linia " + std::to_string(i) + eol;
  return s;
}

TEST_F(Viewer, MixedLineEndsShowTheSameLinesBothWays) {
  // Lone CR, LF, CRLF and an LF followed by CR all end lines; the last pair makes two ends, giving
  // the empty line after "patru".
  const std::string f = write("mixed.txt", "unu\rdoi\ntrei\r\npatru\n\rsase\tx\r\nsapte\nopt");
  Window w = view(f, params(false));
  then([&] {
    EXPECT_EQ(text(), (std::vector<std::string>{"unu", "doi", "trei", "patru", ""}));
    // The eight lines in five rows leave three lines of scrolling, so the fourth Down cannot move.
    keys("Down, Down, Down, Down");
    then([&] {
      EXPECT_EQ(text(), (std::vector<std::string>{"patru", "", "sase x", "sapte", "opt"}));
      EXPECT_EQ(beeps(), 1);  // the fourth Down had nothing to show
      keys("Up, Up, Up");
      then([&] {
        EXPECT_EQ(text(), (std::vector<std::string>{"unu", "doi", "trei", "patru", ""}));
        keys("Esc");
      });
    });
  });
  EXPECT_FALSE(H_POPUPWINDOW(w).logical());
}

TEST_F(Viewer, LongLinesAreCutAtTheSamePlacesReadingBackwards) {
  // 40 characters, cut at the limit of 10 into four pieces that each fit the 19-column window.
  const std::string long_line = "abcdefghijABCDEFGHIJ0123456789klmnopqrst";
  const std::string f = write("long.txt", "x\n" + long_line + "\n" + numbered(8, "\n"));
  Window w = view(f, params(true, 10));
  then([&] {
    EXPECT_EQ(text(), (std::vector<std::string>{"x", "abcdefghij", "ABCDEFGHIJ", "0123456789", "klmnopqrst"}));
    // The text is 13 lines: x, four pieces, linia 1 to 8. The end puts linia 4 on top; each PgUp
    // moves four lines, first to the last piece, then back to x, so the pieces met backwards match
    // those met forwards.
    keys("Ctrl-PgDn, PgUp, PgUp");
    then([&] {
      EXPECT_EQ(text(), (std::vector<std::string>{"x", "abcdefghij", "ABCDEFGHIJ", "0123456789", "klmnopqrst"}));
      // From the last page six Ups end with the second piece on top, found while reading
      // backwards.
      keys("Ctrl-PgDn, Up, Up, Up, Up, Up, Up");
      then([&] {
        EXPECT_EQ(text(), (std::vector<std::string>{"ABCDEFGHIJ", "0123456789", "klmnopqrst", "linia 1", "linia 2"}));
        keys("Esc");
      });
    });
  });
  H_POPUPWINDOW(w);
}

TEST_F(Viewer, PagesOverlapByOneLineAndTheEndShowsTheLastPage) {
  const std::string f = write("pages.txt", numbered(20));
  Window w = view(f, params(false));
  then([&] {
    // Pages overlap by one line, so PgDn moves the top four lines, from linia 1 to linia 5.
    keys("PgDn");
    then([&] {
      EXPECT_EQ(text()[0], "linia 5");
      keys("PgUp");
      then([&] {
        EXPECT_EQ(text()[0], "linia 1");
        keys("Ctrl-PgDn");
        then([&] {
          EXPECT_EQ(text(), (std::vector<std::string>{"linia 16", "linia 17", "linia 18", "linia 19", "linia 20"}));
          // The end leaves the cursor on the last text row, at the first text column.
          EXPECT_EQ(cursor(), (std::pair{7, 11}));
          EXPECT_EQ(row(24).find("Asteptati"), std::string::npos) << row(24);
          keys("Ctrl-PgUp");
          then([&] {
            EXPECT_EQ(text()[0], "linia 1");
            EXPECT_EQ(cursor(), (std::pair{3, 11}));
            keys("Esc");
          });
        });
      });
    });
  });
  H_POPUPWINDOW(w);
}

TEST_F(Viewer, WithoutWrappingALongLineStopsAtTheLimitAndTheStatusFollows) {
  const std::string f = write("wide.txt", std::string(3000, 'w') + "\nscurt\n");
  Window w = view(f, params(false, 25), Value("Fisier"));
  then([&] {
    // With the title the text starts at row 5; the status is on row 3.
    EXPECT_EQ(text(5, 3), (std::vector<std::string>{std::string(19, 'w'), "scurt", ""}));
    EXPECT_NE(row(3).find("Col:1"), std::string::npos);
    keys("End");
    then([&] {
      // End stops at the limit column, 25.
      EXPECT_EQ(row(3).find("Col:25"), 21u);
      const int before = beeps();
      keys("Right, Ctrl-Right");
      then([&, before] {
        // At the limit both Right and Ctrl-Right beep instead of moving.
        EXPECT_EQ(beeps(), before + 2);
        keys("Home, Ctrl-Down");
        then([&] {
          EXPECT_NE(row(3).find("Lin:2"), std::string::npos);
          EXPECT_NE(row(3).find("Col:1"), std::string::npos);
          keys("Esc");
        });
      });
    });
  });
  H_POPUPWINDOW(w);
}

TEST_F(Viewer, AnEmptyFileShowsNothingAndEveryMoveBeeps) {
  const std::string f = write("empty.txt", "");
  Window w = view(f, params(false), Value("Gol"));
  then([&] {
    EXPECT_EQ(text(5, 3), (std::vector<std::string>{"", "", ""}));
    // An empty file counts 0 lines, and each of the five moves beeps.
    EXPECT_NE(row(3).find("Lin:0"), std::string::npos);
    keys("Down, PgDn, Right, End, Ctrl-Down");
    then([&] {
      EXPECT_EQ(beeps(), 5);
      keys("Esc");
    });
  });
  H_POPUPWINDOW(w);
}

TEST_F(Viewer, FreezingKeepsRowsAndColumnsAndUnfreezingGivesAContinuousText) {
  std::string s;
  for (int i = 1; i <= 12; ++i) s += "R" + std::to_string(i % 10) + "abcdefghijklmnopqrstuvwxyz\n";
  const std::string f = write("grid.txt", s);
  Window w = view(f, params(false));
  then([&] {
    keys("Ctrl-Down, Ctrl-Right, Ctrl-Right, Ctrl-Home, Down, Down, Right");
    then([&] {
      // Row 1 and columns 1-2 stay; the rest moved two lines and a column.
      EXPECT_EQ(text(), (std::vector<std::string>{"R1bcdefghijklmnopqr", "R4bcdefghijklmnopqr",
                                                  "R5bcdefghijklmnopqr", "R6bcdefghijklmnopqr",
                                                  "R7bcdefghijklmnopqr"}));
      // The frozen column's cells take the frozen row's attribute, which differs from that of the
      // scrolled cells.
      EXPECT_EQ(attr(3, 11), attr(4, 11));
      EXPECT_NE(attr(4, 13), attr(4, 11));
      keys("Ctrl-Home");
      then([&] {
        // The lines above come back and the frozen columns scroll again.
        EXPECT_EQ(text(), (std::vector<std::string>{"3abcdefghijklmnopqr", "4abcdefghijklmnopqr",
                                                    "5abcdefghijklmnopqr", "6abcdefghijklmnopqr",
                                                    "7abcdefghijklmnopqr"}));
        keys("Esc");
      });
    });
  });
  H_POPUPWINDOW(w);
}

TEST_F(Viewer, SearchFindsTextBeyondTheScreenAndPutsItsLineOnTheCursorRow) {
  std::string s = numbered(120, "\n");
  s += "aici este Tinta cautata\n" + numbered(5, "\n");
  const std::string f = write("search.txt", s);
  Window w = view(f, params(false));
  then([&] {
    keys("Ctrl-Down, Ctrl-Down, Ctrl-Q, \"tinta\", Enter");
    then([&] {
      // The search ignores case: "tinta" finds "Tinta". The found line goes to the cursor row, the
      // third text row, with linia 120 above it.
      EXPECT_EQ(text()[2], "aici este Tinta cau");
      EXPECT_EQ(text()[1], "linia 120");
      EXPECT_EQ(cursor().first, 5);
      // "Tinta" starts at index 10, column 21, and is 5 long, so the cursor lands at column 26,
      // just after the match.
      EXPECT_EQ(cursor().second, 11 + 15);
      // The highlight starts at the match's first column and not before it.
      EXPECT_EQ(attr(5, 21), palette_attr(C_SELECTED));
      EXPECT_NE(attr(5, 20), palette_attr(C_SELECTED));
      EXPECT_EQ(row(24).find("Asteptati"), std::string::npos) << row(24);
      keys("Ctrl-Q, \"nimic\", Enter");
      then([&] {
        // A failed search leaves its message on row 24 until Enter, after which no wait message
        // remains.
        EXPECT_NE(row(24).find("Text negasit"), std::string::npos);
        keys("Enter");
        then([&] {
          EXPECT_EQ(row(24).find("Asteptati"), std::string::npos) << row(24);
          keys("Esc");
        });
      });
    });
  });
  H_POPUPWINDOW(w);
}

TEST_F(Viewer, AFileRewrittenWhileShownIsReloadedFromItsStart) {
  const std::string f = write("live.txt", numbered(20));
  Window w = view(f, params(false));
  then([&] {
    keys("PgDn");
    then([&] {
      EXPECT_EQ(text()[0], "linia 5");
      // The file is replaced while shown; the change is noticed only at the next move.
      write("live.txt", "nou 1\nnou 2\n");
      keys("Down");
      then([&] {
        EXPECT_NE(row(24).find("Modificari de alt utilizator !"), std::string::npos);
        keys("Enter");
        then([&] {
          // After Enter the new text is shown from its first line.
          EXPECT_EQ(text(), (std::vector<std::string>{"nou 1", "nou 2", "", "", ""}));
          // Once the file is gone, the next Down only beeps.
          fs::remove(f);
          const int before = beeps();
          keys("Down");
          then([&, before] {
            EXPECT_EQ(beeps(), before + 1);
            keys("Esc");
          });
        });
      });
    });
  });
  H_POPUPWINDOW(w);
}

TEST_F(Viewer, ASourceThatIsNotAFileRunsEmpty) {
  // The source has no file prefix, so an error tone sounds once and the window runs with no text.
  Window w = H_NEWTEXTWINDOW("", 2, 10, 8, 30, {}, {}, Value::array({Value("text")}), {});
  then([&] {
    EXPECT_EQ(count_tones(349), 1);  // the error was shown
    keys("Down, Esc");
  });
  EXPECT_FALSE(H_POPUPWINDOW(w).logical());
}

// With a mouse: the bottom-row buttons move the text and a click in the
// text puts the cursor there.
class ViewerMouse : public Viewer {
 protected:
  ViewerMouse() {
    // Mouse input is turned on before H_MSTART.
    vt->set_mouse(true);
    H_MSTART();
  }
  // A click over the zone with that id; the click reaches the program once
  // the double-click time has passed, and an empty key after it lets the
  // next step see its effect.
  std::string click(const Window& w, const std::string& id) {
    // Zone fields are read through the Z_ constants, 1-based, hence the - 1.
    for (const Value& z : w.mouse_zones().deref().arr()) {
      const xb::Array& a = z.deref().arr();
      // Clicks on the zone's top-left cell, waits past the double-click time and adds an empty
      // key.
      if (a[Z_ID - 1].str() == id)
        return "LeftClick@" + std::to_string(static_cast<int>(a[Z_TOP - 1].n())) + ":" +
               std::to_string(static_cast<int>(a[Z_LEFT - 1].n())) + ", Wait 0.5, #0";
    }
    // An unknown id fails the test and yields an empty key script.
    ADD_FAILURE() << "no zone " << id;
    return "";
  }
};

TEST_F(ViewerMouse, ButtonsScrollAndClicksPlaceTheCursor) {
  const std::string f = write("mouse.txt", numbered(30));
  Window w = view(f, params(false));
  then([&] { keys(click(w, "d")); });
  then([&] {
    // After clicking the zone with id d the top line is linia 2; after the zone with id D it is
    // linia 6, four lines further, as with PgDn.
    EXPECT_EQ(text()[0], "linia 2");
    keys(click(w, "D"));
  });
  then([&] {
    EXPECT_EQ(text()[0], "linia 6");
    // A click in the text at row 5, column 14 moves the cursor to that cell.
    keys("LeftClick@5:14, Wait 0.5, #0");
  });
  then([&] {
    EXPECT_EQ(cursor(), (std::pair{5, 14}));
    keys(click(w, "A"));
  });
  then([&] {
    EXPECT_EQ(text()[0], "linia 1");
    // A screen of 80 columns has no Esc button.
    for (const Value& z : w.mouse_zones().deref().arr()) EXPECT_NE(z.deref().arr()[Z_ID - 1].str(), "x");
    keys("Esc");
  });
  EXPECT_FALSE(H_POPUPWINDOW(w).logical());
}

}  // namespace
}  // namespace vd::test
