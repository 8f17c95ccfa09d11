// The demo database with its user files, built once per test program and
// copied fresh for each case, and the program started on the copy the way
// VDREMI starts: every family's functions registered, the list of user-file
// kinds X_FISIERE created, kinds without a table switched off and named
// from the catalogue.
//
//   class MyTest : public vdtest::UserfileDbTest {};
//   TEST_F(MyTest, Something) {
//     ASSERT_GT(select_kind("N6"), 0);       // X_SETFIS on the kind of N6
//     call("OP_SAL", {});                     // through the registry
//   }
//
// The demo's kinds (see tools/vdinit/demo_userfiles*.cpp): X2 numbering
// ranges, U3 customs tariff codes, U4 CPV codes, U5 UN/ECE units, J_ notes,
// N5 vehicles, N6 trip sheets.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "documents/functions.h"
#include "reference/pattern/refpattern_internal.h"
#include "tests/reference/console_db_fixture.h"
#include "tests/support/userfile_start.h"
#include "userfiles/functions.h"

namespace vdtest {

// A program started on a fresh copy of the demo database, seen through a
// 25 x 80 virtual console (keys(), screen(), then() of ConsoleDbTest).
class UserfileDbTest : public vd::reftest::ConsoleDbTest {
 protected:
  void SetUp() override {
    const std::string& master = userfile_master();
    ASSERT_FALSE(master.empty()) << "the demo database could not be built";
    open_program("/tmp/ufcase-XXXXXX", [&](const std::string& dir) {
      std::error_code ec;
      std::filesystem::copy(master, dir, std::filesystem::copy_options::recursive |
                                             std::filesystem::copy_options::overwrite_existing, ec);
      return ec ? dbf::Status::IoError("cannot copy the demo database") : dbf::Status::Ok();
    });
    vd::register_documents_functions(vd::reftest::rt().registry());
    vd::register_userfiles_functions(vd::reftest::rt().registry());
    start_userfile_kinds();
  }
  void TearDown() override { close_program(); }

  // X_SETFIS on the kind of that prefix through the registry; its result
  // (the work area, 0 when off or the engine lacks X_SETFIS).
  int select_kind(std::string_view prefix) {
    const xb::Value at = call("SAL_FINDEX", {xb::Value(std::string(prefix))});
    if (!at.is_number() || at.n() == 0) return 0;
    const xb::Value r = call("X_SETFIS", {at});
    return r.is_number() ? int(r.n()) : 0;
  }

  // A function of the registry by name (NIL when it is not registered).
  xb::Value call(const char* name, std::vector<xb::Value> args) {
    return vd::ref::detail::call_named(name, std::move(args));
  }

  // The table file of a catalogued alias as the program names it (its
  // folder included).
  std::string table_path(std::string_view alias) const { return vd::catalog_file_name(vd::catalog_entry(alias)); }
};

}  // namespace vdtest
