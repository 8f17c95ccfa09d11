// A form edits a record of the company table end to end, the way an
// operation does: the table opened through the catalogue, the record read
// into its buffer (COMP_*), a form of GETN_ fields built by a script with
// a validation and a lookup, the buffer written under the record lock, and
// the record read back from disk.
#include <gtest/gtest.h>

#include "framework/data/journal_gate.h"
#include "framework/data/netlib.h"
#include "platform/console/functions.h"
#include "platform/console/keys.h"
#include "tests/framework/program_fixture.h"
#include "tests/framework/test_support.h"
#include "ui/form/form.h"
#include "ui/form/form_supl.h"
#include "ui/functions.h"
#include "ui/input/mouse.h"

namespace vd {
namespace {

using xb::Value;

class FormRecord : public test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    con::register_console_functions(rt().registry());
    register_ui_functions(rt().registry());
    reset_forms();
    vb_->set_mouse(false);
    H_MSTART();
    start();
    // The script saves in a journaled update, as the forms' scripts do.
    catalog_append({"jrn", dir_, dir_ + "JURMARFA", "Jurnal tranzactii", std::vector<std::string>(kIndexSlots), "",
                    "W", {}});
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    ASSERT_TRUE(H_USEALIAS("comp"));
    ASSERT_TRUE(H_ADDREC(0));
    dbf::Table* t = table();
    ASSERT_TRUE(t->put("SH_NAME", Value("VECHE SRL")).ok());
    ASSERT_TRUE(t->put("COD_FISCAL", Value("RO1")).ok());
    ASSERT_TRUE(t->put("NB_UPD", Value::num(1)).ok());
    H_UNLOCK();
  }
  void TearDown() override {
    reset_forms();
    ProgramTest::TearDown();
  }
  dbf::Table* table() { return areas().table(areas().current()); }
  std::string field(const char* name) {
    Value v;
    EXPECT_TRUE(table()->get(name, &v).ok());
    return v.is_string() ? v.str() : "";
  }
};

// The operation's script, one statement a line.
const char* const kEdit[] = {
    "H_RECREAD('comp')",
    "H_SAYGETLIST := {}",
    "AADD(H_SAYGETLIST, {1, 1, {|| 'Denumire:'}, NIL})",
    "AADD(H_SAYGETLIST, GETNEW(1, 14, {|x| IIF(x == NIL, COMP_SH_NAME, COMP_SH_NAME := x)}, 'GETN_SH_NAME', "
    "'@!S30', NIL, {|| H_VALNAME()}))",
    "AADD(H_SAYGETLIST, {2, 1, {|| 'Cod fiscal:'}, NIL})",
    "AADD(H_SAYGETLIST, GETNEW(2, 14, {|x| IIF(x == NIL, COMP_COD_FISCAL, COMP_COD_FISCAL := x)}, "
    "'GETN_COD_FISCAL', '@!', NIL, {|x| H_VALID(LEN(TRIM(COMP_COD_FISCAL)) >= 4, 'Cod fiscal prea scurt')}, "
    "'', {|| COMP_COD_FISCAL := 'RO123456', .T.}))",
    "AADD(H_SAYGETLIST, {3, 1, {|| 'Localitate:'}, NIL})",
    "AADD(H_SAYGETLIST, GETNEW(3, 14, {|x| IIF(x == NIL, COMP_LOCALITATE, COMP_LOCALITATE := x)}, "
    "'GETN_LOCALITATE', '@S30'))",
    "lOk := H_POPUPWINDOW(H_NEWGETWINDOW('', 4, 5, 12, 60, 'Societate', NIL, H_SAYGETLIST))",
    "IIF(lOk, H_BEGTRANSACTION('JURMARFA'), NIL)",
    "IIF(lOk, H_RECLOCK(), NIL)",
    "IIF(lOk, H_RECWRITE('comp'), NIL)",
    "IIF(lOk, H_ENDTRANSACTION(), NIL)",
    "H_UNLOCK()",
};

TEST_F(FormRecord, EditedSavedAndReadBack) {
  // Name typed; a short fiscal code refused (the cursor stays), then the
  // F1 lookup fills it; the locality typed; Ctrl W saves.
  std::string error;
  ASSERT_TRUE(vb_->push_script("Ctrl-Y \"noua srl\" Down Ctrl-Y \"ro\" Ctrl-W Wait 1.5 F1 Down \"Iasi\" Ctrl-W", &error))
      << error;
  xb::Runtime::PrivateScope op(rt());
  rt().make_private("H_SAYGETLIST");
  rt().make_private("LOK");
  for (const char* line : kEdit) rt().exec(line);
  ASSERT_TRUE(rt().var("LOK")->logical());
  H_CLOSEALIAS("comp");

  ASSERT_TRUE(H_USEALIAS("comp"));
  ASSERT_TRUE(table()->go_top().ok());
  EXPECT_EQ(field("SH_NAME").substr(0, 9), "NOUA SRL ");
  EXPECT_EQ(field("COD_FISCAL").substr(0, 9), "RO123456 ");
  EXPECT_EQ(field("LOCALITATE").substr(0, 5), "Iasi ");
}

