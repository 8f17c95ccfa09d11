// Touch windows: objects read from a descriptor table, and windows built
// from them driven by clicks and keys through the virtual console.
#include <gtest/gtest.h>

#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "platform/dbf/functions.h"
#include "platform/dbf/workareas.h"
#include "tests/framework/data/catalog_fixture.h"
#include "tests/ui/kinds_fixture.h"
#include "tests/ui/touch_fixture.h"
#include "ui/form/block.h"
#include "ui/input/touch.h"

namespace vd::test {
namespace {

using xb::Value;

class Touch : public KindsTest {
 protected:
  Touch() {
    register_framework_functions(rt.registry());
    dbf::register_table_functions(rt.registry());
    EXPECT_TRUE(dbf::WorkAreas::of(rt).close_all().ok());
    dbf::WorkAreas::of(rt).select(1);
    reset_netlib_state();
    catalog_reset();
    rt.make_public("TW_LOG");
    rt.assign("TW_LOG", Value(""));
  }
  ~Touch() override { EXPECT_TRUE(dbf::WorkAreas::of(rt).close_all().ok()); }

  Value read(const std::vector<Row>& rows, const std::string& window = "W1") {
    write_descriptors(data.dir(), rows);
    H_NEWALIAS("tw", data.dir(), "TW");
    return HT_READTOUCHWDESCR("tw", window);
  }
  static Value field(const Value& obj, const std::string& name) {
    return obj.object()->send(xb::Runtime::current(), name, {});
  }
  static std::string str(const Value& obj, const std::string& name) {
    Value v = field(obj, name);
    return v.is_string() ? v.str() : "?";
  }
  std::string log() { return rt.var("TW_LOG")->deref().str(); }
  // Screen position of a point inside an object's box.
  std::pair<int, int> at(const Window& w, int row, int col) {
    return {w.num(W_ORIGINROW) + row, w.num(W_ORIGINCOL) + col};
  }
  std::string click(const Window& w, int row, int col, const char* what = "LeftClick") {
    auto [r, c] = at(w, row, col);
    return std::string(what) + "@" + std::to_string(r) + ":" + std::to_string(c) + " ";
  }
  Window window(const Value& objects, const Value& options = {}) {
    return H_NEWTOUCHW("", 2, 5, 20, 70, Value("Fereastra tactila"), {}, objects, options);
  }

