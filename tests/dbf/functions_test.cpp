// The table functions as scripts call them, through the evaluator: work
// areas, aliases and fields, navigation, orders built from key expressions,
// filters, DBEVAL, locks and errors.
#include <gtest/gtest.h>

#include "platform/dbf/functions.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/format.h"
#include "platform/xbase/text.h"
#include "tests/dbf/tablefix.h"

namespace dbf {
namespace {

class FunctionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    areas_.install();
    register_table_functions(rt_.registry());
  }
  void TearDown() override { set_expr_compiler(nullptr); }

  // The value as "?" shows it, leading blanks removed.
  std::string eval(const std::string& text) {
    std::string s = xb::display(rt_.eval(text), rt_.settings());
    return s.substr(std::min(s.size(), s.find_first_not_of(' ')));
  }
  // The generic code of the error an expression raises, 0 if none.
  int error_of(const std::string& text) {
    try {
      rt_.eval(text);
    } catch (const xb::ScriptError& e) {
      return e.error.gencode;
    }
    return 0;
  }
  void run(const std::vector<std::pair<std::string, std::string>>& rows) {
    for (const auto& [text, want] : rows) EXPECT_EQ(eval(text), want) << text;
  }

  std::unique_ptr<Env> env_ = new_mem_env();
  xb::Runtime rt_;
  WorkAreas areas_{rt_, env_.get()};
};

TEST_F(FunctionsTest, WorkAreasFieldsAndNavigation) {
  run({
      {"DBCREATE('/w/stoc', {{'CODE','C',6,0},{'QTY','N',8,2},{'NOTE','M',10,0}})", "NIL"},
      {"DBUSEAREA(.T., NIL, '/w/stoc', 'tt', .F.)", "NIL"},
      {"NETERR()", ".F."},
      {"ALIAS()", "TT"},
      {"SELECT('tt')", "1"},
      {"SELECT('nope')", "0"},
      {"USED()", ".T."},
      {"DBAPPEND()", "NIL"},
      {"TT->CODE := 'B'", "B"},
      {"QTY := 2.5", "2.5"},
      {"FIELD->NOTE := 'a memo'", "a memo"},
      {"DBAPPEND()", "NIL"},
      {"FIELDPUT(1, 'A')", "A"},
      {"FIELDPUT(2, -1)", "-1"},
      {"LASTREC()", "2"},
      {"STR(TT->QTY, 8, 2)", "-1.00"},
      {"TT->(RECNO())", "2"},
      {"DBGOTO(1)", "NIL"},
      {"NOTE", "a memo"},
      {"FCOUNT()", "3"},
      {"FIELDNAME(2)", "QTY"},
      {"FIELDPOS('note')", "3"},
      {"DBSTRUCT()[2][2] + STR(DBSTRUCT()[2][3], 2)", "N 8"},
      {"FIELDGET(1)", "B     "},
  });
}

TEST_F(FunctionsTest, OrdersFiltersAndDbEval) {
  run({
      {"DBCREATE('/w/t', {{'CODE','C',6,0},{'QTY','N',8,2}})", "NIL"},
      {"DBUSEAREA(.T., NIL, '/w/t', NIL, .F.)", "NIL"},
      {"ALIAS()", "T"},
  });
  for (const char* code : {"b", "C", "a"}) {
    rt_.eval("DBAPPEND()");
    rt_.eval(std::string("CODE := '") + code + "'");
    rt_.eval("QTY := LEN(TRIM(CODE)) * RECNO()");
  }
  run({
      {"DBCREATEINDEX('/w/tup', 'UPPER(CODE)')", "NIL"},
      {"INDEXORD()", "1"},
      {"INDEXKEY(0)", "UPPER(CODE)"},
      {"DBGOTOP()", "NIL"},
      {"CODE", "a     "},
      {"DBSKIP()", "NIL"},
      {"CODE", "b     "},
      {"DBSEEK('C')", ".T."},
      {"RECNO()", "2"},
      {"DBSEEK('Z')", ".F."},
      {"EOF()", ".T."},
      {"DBSETFILTER({|| QTY > 1}, 'QTY > 1')", "NIL"},
      {"DBFILTER()", "QTY > 1"},
      {"DBGOTOP()", "NIL"},
      {"CODE", "a     "},
      {"nSum := 0", "0"},
      {"DBEVAL({|| nSum := nSum + QTY})", "NIL"},
      {"nSum", "5.00"},
      {"DBCLEARFILTER()", "NIL"},
      {"DBSETORDER(0)", "NIL"},
      {"DBGOTO(2)", "NIL"},
      {"DBDELETE()", "NIL"},
      {"DELETED()", ".T."},
  });
  rt_.settings().deleted = true;
  run({
      {"DBGOTOP()", "NIL"},
      {"DBSKIP()", "NIL"},
      {"RECNO()", "3"},
      {"DBGOTO(2)", "NIL"},
      {"DBRECALL()", "NIL"},
      {"DELETED()", ".F."},
      {"__DBZAP()", "NIL"},
      {"LASTREC()", "0"},
      {"DBCLOSEALL()", "NIL"},
      {"USED()", ".F."},
  });
}

