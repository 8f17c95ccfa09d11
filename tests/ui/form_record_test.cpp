// A form edits a record of the company table end to end, the way an
// operation does: the table opened through the catalogue, the record read
// into its buffer (COMP_*), a form of GETN_ fields built by a script with
// a validation and a lookup, the buffer written under the record lock, and
// the record read back from disk.
#include <gtest/gtest.h>

#include "framework/netlib.h"
#include "platform/console/functions.h"
#include "platform/console/keys.h"
#include "tests/framework/program_fixture.h"
#include "ui/form.h"
#include "ui/functions.h"
#include "ui/mouse.h"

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
    "IIF(lOk, H_RECLOCK(), NIL)",
    "IIF(lOk, H_RECWRITE('comp'), NIL)",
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

}  // namespace
}  // namespace vd
