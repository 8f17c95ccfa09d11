// The definitions editor on the file window's small database (K1 trip
// sheets with file windows 01-03, record windows 01-02, lists 01-07, 21,
// 22 and two operations; K2 a code list): K1 current with tfl and cmps
// open.  The field editor's CMPS_OPER, when this program lacks it, is a
// stand-in that records its calls and moves, copies and clears the flags
// as the field editor does.
#pragma once

#include <string>
#include <vector>

#include "tests/userfiles/filewin/filewin_fixture.h"
#include "userfiles/defs/defs.h"

namespace vd::test {

struct FlagCall {
  std::string action, kind;
  int from = 0, to = 0;
};

inline std::vector<FlagCall>& flag_calls() {
  static std::vector<FlagCall> calls;
  return calls;
}

// The stand-in's flag moves on cmps (the current kind's fields).
inline xb::Value cmps_oper_stand_in(xb::Args& a) {
  const std::string action = a[1].is_string() ? a[1].str() : "";
  const std::string kind = a[2].is_string() ? a[2].str() : "";
  const int from = a[3].is_number() ? static_cast<int>(a[3].n()) : 0;
  const int to = a[4].is_number() ? static_cast<int>(a[4].n()) : 0;
  flag_calls().push_back({action, kind, from, to});
  const char* column = kind == "2" ? "FF" : kind == "3" ? "FG" : "LL";
  dbf::Table* t = nl::areas().table(nl::areas().area_of("cmps"));
  const std::string prefix = defs::current_prefix();
  for (t->go_top(); !t->eof(); t->skip(1)) {
    if (defs::raw_text(*t, "COMP").compare(0, prefix.size(), prefix) != 0) continue;
    std::string flags = defs::raw_text(*t, column);
    flags.resize(20, ' ');
    const char c = flags[static_cast<size_t>(from - 1)];
    if (action == "M" || action == "G") flags[static_cast<size_t>(from - 1)] = ' ';
    if (action == "M" || action == "C") flags[static_cast<size_t>(to - 1)] = c;
    t->put(column, xb::Value(flags));
  }
  t->commit();
  return xb::Value(true);
}

class DefsTest : public FileWinTest {
 protected:
  DefsTest() {
    flag_calls().clear();
    // As the programs run: deleted rows are not seen.
    rt.settings().deleted = true;
    set_var("TDOC_MODE", V(false));
    stand_in = !rt.registry().find("CMPS_OPER");
    if (stand_in) rt.registry().add("CMPS_OPER", cmps_oper_stand_in);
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
    for (t->go_top(); !t->eof(); t->skip(1))
      if (xb::text::trim(defs::raw_text(*t, "COMP")) == code) return xb::text::rtrim(defs::raw_text(*t, column));
    return "<none>";
  }

  std::string all_shots() const {
    std::string all;
    for (const std::string& s : shots) all += s + "\n";
    return all;
  }

  bool stand_in = false;
};

}  // namespace vd::test
