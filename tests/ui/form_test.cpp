#include "ui/form/form.h"

#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "platform/console/keys.h"
#include "platform/xbase/format.h"
#include "framework/data/recbuf.h"
#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "ui/form/kind_support.h"
#include "tests/ui/ui_test_support.h"

namespace vd::test {
namespace {

struct ScratchDirForm {
  std::string path;
  ScratchDirForm() {
    char tmpl[] = "/tmp/vdform-XXXXXX";
    const char* made = mkdtemp(tmpl);
    path = made ? made : "/tmp";
  }
  ~ScratchDirForm() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

class FormTest : public UiTest {
 protected:
  FormTest() { reset_forms(); }
  ~FormTest() override { reset_forms(); }

  // A field editing a cell of the test.
  xb::Value field(int row, const char* name, xb::Value start, const std::string& picture = "",
                  xb::Value post = {}) {
    auto cell = std::make_shared<xb::Value>(std::move(start));
    cells.push_back(cell);
    xb::Value block = native_block([cell](xb::Runtime&, std::span<xb::Value> a) {
      if (!a.empty() && !a[0].is_nil()) *cell = a[0];
      return *cell;
    });
    return GETNEW(row, 12, block, name, picture, {}, post);
  }
  static xb::Value check(std::function<bool(const xb::Value&)> ok, std::string message) {
    return native_block([ok, message](xb::Runtime&, std::span<xb::Value> a) {
      return xb::Value(H_VALID(ok(a.empty() ? xb::Value() : a[0]), message));
    });
  }
  xb::Value run(std::vector<xb::Value> items, std::string_view script) {
    keys(script);
    form = H_NEWGETWINDOW("", 5, 10, 12, 60, xb::Value(std::string("Test")), {}, xb::Value::array(items));
    return H_POPUPWINDOW(form);
  }
  std::string text(int i) { return cells[i]->is_string() ? cells[i]->str() : xb::display(*cells[i], rt.settings()); }
  static int status(const xb::Value& f) { return H_SETGETSTATUS(f); }

