// The partner totals' pieces shared by the walk and the partner lookup.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vdremt/statements/statements_internal.h"

namespace vd::vdremt::stmt {

// One partner: the consecutive rows with the same fiscal code (122).
struct GroupSums {
  std::string key;
  std::vector<uint32_t> rows;  // every row of the group
  uint32_t total = 0;          // its total row, 0 none
  int names = 0;               // changes of name among the document rows
  std::string last_name;
  bool own = false;            // some document row is the statement's own
  std::string code;            // the common partner code, "" when they differ
  bool coded = false, differ = false, others = false;
  std::string ro_fiscal, other_fiscal;
  double e1 = 0, e5a = 0, e5b = 0;
};

// The group's firm (current in firm when found): by the common firm code,
// else by the fiscal codes, firms of type "P" first.
bool find_firm(dbf::Table* firm, const GroupSums& g);
// The total row's partner fields from the current firm.
void write_partner(const Statement& s, dbf::Table* firm, dbf::Table* loc, dbf::Table* jud);

}  // namespace vd::vdremt::stmt
