// The definitions editor on the file window's small database (K1 trip
// sheets with file windows 01-03, record windows 01-02, lists 01-07, 21,
// 22 and two operations; K2 a code list): K1 current with tfl and cmps
// open.  The flags of the fields move with the field editor's own
// CMPS_OPER.
#pragma once

#include <string>
#include <vector>

#include "tests/userfiles/filewin/filewin_fixture.h"
#include "userfiles/defs/defs.h"

namespace vd::test {

class DefsTest : public FileWinTest {
 protected:
  DefsTest() {
    // As the programs run: deleted rows are not seen.
    rt.settings().deleted = true;
    set_var("TDOC_MODE", V(false));
  }

  // K1 current with its definitions and fields open, as OP_TFL has them.
  void open_defs(int position = 1) {
    ASSERT_TRUE(H_USEALIAS({"tfl", "cmps"}, V(), "", 0));
    ASSERT_GT(sal::X_SETFIS(position), 0);
  }

  // tfl current on a definition of K1.
  void go_to(char kind, const char* nr) {
    std::optional<sal::Definition> d = sal::find_definition("K1", kind, nr);
    ASSERT_TRUE(d) << kind << nr;
    ASSERT_TRUE(defs::select_tfl());
    ASSERT_TRUE(defs::tfl()->go_to(static_cast<uint32_t>(d->recno)).ok());
  }

  std::string flags_of(const char* code, const char* column) {
    dbf::Table* t = nl::areas().table(nl::areas().area_of("cmps"));
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1))
      if (xb::text::trim(defs::raw_text(*t, "COMP")) == code) return xb::text::rtrim(defs::raw_text(*t, column));
    return "<none>";
  }
};

}  // namespace vd::test
