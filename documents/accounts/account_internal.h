// Small helpers the account, balance and month modules share.
#pragma once

#include <string>
#include <string_view>

#include "platform/dbf/table.h"
#include "platform/xbase/text.h"

namespace vd::acct {

// The table open under the alias, nullptr when none.
dbf::Table* table(std::string_view alias);
std::string text(dbf::Table* t, std::string_view field);  // "" when absent
double number(dbf::Table* t, std::string_view field);     // 0 when absent
bool logical(dbf::Table* t, std::string_view field);
inline std::string pad(std::string_view s, size_t width) { return xb::text::padr(s, width); }
using xb::text::trim;
inline std::string upper(std::string_view s) { return xb::text::upper_ascii(s); }
bool starts_with(std::string_view s, std::string_view prefix);

// Puts a table's order and record back when the scope ends.
class KeepPosition {
 public:
  explicit KeepPosition(dbf::Table* t) : t_(t), order_(t ? t->order() : 0), recno_(t ? t->recno() : 0) {}
  ~KeepPosition() {
    if (!t_) return;
    (void)t_->set_order(order_);
    (void)t_->go_to(recno_);
  }
  KeepPosition(const KeepPosition&) = delete;
  KeepPosition& operator=(const KeepPosition&) = delete;

 private:
  dbf::Table* t_;
  int order_;
  uint32_t recno_;
};

}  // namespace vd::acct
