// The unattended global check's outcome from what the check reports,
// against stand-ins of the check and its error counter.
#include <gtest/gtest.h>

#include "platform/dbf/workareas.h"
#include "platform/xbase/runtime.h"
#include "vdremi/vdremi.h"
#include "vdremu/functions.h"
#include "vdremu/vdremu.h"

namespace vd::test {
namespace {

using xb::Value;

struct StandIn {
  int errors = 0;        // what the check counts
  Value result;          // what VER_COER returns
  int counter = -1;      // the counter as the program leaves it
  Value argument;        // VER_COER's argument
};
StandIn& stand_in() {
  static StandIn s;
  return s;
}

Value s_err_nrrw(xb::Args& a) {
  if (a[1].is_string() && a[1].str() == "d") stand_in().counter = 0;
  return Value::num(stand_in().counter);
}
Value s_ver_coer(xb::Args& a) {
  stand_in().argument = a[1];
  stand_in().counter += stand_in().errors;
  return stand_in().result;
}

const xb::FunctionEntry kStandIns[] = {{"ERR_NRRW", s_err_nrrw}, {"VER_COER", s_ver_coer}};

TEST(VdremuOutcome, GlobalCheckEndsByItsErrorCount) {
  xb::Runtime& rt = xb::Runtime::current();
  (void)dbf::WorkAreas::of(rt);
  rt.registry().add(kStandIns);
  // Other tests of this process call the real functions by name.
  struct Restore {
    xb::Registry& r;
    ~Restore() { register_vdremu_functions(r); }
  } restore{rt.registry()};
  struct Case {
    int errors;
    Value result;
    int level;
    const char* message;
  };
  const Case cases[] = {
      {0, Value(true), 0, ""},
      {3, Value(true), 1, "Verif.globala terminata cu erori.Nr.erori:      3"},
      {123456, Value(false), 1, "Verif.globala terminata cu erori.Nr.erori: 123456"},
      // Stopped without an error counted: never reported as a sound database.
      {0, Value(false), 1, "Verificare coerenta globala intrerupta !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.errors);
    stand_in() = StandIn{c.errors, c.result, 99, Value()};
    UnattendedOutcome o = vdremu::global_check_outcome();
    EXPECT_EQ(o.level, c.level);
    EXPECT_EQ(o.message, c.message);
    EXPECT_TRUE(stand_in().argument.is_logical() && !stand_in().argument.logical()) << "runs without questions";
    EXPECT_TRUE(rt.var("APELBAT") && rt.var("APELBAT")->is_logical() && rt.var("APELBAT")->logical());
  }
}

TEST(VdremuOutcome, RecommendationsForChangesAskForABackup) {
  EXPECT_EQ(vdremu::recommendation_lines(1).size(), 5u);
  for (int n : {2, 3}) {
    const std::vector<std::string> lines = vdremu::recommendation_lines(n);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1], "Inainte de MODIFICARI/UPDATE executati:");
    EXPECT_EQ(lines[4], "- si o copie de siguranta a bazei de date                  ");
  }
}

}  // namespace
}  // namespace vd::test

namespace vd::test {
namespace {

// Scripts of the utility program reach its own functions and the ones it
// adds to the goods program's families.
TEST(VdremuOutcome, ScriptsReachTheProgramsFunctions) {
  xb::Registry r;
  FUNCTIIEXTERNE(r);
  vdremu::utility_program_variant().own_functions(r);
  for (const char* name : {"MES_REC", "CB_UTIL", "TIP_PART394", "X_VDREMO", "X_FSIMPL"})
    EXPECT_NE(r.find(name), nullptr) << name;
  const vd::ProgramVariant& v = vdremu::utility_program_variant();
  EXPECT_EQ(v.product_name, "VDREMU");
  EXPECT_EQ(v.kinds, goods_program_variant().kinds);
  EXPECT_FALSE(v.read_archive_date);
  EXPECT_FALSE(v.end_commands);
  EXPECT_TRUE(v.developer_keys);
}

}  // namespace
}  // namespace vd::test
