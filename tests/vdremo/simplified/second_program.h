// The second program's simplified mode as its parameters set it: its own
// X_FSIMPL registered, the switches of section VDREMO written in the state
// record and read again.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "framework/data/journal_gate.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/data/submemo.h"
#include "framework/session/xparam.h"
#include "vdremo/functions.h"
#include "vdremo/vdremo.h"

namespace vd::test {

// One of the second program's own functions under its name.
inline void second_programs_own(xb::Registry& registry, const char* name) {
  xb::Registry second;
  register_vdremo_own_versions(second);
  registry.add(name, second.find(name));
}

// without_prices: LOTM_PU "NU", lots in the simplified mode show no price.
inline void second_program_in(xb::Registry& registry, bool simplified, bool without_prices = false) {
  vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
  second_programs_own(registry, "X_FSIMPL");
  ASSERT_TRUE(H_USEALIAS("stat", xb::Value(), "", 0));
  dbf::Table* t = nl::areas().table(nl::areas().area_of("stat"));
  ASSERT_TRUE(t->go_top().ok());
  ASSERT_TRUE(t->eof() ? t->append_blank(false).ok() : t->lock_record().ok());
  std::string memo;
  ASSERT_TRUE(H_PUTSUBMEMO(memo, kParamSubmemo,
                           std::string("[VDREMO]\r\nSIMPLIFICAT = \"") + (simplified ? "DA" : "NU") +
                               "\"\r\nLOTM_PU = \"" + (without_prices ? "NU" : "DA") + "\"\r\n"));
  ASSERT_TRUE(t->put("DESCR", xb::Value(memo)).ok() && t->commit().ok() && t->unlock().ok());
  H_CLOSEALIAS("stat");
  vdremo::reset_switches();
}

}  // namespace vd::test
