// Printed forms of document types: preparing a type through SR_TDOC, the
// one-entry cache, the script functions around section requests.
#include <cstdio>
#include <map>

#include "framework/data/journal_gate.h"
#include "framework/session/hend.h"
#include "framework/data/submemo.h"
#include "tests/documents/journals/template_fixture.h"
#include "tests/documents/journals/tjur_fixture.h"

namespace vd::test {
namespace {

// The message of the orderly end the call ends with, or "(no end)".
std::string end_message(const std::function<void()>& fn, int* level) {
  // Runs fn and turns a ProgramEnd into its message, reporting the end level through level. level
  // is left untouched when fn returns normally.
  try {
    fn();
  } catch (const ProgramEnd& e) {
    *level = e.level;
    return e.message;
  }
  return "(no end)";
}

// Eleven numbers, each three characters wide. The third and fourth are the page's text lines and
// width, as the aC[2][6] and aC[2][7] checks read back (4 and 40).
std::string page_format(int text_lines, int text_width) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%3d%3d%3d%3d%3d%3d%3d%3d%3d%3d%3d", 62, 96, text_lines, text_width,
                2, 4, 12, 12, 6, 6, 1);
  return buf;
}

// The key is laid out as a 5-character journal, a 5-character code and a 1-character model, the
// same split add_type uses to fill NRJUR, COD and MODEL.
const char* const kKey = "MV   FACT A";
// The two "#RIND/" sections come after #RIND and #SFIRSIT, and TDOC_GETSECT lists them in form
// order: #RIND/B, then #RIND/A.
const char* const kForm =
    "#INCEPUT\r\n"
    "Factura {NR   }\r\n"
    "#INCEPUTPAGINA\r\n"
    "Pagina {PAG}\r\n"
    "#SFIRSITPAGINA 1\r\n"
    "--\r\n"
    "#RIND 1\r\n"
    "{NRC}\r\n"
    "#RIND/B\r\n"
    "b\r\n"
    "#SFIRSIT\r\n"
    "#RIND/A\r\n"
    "a {CLIENT            }";

// The program's runtime on a data directory with the journals MV and MR
// and the document types, which SR_TDOC searches.
class TemplateType : public JournalsTest {
 protected:
  xb::Runtime& rt = program();

  // aC starts as an empty array. It becomes the one-entry cache that TDOC_FRMPROCESS fills: key,
  // page state, compiled form.
  void SetUp() override {
    JournalsTest::SetUp();
    add_journals({{"MV"}, {"MR"}});
    set_invoice(rt);
    add_type(kKey, "          ", kForm, kInvoiceFields, page_format(4, 40));
    rt.exec("aC := {}");
  }

  // Adds the type of the key, or replaces its status and descriptor.
  void add_type(const std::string& key, const std::string& ok, const std::string& model,
                const std::string& fields, const std::string& pg = "") {
                  // The type record is written under an Unjournaled gate, which lasts until
                  // add_type returns.
                  vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    std::string descr;
    // PgDescr is stored only when a page format is given. Without it the type prints with the
    // default 56 lines and 78 columns.
    if (!pg.empty()) H_PUTSUBMEMO(descr, "PgDescr:", pg);
    H_PUTSUBMEMO(descr, "MODEL", model);
    H_PUTSUBMEMO(descr, "FORMULE", fields);
    dbf::Table* t = open("tdoc");
    ASSERT_NE(t, nullptr);
    (void)t->set_order(1);
    // A seek error counts as not found, so the key's record is appended instead of locked.
    const bool found = t->seek(xb::Value(key), false).ok() && t->found();
    ASSERT_TRUE((found ? t->lock_record(t->recno()) : t->append_blank()).ok());
    for (const auto& [f, v] : {std::pair{"NRJUR", key.substr(0, 5)}, {"COD", key.substr(5, 5)},
                               {"MODEL", key.substr(10, 1)}, {"OK", ok}, {"DESCR", descr}})
      ASSERT_TRUE(t->put(f, xb::Value(v)).ok()) << f;
    ASSERT_TRUE(t->commit().ok());
    ASSERT_TRUE(t->unlock().ok());
    (void)open("tjur");
  }

  const std::vector<std::string>& messages() { return batch_lines(); }

  // A non-string result becomes a marker text, so the EXPECT shows the failure instead of
  // comparing an empty string.
  std::string text(const std::string& expr) {
    xb::Value v = rt.eval(expr);
    return v.is_string() ? v.str() : "(not a text)";
  }
};

