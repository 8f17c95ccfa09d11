// Units and groups saved from two stations on one data directory: the
// second station is a real process (umgrm_station) acting between this
// station's reading of a record and its save.
#include <gtest/gtest.h>

#include <functional>

#include "tests/goods/catalog/umgrm_console.h"
#include "tests/support/process.h"
#include "tests/support/source_dir.h"

namespace vd::umgrmtest {
namespace {

class UmGrmStationsTest : public CatalogConsoleTest {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(open(true, false)); }

  // The screen is kept each time the program waits; the other station's
  // command runs at the first wait, then the keys follow.
  void meanwhile(std::function<void()> other, std::vector<std::string> more) {
    auto pending = std::make_shared<std::vector<std::string>>(std::move(more));
    auto done = std::make_shared<bool>(false);
    vb_->set_idle_hook([this, pending, other, done](con::VirtualBackend& vb) {
      seen_ += screen();
      if (!*done) other();
      *done = true;
      std::string next = pending->empty() ? "Esc" : pending->front();
      if (!pending->empty()) pending->erase(pending->begin());
      if (++idles_ < 20) vb.push_script(next);
    });
  }
};

TEST_F(UmGrmStationsTest, ASaveOverTakenByTheOtherStationIsAbandoned) {
  struct Case {
    const char* alias;
    const char* key;
    const char* own_keys;       // up to the save question
    const char* other;          // the other station's command
    const char* other_answer;
    const char* table_line;     // the record as the other station left it
  } cases[] = {
      // The unit itself was saved meanwhile.
      {"um", "L  ", "Down Ctrl-Y \"Litri\" Ctrl-W", "edit um L 1 Litru", "OK 1", "L  |Litru"},
      // The group's unit was deleted meanwhile.
      {"grm", "SERV  ", "Ctrl-Y \"Servicii prestate\" Ctrl-W", "delete um ORA", "OK deleted", "SERV  |Servicii  "},
  };
  vdtest::CommandStation other(UMGRM_STATION);
  ASSERT_EQ(other("begin " + dir_), "OK");
  for (const Case& c : cases) {
    restart();
    stand_on(c.alias, c.key);
    keys(c.own_keys);
    std::string answer;
    meanwhile([&] { answer = other(c.other); }, {"Enter"});
    const std::string entry = std::string("OP_") + (std::string(c.alias) == "um" ? "UM" : "GRM") + "(\"E\")";
    EXPECT_TRUE(rt().eval(entry).logical());
    EXPECT_EQ(answer, c.other_answer) << c.other;
    EXPECT_NE(seen_.find("Modificari de alt utilizator. MODIFICARE ABANDONATA !"), std::string::npos) << seen_;
    const std::string all = std::string(c.alias) == "um" ? rows(schema::um(), {"COD", "DENUM"})
                                                         : rows(schema::grm(), {"COD", "DENUM"});
    EXPECT_NE(all.find(c.table_line), std::string::npos) << all;
  }
}

}  // namespace
}  // namespace vd::umgrmtest
