// The layout rows of P_ as the layout listing and export read them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/xbase/value.h"
#include "vdremt/jurlist/jur_period.h"

namespace vd::vdremt::jurlist {

struct LayoutColumn {
  std::string code;   // SP_03, trimmed
  char kind = 'C';    // C N D S
  int width = 0;      // SP_A1
  int decimals = 0;   // SP_A2
  bool totalled = false;  // SP_A3 "D"
  std::string expr;   // SP_B1 with "Tx" replaced
  std::string head[3];  // SP_0331, SP_0332, SP_0333, right-trimmed
};

// The rows of a journal ("JC"/"JV") in use in a layout ('1'..'4'), in
// column order, every kind; nullopt when P_ cannot be read.
std::optional<std::vector<LayoutColumn>> layout_rows(const JournalFile& j, char layout);

// "Tx" at the start of a name stands for the journal's field prefix.
std::string with_prefix(const std::string& expr, const std::string& field_prefix);
// The arguments of PR_LD and EXP_LD: "JC" or "JV", and one of "1234".
bool valid_layout_args(const xb::Value& journal, const xb::Value& layout);
// The picture of a column's value by kind.
std::string column_picture(const LayoutColumn& c);
// The temporary index's key: the period field, the grouping levels' keys
// (as text) and the journal's first index key.
std::string index_key(const JournalFile& j, const std::vector<std::string>& group_exprs);
// An expression's value turned into text for keys and labels.
std::string key_text(const xb::Value& v);

}  // namespace vd::vdremt::jurlist
