// Two runtimes, each with its own work areas, used in turns: the table
// functions must always work with the calling runtime's areas, and index
// keys must be compiled and evaluated by that runtime (its variables and
// functions), however often the other one ran in between.
#include <gtest/gtest.h>

#include "platform/dbf/functions.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/format.h"
#include "tests/dbf/tablefix.h"

namespace dbf {
namespace {

struct Station {
  explicit Station(Env* env) : areas(rt, env) {
    areas.install();
    register_table_functions(rt.registry());
  }
  std::string eval(const std::string& text) {
    try {
      std::string s = xb::display(rt.exec(text), rt.settings());
      return s.substr(std::min(s.size(), s.find_first_not_of(' ')));
    } catch (const xb::ScriptError& e) {
      return "E " + e.error.message();
    }
  }
  xb::Runtime rt;
  WorkAreas areas;
};

TEST(FunctionsRuntimes, EachRuntimeKeepsItsAreasAndItsKeyCompiler) {
  std::unique_ptr<Env> env = new_mem_env();
  Station a(env.get()), b(env.get());
  struct Step {
    Station* who;
    const char* text;
    const char* want;
  };
  const Step steps[] = {
      {&a, "cTail := '-a'", "-a"},
      {&b, "cTail := '-b'", "-b"},
      {&a, "DBCREATE('/w/ta', {{'CODE','C',4,0}})", "NIL"},
      {&b, "DBCREATE('/w/tb', {{'NAME','C',4,0}})", "NIL"},
      {&a, "DBUSEAREA(.T., NIL, '/w/ta', 'TA', .F.)", "NIL"},
      {&b, "DBUSEAREA(.T., NIL, '/w/tb', 'TB', .F.)", "NIL"},
      {&a, "DBAPPEND(), CODE := 'x1', ALIAS()", "TA"},
      {&b, "DBAPPEND(), NAME := 'y1', ALIAS()", "TB"},
      // Each key names the variable its own runtime holds.
      {&a, "DBCREATEINDEX('/w/ia', 'TRIM(CODE) + cTail')", "NIL"},
      {&b, "DBCREATEINDEX('/w/ib', 'TRIM(NAME) + cTail')", "NIL"},
      {&a, "DBAPPEND(), CODE := 'x0', DBCOMMIT(), DBSEEK('x0-a')", ".T."},
      {&b, "DBSEEK('y1-b')", ".T."},
      {&a, "DBGOTOP(), CODE", "x0  "},
      {&b, "DBSEEK('y1-a')", ".F."},
      {&a, "SELECT('TB')", "0"},
      {&b, "SELECT('TA')", "0"},
      {&a, "TB->NAME", "E Alias does not exist: TB"},
      {&b, "EOF()", ".T."},
  };
  for (const Step& s : steps) EXPECT_EQ(s.who->eval(s.text), s.want) << (s.who == &a ? "a: " : "b: ") << s.text;
}

}  // namespace
}  // namespace dbf
