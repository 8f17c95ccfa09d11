// A document type's MACHETA letters, which decide its form's layout and
// rules, changed in the current record of the open types table; the rest
// of its descriptor is kept.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "framework/data/journal_gate.h"
#include "framework/data/submemo.h"
#include "platform/dbf/table.h"

namespace vdtest {

inline void put_type_letters(dbf::Table& types, const std::string& letters) {
  vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
  xb::Value descr;
  ASSERT_TRUE(types.get("DESCR", &descr).ok());
  std::string memo = descr.is_string() ? descr.str() : "";
  (void)vd::H_PUTSUBMEMO(memo, "MACHETA", letters);
  ASSERT_TRUE(types.lock_record().ok());
  ASSERT_TRUE(types.put("DESCR", xb::Value(memo)).ok());
  ASSERT_TRUE(types.commit().ok() && types.unlock().ok());
}

}  // namespace vdtest
