// Two stations on one data directory: while this one has a stock unit's
// form open, a second program (ref_station) saves the same record or adds
// the same key; this one's save is then refused and nothing of it is kept.
#include <gtest/gtest.h>

#include "tests/reference/console_db_fixture.h"
#include "tests/support/process.h"
#include "tests/support/source_dir.h"

namespace vd::reftest {
namespace {

class TwoStationsTest : public ConsoleDbTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(open_program("/tmp/vdref2-XXXXXX", build_db));
    other_ = std::make_unique<vdtest::CommandStation>(REF_STATION);
    ASSERT_EQ((*other_)("begin " + dir_), "OK");
  }

  void TearDown() override {
    other_.reset();
    close_program();
  }

  // At the first wait the other station runs its command and this one
  // goes on with `rest`; later waits are answered with Esc and kept.
  void meanwhile(const std::string& command, const std::string& rest) {
    vb_->set_idle_hook([this, command, rest](con::VirtualBackend& vb) {
      if (!other_answer_.empty()) {
        // Waits that end by themselves (the pauses between retries) get
        // nothing; the retry question is abandoned, a message acknowledged.
        std::string now = screen();
        bool waits = now.find(" Reluare ") != std::string::npos || now.find("ABANDONATA") != std::string::npos;
        if (!waits || ++idles_ > 10) return;
        seen_ += now;
        vb.push_key(27);
        return;
      }
      other_answer_ = (*other_)(command);
      vb.push_script(rest);
    });
  }

  void stand_on(const std::string& key, const char* alias = "gest") {
    ASSERT_TRUE(H_USEALIAS(alias));
    dbf::Table* t = areas().table();
    ASSERT_TRUE(t->seek(xb::Value(key), false).ok() && t->found());
  }

  int count_of(const std::string& key, bool with_deleted) {
    std::unique_ptr<dbf::Table> t;
    if (!dbf::Table::open(dir_ + "GEST", {false, true}, &t).ok()) return -1;
    int n = 0;
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      xb::Value k;
      (void)t->get("COD", &k);
      if (k.str() == padr_text(key, 4) && (with_deleted || !t->deleted())) ++n;
    }
    (void)t->close();
    return n;
  }

  std::unique_ptr<vdtest::CommandStation> other_;
  std::string other_answer_;
};

TEST_F(TwoStationsTest, ASaveOverAnotherStationsSaveIsRefused) {
  stand_on("D1");
  std::string error;
  ASSERT_TRUE(vb_->push_script("Ctrl-Y \"Statia unu\"", &error)) << error;
  meanwhile("edit gest D1 Statia2", "Ctrl-W Enter");
  EXPECT_TRUE(rt().eval("OP_GEST(\"E\")").logical());
  EXPECT_EQ(other_answer_, "OK 1");
  EXPECT_NE(seen_.find("Modificari de alt utilizator. MODIFICARE ABANDONATA !"), std::string::npos) << seen_;
  EXPECT_EQ(stored(dir_, schema::gest(), "D1", "DENUM").str(), padr_text("Statia2", 30));
  EXPECT_EQ(static_cast<int>(stored(dir_, schema::gest(), "D1", "NB_UPD").n()), 1);
}

TEST_F(TwoStationsTest, TheSecondStationAddingTheSameKeyLosesItsAppend) {
  std::string error;
  ASSERT_TRUE(vb_->push_script("\"K9\" Enter \"Statia unu\"", &error)) << error;
  meanwhile("add gest K9 Statia2", "Ctrl-W Enter");
  EXPECT_TRUE(rt().eval("OP_GEST(\"A\")").logical());
  EXPECT_EQ(other_answer_.rfind("OK", 0), 0u) << other_answer_;
  EXPECT_NE(seen_.find("Modificari de alt utilizator. ADAUGARE ABANDONATA !"), std::string::npos) << seen_;
  EXPECT_EQ(count_of("K9", false), 1);
  EXPECT_EQ(count_of("    ", true), 1);  // this station's blank append, deleted again
  EXPECT_EQ(count_of("    ", false), 0);
  EXPECT_EQ(stored(dir_, schema::gest(), "K9", "DENUM").str(), padr_text("Statia2", 30));
}

// A person refers to a firm: the firm saved meanwhile by another station
// abandons the person's save; a person without firm saves at once.
TEST_F(TwoStationsTest, APersonsSaveIsRefusedWhenItsFirmChangedMeanwhile) {
  stand_on("P1", "per");
  std::string error;
  ASSERT_TRUE(vb_->push_script("Ctrl-Y \"Popescu Vasile\"", &error)) << error;
  meanwhile("edit firm 1001 BETA", "Ctrl-W Enter");
  EXPECT_TRUE(rt().eval("OP_PER(\"E\")").logical());
  EXPECT_EQ(other_answer_, "OK 1");
  EXPECT_NE(seen_.find("Modificari de alt utilizator. MODIFICARE ABANDONATA !"), std::string::npos) << seen_;
  EXPECT_EQ(stored(dir_, schema::per(), "P1", "NUME").str(), padr_text("Popescu Ion", 30));
  EXPECT_EQ(static_cast<int>(stored(dir_, schema::per(), "P1", "NB_UPD").n()), 0);
}

// The stock lots held exclusively by the other station: the check cannot
// run, and the user is told why the unit stays.
TEST_F(TwoStationsTest, ADeleteWhoseCheckCannotOpenARelatedTableIsAbandoned) {
  ASSERT_EQ((*other_)("hold lotm"), "OK");
  other_answer_ = "held";
  stand_on("M1");
  std::string error;
  ASSERT_TRUE(vb_->push_script("\"D\"", &error)) << error;
  meanwhile("", "");
  EXPECT_TRUE(rt().eval("OP_GEST(\"D\")").logical());
  EXPECT_NE(seen_.find("Nu se poate deschide Loturi de intrare/stoc. STERGERE ABANDONATA !"), std::string::npos)
      << seen_;
  bool deleted = true;
  (void)stored(dir_, schema::gest(), "M1", "COD", &deleted);
  EXPECT_FALSE(deleted);
}

}  // namespace
}  // namespace vd::reftest
