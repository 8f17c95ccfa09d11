// This program's access test as a table: each rule, and the lines of the
// "ACCES INTERZIS" window; the start-up statements' parsing.
#include <gtest/gtest.h>

#include <deque>

#include "framework/commands/gcmd_hooks.h"
#include "goods/taxes/vama_schema.h"
#include "platform/console/keys.h"
#include "platform/xbase/text.h"
#include "tests/framework/program_fixture.h"
#include "vdremt/vdremt.h"
#include "vdremt/vdremt_internal.h"

namespace vd {
namespace {

using test::DatabaseSpec;

// The tables the rules name, plain, beside the fixture's own.
const std::pair<const char*, const char*> kTables[] = {
    {"cmps", "Campuri fisiere"}, {"tfl", "Definitii"},   {"cf", "Constante"},       {"dict", "Dictionar"},
    {"l_", "Perioade"},          {"p1", "Corespondente"}, {"t1", "Jurnal cumparari"}, {"cexp", "Contari"}};

class XaccestTest : public test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    vdremt::mainmod::reset_program();
    vdremt::mainmod::create_program_variables();
    rt().assign("H_APPLCODE", xb::Value("M"));  // the fixture's application record
    set_password_prompt([this](const std::string& label, int) -> std::optional<std::string> {
      asked_ += label + ";";
      return label.find("dezvoltator") != std::string::npos ? developer_answer_ : answer_;
    });
    set_developer_password_source([] { return std::string("DEZV"); });
    vb_->set_idle_hook([this](con::VirtualBackend& b) {
      shown_ += screen();
      b.push_key(con::K_ESC);
    });
  }

  void TearDown() override {
    set_developer_password_source(nullptr);
    vdremt::mainmod::reset_program();
    ProgramTest::TearDown();
  }

  void start_with_tables() {
    DatabaseSpec s;
    s.pw1 = "ORD";
    s.pw2 = "SPEC";
    test::db::write_catalog(dir_, true);
    std::unique_ptr<dbf::Table> t;
    test::db::check(dbf::Table::open(dir_ + "FILES", {true, false}, &t));
    for (const auto& [alias, user] : kTables) {
      std::string name = xb::text::upper_ascii(alias);
      test::db::catalog_row(*t, alias, name, "", user);
      test::db::check(dbf::Table::create(dir_ + name, {{"COD", 'C', 5, 0}}));
    }
    test::db::check(t->close());
    test::db::write_tables(dir_, s);
    begin();
  }

  std::string asked_, shown_;
  std::optional<std::string> answer_, developer_answer_ = "DEZV";
};