// After the first call, aC holds the key, the running page state and the compiled form as an
// object. Later calls with the same key print from the entry, so the type record no longer
// matters. Page 2 after four lines is the page number at aC[2][2].
TEST_F(TemplateType, ADocumentPrintsThroughTheCacheAndCompilesOnce) {
  const std::string E = "\r\n";
  std::string out = text("TDOC_FRMPROCESS('MV   FACT A', '#INCEPUT', aC)");
  // Gone from the types, the form prints on from the cache.
  ASSERT_TRUE(open("tdoc")->go_to(1).ok());
  change("tdoc");
  for (int i = 1; i <= 4; ++i) {
    rt.exec("I := " + std::to_string(i));
    out += text("TDOC_FRMPROCESS('MV   FACT A', {'#RIND', '#SFIRSITPAGINA', '#INCEPUTPAGINA'}, aC)");
  }
  // Four text lines a page: the fit test turns the page at its last row.
  EXPECT_EQ(out, "Factura 1234   " + E + "    1" + E + "    2" + E + "--" + E + "Pagina     2" + E +
                     "    3" + E + "    4" + E);
  EXPECT_EQ(rt.eval("LEN(aC)").n(), 3);
  EXPECT_EQ(text("aC[1]"), kKey);
  EXPECT_EQ(rt.eval("aC[2][2]").n(), 2);  // the page state runs on
  EXPECT_EQ(text("VALTYPE(aC[3])"), "O");

  // A new document starts at page 1 again, still without compiling.
  EXPECT_EQ(text("TDOC_FRMPROCESS('MV   FACT A', '#INCEPUT', aC)"), "Factura 1234   " + E);
  EXPECT_EQ(rt.eval("aC[2][2]").n(), 1);
  EXPECT_TRUE(messages().empty());
}

// A different key replaces the single cache entry. When the first key returns, the entry no longer
// holds it, so its changed record is read and compiled again, and its page format gives 4 lines
// and 40 columns.
TEST_F(TemplateType, AnotherTypeReplacesTheEntry) {
  add_type("MR   NIR  A", "          ", "nir {NR   }", kInvoiceFields);
  text("TDOC_FRMPROCESS('MV   FACT A', '#INCEPUT', aC)");
  EXPECT_EQ(text("TDOC_FRMPROCESS('MR   NIR  A', '#RIND', aC)"), "nir 1234   \r\n");
  EXPECT_EQ(text("aC[1]"), "MR   NIR  A");
  EXPECT_EQ(rt.eval("aC[2][6]").n(), 56);  // no page format: the default text length
  EXPECT_EQ(rt.eval("aC[2][7]").n(), 78);
  // The first type, changed meanwhile, is read again.
  add_type(kKey, "          ", "#INCEPUT\r\nalta {NR   }", kInvoiceFields, page_format(4, 40));
  EXPECT_EQ(text("TDOC_FRMPROCESS('MV   FACT A', '#INCEPUT', aC)"), "alta 1234   \r\n");
  EXPECT_EQ(rt.eval("aC[2][6]").n(), 4);
  EXPECT_EQ(rt.eval("aC[2][7]").n(), 40);
}

// An unknown type prints nothing and adds one batch message. An unknown section prints nothing.
// TDOC_FRMEXISTS returns false and sets h to 0 even though it was 9.
TEST_F(TemplateType, UnknownTypesAndSections) {
  EXPECT_EQ(text("TDOC_FRMPROCESS('XX   FACT A', '#RIND', aC)"), "");
  ASSERT_FALSE(messages().empty());
  EXPECT_EQ(messages().back(), "*** Tip document inexistent:XX   FACT A");
  EXPECT_EQ(text("TDOC_FRMPROCESS('MV   FACT A', '#INCEPUTGRUPA', aC)"), "");
  EXPECT_EQ(rt.eval("LEN(TDOC_GETSECT('XX   FACT A', '#', aC))").n(), 0);
  rt.exec("h := 9, l := NIL, p := NIL");
  EXPECT_FALSE(rt.eval("TDOC_FRMEXISTS('XX   FACT A', '#RIND', aC, @l, @p, @h)").logical());
  EXPECT_EQ(rt.eval("h").n(), 0);
}

