// The goods catalogue's codes kept as user files, on the demo with the
// engine: a unit's UN/ECE code must be a key of U5 (existence test of the
// engine) and F1 picks it from U5's pick list; the article's tariff code
// is tested in U3 the same way.
#include <gtest/gtest.h>

#include <memory>

#include "goods/catalog/functions.h"
#include "goods/catalog/umgrm_schema.h"
#include "goods/catalog/user_codes.h"
#include "platform/xbase/text.h"
#include "tests/support/userfile_db.h"

namespace vdtest {
namespace {

using xb::Value;

class CatalogCodesTest : public UserfileDbTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(UserfileDbTest::SetUp());
    vd::register_catalog_functions(vd::reftest::rt().registry());
    if (vd::reftest::rt().registry().find("VF_SAL") == nullptr) GTEST_SKIP() << "the engine's existence test is not in this build";
  }
  // The UN/ECE code of a unit as stored, "" when the unit is missing.
  std::string unece_of(const std::string& unit) {
    std::unique_ptr<dbf::Table> t;
    if (!dbf::Table::open(dir_ + vd::schema::um().file, {false, true}, &t).ok()) return "";
    std::string out;
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      Value c, n;
      (void)t->get("COD", &c);
      (void)t->get("CODN", &n);
      if (!t->deleted() && xb::text::trim(c.str()) == unit) out = xb::text::trim(n.str());
    }
    (void)t->close();
    return out;
  }
};

TEST_F(CatalogCodesTest, TheEngineSaysWhichCodesExist) {
  ASSERT_TRUE(vd::H_USEALIAS(vd::AliasList{"u3", "u4", "u5"}, Value(), "S"));
  struct Case {
    const char *prefix, *key;
    bool exists;
  } cases[] = {{"U3", "22021000    ", true}, {"U3", "22021099    ", false}, {"U4", "15981000-8  ", true},
               {"U4", "15981000-9  ", false}, {"U5", "KGM", true},           {"U5", "KG ", false},
               {"U5", "XYZ", false}};
  // Keys come as the forms hold them, padded to the field's width.
  for (const Case& c : cases) EXPECT_EQ(vd::catalog_codes::exists(c.prefix, c.key), c.exists) << c.prefix << " " << c.key;
}

TEST_F(CatalogCodesTest, AUnitsUneceCodeMustBeAKeyOfU5) {
  // Three letters fill the UN/ECE code and leave it.
  keys("\"PC\" Enter \"XYZ\"");
  then({"Esc", "Esc", "Esc"});
  EXPECT_TRUE(vd::reftest::rt().eval("OP_UM(\"A\")").logical());
  EXPECT_NE(seen_.find("Cod eronat"), std::string::npos) << seen_;
  EXPECT_EQ(unece_of("PC"), "");

  seen_.clear();
  idles_ = 0;
  vb_->set_idle_hook(nullptr);
  keys("\"PC\" Enter \"PR\" Enter \"pachet\" Enter Enter");
  EXPECT_TRUE(vd::reftest::rt().eval("OP_UM(\"A\")").logical());
  EXPECT_EQ(unece_of("PC"), "PR");
}

TEST_F(CatalogCodesTest, F1PicksTheUneceCodeFromU5) {
  if (vd::reftest::rt().registry().find("HLP_SAL") == nullptr) GTEST_SKIP() << "no pick list in this build";
  // The pick list opens on the units in code order; the first is BX.
  keys("\"PC\" Enter F1");
  then({"Enter", "Enter \"pachet\" Enter Enter"});
  EXPECT_TRUE(vd::reftest::rt().eval("OP_UM(\"A\")").logical());
  EXPECT_NE(seen_.find("Unitati de masura UN/ECE"), std::string::npos) << seen_;
  EXPECT_EQ(unece_of("PC"), "BX") << seen_;
}

}  // namespace
}  // namespace vdtest
