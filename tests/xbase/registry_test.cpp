// The function registry: a deliberate replacement against a clash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/xbase/runtime.h"

namespace {

xb::Value one(xb::Args&) { return xb::Value::num(1); }
xb::Value two(xb::Args&) { return xb::Value::num(2); }

// The registry tells a deliberate replacement from a clash, whether the
// tables are still waiting or already filed.
TEST(RegistryTest, ReplaceIsDeliberateAndAddIsNot) {
  static const xb::FunctionEntry kFirst[] = {{"T_A", one}, {"T_B", one}};
  static const xb::FunctionEntry kSecond[] = {{"T_A", two}};
  static const xb::FunctionEntry kSame[] = {{"T_B", one}};
  for (bool filed : {false, true}) {
    xb::Registry r;
    r.add(kFirst);
    r.add("t_d", one);  // a single function waits in line like a table
    if (filed) (void)r.find("T_A");
    r.replace(kSecond);
    r.add(kSame);  // the same function again changes nothing
    r.replace("T_d", two);
    EXPECT_TRUE(r.clashes().empty());
    EXPECT_EQ(r.find("T_A"), two);
    EXPECT_EQ(r.find("t_D"), two);
    r.add("t_b", two);
    r.replace("T_C", one);  // nothing to replace: added
    EXPECT_EQ(r.clashes(), std::vector<std::string>{"T_B"});
    EXPECT_EQ(r.find("T_B"), two);
    EXPECT_EQ(r.find("T_C"), one);
  }
}

}  // namespace