// Through the references, l gets the 7 sections as name and height pairs, p gets the cached page
// state and h the asked section's height (1 for #RIND). A missing section sets h back to 0.
TEST_F(TemplateType, ExistsAndSectionNames) {
  rt.exec("h := NIL, l := NIL, p := NIL");
  EXPECT_TRUE(rt.eval("TDOC_FRMEXISTS('MV   FACT A', '#RIND', aC, @l, @p, @h)").logical());
  EXPECT_EQ(rt.eval("h").n(), 1);
  EXPECT_EQ(rt.eval("LEN(l)").n(), 7);
  EXPECT_EQ(text("l[3][1]"), "#SFIRSITPAGINA");
  EXPECT_EQ(rt.eval("l[3][2]").n(), 1);
  EXPECT_TRUE(rt.eval("p == aC[2]").logical());
  EXPECT_FALSE(rt.eval("TDOC_FRMEXISTS('MV   FACT A', '#LIPSA', aC, @l, @p, @h)").logical());
  EXPECT_EQ(rt.eval("h").n(), 0);
  rt.exec("s := TDOC_GETSECT('MV   FACT A', '#RIND/', aC)");
  EXPECT_EQ(rt.eval("LEN(s)").n(), 2);
  EXPECT_EQ(text("s[1] + ',' + s[2]"), "#RIND/B,#RIND/A");
  EXPECT_EQ(text("TDOC_FRMPROCESS('MV   FACT A', 'NIMIC', aC)"), "");
}

// Only the third and fourth characters of OK mark the form and the field list as broken. " X  XX
// " has neither set, so it prints. Each failure ends the program at level 1; compile faults name
// the type, page and line.
TEST_F(TemplateType, BrokenFormsEndTheProgram) {
  struct Row {
    const char* ok;
    const char* model;
    std::string end;
  };
  const Row rows[] = {
      {"  X       ", "x", "descriptor formular/formule incorect. Document: MV   BAD  A"},
      {"   X      ", "x", "descriptor formular/formule incorect. Document: MV   BAD  A"},
      {"          ", "#RIND\r\n#DACA {AREOBS}",
       "#DACA  fara pereche. Tip doc:MV   BAD  A pag:  1 linia:  2"},
      {"          ", "a\r\n#SFIRSITDACA", "#SFIRSITDACA fara pereche. Tip doc:MV   BAD  A pag:  1 linia:  2"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.model);
    add_type("MV   BAD  A", r.ok, r.model, kInvoiceFields);
    // Each row gets a fresh cache, so the replaced type is always compiled rather than served from
    // an earlier entry.
    xb::Value cache = xb::Value::array();
    int level = 0;
    EXPECT_EQ(end_message([&] { TDOC_FRMPROCESS(rt, "MV   BAD  A", {"#RIND"}, cache); }, &level),
              r.end);
    EXPECT_EQ(level, 1);
  }
  // Only the form's and the field list's status characters count.
  add_type("MV   BAD  A", " X  XX    ", "ok", kInvoiceFields);
  xb::Value cache = xb::Value::array();
  EXPECT_EQ(TDOC_FRMPROCESS(rt, "MV   BAD  A", {"#RIND"}, cache), "ok\r\n");
}

// With no printing going on, the page-break functions return empty text. The next document still
// starts on page 1 with no blank rows.
TEST_F(TemplateType, PageBreakOutsidePrintingDoesNothing) {
  EXPECT_EQ(text("XF_NEWPG(5)"), "");
  EXPECT_EQ(text("XR_NEWPG()"), "");
  EXPECT_EQ(text("XI_NEWPG()"), "");
  EXPECT_EQ(text("TDOC_FRMPROCESS('MV   FACT A', '#INCEPUT', aC)"), "Factura 1234   \r\n");
}

// The script form of the syntax check returns a logical and shows the same message text as the C++
// check.
TEST_F(TemplateType, TheSyntaxCheckFromScripts) {
  rt.exec("cF := 'AB;;1;C4'");
  EXPECT_TRUE(rt.eval("TDOC_VFMSINTAX('MV   FACT A', '{AB}', cF, 56, 78, 4)").logical());
  EXPECT_FALSE(rt.eval("TDOC_VFMSINTAX('MV   FACT A', '{CD}', cF, 56, 78, 4)").logical());
  EXPECT_EQ(messages().back(), "*** EROARE: CD nedef. in formule. Formular, pag:  1, lin:  1, expr:  1");
}

}  // namespace
}  // namespace vd::test
