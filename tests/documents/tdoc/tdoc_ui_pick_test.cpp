// The document-type pickers on a tree of journals: which types each one
// offers from a journal family, and what Enter types back.
#include <gtest/gtest.h>

#include <algorithm>

#include "framework/data/netlib.h"
#include "platform/console/keys.h"
#include "tests/documents/tdoc/tdoc_ui_fixture.h"

namespace vd::reftest {
namespace {

// Journals M > MV > MVF and M > MR; QQ has types but no journal.
const std::vector<TdocType> kTypes = {
    {"M    ", "FACT ", "A"}, {"MV   ", "FACT ", "A"}, {"MVF  ", "FACT ", "A"}, {"MV   ", "AVIZ ", "A"},
    {"MV   ", "AVIZ ", "B"}, {"MR   ", "NIR  ", "A"}, {"QQ   ", "FACT ", "A"}, {"MV   ", "FILA ", "A"},
    {"MV   ", "CLOS ", "A", false},
};

class TdocPickTest : public TdocUiTest {
 protected:
  void SetUp() override { open({{"M", "M"}, {"MV", "M"}, {"MVF", "M"}, {"MR", "M"}}, kTypes); }

  // The names of kTypes a picker shows from its first row, sorted.
  std::vector<std::string> offered(const std::string& call) {
    std::string shown;
    keys("Home");
    vb_->set_idle_hook([&shown](con::VirtualBackend& vb) {
      if (shown.empty())
        for (int r = 0; r < 25; ++r) shown += con::console().screen().row_text(r) + "\n";
      vb.push_script("Esc");
    });
    rt().eval(call);
    vb_->set_idle_hook(nullptr);
    std::vector<std::string> out;
    for (const TdocType& t : kTypes)
      if (shown.find(name(t)) != std::string::npos) out.push_back(name(t));
    std::sort(out.begin(), out.end());
    return out;
  }

