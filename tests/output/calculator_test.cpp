// The calculator on the virtual terminal: its key sequences, the division
// warning, the memory keys, the moving keys, and the accumulator typed
// back into the field it was called from.
#include "output/view/calculator.h"

#include <gtest/gtest.h>

#include "output/view/calculator_internal.h"
#include "platform/console/keys.h"
#include "platform/dbf/workareas.h"
#include "tests/framework/data/datadir_fixture.h"
#include "tests/support/key_steps.h"
#include "tests/ui/kinds_fixture.h"
#include "ui/browse/browse.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/input/keys.h"

namespace vd::test {
namespace {

using xb::Value;

class Calculator : public KindsTest {
 protected:
  Calculator() {
    no_mouse();
    reset_calculator();
    reset_forms();
    register_calculator_functions(rt.registry());
  }
  ~Calculator() override {
    reset_calculator();
    reset_forms();
  }

  // The keys the calculator left in the keyboard buffer.
  std::vector<int> typed() {
    std::vector<int> out;
    for (int key = H_INKEY(0.01); key != 0; key = H_INKEY(0.01)) out.push_back(key);
    return out;
  }
  static std::vector<int> ctrl_y_and(const std::string& text) {
    std::vector<int> out{con::K_CTRL_Y};
    for (char c : text) out.push_back(static_cast<unsigned char>(c));
    return out;
  }
  int beeps() { return count_tones(150); }
  // The accumulator the calculator ends with; NIL reads as "empty".
  static std::string shown(const Value& acc) { return acc.is_number() ? calc::plain_number(acc.n()) : "empty"; }
};

struct Sequence {
  const char* keys;  // then Esc
  const char* accumulator;
  int beeps;
};

TEST_F(Calculator, KeySequencesGiveTheAccumulator) {
  const Sequence cases[] = {
      {"\"12+3\" Enter", "15", 0},
      {"\"200%15\" Enter", "30", 0},
      {"\"7-9*2\" Enter", "-4", 0},
      {"\"5/0\" Enter \" \"", "5", 1},  // a key ends the warning
      {"\"2/3\" Enter", "0.666667", 0},
      {"\"1,5*2\" Enter", "3", 0},
      {"\"12345678901+1\" Enter", "1234567891", 1},
      {"\"1.1234567+0\" Enter", "1.123456", 1},
      {"\"1..5+0\" Enter", "1.5", 1},
      {"\"123\" BS \"+0\" Enter", "12", 0},
      {"\"12+3\" Enter \"4*2\" Enter", "8", 0},
      {"\"12+3\" Enter \"C\"", "empty", 0},
      {"\"12+3=\"", "15", 0},  // "=" does what Enter does
      {"Enter", "empty", 1},
      // The memory: M+ with the input "0" adds the accumulator, M- with
      // it subtracts nothing; MS keeps the input, or the accumulator.
      {"\"7+0P\" \"C\" \"M+0\" Enter", "7", 0},
      {"\"7+P\" \"P\" \"C\" \"M+0\" Enter", "14", 0},
      {"\"7+0S\" \"C\" \"M+0\" Enter", "0", 0},
      {"\"7+S\" \"C\" \"M+0\" Enter", "-7", 0},
      {"\"2*3W\" \"C\" \"M*2\" Enter", "6", 0},
      {"\"2*0W\" \"C\" \"M+0\" Enter", "2", 0},
  };
  for (const Sequence& s : cases) {
    SCOPED_TRACE(s.keys);
    reset_calculator();
    const int before = beeps();
    keys(std::string(s.keys) + " Esc");
    EXPECT_EQ(shown(H_CALCULATOR(Value())), s.accumulator);
    EXPECT_EQ(beeps() - before, s.beeps);
  }
}

// A calculator of a script's own: a shorter parameter list gets memory 0,
// the figures it starts from are run on, and kept in the window.
TEST_F(Calculator, AScriptsCalculatorKeepsItsFigures) {
  const Value params = Value::array({Value::num(5), Value("+"), Value("3")});
  const Window w = H_NEWCALCULATOR("", {}, {}, {}, {}, {}, {}, {}, params);
  EXPECT_EQ(w.type(), "c");
  EXPECT_EQ(w.rect().height(), 22);
  EXPECT_EQ(w.rect().width(), 27);
  keys("Enter Esc");
  EXPECT_FALSE(H_POPUPWINDOW(w).logical());
  const Value& p = w.slot(W_PARAMS).deref();
  ASSERT_EQ(p.arr().size(), 4u);
  EXPECT_EQ(p.arr()[0].n(), 8);
  EXPECT_EQ(p.arr()[1].str(), "");
  EXPECT_EQ(p.arr()[3].n(), 0);
}

// The figures stay on the face: the accumulator with six decimals, the
// pending operation beside it, the input right-aligned under it with the
// memory mark; a division by zero shows its warning on the input row.
TEST_F(Calculator, TheFaceShowsTheFiguresAndTheDivisionWarning) {
  const int left = screen().max_col() - 26;
  // The inside of the display: the accumulator row, then the input row.
  auto display = [&] { return text(2, left + 3, 21) + "|" + text(3, left + 3, 21); };
  std::string face, warning, after;
  keys("\"12+3\"");
  then([&] {
    face = display();
    keys("Enter \"W/0\" Enter");
  });
  then([&] {
    warning = text(3, left + 3, 21);
    keys("Esc");
  });
  then([&] {
    after = display();
    keys("Esc");
  });
  EXPECT_EQ(shown(H_CALCULATOR(Value())), "15");
  EXPECT_EQ(face, "           12.000000+|                  3  ");
  EXPECT_EQ(warning, "  Impartire cu 0 !!! ");
  EXPECT_EQ(after, "           15.000000/|M                 0  ");
}

// One calculator: a value given becomes the accumulator, the memory stays
// from the last use, and the arrows move it, never off the screen.
TEST_F(Calculator, KeepsItsMemoryAndPlaceBetweenUses) {
  keys("\"4W\" Left Left Down Esc");
  EXPECT_EQ(shown(H_CALCULATOR(Value())), "empty");
  keys("\"M+1\" Enter Esc");
  EXPECT_EQ(shown(H_CALCULATOR(Value::num(10))), "5");
  int top = -1, left = -1;
  keys("\"*2\" Enter");
  then([&] {
    top = screen().cursor_row() - 3;
    left = screen().cursor_col() - 22;
    keys("Esc");
  });
  EXPECT_EQ(shown(H_CALCULATOR(Value::num(10))), "20");
  EXPECT_EQ(top, 1);
  EXPECT_EQ(left, screen().max_col() - 26 - 2);
  const int before = beeps();
  keys("End Down Right PgUp Up Home Left Esc");
  H_CALCULATOR(Value());
  EXPECT_EQ(beeps() - before, 4);
}

// The accumulator typed into a touch-window field: a plain number.
TEST_F(Calculator, ATouchFieldGetsAPlainNumber) {
  const Window touch = H_NEWWINDOW("T", 2, 2, 10, 40);
  touch.set(W_STATE, Value::hash());
  touch.slot(W_STATE).deref().hash_ptr()->set(Value("PEDIT"), Value::num(1));
  const struct {
    double value;
    const char* typed;
  } cases[] = {{100, "100"}, {2.5, "2.5"}, {-0.125, "-0.125"}, {0, "0"}};
  ShownWindow shown_touch(touch);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    keys("Enter");
    H_CALCULATOR(Value::num(c.value, 6));
    EXPECT_EQ(typed(), ctrl_y_and(c.typed));
  }
  keys("\"C\" Enter");
  H_CALCULATOR(Value());
  EXPECT_EQ(typed(), ctrl_y_and("0"));
}

// Without a target Enter only computes; a second calculator beeps.
TEST_F(Calculator, WithoutATargetEnterTypesNothingAndOneRunsAtATime) {
  keys("\"1+1\" Enter Enter Esc");
  EXPECT_EQ(shown(H_CALCULATOR(Value())), "2");
  EXPECT_TRUE(typed().empty());
  Value inner = Value(true);
  H_SETGLOBALKEY(H_NEWKEY(-8, "F9         - Calculator", native_block([&](xb::Runtime&, std::span<Value>) {
                            inner = H_CALCULATOR(Value());
                            return Value(true);
                          })));
  const int before = beeps();
  keys("F9 Esc");
  H_CALCULATOR(Value());
  EXPECT_TRUE(inner.is_nil());
  EXPECT_EQ(beeps() - before, 1);
}

// F1 or F9 in a numeric form field: the result goes into the field,
// written by its picture, and the form goes on with the next field
// untouched.
TEST_F(Calculator, AFormFieldGetsTheAccumulator) {
  H_SETGLOBALKEY(H_NEWKEY(-8, "F9         - Calculator", native_block([](xb::Runtime&, std::span<Value>) {
                            return H_CALCULATOR(Value());
                          })));
  const struct {
    const char* keys;
    double a;
  } cases[] = {
      {"F1 \"*3+0,5\" Enter Enter", 21.5},  // F1 starts from the field's value
      {"F9 \"6*2\" Enter Enter", 12},
      {"F9 \"6*2==\"", 12},
      {"F9 \"6*2\" Enter Esc Down", 7},
      {"F9 \"99999*2\" Enter Enter Down", 7},     // too wide for the picture
      {"F9 \"125\" Enter", 125},                  // a number typed with no operation is the result
      {"F1 \"12.5\" Enter", 12.5},                // also over the field's value it started from
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    reset_calculator();
    auto a = std::make_shared<Value>(Value::num(7, 8, 2));
    auto b = std::make_shared<Value>(Value::num(42, 8, 2));
    auto cell = [](std::shared_ptr<Value> v) {
      return native_block([v](xb::Runtime&, std::span<Value> args) {
        if (!args.empty() && !args[0].is_nil()) *v = args[0];
        return *v;
      });
    };
    const Value fa = GETNEW(1, 12, cell(a), "A", "99999.99");
    const Value fb = GETNEW(2, 12, cell(b), "B", "99999.99");
    keys(c.keys);
    then([&] { keys("Ctrl-W"); });
    const Window form = H_NEWGETWINDOW("", 5, 2, 12, 40, Value("Test"), {}, Value::array({fa, fb}));
    H_POPUPWINDOW(form);
    EXPECT_DOUBLE_EQ(a->n(), c.a);
    EXPECT_DOUBLE_EQ(b->n(), 42);
  }
}

// With a mouse each button gives its key, the tall "+" and "=" included;
// "R" reads the number clicked on the screen (commas skipped); the close
// box ends the run.
TEST_F(Calculator, ButtonsAndTheNumberReadOffTheScreen) {
  vt->set_mouse(true);
  H_MSTART();
  const int left = screen().max_col() - 26;
  auto at = [&](const char* what, int row, int col) {
    return std::string(what) + "@" + std::to_string(row) + ":" + std::to_string(left + col) + " ";
  };
  const std::string one = at("LeftClick", 16, 3), two = at("LeftClick", 16, 10), plus = at("LeftClick", 12, 22),
                    three = at("LeftClick", 16, 17), equals = at("LeftClick", 18, 23), close = at("LeftClick", 0, 24),
                    minus = at("LeftClick", 10, 23), read = at("LeftClick", 20, 12);
  keys(one + two + plus + three + equals + close);
  EXPECT_EQ(shown(H_CALCULATOR(Value())), "15");
  screen().put(23, 5, "Total: 1,234.50.7 lei", con::Attr{0x07});
  std::string hint;
  keys(read);
  then([&] {
    hint = row(24);
    keys("LeftClick@23:15 " + minus + "\"0,5\" Enter Esc");
  });
  EXPECT_EQ(shown(H_CALCULATOR(Value())), "1234");
  EXPECT_NE(hint.find("Click pe numarul care se citeste, Esc abandon ..."), std::string::npos) << hint;
  EXPECT_EQ(row(23).substr(5, 21), "Total: 1,234.50.7 lei");
}

// Shift F1: the keys of the calculator, with the keys that move it.
TEST_F(Calculator, HelpShowsTheOperatingAndMovingKeys) {
  std::string seen;
  keys("Shift-F1");
  then([&] {
    seen += vdtest::screen_text();
    keys("Enter");
  });
  for (int page = 0; page < 3; ++page) {
    then([&] {
      seen += vdtest::screen_text();
      keys("PgDn");
    });
  }
  then([&] {
    seen += vdtest::screen_text();
    keys("Esc Esc Esc Esc");
  });
  H_CALCULATOR(Value());
  for (const char* line : {"Taste de operare ale calculatorului",
                           "  C          - acumulatorul, operatia si numarul introdus",
                           "Taste pentru mutarea calculatorului", "\x18          - cu un rind mai sus",
                           "PgDn       - la marginea de jos"})
    EXPECT_NE(seen.find(line), std::string::npos) << line << "\n" << seen;
}

// F9 on a browse's numeric column: the accumulator, written by the
// column's picture without its leading blanks, becomes the column's filter.
TEST_F(Calculator, ABrowseFilterGetsTheAccumulator) {
  ScratchDir dir;
  dbf::WorkAreas& areas = dbf::WorkAreas::of(rt);
  ASSERT_TRUE(dbf::Table::create(dir.path() + "DEMO", {{"CODE", 'C', 5, 0}, {"QTY", 'N', 8, 2}}).ok());
  ASSERT_TRUE(areas.use(1, dir.path() + "DEMO", "DEMO", {true, false}).ok());
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(areas.table()->append_blank().ok());
    (void)areas.table()->put("CODE", Value("A000" + std::to_string(i)));
    (void)areas.table()->put("QTY", Value::num(i * 1.5, 2));
  }
  auto read = [&](const char* name) {
    return native_block([&areas, name](xb::Runtime&, std::span<Value>) {
      Value v;
      (void)areas.table()->get(name, &v);
      return v;
    });
  };
  auto fnum = native_block([](xb::Runtime&, std::span<Value> a) {
    return Value(H_FNUM(a[0], a.size() > 1 && a[1].deref().is_string() ? a[1].deref().str() : ""));
  });
  const Value columns = Value::array({
      H_NEWFCOLUMN(Value("Cod  "), read("CODE"), {}, {}, fnum),
      H_NEWFCOLUMN(Value("Cantitate"), read("QTY"), Value("99999.99"), {}, fnum),
  });
  H_SETGLOBALKEY(H_NEWKEY(-8, "F9         - Calculator", native_block([](xb::Runtime&, std::span<Value>) {
                            return H_CALCULATOR(Value());
                          })));
  const Window w = H_NEWFILEWINDOW("", 1, 0, 20, {}, {}, {}, columns,
                                   Value::array({Value("DEMO"), Value::num(1), Value::num(1), {}}));
  std::string on_code, on_quantity;
  then([&] { keys("F9 \"6*2\" Enter Enter Esc"); });  // the code column has no picture
  then([&] {
    on_code = row(19);
    keys("Ctrl-Right F9 \"2,25+1\" Enter Enter");
  });
  then([&] {
    on_quantity = row(19);
    keys("Esc");
  });
  H_POPUPWINDOW(w);
  (void)areas.close_all();
  EXPECT_EQ(on_code.substr(1, 5), "     ") << on_code;
  EXPECT_EQ(on_quantity.substr(7, 9), "3.25     ") << on_quantity;
}

}  // namespace
}  // namespace vd::test
