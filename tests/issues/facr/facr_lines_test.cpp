// The lines window under an issue document's header on the virtual
// console: its columns, the keys each state of the dialog allows, the
// operations menu, and the operations started from it.
#include <algorithm>

#include "issues/facr/facr_ops.h"
#include "platform/console/keys.h"
#include "tests/issues/facr/facr_ops_test_base.h"
#include "ui/input/keys.h"
#include "ui/window/window.h"

namespace vd::facrtest {
namespace {

// FacrLinesTest adds two helpers to the ops fixture: one runs the lines window through
// H_MULTIWINDOW with queued keys, and one filters key help texts.
class FacrLinesTest : public FacrOpsTest {
 protected:
  // The lines window of a document run as the dialog runs it, with keys;
  // the screens of its waits are kept.
  void run_window(const std::string& nrfac, const std::string& oper, const std::string& layout,
                  std::vector<std::string> later) {
    // hold_document loads the header variables from the fac record. If it fails, ASSERT_TRUE
    // returns from the helper before any window is made.
    ASSERT_TRUE(hold_document(nrfac, oper, layout));
    Window w = FACR_WFILE(10);
    // seen_ and idles_ are cleared so that screens and waits from an earlier run in the same test
    // do not leak into this one's checks.
    seen_.clear();
    idles_ = 0;
    then(std::move(later));
    (void)H_MULTIWINDOW({w});
  }

