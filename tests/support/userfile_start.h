// The demo database with its user files built once per program, and the
// user-file kinds started on a running program the way VDREMI starts them:
// X_FISIERE created, kinds without a table switched off, the others named.
// Free of the test framework, so that benchmarks use it too.
#pragma once

#include <string>
#include <vector>

#include "documents/functions.h"
#include "framework/data/catalog.h"
#include "tests/reference/refpattern_fixture.h"
#include "tests/support/scratch_db.h"
#include "tools/vdinit/demo_db.h"
#include "userfiles/functions.h"
#include "userfiles/model/sal.h"

namespace vdtest {

// The kinds in VDREMI's menu order.
inline const std::vector<std::string>& userfile_kind_codes() {
  static const std::vector<std::string> codes = {"Q1", "C3", "F3", "C5", "F5", "N4", "N5", "N6", "N9",
                                                 "X1", "X2", "X3", "J_", "U1", "U2", "U3", "U4", "U5"};
  return codes;
}

// The "data/" folder of the demo database built once in this test program
// (working month: options' default, the current month); "" when the build
// failed.
inline const std::string& userfile_master(const vdinit::Options& options = {}) {
  return built_once("/tmp/ufdemo-XXXXXX", [&](const std::string& dir) {
    vdinit::Options o = options;
    o.force = true;
    return vdinit::build(dir, o).ok();
  });
}

// X_FISIERE as the goods program creates it: {code, list name, singular,
// descriptors, period position}, Q1 with a sixth slot.
inline xb::Value userfile_kinds_value() {
  xb::Array kinds;
  for (const std::string& code : userfile_kind_codes()) {
    xb::Array k{xb::Value(code), xb::Value(""), xb::Value(""), xb::Value(), xb::Value::num(0)};
    if (code == "Q1") k.push_back(xb::Value());
    kinds.push_back(xb::Value::array(std::move(k)));
  }
  return xb::Value::array(std::move(kinds));
}

// Creates the user-file engine's program-wide variables; kinds whose table
// is not catalogued are switched off; the names come from SAL_GETNAMEXFIS
// when the engine has it, else straight from the catalogue.
inline void start_userfile_kinds() {
  using vd::reftest::rt;
  for (const char* name : {"X_FISIERE", "X_INDEX", "X_FIL", "NRFER", "X_OPER", "PERIOADA", "NUMEPERIOADA"})
    rt().make_public(name);
  rt().assign("NRFER", xb::Value("  "));
  rt().assign("X_OPER", xb::Value(""));
  rt().assign("X_INDEX", xb::Value::num(0));
  rt().assign("X_FIL", xb::Value::num(0));
  rt().assign("PERIOADA", xb::Value(""));
  rt().assign("NUMEPERIOADA", xb::Value(""));
  xb::Value kinds = userfile_kinds_value();
  for (xb::Value& k : kinds.arr()) {
    const std::string code = k.arr()[0].str();
    const int n = vd::catalog_entry(code);
    if (n == 0) {
      k.arr()[0] = xb::Value("");
      continue;
    }
    k.arr()[1] = xb::Value(vd::catalog_user_name(n));
  }
  rt().assign("X_FISIERE", kinds);
  if (rt().registry().find("SAL_GETNAMEXFIS") != nullptr) {
    std::vector<xb::Value> args{xb::Value("C3;F3;C5;F5;N4;N5;N6;N9;X1;X2;X3;J_;U1;U2;U3;U4;U5;Q1;")};
    (void)rt().call("SAL_GETNAMEXFIS", args);
  }
}

// A station of the user-file crash tests started on a database folder:
// the program with the documents' and user files' functions, the kinds
// started, and no descriptor of an earlier station's run kept.
inline void start_userfile_station(const std::string& dir) {
  vd::reftest::start_program(dir);
  vd::register_documents_functions(vd::reftest::rt().registry());
  vd::register_userfiles_functions(vd::reftest::rt().registry());
  start_userfile_kinds();
  vd::sal::forget_descriptors();
}

}  // namespace vdtest
