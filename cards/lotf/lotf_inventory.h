// The inventory list both layouts print: its columns, lines and groups,
// given one item per line (article, unit, stock, price, value).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cards/lotf/lotf_print.h"
#include "platform/xbase/value.h"

namespace vd::lotf {

struct InventoryItem {
  uint32_t recno = 0;
  std::string codmat, gest, grupa, cont;
  double stock = 0, price = 0, value = 0;
};

// The grouping: by account, by location, by group; each on or off.
struct InventoryGroups {
  bool account = false, location = false, group = false;
  bool group_total_named = false;  // " TOTAL GRUPA: " + code instead of " TOTAL GRUPA"
  bool group_new_page = true;
};

bool print_inventory(const std::vector<InventoryItem>& items, const InventoryGroups& g, const std::string& title_line,
                     const std::string& date_line);

// The date dialog "LISTA DE INVENTARIERE" from a date; nullopt on Esc.
// check returns "" for an accepted date, else the message (asked again).
std::optional<xb::Date> ask_inventory_date(xb::Date from, const std::function<std::string(xb::Date)>& check);

// The location filter typed in the browse's "Gest" column ("" none).
std::string location_filter();

}  // namespace vd::lotf
