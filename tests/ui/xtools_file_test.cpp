// The import file dialog on the virtual console and the shortening of long
// paths for titles.
#include <gtest/gtest.h>

#include <fstream>

#include "framework/session/mapw.h"
#include "tests/framework/data/datadir_fixture.h"
#include "tests/ui/kinds_fixture.h"
#include "ui/input/xtools_browse.h"

namespace vd::test {
namespace {

TEST(XtoolsFileRight, ShortensFromTheLeftKeepingTheLastComponents) {
  const struct {
    const char* path;
    int width;
    const char* shown;
  } cases[] = {
      {"/srv/date/firma/", 20, "/srv/date/firma/"},          // fits as it is
      {"/srv/date/firma/VPLAX/", 14, ".../VPLAX/"},           // whole components only
      {"/srv/date/firma/VPLAX/", 17, ".../firma/VPLAX/"},
      {"/srv/date/foarte_lung_nume", 12, "...lung_nume"},     // one component too long: its tail
      {"C:\\DATE\\FIRMA\\VPLAX", 12, "...\\VPLAX"},
      {"/a/b", 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(X_FILERIGHT(c.path, c.width), c.shown) << c.path << " " << c.width;
}

class XtoolsFileDialog : public KindsTest {
 protected:
  void SetUp() override {
    no_mouse();
    file_ = dir_.path() + "AB___AV.TXT";
    std::ofstream(file_, std::ios::binary) << "#DACA X\r\nlinie\r\n";
  }
  std::string typed(const std::string& path) { return "\"" + path + "\""; }
  ScratchDir dir_;
  std::string file_;
};

TEST_F(XtoolsFileDialog, ReadsTheFileTypedAndProposesItNextTime) {
  keys(typed(file_) + " Enter");
  std::optional<std::string> text = X_READIMPFILE("FORMULE DE VALIDARE ", "");
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text, "#DACA X\r\nlinie\r\n");
  // The next dialog proposes the same file; its default title.
  std::string title_seen;
  then([&] {
    for (int r = 0; r < 25; ++r)
      if (row(r).find("IMPORT DIN FISIER EXTERN") != std::string::npos) title_seen = row(r);
    keys("Enter");
  });
  EXPECT_EQ(X_READEXTFILE("", "", true).value_or(""), file_);
  EXPECT_FALSE(title_seen.empty());
}

TEST_F(XtoolsFileDialog, AMissingFileIsRefusedAndEscGivesNothing) {
  keys(typed(dir_.path() + "NU_EXISTA.TXT") + " Enter");
  std::string refusal;
  then([&] {
    for (int r = 0; r < 25; ++r)
      if (row(r).find("Fisier INEXISTENT !") != std::string::npos) refusal = row(r);
    keys("Esc Esc");
  });
  EXPECT_FALSE(X_READIMPFILE("TEXT LIBER ", "").has_value());
  EXPECT_FALSE(refusal.empty());
}

}  // namespace
}  // namespace vd::test