// A table's filter speaks of its own records, whichever area is selected
// while the program moves it (a browse of it while a lookup's table is
// selected): DELETED() and RECNO() in it are the filtered table's, as its
// bare field names are.
TEST_F(FunctionsTest, AFilterNamesItsOwnTableWhicheverAreaIsSelected) {
  run({
      {"DBCREATE('/w/f', {{'CODE','C',4,0}})", "NIL"},
      {"DBCREATE('/w/g', {{'CODE','C',4,0}})", "NIL"},
      {"DBUSEAREA(.T., NIL, '/w/f', 'ff', .F.)", "NIL"},
  });
  for (const char* code : {"a", "b", "c", "d"}) {
    rt_.eval("DBAPPEND()");
    rt_.eval(std::string("CODE := '") + code + "'");
  }
  run({
      {"DBGOTO(2)", "NIL"},
      {"DBDELETE()", "NIL"},
      {"DBSETFILTER({|| !DELETED() .AND. RECNO() < 4}, '!DELETED() .AND. RECNO() < 4')", "NIL"},
      {"DBUSEAREA(.T., NIL, '/w/g', 'gg', .F.)", "NIL"},
      {"DBAPPEND()", "NIL"},
      {"DBAPPEND()", "NIL"},
      {"DBDELETE()", "NIL"},
  });
  Table* ff = areas_.table(areas_.area_of("ff"));
  ASSERT_NE(ff, nullptr);
  for (const bool deleted_selected : {true, false}) {
    SCOPED_TRACE(deleted_selected ? "the selected record deleted" : "the selected record live");
    rt_.eval(deleted_selected ? "DBGOTO(2)" : "DBGOTO(1)");
    std::string seen;
    for (Status s = ff->go_top(); s.ok() && !ff->eof(); s = ff->skip(1)) {
      xb::Value v;
      ASSERT_TRUE(ff->get("CODE", &v).ok());
      seen += xb::text::trim(v.str());
    }
    EXPECT_EQ(seen, "ac");
    EXPECT_EQ(eval("ALIAS()"), "GG");
    EXPECT_EQ(eval("RECNO()"), deleted_selected ? "2" : "1");
  }
  // The same filter put back while gg stays selected (as a caller that
  // lifted it for a while does) still speaks of ff.
  ASSERT_TRUE(ff->set_filter(ff->filter_text()).ok());
  rt_.eval("DBGOTO(2)");
  std::string seen;
  for (Status s = ff->go_top(); s.ok() && !ff->eof(); s = ff->skip(1)) {
    xb::Value v;
    ASSERT_TRUE(ff->get("CODE", &v).ok());
    seen += xb::text::trim(v.str());
  }
  EXPECT_EQ(seen, "ac");
}

TEST_F(FunctionsTest, SharingLocksAndErrors) {
  run({
      {"DBCREATE('/w/s', {{'CODE','C',6,0}})", "NIL"},
      {"DBUSEAREA(.T., NIL, '/w/s', 'A1', .T.)", "NIL"},
      {"DBAPPEND()", "NIL"},
      {"LEN(DBRLOCKLIST())", "1"},
      {"CODE := 'X'", "X"},
      {"DBUNLOCK()", "NIL"},
      {"LEN(DBRLOCKLIST())", "0"},
      {"RLOCK()", ".T."},
      {"FLOCK()", ".T."},
      {"DBUNLOCK()", "NIL"},
      {"DBUSEAREA(.T., NIL, '/w/s', 'A2', .F.)", "NIL"},
      {"NETERR()", ".T."},  // exclusive refused while A1 has it open
      {"DBUSEAREA(.F., NIL, '/w/s', 'A2', .T.)", "NIL"},
      {"NETERR()", ".F."},
      {"A1->CODE", "X     "},
      {"SELECT()", "2"},
  });
  EXPECT_EQ(error_of("A1->CODE := 'Y'"), xb::EG_UNLOCKED);
  EXPECT_EQ(error_of("DBUSEAREA(.T., NIL, '/w/missing')"), xb::EG_OPEN);
  EXPECT_EQ(error_of("DBUSEAREA(.T., NIL, '/w/s', 'A1', .T.)"), xb::EG_DUPALIAS);
  EXPECT_EQ(error_of("NOPE->CODE"), xb::EG_NOALIAS);
  EXPECT_EQ(error_of("DBSELECTAREA('NOPE')"), xb::EG_NOALIAS);
  rt_.eval("DBSELECTAREA(5)");
  EXPECT_EQ(error_of("DBGOTOP()"), xb::EG_NOTABLE);
  EXPECT_EQ(error_of("DBCREATEINDEX('/w/bad', 'NOSUCH + 1')"), xb::EG_NOTABLE);
  rt_.eval("DBSELECTAREA('A1')");
  EXPECT_NE(error_of("DBCREATEINDEX('/w/bad', 'NOSUCH + 1')"), 0);
}

}  // namespace
}  // namespace dbf