  std::vector<std::shared_ptr<xb::Value>> cells;
  Window form;
};

TEST_F(FormTest, FieldsEditedAndCtrlWEnds) {
  xb::Value a = field(1, "A", xb::Value(std::string("    ")));
  xb::Value b = field(2, "B", xb::Value::num(0, 5, 0));
  xb::Value say = xb::Value::array({xb::Value::num(0), xb::Value::num(1),
                                    constant_block(xb::Value(std::string("Cod:"))), xb::Value()});
  xb::Value r = run({say, a, b}, "\"ab\" Down \"42\" Ctrl-W");
  EXPECT_TRUE(r.is_logical() && r.logical());
  EXPECT_EQ(text(0), "ab  ");
  EXPECT_EQ(cells[1]->number().v, 42);
  EXPECT_TRUE(UPDATED());
  EXPECT_EQ(status(a), kValidated);
}

// Romanian letters from a UTF-8 terminal (raw bytes, decoded as real input
// is) reach the fields in the data's page wherever the picture takes
// letters: upper-cased by "!", refused where only digits go.
TEST_F(FormTest, RomanianLettersFromAUtf8TerminalAreTyped) {
  struct Case {
    const char* name;
    const char* picture;
    const char* typed;     // UTF-8, as the terminal sends it
    std::string expected;  // code page 852
  };
  const Case cases[] = {
      {"plain text", "", "Ştefănescu Ana-Maria", "\xB8tef\xC7nescu Ana-Maria"},
      {"comma-below letters", "", "Ștefan Țurcanu", "\xB8tefan \xDDurcanu"},
      {"upper-case picture", "@!", "Liră sterlină", "LIR\xC6 STERLIN\xC6"},
      {"letters-only template", "AAAAAAAAAAAAAAAAAAAA", "Înşiră", "\xD7n\xADir\xC7"},
      {"digits-only template", "99999999999999999999", "ă1î2", "12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cells.clear();
    xb::Value f = field(1, "A", xb::Value(std::string(20, ' ')), c.picture);
    std::string raw;
    for (const char* p = c.typed; *p; ++p) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(*p));
      raw += hex;
    }
    xb::Value r = run({f}, "Raw \"" + raw + "\" Ctrl-W");
    ASSERT_TRUE(r.is_logical() && r.logical());
    std::string got = text(0);
    got.erase(got.find_last_not_of(' ') + 1);
    EXPECT_EQ(got, c.expected);
  }
}

TEST_F(FormTest, EnterOnTheLastFieldEndsAndEarlierMovesOn) {
  xb::Value a = field(1, "A", xb::Value(std::string("x ")));
  xb::Value b = field(2, "B", xb::Value(std::string("y ")));
  xb::Value r = run({a, b}, "Enter \"z\" Enter");
  EXPECT_TRUE(r.logical());
  EXPECT_EQ(text(1), "z ");
}

TEST_F(FormTest, EscAbandonsAndUndoesTheField) {
  xb::Value a = field(1, "A", xb::Value(std::string("abc")));
  xb::Value r = run({a}, "\"zz\" Esc Wait 1.5");
  EXPECT_FALSE(r.logical());
  EXPECT_EQ(text(0), "abc");
}

TEST_F(FormTest, ValidationRefusesAndKeepsTheCursorInTheField) {
  xb::Value post = check([](const xb::Value& v) { return v.number().v <= 10; }, "Prea mare !");
  xb::Value n = field(1, "N", xb::Value::num(0, 3, 0), "999", post);
  // When the form waits after the refusal, the error is on the bottom row.
  bool seen = false, looked = false;
  vt->set_idle_hook([&](con::VirtualBackend& b) {
    if (looked) return;
    looked = true;
    seen = row(24).find("Prea mare !") != std::string::npos || row(23).find("Prea mare !") != std::string::npos;
    std::string error;
    b.push_script("Ctrl-Y \"5\" Enter", &error);
  });
  xb::Value r = run({n}, "\"50\" Enter");
  vt->set_idle_hook(nullptr);
  EXPECT_TRUE(r.logical());
  EXPECT_TRUE(seen);
  EXPECT_EQ(cells[0]->number().v, 5);
  EXPECT_EQ(status(n), kValidated);
}

// A date no calendar holds, however the field is left: the date error on
// the bottom row, the typing kept with the cursor at its start, nothing of
// it in the field's own check or in the field after it; typed over, the
// date is taken.
TEST_F(FormTest, AnImpossibleDateStaysTypedInItsFieldUntilCorrected) {
  rt.settings().date_format = "dd/mm/yy";
  rt.settings().epoch = 1950;
  const struct {
    const char* keys;
    const char* shown;
  } cases[] = {
      {"\"310226\"", "31/02/26"},  // typed out
      {"\"310226\" Enter", "31/02/26"},
      {"\"3102\" Down", "31/02/  "},
      {"\"0000\" Ctrl-W", "00/00/  "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    cells.clear();
    int empty_checked = 0;
    xb::Value post = native_block([&](xb::Runtime&, std::span<xb::Value> a) {
      if (a.empty() || !a[0].is_date() || a[0].date().empty()) ++empty_checked;
      return xb::Value(true);
    });
    xb::Value d = field(1, "D", xb::Value(xb::Date{}), "", post);
    xb::Value t = field(2, "T", xb::Value(std::string("   ")));
    std::string bottom, at_cursor;
    bool looked = false;
    vt->set_idle_hook([&](con::VirtualBackend& b) {
      if (looked) return;
      looked = true;
      bottom = row(24);
      const con::Screen& scr = con::console().screen();
      for (int i = 0; i < 8; ++i) at_cursor += static_cast<char>(scr.at(scr.cursor_row(), scr.cursor_col() + i).ch);
      std::string error;
      b.push_script("\"280226\" \"xyz\" Ctrl-W", &error);
    });
    xb::Value r = run({d, t}, c.keys);
    vt->set_idle_hook(nullptr);
    EXPECT_TRUE(r.logical());
    EXPECT_NE(bottom.find("Data eronata !  ESC - abandon"), std::string::npos) << bottom;
    EXPECT_EQ(at_cursor, c.shown);
    EXPECT_EQ(xb::display(*cells[0], rt.settings()), "28/02/26");
    EXPECT_EQ(text(1), "xyz");
    EXPECT_EQ(empty_checked, 0);
  }
}

// A field's F1 help run over a date not yet whole leaves the typing and
// the cursor as they were.
TEST_F(FormTest, FieldHelpLeavesAnUnfinishedDateTyped) {
  rt.settings().date_format = "dd/mm/yy";
  rt.settings().epoch = 1950;
  xb::Value d = field(1, "D", xb::Value(xb::Date{}));
  kind::set_at(d.arr()[G_CARGO - 1], GC_F1HELP, constant_block(xb::Value(true)));
  EXPECT_TRUE(run({d}, "\"2802\" F1 \"26\" Ctrl-W").logical());
  EXPECT_EQ(xb::display(*cells[0], rt.settings()), "28/02/26");
}

TEST_F(FormTest, InvalidFieldLeftWithDownStopsTheEnd) {
  xb::Value post = check([](const xb::Value& v) { return v.str()[0] != 'x'; }, "Fara x");
  xb::Value a = field(1, "A", xb::Value(std::string("  ")), "", post);
  xb::Value b = field(2, "B", xb::Value(std::string("  ")));
  // Down leaves A invalid (with its error for a second); Ctrl W then comes
  // back to A instead of ending; the fix is accepted.
  xb::Value r = run({a, b}, "\"x\" Down Wait 1.5 Ctrl-W Wait 1.5 Ctrl-Y \"ok\" Ctrl-W");
  EXPECT_TRUE(r.logical());
  EXPECT_EQ(text(0), "ok");
  EXPECT_EQ(status(a), kValidated);
  EXPECT_EQ(status(b), kValidated);
}

TEST_F(FormTest, F1LookupFillsTheField) {
  xb::Value a = field(1, "A", xb::Value(std::string("   ")));
  auto cell = cells[0];
  xb::Value lookup = native_block([cell](xb::Runtime&, std::span<xb::Value>) {
    *cell = xb::Value(std::string("K07"));
    return xb::Value(true);
  });
  kind::set_at(a.arr()[G_CARGO - 1], GC_F1HELP, lookup);
  xb::Value r = run({a}, "F1 Enter");
  EXPECT_TRUE(r.logical());
  EXPECT_EQ(text(0), "K07");
}

TEST_F(FormTest, DependentsRevalidateAndCyclesStop) {
  xb::Value a = field(1, "A", xb::Value::num(1, 3, 0), "999");
  int b_checks = 0;
  xb::Value b_post = native_block([&](xb::Runtime&, std::span<xb::Value>) {
    ++b_checks;
    return xb::Value(H_VALID(cells[0]->number().v < 100, "B nu mai e bun"));
  });
  xb::Value b = field(2, "B", xb::Value::num(2, 3, 0), "999", b_post);
  // A refreshes B and B refreshes A: each once.
  a.arr()[G_CARGO - 1].arr()[GC_DEPENDENTS - 1] = xb::Value::array({constant_block(b)});
  b.arr()[G_CARGO - 1].arr()[GC_DEPENDENTS - 1] = xb::Value::array({constant_block(a)});
  xb::Value r = run({a, b}, "\"500\" Wait 1.5 Esc Wait 1.5");
  EXPECT_FALSE(r.logical());
  EXPECT_EQ(status(b), kInvalid);
  EXPECT_EQ(status(a), kInvalid);
  EXPECT_EQ(b_checks, 1);
  EXPECT_EQ(a.arr()[G_CARGO - 1].arr()[GC_ERROR - 1].str(), "B nu mai e bun");
  // The two fields hold each other: break the cycle.
  a.arr()[G_CARGO - 1].arr()[GC_DEPENDENTS - 1] = xb::Value::array();
  b.arr()[G_CARGO - 1].arr()[GC_DEPENDENTS - 1] = xb::Value::array();
}

TEST_F(FormTest, AllLockedOrEmptyFormsEnd) {
  EXPECT_FALSE(run({}, "").logical());
  xb::Value a = field(1, "A", xb::Value(std::string("ab")));
  H_SETGETSTATUS(a, kLocked, true);
  EXPECT_FALSE(run({a}, "").logical());
}

TEST_F(FormTest, ValidatorMessages) {
  xb::Value d = field(1, "D", xb::Value(xb::Date{}));
  GETACTIVE(d);
  EXPECT_FALSE(H_VALDATE());
  EXPECT_EQ(d.arr()[G_CARGO - 1].arr()[GC_ERROR - 1].str(), "Data eronata !  ESC - abandon");
  xb::Value n = field(2, "N", xb::Value::num(15, 3, 0));
  GETACTIVE(n);
  EXPECT_FALSE(H_VALRANGE(xb::Value::num(1), xb::Value::num(10)));
  EXPECT_EQ(n.arr()[G_CARGO - 1].arr()[GC_ERROR - 1].str(), "Eroare interval: 1 - 10,  ESC - abandon");
  EXPECT_TRUE(H_VALRANGE(xb::Value::num(1), xb::Value::num(20)));
  xb::Value c = field(3, "C", xb::Value(std::string("   ")));
  GETACTIVE(c);
  EXPECT_FALSE(H_VALNAME());
  EXPECT_EQ(c.arr()[G_CARGO - 1].arr()[GC_ERROR - 1].str(), "Lipseste denumirea !  ESC - abandon");
}

TEST_F(FormTest, TypingOutTheLastFieldValidatesItAndStaysThere) {
  int checks = 0;
  xb::Value post = native_block([&](xb::Runtime&, std::span<xb::Value>) {
    ++checks;
    return xb::Value(true);
  });
  xb::Value a = field(1, "A", xb::Value(std::string("  ")), "", post);
  EXPECT_TRUE(run({a}, "\"xy\" Ctrl-W").logical());
  EXPECT_EQ(text(0), "xy");
  EXPECT_EQ(checks, 2);  // typed out, then Ctrl W
  EXPECT_FALSE(form.has('x'));
}

TEST_F(FormTest, LockedFormHasNoCloseBox) {
  xb::Value a = field(1, "A", xb::Value(std::string("ab")));
  H_SETGETSTATUS(a, kLocked, true);
  run({a}, "");
  EXPECT_TRUE(form.has('x'));
}

TEST_F(FormTest, ScriptsBuildAndRunForms) {
  rt.make_private("CNUME", xb::Value(std::string("    ")));
  keys("\"Ion\" Enter");
  xb::Value r = rt.eval(
      "H_READ(H_NEWGETWINDOW('', 5, 10, 9, 50, 'T', NIL, "
      "{GETNEW(1, 2, {|x| IIF(x == NIL, cNume, cNume := x)}, 'cNume', '@!', NIL, "
      "{|| H_VALNAME()})}))");
  EXPECT_TRUE(r.logical());
  EXPECT_EQ(rt.var("CNUME")->str(), "ION ");
  EXPECT_TRUE(rt.eval("UPDATED()").logical());
}

TEST_F(FormTest, StatusesTakeTheirColours) {
  std::vector<xb::Value> f;
  for (int i = 0; i < 4; ++i) f.push_back(field(i + 1, "F", xb::Value(std::string("ab"))));
  H_SETGETSTATUS(f[1], kInvalid, true);
  H_SETGETSTATUS(f[2], kValidated, true);
  H_SETGETSTATUS(f[3], kLocked, true);
  f[0].arr()[G_CARGO - 1].arr()[GC_BLIND - 1] = xb::Value(true);
  form = H_NEWGETWINDOW("", 5, 10, 12, 60, {}, {}, xb::Value::array(f));
  H_CREATEWINDOW(form);
  const int r0 = form.num(W_ORIGINROW), c0 = form.num(W_ORIGINCOL) + 12, p = form.num(W_PALETTENO);
  EXPECT_EQ(attr(r0 + 1, c0), colour(C_BLIND, p));
  EXPECT_EQ(attr(r0 + 2, c0), colour(C_SELECTED, p));
  EXPECT_EQ(attr(r0 + 3, c0), colour(C_UNSELECT, p));
  EXPECT_EQ(attr(r0 + 4, c0), colour(C_LOCKED, p));
  H_DESTROYWINDOW(form);
}

TEST_F(FormTest, GetParamEditsOneValue) {
  xb::Value v = xb::Value::num(3, 3, 0);
  keys("\"12\" Enter");
  EXPECT_TRUE(H_GETPARAM(v, xb::Value(std::string("Numar copii")), xb::Value(std::string("Copii")), "",
                         "sParam < 20", xb::Value(std::string("999"))));
  EXPECT_EQ(v.number().v, 12);
  keys("\"50\" Enter Wait 1.5 Esc Wait 1.5");
  EXPECT_FALSE(H_GETPARAM(v, {}, {}, "", "sParam < 20", xb::Value(std::string("999"))));
  EXPECT_EQ(v.number().v, 12);
}

TEST_F(FormTest, GetParamRefusesBadArguments) {
  xb::Value v(std::string("x"));
  struct Row { xb::Value title, label; const char* help; const char* valid; const char* end; };
  const Row rows[] = {
      {xb::Value::num(1), {}, "", "", "parametru titlu, functia: h_GParam()"},
      {{}, xb::Value::num(1), "", "", "parametru titlu cimp, functia: h_GParam()"},
      {{}, {}, "1 +", "", "parametru formula ajutor, functia: h_GParam()"},
      {{}, {}, "", "sParam ==", "parametru formula validare, functia: h_GParam()"},
  };
  for (const Row& r : rows) EXPECT_EQ(end_message([&] { H_GETPARAM(v, r.title, r.label, r.help, r.valid); }), r.end);
}

TEST_F(FormTest, RecordOfATableEditedThroughItsBuffer) {
  ScratchDirForm dir;
  const std::string path = dir.path + "/MAT.DBF";
  ASSERT_TRUE(dbf::Table::create(path, {{"CODMAT", 'C', 6, 0}, {"PRET", 'N', 8, 2}}).ok());
  auto& wa = dbf::WorkAreas::of(rt);
  ASSERT_TRUE(wa.use(1, path, "MAT", {true, false}).ok());
  dbf::Table* t = wa.table(1);
  ASSERT_TRUE(t->append_blank().ok());
  ASSERT_TRUE(t->put("CODMAT", xb::Value(std::string("A1"))).ok());
  xb::Runtime::PrivateScope op(rt);
  ASSERT_TRUE(recbuf_read(rt, "MAT").ok());
  auto var_field = [&](int row, const std::string& field, const std::string& pic) {
    std::string var = buffer_name("MAT", field);
    xb::Value block = native_block([var](xb::Runtime& r, std::span<xb::Value> a) {
      if (!a.empty() && !a[0].is_nil()) r.assign(var, a[0]);
      return *r.var(var);
    });
    return GETNEW(row, 12, block, get_field_name(field), pic);
  };
  xb::Value r = run({var_field(1, "CODMAT", "@!"), var_field(2, "PRET", "99999.99")},
                    "Ctrl-Y \"b2\" Down \"17.5\" Ctrl-W");
  ASSERT_TRUE(r.logical());
  ASSERT_TRUE(recbuf_write(rt, "MAT").ok());
  xb::Value code, price;
  ASSERT_TRUE(t->get("CODMAT", &code).ok());
  ASSERT_TRUE(t->get("PRET", &price).ok());
  EXPECT_EQ(code.str(), "B2    ");
  EXPECT_DOUBLE_EQ(price.number().v, 17.5);
  (void)wa.close_all();
}

}  // namespace
}  // namespace vd::test
