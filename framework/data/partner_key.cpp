/*
 * Builds the key a partner has in a document table's partner order. A dash joins the kind and the
 * code only when that order's key expression contains a quoted "-".
 */
#include "framework/data/partner_key.h"

#include <algorithm>

#include "platform/dbf/table.h"

namespace vd {

std::string partner_order_key(dbf::Table& t, int order, const std::string& kind, const std::string& code) {
  std::string key = order > 0 && order <= t.order_count() ? t.order_info(order).key : "";
  key.erase(std::remove(key.begin(), key.end(), ' '), key.end());
  // For example, the key KIND+'-'+CODE with kind "C" and code "123" gives "C-123    ". An order
  // outside 1..order_count has an empty key and so gets no dash.
  const bool dash = key.find("\"-\"") != std::string::npos || key.find("'-'") != std::string::npos;
  std::string padded = code.substr(0, std::min<size_t>(code.size(), 7));
  padded.resize(7, ' ');
  return kind.substr(0, std::min<size_t>(kind.size(), 1)) + (dash ? "-" : "") + padded;
}

}  // namespace vd
