// Reading a record another station keeps rewriting: the read is tried again
// while the update counter moves, a few times at most, and what it keeps
// is one whole version of the record.
#include "tests/support/process.h"
#include "tests/support/source_dir.h"
#include "tests/userfiles/model/sal_fixture.h"
#include "userfiles/model/sal_internal.h"

namespace vd::saltest {
namespace {

using namespace vd::sal;

class ReadStationTest : public SalTest {
 protected:
  void SetUp() override {
    SalTest::SetUp();
    use(1, "k1");
    ASSERT_TRUE(table("k1")->go_to(1).ok());
    H_SETBAT(true);
  }
  void TearDown() override {
    detail::between_reads() = nullptr;
    SalTest::TearDown();
  }
  // The buffer holds one version: the station stores the counter in SK1N.
  void expect_whole() {
    EXPECT_EQ(buffer_value("K1N").n(), buffer_value("SAL_NB_UPD").n());
  }
};

TEST_F(ReadStationTest, GivesUpAfterAFewTriesWhenTheRecordKeepsChanging) {
  vdtest::CommandStation station(SAL_STATION);
  ASSERT_EQ(station("open " + dir_ + "K1"), "OK");
  xb::Runtime::PrivateScope operation(rt());
  create_buffer();

  int rewrites = 0;
  detail::between_reads() = [&] {
    ++rewrites;
    EXPECT_EQ(station("bump 1 SK1N"), "OK 1");
  };
  EXPECT_FALSE(SAL_READ());
  EXPECT_GT(rewrites, 1);
  EXPECT_LE(rewrites, 10);
  EXPECT_NE(messages().find("Modificari de alt utilizator"), std::string::npos) << messages();

  // One rewrite in the middle: the second copy is whole and is kept.
  rewrites = 0;
  detail::between_reads() = [&] {
    if (rewrites++ == 0) {
      EXPECT_EQ(station("bump 1 SK1N"), "OK 1");
    }
  };
  ASSERT_TRUE(SAL_READ());
  EXPECT_EQ(rewrites, 2);
  expect_whole();
  EXPECT_EQ(text(buffer_value("K1B")), "Primul              ");
}

TEST_F(ReadStationTest, ReadsWholeVersionsWhileAnotherStationRewrites) {
  vdtest::ChildProcess station(SAL_STATION);
  ASSERT_TRUE(station.started());
  station.say("open " + dir_ + "K1");
  ASSERT_EQ(station.read_line().value_or("died"), "OK");
  station.say("bump 1 SK1N");  // from here on every version holds its counter in SK1N
  ASSERT_EQ(station.read_line().value_or("died"), "OK 1");
  xb::Runtime::PrivateScope operation(rt());
  create_buffer();
  station.say("spin 1 SK1N 800");
  for (int i = 0; i < 40; ++i) {
    SCOPED_TRACE(i);
    if (!SAL_READ()) continue;  // refused: gave up in bounded time
    expect_whole();
  }
  const std::string answer = station.read_line().value_or("died");
  EXPECT_EQ(answer.rfind("OK ", 0), 0u) << answer;
  EXPECT_GT(std::stol(answer.substr(3)), 0);
  station.say("quit");
  ASSERT_TRUE(SAL_READ());  // quiet again
  expect_whole();
}

}  // namespace
}  // namespace vd::saltest
