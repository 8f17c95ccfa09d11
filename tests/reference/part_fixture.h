// A scratch data directory with the dictionary, the constants and their
// interval rows (and any other layout a test adds), catalogued in the
// program's runtime with the reference functions registered.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/data/schema.h"
#include "reference/functions.h"
#include "reference/rates/legal.h"
#include "tests/framework/data/datadir_fixture.h"

namespace vd::test {

using Row = std::vector<std::pair<const char*, xb::Value>>;

class RefDataTest : public DataDirTest {
 protected:
  void SetUp() override {
    DataDirTest::SetUp();
    register_reference_functions(program().registry());
    scope_ = std::make_unique<xb::Runtime::PrivateScope>(program());
    set_public("H_APPLCODE", xb::Value("M"));
    CALC_FLD("");
  }
  void TearDown() override {
    CALC_FLD("");
    program().settings().softseek = false;
    scope_.reset();
    DataDirTest::TearDown();
  }

  std::string var_text(const char* name) {
    const xb::Value* v = program().var(name);
    return v && v->is_string() ? v->str() : "(not a text)";
  }
  double var_number(const char* name) {
    const xb::Value* v = program().var(name);
    return v && v->is_number() ? v->n() : -1;
  }

  std::unique_ptr<xb::Runtime::PrivateScope> scope_;
};

inline xb::Value num(double v) { return xb::Value::num(v); }

}  // namespace vd::test