  // The keys waiting after a picker typed its choice back.
  std::vector<std::string> typed() {
    std::vector<std::string> out;
    for (int k = con::console().inkey(con::Wait::none()); k != 0; k = con::console().inkey(con::Wait::none()))
      out.push_back(k == con::K_CTRL_Y ? "^Y" : k == con::K_ENTER ? "Enter" : std::string(1, static_cast<char>(k)));
    return out;
  }
};

using Names = std::vector<std::string>;

TEST_F(TdocPickTest, EachPickerOffersTheTypesVisibleFromTheFamily) {
  const Names all = {"M-FACT-A", "MR-NIR-A", "MV-AVIZ-A", "MV-AVIZ-B", "MV-CLOS-A", "MV-FACT-A", "MV-FILA-A",
                     "MVF-FACT-A"};
  struct Case {
    const char* call;
    Names want;
  } cases[] = {
      // Any type of an existing journal.
      {"HLP_TDOC(2, 0, 22, .F., NIL, \"\")", all},
      {"HLP_TDOC(2, 0, 22, .F., NIL, \"MVF\")", all},
      // Either code begins with the other.
      {"HLP_TDOC(2, 0, 22, .F., .F., \"MVF\")",
       {"M-FACT-A", "MV-AVIZ-A", "MV-AVIZ-B", "MV-CLOS-A", "MV-FACT-A", "MV-FILA-A", "MVF-FACT-A"}},
      // The nearest definition hides its ancestors'.
      {"HLP_TDOC(2, 0, 22, .F., .T., \"MVF\")", {"MV-AVIZ-A", "MV-AVIZ-B", "MV-CLOS-A", "MV-FILA-A", "MVF-FACT-A"}},
      {"HLP_TDOC(2, 0, 22, .F., .T., \"MV\")", {"MV-AVIZ-A", "MV-AVIZ-B", "MV-CLOS-A", "MV-FACT-A", "MV-FILA-A"}},
      {"HLP_TDOC(2, 0, 22, .F., .T., \"MR\")", {"M-FACT-A", "MR-NIR-A"}},
      // Adding: open types only, never "FILA".
      {"HLP_TDOCADD(2, 0, 22, \"MVF\", .T.)", {"MV-AVIZ-A", "MV-AVIZ-B", "MVF-FACT-A"}},
      {"HLP_TDOCADD(2, 0, 22, \"MV\", .F.)", {"M-FACT-A", "MV-AVIZ-A", "MV-AVIZ-B", "MV-FACT-A", "MVF-FACT-A"}},
      // The models of the type the family search finds.
      {"HLP_TDOCMODEL(2, 0, 22, .F., \"MVF\", \"AVIZ\", \"B\")", {"MV-AVIZ-A", "MV-AVIZ-B"}},
      {"HLP_TDOCMODEL(2, 0, 22, .F., \"MVF\", \"FACT\", \"\")", {"MVF-FACT-A"}},
  };
  for (const Case& c : cases) EXPECT_EQ(offered(c.call), c.want) << c.call;
}

TEST_F(TdocPickTest, EnterTypesTheChoiceBack) {
  // Nothing typed yet: the list starts on the family's own types.
  keys("Enter");
  EXPECT_TRUE(rt().eval("HLP_TDOC(2, 0, 22, .T., .T., \"MVF\", .T., .T.)").logical());
  EXPECT_EQ(typed(), (std::vector<std::string>{"^Y", "M", "V", "F", " ", " ", "F", "A", "C", "T", " ", "A",
                                               "Enter"}));
  // Without the journal and the model: the code alone.
  keys("Enter");
  EXPECT_TRUE(rt().eval("HLP_TDOC(2, 0, 22, .F., .T., \"MVF\", .F., .F.)").logical());
  EXPECT_EQ(typed(), (std::vector<std::string>{"^Y", "F", "A", "C", "T", " "}));
  // Enter waits until the list has moved.
  int idle = 0;
  vb_->set_idle_hook([&idle](con::VirtualBackend& vb) {
    if (idle < 2) vb.push_script(idle++ == 0 ? "Down" : "Enter");
  });
  EXPECT_TRUE(rt().eval("HLP_TDOCMODEL(2, 0, 22, .F., \"MVF\", \"AVIZ\", \"A\")").logical());
  EXPECT_EQ(typed(), (std::vector<std::string>{"^Y", "B"}));
  vb_->set_idle_hook(nullptr);
  keys("Esc");
  EXPECT_FALSE(rt().eval("HLP_TDOCMODEL(2, 0, 22, .F., \"MVF\", \"AVIZ\", \"A\")").logical());
  EXPECT_TRUE(typed().empty());
}

TEST_F(TdocPickTest, TheAddPickerStartsOnTheDocumentsType) {
  struct Case {
    const char* start;
    const char* chosen;  // COD + MODEL after Enter
  } cases[] = {
      {"AVIZ B", "AVIZ B"},
      {"FACT A", "FACT A"},
      {"", "AVIZ A"},        // nothing to start on: the top
      {"NIR  A", "AVIZ A"},  // not offered from the family: the top
  };
  // Kept open, as the document's dialog keeps it, to read the choice.
  ASSERT_TRUE(H_USEALIAS("tdoc", xb::Value(), "S", 0));
  for (const Case& c : cases) {
    keys("Enter");
    ASSERT_TRUE(HLP_TDOCADD(2, 0, 22, "MVF", true, c.start)) << c.start;
    EXPECT_EQ(rt().eval("tdoc->COD + tdoc->MODEL").str(), c.chosen) << c.start;
  }
}

TEST_F(TdocPickTest, AModelPickerWithoutTheTypeBeeps) {
  const size_t before = beeps();
  EXPECT_FALSE(rt().eval("HLP_TDOCMODEL(2, 0, 22, .F., \"MR\", \"AVIZ\", \"\")").logical());
  EXPECT_EQ(beeps(), before + 1);
}

}  // namespace
}  // namespace vd::reftest
