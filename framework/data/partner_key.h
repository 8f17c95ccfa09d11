// The key a document table's partner order gives a partner.
#pragma once

#include <string>

namespace dbf {
class Table;
}

namespace vd {

// The key of a partner (kind letter, code) in an order of a document
// table keyed on its partner: kind + "-" + code padded to 7 where the
// order's key joins the two with a dash, kind + code where it does not
// (catalogues keep either form).
std::string partner_order_key(dbf::Table& t, int order, const std::string& kind, const std::string& code);

}  // namespace vd
