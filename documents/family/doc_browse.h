// What the browses of the document families (receipts, issues, cash)
// share: the journals they offer, the supplementary columns, the filters
// typed that survive a change of view, the bar's view and key items, and
// one run of the browse with its menu bar.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/xbase/value.h"
#include "ui/browse/browse.h"
#include "ui/browse/browse_actions.h"
#include "ui/window/window.h"

namespace dbf {
class Table;
}

namespace vd::docbrowse {

// The journal table shows the journals of this application that are not
// deleted.
void filter_application_journals();

// Nothing to work with: not an array, or an empty one (the VAT rates
// read for an entry, say).
bool empty_list(const xb::Value& v);

// The browse window running now (X_WFILE).
Window current_browse();

int screen_cols();
int screen_rows();

// The user's own fields follow NB_UPD; memos do not count.
bool has_supplementary_fields(dbf::Table* t);
// The columns of those fields of `alias`; none when `has` is false.
xb::Value supplementary_columns(const std::string& alias, bool has);
// The width of each column's heading.
std::vector<int> heading_widths(const xb::Value& columns);
// The width of the order number field (NRCMD) of `alias`, 12 without one.
int order_number_width(const std::string& alias);

// The package bar item built for the browse, nil when there is none.
xb::Value packages_or_nil(const xb::Value& built);

// A key that runs `fn` and stays in the browse.
xb::Value key_action(void (*fn)(), const char* text);

// A document browse's key: its code, its line in the keys' help, what it
// runs and the block text it shows.
struct BrowseKey {
  int code;
  const char* help;
  void (*fn)();
  const char* block;
};
// Esc leaves the browse; the family's keys follow in order.
void set_browse_keys(const Window& w, const std::vector<BrowseKey>& keys);

// F10 of a browse: the general commands whose names start with `prefix`
// on the current record, the browse shown again afterwards.
void run_operations(const BrowseActions& a, const char* prefix);

// A view item of the bar: `choose` switches the state to the view and
// says false when it was already shown; the browse is then left so that
// its caller rebuilds it in the new view.
xb::Value view_item(int number, std::function<bool()> choose);

// The Window pull-down of views numbered from 1 (`texts`); an item moves
// the browse to its view through `choose(view)`, false when it is shown
// already (see view_item).
xb::Value views_pulldown(const std::vector<std::string>& texts, const std::function<bool(int)>& choose);

// The Window pull-down over a family's browse state `s` (its view and
// rebuild flag): an item moves it to its view and has it built again.
template <class State>
xb::Value state_views(const std::vector<std::string>& texts, const std::shared_ptr<State>& s) {
  return views_pulldown(texts, [s](int view) {
    if (s->view == view) return false;
    s->view = view;
    s->rebuild = true;
    return true;
  });
}

// The column the browse's cursor stands on has `heading`.
bool on_column(const Window& w, const std::string& heading);

// What a family's browse keeps from one view to the next; the family adds
// the view it shows.
template <class Column, class Col>
struct KeptView {
  std::vector<Column> layout;          // of the view shown
  std::map<Col, std::string> filters;  // typed, kept across views
  bool rebuild = false;                // another view was chosen
  uint32_t recno = 0;                  // the record the last view ended on
};

// The state of a browse over a journal's documents: the view shown (from
// 1) and the journal picked.
template <class Column, class Col, class Journal>
struct JournalView : KeptView<Column, Col> {
  int view = 1;
  Journal journal;
};

// One run of a document browse with its bar.
struct BrowseRun {
  std::string alias;
  xb::Value columns;
  int column = 1;       // the column the cursor starts on
  int rows = 0;         // the rows argument of the browse's table
  std::string title;
  std::function<xb::Value()> bar;  // built after X_WFILE names the browse
  void (*keys)(const Window&) = nullptr;
};
// Runs the browse and its bar until the user leaves; returns the browse
// window, for the filters typed and the record it was left on.
Window run_browse(const BrowseRun& run);

// One run of `run` over a family's browse state `s` (its layout, the
// filters typed, the record left on and the rebuild flag a view item
// raises): the filters `keep` admits, read from column `first`, and the
// record are kept for the next view.  True when another view was chosen.
template <class State, class Keep>
bool run_view(const BrowseRun& run, State& s, size_t first, Keep keep);

// One run of `run` over a family's browse state `s`, its bar built by
// `bar` over the state once the browse is named (see run_view).
template <class State, class Keep>
bool run_state(BrowseRun run, const std::shared_ptr<State>& s, xb::Value (*bar)(std::shared_ptr<State>), size_t first,
               Keep keep) {
  run.bar = [s, bar] { return bar(s); };
  return run_view(run, *s, first, keep);
}

// The table of `alias` selected again and put back on `recno` (0: left
// where it is), for the next view to start where the last was left.
void back_on(const std::string& alias, dbf::Table* t, uint32_t recno);

// The views run one after the other while `once` says another was chosen.
template <class State>
void run_views(const std::string& alias, dbf::Table* t, const std::shared_ptr<State>& s,
               bool (*once)(std::shared_ptr<State>)) {
  while (once(s)) back_on(alias, t, s->recno);
}

// The filter text a user typed in each column of `layout` (its entries
// have `.col`), read from the browse's columns starting at `first`;
// columns `keep` refuses are not carried over.
template <class Layout, class Filters, class Keep>
void read_filters(const Layout& layout, const xb::Value& columns, size_t first, Filters& filters, Keep keep) {
  const xb::Value& cols = columns.deref();
  if (!cols.is_array()) return;
  for (size_t i = 0; i < layout.size() && first + i < cols.arr().size(); ++i) {
    if (!keep(layout[i].col)) continue;
    const xb::Value& text = cols.arr()[first + i].deref().arr()[FC_FTEXT - 1].deref();
    filters[layout[i].col] = text.is_string() ? text.str() : "";
  }
}

// The filters kept put back on the new columns of `layout`.
template <class Layout, class Filters>
void restore_filters(const Layout& layout, xb::Value& columns, size_t first, const Filters& filters) {
  for (size_t i = 0; i < layout.size(); ++i) {
    auto it = filters.find(layout[i].col);
    if (it != filters.end()) columns.arr()[first + i].deref().arr()[FC_FTEXT - 1] = xb::Value(it->second);
  }
}

template <class State, class Keep>
bool run_view(const BrowseRun& run, State& s, size_t first, Keep keep) {
  s.rebuild = false;
  const Window browse = run_browse(run);
  read_filters(s.layout, browse.slot(W_ITEMS).deref(), first, s.filters, keep);
  s.recno = browse_recno(browse);
  return s.rebuild;
}

}  // namespace vd::docbrowse
