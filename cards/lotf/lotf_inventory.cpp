/*
 * Builds and prints the inventory list from one InventoryItem per line. Each item becomes an Item
 * whose keys and titles follow the chosen groupings, always nested as account, then location, then
 * group. inventory_levels adds one PrintGroup and one total level per grouping in that same order,
 * so levels[i] matches keys[i-1]. add_grouped then makes the detail and total lines, formatted by
 * inventory_cells, and the signature lines are appended before print_lines prints the plan. The
 * date dialog and the browse's location filter serve the callers that build the list.
 */
#include "cards/lotf/lotf_inventory.h"

#include <cmath>
#include <memory>

#include "cards/lotf/lotf_internal.h"
#include "cards/lotf/lotf_list.h"
#include "cards/lotf/lotf_window_common.h"
#include "documents/journals/month.h"
#include "framework/commands/xsales.h"
#include "platform/xbase/format.h"
#include "ui/window/messages.h"

namespace vd::lotf {

namespace {

// Nine columns; inventory_cells fills exactly nine cells in this order, so a column added here
// needs a cell there.
std::vector<PrintColumn> columns() {
  return {{{"Nr.", "crt.", ""}, 5},
          {{"Denumirea bunurilor", "inventariate", ""}, 30},
          {{"Codul  sau", "nr.inventar", ""}, 15},
          {{"U.M", "", ""}, 3},
          {{"           CANTITATI", "    Stocuri         Diferente", "Faptice   Scriptice  Plus Minus"}, 32},
          {{"PRET UNITAR", "", ""}, 12},
          {{"   VALOAREA CONTABILA", "  Valoare    Diferente", "             Plus Minus"}, 25},
          {{"VALOAREA DE", " INVENTAR", ""}, 11},
          {{"DEPRECIEREA", "Valoare Mot", ""}, 12}};
}

}  // namespace

namespace {

// Texts: article, book stock, absolute price, group; numbers: the value.
std::vector<TotalLevel> inventory_levels(ListingPlan& plan, const InventoryGroups& g) {
  // Level 0 is the report total. Each later push must come in the same order as the keys in
  // inventory_item, because add_grouped closes levels[i] when keys[i-1] changes.
  std::vector<TotalLevel> levels{{[](const Item&) { return std::string(" TOTAL:"); }, false, {}}};
  if (g.account) {
    // Account and location groups always start a page; only the group level follows
    // group_new_page.
    plan.groups.push_back({true});
    levels.push_back({[](const Item&) { return std::string(" TOTAL CONT"); }, false, {}});
  }
  if (g.location) {
    plan.groups.push_back({true});
    levels.push_back({[](const Item&) { return std::string(" TOTAL GESTIUNE"); }, false, {}});
  }
  if (g.group) {
    plan.groups.push_back({g.group_new_page});
    const bool named = g.group_total_named;
    // The named label reads texts[3], the group code of the last item in the closing group.
    levels.push_back({[named](const Item& i) { return named ? " TOTAL GRUPA: " + i.texts[3] : " TOTAL GRUPA"; },
                      false, {}});
  }
  return levels;
}

// Keys are cumulative, so a group is always seen inside its parents. With account "371" and
// location "G1" the keys are "371|", "371|G1|" and "371|G1|" plus the group code. The same
// location under another account is therefore a new key.
Item inventory_item(const InventoryItem& it, const InventoryGroups& g) {
  Item i;
  i.recno = it.recno;
  // texts holds code, stock, price and group code. The price cell shows the absolute value, while
  // nums keeps the value with its sign for the totals.
  i.texts = {it.codmat, num_cell(it.stock, 12, 3), num_cell(std::abs(it.price), 12, 2), it.grupa};
  i.nums = {it.value};
  std::string key;
  if (g.account) {
    key += it.cont + "|";
    i.keys.push_back(key);
    i.titles.push_back(" CONT: " + it.cont + " -> " + account_title(it.cont));
  }
  if (g.location) {
    key += it.gest + "|";
    i.keys.push_back(key);
    i.titles.push_back(" GESTIUNEA: " + it.gest + " -> " + location_name(it.gest));
  }
  if (g.group) {
    i.keys.push_back(key + it.grupa);
    i.titles.push_back((g.group_total_named ? " GRUPA: " + it.grupa + " - " : " GRUPA :    " + it.grupa + " -> ") +
                       group_name(it.grupa));
  }
  return i;
}

// The running number restarts with each group that starts a page.
ItemFormat inventory_cells(const InventoryGroups& g) {
  // The counter and last key sit behind shared_ptr so that every copy of the returned
  // std::function shares one running number for the listing.
  auto number = std::make_shared<int>(0);
  auto last_key = std::make_shared<std::string>();
  // restart_level is the index of the innermost page-starting key. With account and location both
  // on it is 1, so a change of keys[1] from "371|G1|" to "371|G2|" starts numbering again at 1.
  // With only one of them on it is 0, and with neither it is -1, which never restarts. The group
  // level never restarts the numbering.
  const int restart_level = g.account && g.location ? 1 : (g.account || g.location ? 0 : -1);
  return [number, last_key, restart_level](const Item* it, const std::vector<double>& nums, const std::vector<bool>&,
                                           PrintLine& l) {
    // A total line fills only the value cell; add_grouped's label is later spread by lay_out over
    // the empty cells before it.
    l.cells.assign(9, "");
    if (!it) {
      l.cells[6] = num_cell(nums.empty() ? 0 : nums[0], 13, 2);
      return;
    }
    const std::string restart = restart_level >= 0 ? it->keys[static_cast<size_t>(restart_level)] : "";
    // The comma operator resets the number and remembers the new key in one statement.
    if (restart != *last_key) *number = 0, *last_key = restart;
    const std::string unit = article_text(it->texts[0], "UM");
    // The number prints as four digits and a dot, such as "   1.". The name is cut to 30
    // characters. The dotted cells are left blank for the counted quantities and differences.
    l.cells = {xb::str_number(++*number, 4, 0) + ".", article_name(it->texts[0]).substr(0, 30), it->texts[0],
               unit.empty() ? "???" : unit, "....... " + it->texts[1] + " ..... .....", it->texts[2],
               num_cell(nums[0], 13, 2) + " ..... .....", "...........", "....... ...."};
  };
}

}  // namespace

bool print_inventory(const std::vector<InventoryItem>& list, const InventoryGroups& g, const std::string& title_line,
                     const std::string& date_line) {
  ListingPlan plan;
  plan.code = "INVENTAR";
  plan.title = "Lista de inventariere";
  plan.titles = {title_line, date_line, X_SEMNATURA("I", 120, 1)};
  plan.columns = columns();
  const std::vector<TotalLevel> levels = inventory_levels(plan, g);
  std::vector<Item> items;
  for (const InventoryItem& it : list) items.push_back(inventory_item(it, g));
  add_grouped(plan, items, levels, inventory_cells(g));
  // The signature block closes the list.
  if (!plan.lines.empty())
    for (int k = 0; k < 3; ++k) {
      PrintLine l;
      l.label = k == 0 ? " " : X_SEMNATURA("IV", 120, k);
      if (l.label.empty()) l.label = " ";
      l.keys = plan.lines.back().keys;
      l.titles = plan.lines.back().titles;
      plan.lines.push_back(std::move(l));
    }
  return print_lines(std::move(plan));
}

// The dialog repeats until check returns an empty message or GETDATA fails; each refusal is shown
// with H_MESERR before asking again.
std::optional<xb::Date> ask_inventory_date(xb::Date from, const std::function<std::string(xb::Date)>& check) {
  xb::Date d = from;
  while (true) {
    if (!GETDATA("LISTA DE INVENTARIERE", "La data: XXXXXXXX", d)) return std::nullopt;
    const std::string refusal = check(d);
    if (refusal.empty()) return d;
    H_MESERR(refusal, 0);
  }
}

// Whatever is typed in the "Gest" column, trimmed of its padding.
std::string location_filter() { return trim(column_filter(current_browse(), "Gest")); }

}  // namespace vd::lotf