// The outcome of one test: "allowed" (no question), "ordinary" or
// "special" (the password asked and given), or "refused <table>/<op>"
// read off the refusal window.
TEST_F(XaccestTest, RulesAsATable) {
  start_with_tables();
  struct Case {
    const char* table;
    const char* op;
    const char* detail;
    bool dollar;
    const char* setup;  // "temp": temporary period; "ro:<alias>": read-only; "x:t1": T1 current
    const char* expected;
  };
  const Case cases[] = {
      // a temporary period keeps the definitions from changing, even in "$"
      {"cmps", "E", "", true, "temp", "refused Campuri fisiere/Modificare"},
      {"tfl", "D", "", true, "temp", "refused Definitii/Stergere"},
      {"cmps", "V", "", true, "temp", "ordinary"},
      // read-only tables and x-files
      {"cf", "E", "", true, "ro:cf", "refused Constante/Modificare"},
      {"cf", "V", "", false, "ro:cf", "ordinary"},
      {"t1", "I", "", false, "ro:t1", "refused Jurnal cumparari/Initializare"},
      {"cexp", "O", "", false, "ro:cexp", "refused Contari/Operatie"},
      {"ART", "I", "", false, "ro:t1", "refused Articole/Initializare"},
      {"cmps", "A", "", true, "x:t1", "refused Campuri fisiere/Adaugare"},
      // document types outside "$": viewed, printed, their formats edited
      {"TDOC", "E", "", false, "", "refused Tipuri documente/Modificare"},
      {"TDOC", "A", "", false, "", "refused Tipuri documente/Adaugare"},
      {"TDOC", "E", "format", false, "", "ordinary"},
      {"TDOC", "P", "", false, "", "ordinary"},
      {"TDOC", "A", "", true, "", "special"},
      // a temporary period turns the troubleshooting mode's tests false
      {"TDOC", "A", "", true, "temp", "refused Tipuri documente/Adaugare"},
      // "SV" details
      {"ART", "D", "SV01", false, "", "refused Articole/Stergere"},
      {"ART", "D", "SV01", true, "", "special"},
      {"ART", "V", "SV01", false, "", "ordinary"},
      // the special password
      // field descriptions and definitions are code: the developer too
      {"cmps", "E", "", true, "", "special+developer"},
      {"tfl", "D", "", true, "", "special+developer"},
      {"dict", "D", "", false, "", "special"},
      {"p1", "A", "", false, "", "special"},
      {"l_", "A", "", false, "", "special"},
      {"l_", "E", "", false, "", "ordinary"},
      {"stat", "I", "", false, "", "special"},
      // the parameters and the document types' scripts are code as well
      {"stat", "E", "S_PARAM", false, "", "special+developer"},
      {"TDOC", "E", "FORMULE", true, "", "special+developer"},
      {"TDOC", "A", "FORMULE", true, "", "special+developer"},
      {"stat", "E", "", false, "", "ordinary"},
      // everything else
      {"ART", "", "", false, "", "ordinary"},
      {"ART", "E", "", false, "", "ordinary"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " " + c.op + " " + c.detail + (c.dollar ? " $" : "") + " " + c.setup);
    reset_access_state();
    EXPECT_TRUE(areas().close_all().ok());
    for (const auto& [alias, user] : kTables) set_catalog_access_mode(catalog_entry(alias), "W");
    vdremt::mainmod::program().mode = c.dollar ? "$" : "";
    rt().assign("PERIOADATEMP", xb::Value(std::string(c.setup) == "temp"));
    rt().assign("X_FISIERE", vdremt::mainmod::initial_kinds());
    rt().assign("X_INDEX", xb::Value::num(std::string(c.setup) == "x:t1" ? 2 : 0));
    const std::string setup = c.setup;
    if (setup.rfind("ro:", 0) == 0) set_catalog_access_mode(catalog_entry(setup.substr(3)), "R");
    if (setup == "x:t1") set_catalog_access_mode(catalog_entry("t1"), "R");
    ASSERT_TRUE(H_USEALIAS(std::string(c.table)));
    asked_.clear();
    shown_.clear();
    answer_ = std::string(c.expected).rfind("special", 0) == 0 ? "SPEC" : "ORD";
    const bool allowed = vdremt::X_ACCESTEST(c.op, c.detail);
    std::string got;
    if (shown_.find("ACCES INTERZIS") != std::string::npos) {
      const size_t f = shown_.find(" Fisierul: "), o = shown_.find(" Operatia: ");
      auto upto = [&](size_t at, size_t skip) {
        const size_t end = shown_.find(" \xB3", at + skip);  // the window's right side
        std::string text = shown_.substr(at + skip, end - at - skip);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return text;
      };
      got = "refused " + upto(f, 11) + "/" + upto(o, 11);
      while (!got.empty() && got.back() == ' ') got.pop_back();
    } else if (asked_ == " Parola speciala : ;") {
      got = "special";
    } else if (asked_ == " Parola speciala : ; Parola dezvoltator: ;") {
      got = "special+developer";
    } else if (asked_ == "Introduceti parola:;") {
      got = "ordinary";
    } else {
      got = "allowed " + asked_;
    }
    EXPECT_EQ(got, c.expected) << shown_;
    EXPECT_EQ(allowed, std::string(c.expected).rfind("refused", 0) != 0);
  }
}

// Writing a field description or a definition asks the developer
// password after the program's own, even in the troubleshooting mode;
// without it (a wrong answer, three times) the write is refused, and a
// later write in the run is not asked again.
TEST_F(XaccestTest, StoredCodeAsksTheDeveloperPasswordOnceARun) {
  start_with_tables();
  vdremt::mainmod::program().mode = "$";
  reset_access_state();
  ASSERT_TRUE(H_USEALIAS(std::string("cmps")));
  answer_ = "SPEC";
  developer_answer_ = "GRESIT";
  EXPECT_FALSE(vdremt::X_ACCESTEST("A"));
  EXPECT_NE(shown_.find("ACCES INTERZIS"), std::string::npos) << shown_;
  EXPECT_EQ(asked_, " Parola speciala : ; Parola dezvoltator: ; Parola dezvoltator: ; Parola dezvoltator: ;");
  developer_answer_ = "DEZV";
  asked_.clear();
  EXPECT_TRUE(vdremt::X_ACCESTEST("A"));
  EXPECT_EQ(asked_, " Parola dezvoltator: ;");
  asked_.clear();
  ASSERT_TRUE(H_USEALIAS(std::string("tfl")));
  EXPECT_TRUE(vdremt::X_ACCESTEST("E"));
  EXPECT_EQ(asked_, "") << "given once for the run";
}

