// The receipts' layout keeps the payments' fields out of the supplementary
// fields: everything after NB_UPD is shown and saved generically.
#include <gtest/gtest.h>

#include "receipts/lotm/lotm_schema.h"
#include "receipts/tran/tran_schema.h"

namespace vd {
namespace {

TEST(ReceiptsSchema, NothingButSupplementaryFieldsFollowTheCounter) {
  for (const schema::TableLayout* t : {&schema::tran(), &schema::lotm()}) {
    ASSERT_FALSE(t->fields.empty());
    EXPECT_EQ(t->fields.back().name, "NB_UPD") << t->alias;
  }
}

}  // namespace
}  // namespace vd