  // Keeps only the help texts that start with "Alt " or "F10 ", or that contain " - Salt" or " -
  // Revenire". They are sorted so a comparison ignores key order.
  static std::vector<std::string> helps(const Value& keys) {
    std::vector<std::string> out;
    for (const Value& k : keys.deref().arr())
      if (key_help(k).rfind("Alt ", 0) == 0 || key_help(k).rfind("F10 ", 0) == 0 || key_help(k).find(" - Salt") != std::string::npos ||
          key_help(k).find(" - Revenire") != std::string::npos)
        out.push_back(key_help(k));
    std::sort(out.begin(), out.end());
    return out;
  }
};

// F00002 under "v" shows the delivery price column. Under "vm" it shows the sale price and value
// instead, for example 6 × 3.57 = 21.42. F00001 has no lines, so no article shows. "7.000",
// F00003's quantity, must never appear.
TEST_F(FacrLinesTest, ShowsOnlyTheDocumentsLinesWithThePriceTheTypeShows) {
  struct Case {
    const char* nrfac;
    const char* layout;
    std::vector<const char*> present, absent;
  };
  const Case cases[] = {
      {"F00002", "v", {"  Cod articol  ", "Grupa ", "Nr.rec", " PU livrare ", "Ad.C", "000004", "C1", "3.000", "18.00  20"},
       {" PU vanzare ", "7.000"}},
      {"F00002", "vm", {" PU vanzare ", "   Valoare  ", "3.57", "21.42"}, {" PU livrare "}},
      {"F00001", "v", {"  Cod articol  "}, {"A1", "C1"}},
  };
  for (const Case& c : cases) {
    run_window(c.nrfac, "E", c.layout, {});
    for (const char* p : c.present) EXPECT_TRUE(saw(p)) << c.nrfac << c.layout << " [" << p << "]\n" << seen_;
    for (const char* a : c.absent) EXPECT_FALSE(saw(a)) << c.nrfac << c.layout << " [" << a << "]";
  }
}

// A header add may store another number than the one the window was made
// with: the window shows the stored document's lines.
TEST_F(FacrLinesTest, TheWindowFollowsTheDocumentTheHeaderHolds) {
  ASSERT_TRUE(hold_document("F00001", "A", "v"));
  Window w = FACR_WFILE(10);
  // FAC_NRFAC is changed only after the window is built. Seeing F00003's quantity "7.000" proves
  // that the window reads the number at run time.
  rt().assign("FAC_NRFAC", Value("F00003"));
  seen_.clear();
  idles_ = 0;
  then({});
  (void)H_MULTIWINDOW({w});
  EXPECT_TRUE(saw("7.000")) << seen_;
}

TEST_F(FacrLinesTest, TheKeysFollowWhatTheDialogMayDo) {
  const std::string v = "Alt V      - Vizualizare lot", m = "Alt M      - Modificare lot",
                    a = "Alt A      - Adaugare lot", r = "Alt R      - Adaugare lot retur",
                    t = "Alt T      - Modificare TVA", s = "Alt S      - Stergere lot",
                    f10 = "F10        - Meniu de operatii";
  struct Case {
    const char* what;
    const char* oper;
    const char* state;
    const char* layout;
    std::vector<std::string> keys;
    bool plain_a;
  };
  // Adding and editing an unvalidated document allow every operation. A validated document keeps
  // view and edit only with "c" or "2" in the type, and otherwise keeps view alone, as viewing
  // does.
  const Case cases[] = {
      {"adding", "A", "   ", "v", {v, m, a, r, t, s, f10}, true},
      {"editing, not validated", "E", "   ", "v", {v, m, a, r, t, s, f10}, true},
      {"validated, type with c", "E", "V  ", "vc", {v, m, f10}, false},
      {"validated, type with 2", "E", "V  ", "v2", {v, m, f10}, false},
      {"validated, other type", "E", "V  ", "v", {v, f10}, false},
      {"viewing", "V", "   ", "v", {v, f10}, false},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(hold_document("F00002", c.oper, c.layout));
    rt().assign("FAC_STARE", Value(c.state));
    Window w = FACR_WFILE(10);
    std::vector<std::string> want = c.keys;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(helps(w.func_keys()), want) << c.what;
    // Plain 'A' is a function key only where the case also allows adding.
    EXPECT_EQ(H_ISFUNCKEY(w, 'A'), c.plain_a) << c.what;
    std::vector<std::string> exits = helps(w.exit_keys());
    // These four exits must be present in every case, whatever the operation keys are.
    for (const char* e : {"Enter      - Revenire", "Esc        - Revenire", "Tab        - Salt la antet factura",
                          "Shift Tab  - Salt la text factura"})
      EXPECT_NE(std::find(exits.begin(), exits.end(), e), exits.end()) << c.what << " " << e;
  }
}

TEST_F(FacrLinesTest, TheOperationsMenuAddsTheArticleTheLotAndTheReceipt) {
  run_window("F00002", "E", "v", {"F10"});
  for (const char* item : {"Vizualizare", "Modificare TVA", "Adaugare retur", "Stergere toate", "Vizualizare articol",
                           "Lot de stoc", "Document intrare"})
    EXPECT_TRUE(saw(item)) << item << "\n" << seen_;
}

TEST_F(FacrLinesTest, ViewingPagesThroughTheDocumentsLines) {
  run_window("F00002", "E", "v", {"Alt-V", "PgDn", "PgDn", "PgUp", "Esc"});
  EXPECT_EQ(form_receipts("VIZUALIZARE LOT DE IESIRE"),
            (std::vector<std::string>{"000001", "000004", "000004", "000004"}))
      << seen_;
  EXPECT_TRUE(saw("PgDn,PgUp - pagina urmatoare/precedenta, ESC - revenire")) << seen_;
}

TEST_F(FacrLinesTest, AddingAndDeletingFromTheWindow) {
  // line_keys types C1 from D1, receipt 000005, quantity 6. The empty F00001 then holds just that
  // line.
  run_window("F00001", "E", "v", {"Alt-A", line_keys({"C1", "D1", "000005", 6})});
  EXPECT_EQ(live_lines("F00001"), "C1/000005=6");
  EXPECT_TRUE(saw("6.000")) << seen_;
  // In split mode Alt S takes the current line's split.
  run_window("F00002", "E", "vS", {"Alt-S", "\"D\""});
  EXPECT_EQ(live_lines("F00002"), "A1/000004=1 A1/000001=2 A1/000004=3 C1/000005=1");
  // This is the tail of 25 rows of 81 characters, the last screen. "6.000" missing there shows
  // that the deleted line has left the window.
  const std::string last = seen_.substr(seen_.size() - 25 * 81);
  EXPECT_EQ(last.find("6.000"), std::string::npos) << last;
}

}  // namespace
}  // namespace vd::facrtest