// The window's four lines: an empty one, the table (or "Toate" when none
// is in use), the operation, an empty one.
TEST_F(XaccestTest, RefusalWindowLines) {
  start_with_tables();
  EXPECT_TRUE(areas().close_all().ok());
  EXPECT_FALSE(vdremt::NOOPERATION("I"));
  EXPECT_NE(shown_.find("ACCES INTERZIS"), std::string::npos) << shown_;
  EXPECT_NE(shown_.find("\xB3  Fisierul: Toate "), std::string::npos) << shown_;
  EXPECT_NE(shown_.find("\xB3  Operatia: Initializare "), std::string::npos) << shown_;
  const std::pair<const char*, const char*> names[] = {{"", "Toate"},       {"V", "Vizualizare"}, {"I", "Initializare"},
                                                       {"O", "Operatie"},   {"E", "Modificare"},  {"A", "Adaugare"},
                                                       {"D", "Stergere"},   {"P", "Listare"}};
  for (const auto& [op, name] : names) EXPECT_EQ(vdremt::access_operation_name(op), name) << op;
}

// Once the special password was given wrong, a later special test is
// refused with the window; a wrong ordinary one is refused silently.
TEST_F(XaccestTest, KeptEntriesDecideLaterTests) {
  start_with_tables();
  ASSERT_TRUE(H_USEALIAS(std::string("dict")));
  answer_ = "GRESIT";
  EXPECT_FALSE(vdremt::X_ACCESTEST("E"));
  asked_.clear();
  shown_.clear();
  EXPECT_FALSE(vdremt::X_ACCESTEST("D"));
  EXPECT_EQ(asked_, "");
  EXPECT_NE(shown_.find("ACCES INTERZIS"), std::string::npos);
  ASSERT_TRUE(H_USEALIAS(std::string("ART")));
  answer_ = "GRESIT";
  EXPECT_FALSE(vdremt::X_ACCESTEST("V"));
  shown_.clear();
  EXPECT_FALSE(vdremt::X_ACCESTEST("P"));
  EXPECT_EQ(shown_.find("ACCES INTERZIS"), std::string::npos) << shown_;
}

TEST(VdremtDeclarations, StatementsAndThoseThatDoNotCompile) {
  const std::string text =
      "// declaratii\n"
      "A := 1 +;\n"
      "  2\n"
      "\n"
      "B := (;\n"
      "\n"
      "C := 3\n"
      "//D := 4\n"
      "E := 'x' +;\n"
      "// ignorat in mijloc\n"
      "'y'\n";
  EXPECT_EQ(declaration_statements(text),
            (std::vector<std::string>{"A := 1 +2", "B := (", "C := 3", "E := 'x' +'y'"}));
  EXPECT_EQ(vdremt::uncompiled_declarations(text), std::vector<std::string>{"B := ("});
}

}  // namespace
}  // namespace vd

namespace vd {
namespace {

// The customs position lookup: exact, absent (the record pointer back),
// soft seeking, and a record whose key does not match (a broken index).
class VfVamaTest : public test::ProgramTest {};

TEST_F(VfVamaTest, SeeksTheCustomsPosition) {
  test::db::write_catalog(dir_, false);
  {
    std::unique_ptr<dbf::Table> t;
    test::db::check(dbf::Table::open(dir_ + "FILES", {true, false}, &t));
    test::db::catalog_row(*t, "vama", "VAMA", "", "Tarif vamal", "VAMA", "VAMAPOZ");
    test::db::check(t->close());
  }
  test::db::write_tables(dir_, DatabaseSpec{});
  test::db::check(schema::create_table(schema::vama(), dir_));
  {
    std::unique_ptr<dbf::Table> t;
    test::db::check(dbf::Table::open(dir_ + "VAMA", {true, false}, &t));
    test::db::check(t->attach_index(dir_ + "VAMA"));
    for (const auto& [code, name, upd] : {std::tuple{"2203000100", "Bere", 2.0}, {"2204100000", "Vin spumant", 0.0}}) {
      test::db::check(t->append_blank());
      test::db::check(t->put("VAMAPOZ", xb::Value(code)));
      test::db::check(t->put("DENUM", xb::Value(name)));
      test::db::check(t->put("NB_UPD", xb::Value::num(upd)));
    }
    test::db::check(t->close());
  }
  H_BEGIN(dir_);
  reset_start_state();
  ASSERT_TRUE(H_USEALIAS(std::string("vama")));
  dbf::Table* t = areas().table(catalog_entry("vama"));
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(t->go_to(2).ok());
  std::string name;
  double upd = -1;
  EXPECT_TRUE(vdremt::VF_VAMA("2203000100", name, upd));
  EXPECT_EQ(xb::text::trim(name), "Bere");
  EXPECT_EQ(upd, 2);
  ASSERT_TRUE(t->go_to(2).ok());
  EXPECT_FALSE(vdremt::VF_VAMA("9999", name, upd));
  EXPECT_EQ(name, "");
  EXPECT_EQ(upd, 0);
  EXPECT_EQ(t->recno(), 2u);
  EXPECT_EQ(t->order(), 1);
  rt().settings().softseek = true;
  EXPECT_FALSE(vdremt::VF_VAMA("2203500000", name, upd));
  EXPECT_EQ(xb::text::trim(name), "Vin spumant");
}

}  // namespace
}  // namespace vd
