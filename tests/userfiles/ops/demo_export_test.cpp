// The demo's export file E1 run as a user runs it: its operation opened by
// the file window's opening fills it from the vehicles and writes it out.
#include <fstream>
#include <sstream>

#include "tests/support/refusing_gate.h"
#include "tests/userfiles/ops/ops_fixture.h"
#include "userfiles/filewin/filewin.h"

namespace vdtest {
namespace {

using xb::Value;

class DemoExport : public RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    if (HasFatalFailure()) return;
    Value kinds = Value::array();
    for (const char* p : {"N5", "E1"}) kinds.arr().push_back(Value::array({Value(p), Value(""), Value(""), Value(), Value::num(0)}));
    rt().assign("X_FISIERE", kinds);
    ASSERT_TRUE(vd::sal::SAL_GETNAMEXFIS());
    vd::sal::X_SETFIS(2);
  }
  std::string bytes(const std::string& name) {
    std::ifstream in(dir_ + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

// Under a gate that refuses writes of shared tables outside updates: the
// export file is derived, marked as written outside them.
TEST_F(DemoExport, TheOperationFillsTheExportAndWritesItOut) {
  const RefusingGate gate;
  then({"Enter"});
  ASSERT_TRUE(vd::filewin::OP_SAL("O", "01", true));
  const std::string text = bytes("AUTO.TXT");
  const std::string first =
      "\"B-101-ALF\",\"An fabricatie\",\"2019\"\r\n"
      "\"B-101-ALF\",\"Consum l/100 km\",\"5.2\"\r\n"
      "\"B-101-ALF\",\"Marca si modelul\",\"Dacia Logan MCV 1.5 dCi\"\r\n";
  EXPECT_EQ(text.substr(0, first.size()), first) << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 12) << "three characteristics of four vehicles";
  EXPECT_EQ(text.back(), '\x1a');
  ASSERT_TRUE(vd::filewin::OP_SAL("O", "02", true));
  const std::string fixed = bytes("E1X.TXT");
  EXPECT_EQ(fixed.substr(0, 62), "B-101-ALF An fabricatie       2019                          \r\n") << fixed;
  EXPECT_EQ(RefusingGate::refused(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vdtest
