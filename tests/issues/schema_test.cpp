// The issues' layouts keep the program's own fields out of the
// supplementary fields: everything after NB_UPD is shown and saved
// generically.
#include <gtest/gtest.h>

#include "issues/fac/fac_schema.h"

namespace vd {
namespace {

TEST(IssuesSchema, NothingButSupplementaryFieldsFollowTheCounter) {
  for (const schema::TableLayout* t : {&schema::fac(), &schema::facr()}) {
    ASSERT_FALSE(t->fields.empty());
    EXPECT_EQ(t->fields.back().name, "NB_UPD") << t->alias;
  }
}

}  // namespace
}  // namespace vd
