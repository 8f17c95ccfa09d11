// The application's colour table CULORI of a test database: the work
// palette "BACKGROUND" (white on blue) and "HELP" (black on cyan), every
// colour of a palette alike, for the screen's colour loader to read; and
// the start of a database built without one.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "framework/data/schema.h"
#include "framework/session/vsolbeg.h"
#include "platform/dbf/table.h"

namespace vd::test {

inline void write_colour_table(const std::string& dir) {
  ASSERT_TRUE(schema::create_table(schema::colors(), dir).ok());
  std::unique_ptr<dbf::Table> t;
  ASSERT_TRUE(dbf::Table::open(dir + schema::colors().file, {true, false}, &t).ok());
  for (const auto& [name, colour] : {std::pair{"BACKGROUND", "W/B"}, {"HELP", "N/BG"}}) {
    ASSERT_TRUE(t->append_blank().ok());
    ASSERT_TRUE(t->put("PALETTE", xb::Value(name)).ok());
    ASSERT_TRUE(t->put("ACTIVE", xb::Value(true)).ok());
    for (const char* f : {"NORMAL", "SELECTED", "UNSELECT", "BRIGHT", "LOCKED", "BLIND", "TITLE", "BORDER",
                          "ACTBORDER", "HELP", "WARNING", "ERROR"})
      ASSERT_TRUE(t->put(f, xb::Value(colour)).ok());
  }
  ASSERT_TRUE(t->close().ok());
}

// A database built without a colour table starts without loading colours:
// the screen's loader would end the program on the missing table.  One
// with the table has it read by the real loader.
inline void colours_from_the_table_if_any(const std::string& dir) {
  const bool has_table = std::filesystem::exists(std::filesystem::path(dir) / (schema::colors().file + ".DBF"));
  set_load_colors_hook(has_table ? LoadColorsHook() : [](const std::string&, const std::string&) {});
}

}  // namespace vd::test