  TempDir data;
};

TEST_F(Touch, TheDescriptorGivesTheActiveRowsOfTheWindowInTableOrder) {
  const Value objs = read(panel());
  ASSERT_EQ(objs.arr().size(), 5u);
  const char* names[] = {"OK", "TITLU", "CANT", "LISTA", "DUBLU"};
  const char* classes[] = {"HT_BUTON", "HT_LABEL", "HT_EDIT", "HT_GRID1", "HT_BUTON"};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(str(objs.arr()[i], "COMP"), names[i]);
    EXPECT_EQ(objs.arr()[i].object()->class_name(), classes[i]);
  }
  const Value ok = objs.arr()[0];
  EXPECT_EQ(str(ok, "CHEIE_EXPLICATIE"), "Alt S       - Salvare");
  EXPECT_FALSE(field(ok, "BLOCAT").logical());
  EXPECT_TRUE(field(ok, "CAROIAJ").logical());
  EXPECT_TRUE(field(ok, "VALIDARE").is_logical());  // empty expression: .T.
  EXPECT_TRUE(field(ok, "ACTIUNE").is_block());
  EXPECT_EQ(str(objs.arr()[1], "CHEIE_EXPLICATIE"), "");
  EXPECT_EQ(field(objs.arr()[1], "OTEXT").arr().size(), 1u);  // trailing empty lines dropped
  EXPECT_EQ(str(objs.arr()[2], "FORMAT"), "999.99");
  EXPECT_EQ(field(objs.arr()[2], "OTEXT").n(), 0);  // numeric picture: a number
  EXPECT_EQ(str(objs.arr()[3], "STITLE"), "Produse");
  EXPECT_EQ(field(objs.arr()[3], "NNRLAFIS").n(), 4);  // 8 rows framed
  EXPECT_TRUE(field(objs.arr()[3], "OTEXT").arr().empty());
  EXPECT_EQ(read(panel(), "W2").arr().size(), 1u);
}

TEST_F(Touch, BlankLockedAndFramedCountAsTrue) {
  const Value objs = read({{.name = "B", .locked = " ", .framed = " ", .top = 0, .bottom = 2, .right = 5}});
  ASSERT_EQ(objs.arr().size(), 1u);
  EXPECT_TRUE(field(objs.arr()[0], "BLOCAT").logical());
  EXPECT_TRUE(field(objs.arr()[0], "CAROIAJ").logical());
}

TEST_F(Touch, AnExpressionThatDoesNotCompileNeverActs) {
  const Value objs = read({{.name = "B", .bottom = 2, .right = 5, .action = "TW_LOG := ((("}});
  ASSERT_EQ(objs.arr().size(), 1u);
  EXPECT_FALSE(eval_action(field(objs.arr()[0], "ACTIUNE"), {}).logical());
  EXPECT_EQ(log(), "");
}

TEST_F(Touch, AMissingDescriptorTableGivesNoObjects) {
  H_NEWALIAS("tw", data.dir(), "TW");
  EXPECT_TRUE(HT_READTOUCHWDESCR("tw", "W1").arr().empty());
}

TEST_F(Touch, ButtonsRunTheirActionOnAClickOrTheirHotKeyTheFirstOfTwoWins) {
  Window w = window(read(panel()));
  then([&] {
    auto [r, c] = at(w, 1, 0);
    EXPECT_NE(row(r).find("Salveaza"), std::string::npos);
    EXPECT_NE(row(at(w, 0, 14).first).find("Introduceti cantitatea"), std::string::npos);
    keys(click(w, 1, 5));
  });
  then([&] {
    EXPECT_EQ(log(), "ok;");
    keys("Alt-S Esc");
  });
  EXPECT_FALSE(H_POPUPWINDOW(w).logical());
  EXPECT_EQ(log(), "ok;ok;");
}

TEST_F(Touch, AButtonWhoseAccessConditionFailsDoesNothing) {
  std::vector<Row> rows{{.name = "B", .bottom = 2, .right = 8, .texts = {"Sterge"}, .access = ".F.",
                         .action = "TW_LOG := 'sters'"}};
  Window w = window(read(rows));
  then([&] { keys(click(w, 1, 3) + "Esc"); });
  H_POPUPWINDOW(w);
  EXPECT_EQ(log(), "");
}

TEST_F(Touch, TheCloseBoxEndsTheRunWithFalse) {
  Window w = window(read(panel()));
  then([&] {
    std::optional<int> close;
    for (size_t i = 0; i < w.mouse_zones().arr().size(); ++i)
      if (w.mouse_zones().arr()[i].arr()[Z_ID - 1].str() == "X") close = static_cast<int>(i);
    ASSERT_TRUE(close.has_value());
    const xb::Array& z = w.mouse_zones().arr()[static_cast<size_t>(*close)].arr();
    keys("LeftClick@" + std::to_string(static_cast<int>(z[Z_TOP - 1].n())) + ":" +
         std::to_string(static_cast<int>(z[Z_LEFT - 1].n())) + " F5");
  });
  EXPECT_FALSE(H_POPUPWINDOW(w).logical());
}

TEST_F(Touch, AnEditFieldTakesTypedDigitsAndEnterRunsItsActionWhenValid) {
  Window w = window(read(panel()));
  then([&] { keys(click(w, 4, 3) + "\"12.5\" Enter \"1234\" Enter Esc"); });
  H_POPUPWINDOW(w);
  // 1234 has too many digits: the validation holds the action back.
  EXPECT_EQ(log(), "cant=12.50;");
}

TEST_F(Touch, F2AsAFieldsHotKeyOnlyReachesItAsAKeyNeverAsTheConfirmation) {
  // The field's hot key is -1, the code of F2 and of the confirmation.
  Window w = window(read(panel()));
  then([&] { keys(click(w, 4, 3) + "\"7\" F2 F2"); });
  then([&] {
    EXPECT_EQ(log(), "");
    keys("Enter Esc");
  });
  H_POPUPWINDOW(w);
  EXPECT_EQ(log(), "cant=7.00;");
}

TEST_F(Touch, ScriptsConfirmAndReloadAnEditFieldThroughItsCommandCodes) {
  const Value objs = read(panel());
  Value cant = objs.arr()[2];
  rt.make_public("OCANT");
  rt.assign("OCANT", cant);
  Window w = window(objs);
  H_CREATEWINDOW(w);
  rt.eval("OCANT:sendkey(ASC('4'))");
  rt.eval("OCANT:sendkey(-1)");
  EXPECT_EQ(log(), "cant=4.00;");
  rt.eval("OCANT:settext({'9'})");
  rt.eval("OCANT:sendkey(-2)");
  rt.eval("OCANT:sendkey(-1)");
  EXPECT_EQ(log(), "cant=4.00;cant=9.00;");
  H_DESTROYWINDOW(w);
}

TEST_F(Touch, AGridMovesByClicksKeysAndTheWheelAndRunsItsActionEachTime) {
  const Value objs = read(panel());
  Value grid = objs.arr()[3];
  xb::Array items;
  for (int i = 1; i <= 6; ++i) items.push_back(Value("Produs " + std::to_string(i)));
  field(grid, "OTEXT").arr() = items;
  Window w = window(objs);
  // Framed grid at row 6: frame, heading, separator, then the rows from 9.
  then([&] {
    EXPECT_NE(row(at(w, 7, 0).first).find("Produse"), std::string::npos);
    EXPECT_NE(row(at(w, 9, 0).first).find("Produs 1"), std::string::npos);
    keys(click(w, 10, 4) + "Down WheelDown@12:10 End Home Esc");
  });
  H_POPUPWINDOW(w);
  EXPECT_EQ(log(), "rand=2;rand=3;rand=4;rand=6;rand=1;");
}

TEST_F(Touch, TheHelpButtonOffersTheObjectsKeysAndTheEditingKeys) {
  Window w = window(read(panel()));
  auto screen_has = [&](const std::string& text) {
    for (int r = 0; r < 25; ++r)
      if (row(r).find(text) != std::string::npos) return true;
    return false;
  };
  then([&] {
    for (const Value& z : w.mouse_zones().arr())
      if (z.arr()[Z_ID - 1].str() == "?")
        keys("LeftClick@" + std::to_string(static_cast<int>(z.arr()[Z_TOP - 1].n())) + ":" +
             std::to_string(static_cast<int>(z.arr()[Z_LEFT - 1].n())));
  });
  then([&] {
    EXPECT_TRUE(screen_has("Taste de operare ale ferestrei tactile"));
    EXPECT_TRUE(screen_has("Taste de editare si navigare ale ferestrei tactile"));
    keys("Esc");
  });
  then([&] { keys("Esc"); });
  then([&] { keys("Esc"); });
  H_POPUPWINDOW(w);
}

TEST_F(Touch, GetObjByNameFindsByTrimmedNameOrByHotKey) {
  Window w = window(read(panel()));
  EXPECT_EQ(str(HT_GETOBJBYNAME(" CANT ", 0, w), "COMP"), "CANT");
  EXPECT_EQ(str(HT_GETOBJBYNAME("", 287, w), "COMP"), "OK");
  EXPECT_TRUE(HT_GETOBJBYNAME("", 5, w).is_nil());
  EXPECT_TRUE(HT_GETOBJBYNAME("NIMIC", 0, w).is_nil());
  H_CREATEWINDOW(w);
  H_DESTROYWINDOW(w);  // never run: its objects are let go here
}

TEST_F(Touch, WithoutFunctionKeysOnlyF9AndCtrlF1OfTheGlobalKeysStayActive) {
  auto logger = [](const char* text) {
    return native_block([text](xb::Runtime& r, std::span<Value>) {
      r.assign("TW_LOG", Value(r.var("TW_LOG")->deref().str() + text));
      return Value();
    });
  };
  H_SETGLOBALKEY(H_NEWKEY(-8, "F9         - Calculator", logger("f9;")));
  H_SETGLOBALKEY(H_NEWKEY(-4, "F5         - Altceva", logger("f5;")));
  Window w = window(read(panel()));
  then([&] { keys("F5 F9 Esc"); });
  H_POPUPWINDOW(w);
  EXPECT_EQ(log(), "f9;");
  EXPECT_TRUE(global_keys_full());
}

TEST(TouchNumbers, CheckTypedNumbers) {
  struct Case {
    const char* text;
    std::optional<int> ints, decs;
    bool no_zero, no_negative, ok;
    const char* error;
  } cases[] = {
      {"-12.50", 3, 2, true, false, true, ""},
      {"12.5-", 3, 2, true, false, false, "Numar invalid!"},
      {"1.2.3", 3, 2, true, false, false, "Numar invalid!"},
      {"12a", 3, 2, true, false, false, "Numar invalid!"},
      {" -3 ", {}, {}, true, true, false, "Numar<0!"},
      {"0.00", {}, {}, true, true, false, "Numar=0!"},
      {"0", {}, {}, false, true, true, ""},
      {"1.2300", 3, 2, true, true, true, ""},
      {"1.234", 3, 2, true, true, false, "Numar cu prea multe zecimale!"},
      {"1234", 3, 2, true, true, false, "Numar prea mare!"},
      {"123.", 3, 0, true, true, true, ""},
  };
  for (const Case& c : cases) {
    std::string error = "x";
    EXPECT_EQ(HT_VALSNR(c.text, c.ints, c.decs, c.no_zero, c.no_negative, &error), c.ok) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

}  // namespace
}  // namespace vd::test