TEST_F(FormRecord, AbandonedFormLeavesTheRecord) {
  std::string error;
  ASSERT_TRUE(vb_->push_script("Ctrl-Y \"alta\" Esc Wait 1.5", &error)) << error;
  xb::Runtime::PrivateScope op(rt());
  rt().make_private("H_SAYGETLIST");
  rt().make_private("LOK");
  for (const char* line : kEdit) rt().exec(line);
  EXPECT_FALSE(rt().var("LOK")->logical());
  H_CLOSEALIAS("comp");
  ASSERT_TRUE(H_USEALIAS("comp"));
  ASSERT_TRUE(table()->go_top().ok());
  EXPECT_EQ(field("SH_NAME").substr(0, 10), "VECHE SRL ");
}

// Supplementary fields named like a dictionary rubric take its code length
// and case: code lists get comma pictures, codes are checked and offer the
// term picker as F1.
TEST_F(FormRecord, SupplementaryFieldsTakeTheirRubricFromTheDictionary) {
  ASSERT_TRUE(dbf::Table::create(dir_ + "DICT.DBF", {{"RUB", 'C', 12, 0}, {"TERM", 'C', 30, 0},
                                                     {"LUNG", 'N', 2, 0}, {"UPPER", 'L', 1, 0}}).ok());
  {
    std::unique_ptr<dbf::Table> d;
    ASSERT_TRUE(dbf::Table::open(dir_ + "DICT", {true, false}, &d).ok());
    auto add = [&](const char* rub, const char* term, int len, bool upper) {
      ASSERT_TRUE(d->append_blank().ok());
      ASSERT_TRUE(d->put("RUB", Value(rub)).ok());
      ASSERT_TRUE(d->put("TERM", Value(term)).ok());
      ASSERT_TRUE(d->put("LUNG", Value::num(len)).ok());
      ASSERT_TRUE(d->put("UPPER", Value(upper)).ok());
    };
    add("Culoare", "ROS", 3, false);
    add("tip", "AB123", 5, true);  // found by the scan that ignores case
    ASSERT_TRUE(d->close().ok());
  }
  ASSERT_TRUE(dbf::Table::create(dir_ + "SUP.DBF", {{"COD", 'C', 5, 0}, {"NB_UPD", 'N', 3, 0},
                                                    {"CULOARE", 'C', 11, 0}, {"TIP", 'C', 5, 0}}).ok());
  H_NEWALIAS("dict", dir_, "DICT", std::string("Dictionar"));
  H_NEWALIAS("sup", dir_, "SUP", std::string("Suplimentar"));
  ASSERT_TRUE(H_USEALIAS("sup"));
  Value fields;
  std::string ended = test::end_message([&] { fields = H_CSUPL(60); });
  ASSERT_EQ(ended, "(no end)");
  ASSERT_EQ(fields.arr().size(), 2u);
  const xb::Array& colour = fields.arr()[0].arr();
  const xb::Array& type = fields.arr()[1].arr();
  EXPECT_EQ(colour[CS_RUBRIC - 1].str(), "Culoare     ");
  EXPECT_EQ(colour[CS_CODELEN - 1].n(), 3);
  EXPECT_EQ(colour[CS_PICTURE - 1].str(), "@x XXX,XXX,XXX");
  EXPECT_EQ(type[CS_RUBRIC - 1].str(), "tip         ");
  EXPECT_TRUE(type[CS_UPPER - 1].logical());
  EXPECT_EQ(type[CS_PICTURE - 1].str(), "!!!!!");

  rt().make_public("H_MESF1ESC");
  rt().assign("H_MESF1ESC", Value("F1-lista"));
  Value items = Value::array();
  H_CSGETA(2, 1, Value::array({Value::num(1), Value::num(3)}), items, fields);
  const Value& get = items.arr()[1];
  EXPECT_EQ(H_SETGETSTATUS(get), 3) << "a dictionary-checked field takes the second status";
  const xb::Array& cargo = get.arr()[G_CARGO - 1].arr();
  EXPECT_FALSE(cargo[GC_F1HELP - 1].is_nil());
  EXPECT_EQ(cargo[GC_MESSAGE - 1].str(), "F1-lista");
  EXPECT_FALSE(get.arr()[G_POSTBLOCK - 1].is_nil());
  H_CLOSEALIAS("sup");
}

}  // namespace
}  // namespace vd
