// What the browse files share: the column and window slots as typed
// values, the guard that selects the browse's work area and order, and
// the scan primitives.  Not for callers outside ui/browse*.cpp.
#pragma once

#include <string>

#include "platform/dbf/table.h"
#include "platform/xbase/value.h"
#include "ui/browse/browse.h"

namespace vd::browse {

// Slots of the column, position and state arrays.
const xb::Value& at(const xb::Value& array, size_t i);
xb::Value& ref_at(const xb::Value& array, size_t i);
int num(const xb::Value& array, size_t i, int def = 0);
std::string text(const xb::Value& array, size_t i);
bool has_option(const xb::Value& column, char option);
bool visible(const xb::Value& column);
bool filterable(const xb::Value& column);
bool selectable(const xb::Value& column);  // may be the filter column

xb::Array& columns(const Window& w);
int st(const Window& w, FwState s);
void set_st(const Window& w, FwState s, int v);
int pos(const Window& w, FwPos p);
void set_pos(const Window& w, FwPos p, int v);
// The current filter column (1-based, 0 none) and its record.
int current_column(const Window& w);
const xb::Value* column_at(const Window& w, int n);

xb::Value column_value(const xb::Value& column);
std::string column_text(const xb::Value& column);  // through its picture, heading width

// Selects the browse's work area and index order for its life (unless the
// caller has), and puts the caller's back.
class AreaScope {
 public:
  AreaScope(const Window& w, bool in_area);
  ~AreaScope();
  AreaScope(const AreaScope&) = delete;
  AreaScope& operator=(const AreaScope&) = delete;
  dbf::Table* table() const { return table_; }
  // Selects the browse's area and order again (a scope made in its area
  // keeps to the caller's).
  void reenter();

 private:
  void set_wanted_order() const;
  Window w_;
  dbf::Table* table_ = nullptr;
  int area_ = 0, order_ = -1;
  bool restore_ = false;
};

// Scans (area selected): every step keeps to the index filter column's
// range and to the records that pass.
bool passes(const Window& w);
bool below_range(const Window& w, dbf::Table& t);
bool above_range(const Window& w, dbf::Table& t);
bool first(const Window& w, dbf::Table& t);
bool last(const Window& w, dbf::Table& t);
// One passing record in direction dir (+1/-1); stays put when none.
bool step(const Window& w, dbf::Table& t, int dir);
int skip(const Window& w, dbf::Table& t, int n);

// Painting (area selected).
void paint_line(const Window& w, dbf::Table& t, int line, bool hilite);
// The part of a text starting at screen column x that stays inside the
// window's contents: the last column may be only partly visible, and the
// frame is never written over.
std::string inside(const Window& w, int x, const std::string& text);
void clear_line(const Window& w, int line);
void repaint(const Window& w, dbf::Table& t);
void paint_filter_row(const Window& w);
void choose_index_column(const Window& w);
// HF_STABILIZE, with the keyboard polled when poll is true.
void stabilize(const Window& w, bool in_area, bool poll);

// --- Scans the keyboard may interrupt ------------------------------------------------
// While a ScanScope with polling lives, every record a scan reads polls the
// keyboard; a key that changes the view stops the scan (interrupted()) and
// waits in take_pending_key() for the run loop.  After ten records that
// fail the filters "Asteptati !" shows on the bottom row until the
// outermost scope ends.
class ScanScope {
 public:
  ScanScope(const Window& w, bool poll);
  ~ScanScope();
  ScanScope(const ScanScope&) = delete;
  ScanScope& operator=(const ScanScope&) = delete;

 private:
  bool outer_ = false;
};
void note_record(const Window& w, bool passed);
bool interrupted();
int take_pending_key();
// Whether a key read during a scan stops it (the run loop's rules); keys
// that only add a line move or switch the mode are taken here.
bool key_interrupts(const Window& w, int key);

// --- The run loop's mouse -----------------------------------------------------------------
enum class MouseStep { NotMine, Done, End };
MouseStep mouse_event(const Window& w, int key, xb::Value& result);
// While the left button is held: follow the mouse over the data lines.
void mouse_drag(const Window& w);
void add_zones(const Window& w);
std::string bottom_text(const Window& w);
void filter_help(const Window& w);
void help_pages(const Window& w);
Window navigation_help(const Window& w);
int data_line_under_mouse(const Window& w);
void move_to_line(const Window& w, int line);
int filter_limit(const Window& w, int n, const xb::Value& c);
bool printable(const xb::Value& c, int key);

}  // namespace vd::browse
