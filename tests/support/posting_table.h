// The posting run's work table, which the documents' posting sections
// fill with one accounting line each: made by the test in its database and
// opened in area 20 the way the run expects it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/runtime.h"

namespace vdtest {

inline dbf::Table* open_work_table(const std::string& dir) {
  const std::vector<dbf::Field> f{{"NRJUR", 'C', 5, 0},   {"CODDCM", 'C', 5, 0}, {"NRDOC", 'C', 6, 0},
                                  {"DATADOC", 'D', 8, 0}, {"REF", 'C', 40, 0},   {"CONTDB", 'C', 11, 0},
                                  {"UMDB", 'C', 3, 0},    {"CONTCR", 'C', 11, 0}, {"UMCR", 'C', 3, 0},
                                  {"VAL", 'N', 15, 3},    {"TITDB", 'C', 50, 0}, {"TITCR", 'C', 50, 0},
                                  {"CENTDB", 'C', 11, 0}, {"CENTCR", 'C', 11, 0}, {"NRCMD", 'C', 10, 0}};
  const std::string path = dir + "EXPMAN.DBF";
  dbf::WorkAreas& areas = dbf::WorkAreas::of(xb::Runtime::current());
  EXPECT_TRUE(dbf::Table::create(path, f).ok());
  EXPECT_TRUE(areas.use(20, path, "cexp1", dbf::TableMode{true, false}).ok());
  return areas.table(20);
}

}  // namespace vdtest
