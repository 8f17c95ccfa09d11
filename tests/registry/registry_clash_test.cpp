// Every program's full registry, as each starts: the standard library, the
// families, the program's own functions and its own versions.  A name that
// gets a second function without an explicit replace() is a clash (the
// later one would silently win).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/xbase/runtime.h"
#include "tools/xbeval_registry.h"
#include "vdremi/vdremi.h"
#include "vdremi/variant.h"
#include "vdremo/vdremo.h"
#include "vdremt/functions.h"
#include "vdremu/vdremu.h"

namespace {

// The registrations a program makes at start, in its order.
void goods_program(xb::Registry& r, const vd::ProgramVariant& variant) {
  vd::FUNCTIIEXTERNE(r);
  if (variant.own_functions) variant.own_functions(r);
}

TEST(RegistryClashes, NoProgramRegistersANameTwiceUnawares) {
  struct Program {
    const char* name;
    std::function<void(xb::Registry&)> start;
  };
  const Program programs[] = {
      {"VDREMI", [](xb::Registry& r) { goods_program(r, vd::goods_program_variant()); }},
      {"VDREMO", [](xb::Registry& r) { goods_program(r, vd::vdremo::vdremo_variant()); }},
      {"VDREMU", [](xb::Registry& r) { goods_program(r, vd::vdremu::utility_program_variant()); }},
      {"VDREMT", [](xb::Registry& r) { vd::register_vdremt_program(r); }},
      {"xbeval", [](xb::Registry& r) { xb::register_all(r); }},
  };
  for (const auto& p : programs) {
    xb::Runtime rt;  // the standard library comes with it
    p.start(rt.registry());
    std::string names;
    for (const auto& n : rt.registry().clashes()) names += " " + n;
    EXPECT_EQ(names, "") << p.name << " registers these names twice without replace()";
  }
}

}  // namespace
