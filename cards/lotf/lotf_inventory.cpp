#include "cards/lotf/lotf_inventory.h"

#include <cmath>

#include "cards/lotf/lotf_internal.h"
#include "cards/lotf/lotf_list.h"
#include "cards/lotf/lotf_window_common.h"
#include "documents/journals/month.h"
#include "framework/commands/xsales.h"
#include "platform/xbase/format.h"
#include "ui/window/messages.h"

namespace vd::lotf {

namespace {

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

bool print_inventory(const std::vector<InventoryItem>& list, const InventoryGroups& g, xb::Date,
                     const std::string& title_line, const std::string& date_line) {
  PrintSpec spec;
  spec.code = "INVENTAR";
  spec.title = "Lista de inventariere";
  spec.titles = {title_line, date_line, X_SEMNATURA("I", 120, 1)};
  spec.columns = columns();
  std::vector<Item> items;
  std::vector<TotalLevel> levels;
  levels.push_back({[](const Item&) { return std::string(" TOTAL:"); }, false, {}});
  if (g.account) {
    spec.groups.push_back({true});
    levels.push_back({[](const Item&) { return std::string(" TOTAL CONT"); }, false, {}});
  }
  if (g.location) {
    spec.groups.push_back({true});
    levels.push_back({[](const Item&) { return std::string(" TOTAL GESTIUNE"); }, false, {}});
  }
  if (g.group) {
    spec.groups.push_back({g.group_new_page});
    const bool named = g.group_total_named;
    levels.push_back({[named, n = levels.size()](const Item& i) {
                        return named ? " TOTAL GRUPA: " + i.keys[n - 1].substr(i.keys[n - 1].rfind('|') + 1)
                                     : std::string(" TOTAL GRUPA");
                      }, false, {}});
  }
  for (const InventoryItem& it : list) {
    Item i;
    i.recno = it.recno;
    i.texts = {it.codmat};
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
      key += it.grupa;
      i.keys.push_back(key.substr(0, key.size() - it.grupa.size()) + "|" + it.grupa);
      i.titles.push_back((g.group_total_named ? " GRUPA: " + it.grupa + " - " : " GRUPA :    " + it.grupa + " -> ") +
                         group_name(it.grupa));
    }
    i.texts.push_back(num_cell(it.stock, 12, 3));
    i.texts.push_back(num_cell(std::abs(it.price), 12, 2));
    items.push_back(std::move(i));
  }
  // The running number restarts with each page-breaking group.
  auto number = std::make_shared<int>(0);
  auto last_key = std::make_shared<std::string>();
  add_grouped(spec, items, levels, [number, last_key, &g](const Item* it, const std::vector<double>& nums,
                                                            const std::vector<bool>&, PrintLine& l) {
    l.cells.assign(9, "");
    if (!it) {
      l.cells[6] = num_cell(nums.empty() ? 0 : nums[0], 13, 2);
      return;
    }
    const std::string restart = (g.account || g.location) && !it->keys.empty() ? it->keys[g.account && g.location ? 1 : 0] : "";
    if (restart != *last_key) *number = 0, *last_key = restart;
    l.cells[0] = xb::str_number(++*number, 4, 0) + ".";
    l.cells[1] = article_name(it->texts[0]).substr(0, 30);
    l.cells[2] = it->texts[0];
    l.cells[3] = article_text(it->texts[0], "UM");
    if (l.cells[3].empty()) l.cells[3] = "???";
    l.cells[4] = "....... " + it->texts[1] + " ..... .....";
    l.cells[5] = it->texts[2];
    l.cells[6] = num_cell(nums[0], 13, 2) + " ..... .....";
    l.cells[7] = "...........";
    l.cells[8] = "....... ....";
  });
  if (!spec.lines.empty()) {
    for (int k = 0; k < 3; ++k) {
      PrintLine l;
      l.label = k == 0 ? " " : X_SEMNATURA("IV", 120, k);
      if (l.label.empty()) l.label = " ";
      l.keys = spec.lines.back().keys;
      l.titles = spec.lines.back().titles;
      spec.lines.push_back(std::move(l));
    }
  }
  return print_lines(std::move(spec));
}

std::optional<xb::Date> ask_inventory_date(xb::Date from, const std::function<std::string(xb::Date)>& check) {
  xb::Date d = from;
  while (true) {
    if (!GETDATA("LISTA DE INVENTARIERE", "La data: XXXXXXXX", d)) return std::nullopt;
    const std::string refusal = check(d);
    if (refusal.empty()) return d;
    H_MESERR(refusal, 0);
  }
}

std::string location_filter() { return trim(column_filter(current_browse(), "Gest")); }

}  // namespace vd::lotf
