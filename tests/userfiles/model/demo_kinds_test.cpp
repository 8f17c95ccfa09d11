// The engine over the demo database's user files: every kind on is named,
// its descriptors load (every stored formula compiles after rewriting) and
// name columns its table has, and its first record reads and writes back.
#include "framework/data/journal_gate.h"
#include "framework/data/netlib.h"
#include "framework/session/batch.h"
#include "platform/xbase/text.h"
#include "tests/support/userfile_db.h"
#include "userfiles/model/sal.h"

namespace vd::saltest {
namespace {

using namespace vd::sal;
using V = xb::Value;

class DemoKindsTest : public vdtest::UserfileDbTest {};

TEST_F(DemoKindsTest, EveryKindOnLoadsReadsAndWrites) {
  H_SETBAT(true);
  int on = 0;
  for (const Kind& k : all_kinds()) {
    if (k.prefix.empty()) continue;
    SCOPED_TRACE(k.prefix);
    ++on;
    EXPECT_FALSE(k.list_name.empty());
    EXPECT_FALSE(k.singular.empty());
    ASSERT_TRUE(H_USEALIAS(xb::text::lower_ascii(k.prefix), V(), "S"));
    ASSERT_GT(X_SETFIS(k.position), 0);
    ASSERT_TRUE(CMPS_BLDCMPLIST());
    ASSERT_FALSE(fields().empty());
    for (const Field& f : fields()) EXPECT_GT(f.table_pos, 0) << f.code;
    EXPECT_FALSE(BLDINDORD()[0].empty());  // order 1 begins with a field
    dbf::Table* t = reftest::areas().table(X_FIL());
    ASSERT_TRUE(t->go_top().ok());
    if (t->eof()) continue;
    xb::Runtime::PrivateScope operation(reftest::rt());
    create_buffer();
    ASSERT_TRUE(SAL_READ());
    const double counter = buffer_value("SAL_NB_UPD").n();
    ASSERT_TRUE(t->lock_record().ok());
    {
      const vd::gate::Unjournaled alone("the buffer's write tried on its own: its callers write inside updates");
      EXPECT_TRUE(SAL_WRITE());
    }
    ASSERT_TRUE(t->unlock().ok());
    EXPECT_EQ(buffer_value("SAL_NB_UPD").n(), counter == 999 ? 0 : counter + 1);
  }
  EXPECT_GE(on, 5);
  EXPECT_TRUE(batch_lines().empty()) << batch_lines().front();
}

}  // namespace
}  // namespace vd::saltest
