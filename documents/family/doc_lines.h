// What the lines windows under a document's header share (the receipt's
// lots, the issue document's lines): the hidden column that keeps the
// document's own lines, the run of one operation on the current line, the
// view of a linked record, the F10 menu and the window following the
// header's number.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/xbase/value.h"
#include "reference/pattern/refpattern.h"
#include "ui/window/window.h"

namespace dbf {
class Table;
}

namespace vd::doclines {

using TableFn = dbf::Table* (*)();
using KeyFn = std::string (*)(dbf::Table*);

// The reference component's description of a lines table `alias`
// (`code` "FACR"), for its record buffer and supplementary fields: order
// 1 starts with `key_field`, the form is 22 rows by 78 columns.
ref::RefTable lines_table(const char* code, const char* alias, const char* key_field);

// A column's block showing a field of the current line.
xb::Value field_block(TableFn lines, const char* field);

// The hidden first column's filter: the line's document equals the
// window's, deleted lines left out.  The window runs in order 1, whose
// key begins with the document, so only the document's lines are read.
xb::Value same_document_filter(TableFn lines);

// One operation on the window's current line (`op`, with X_WFILE naming
// the window and the table on that line).  A line just added is shown with
// the document's lines before it; after any other the window comes back on
// the line handled while it is still the document's (`line_document` of
// it equals `document()`), else as near to where it was as it can.
void run_operation(const Window& w, const std::string& letter, TableFn lines, KeyFn line_document,
                   std::string (*document)(), const std::function<void()>& op);

// Called by an add loop after each line it wrote (the lines table on it):
// while an add runs from a lines window, the window under the form shows
// the line with the document's lines before it, without waiting for the
// adding to end.
void line_added();

// A record of table `alias` viewed by its own entry `entry` (called by
// name with `args`), the table put on `key` of the current line; a beep
// without a current line, without the entry or without the record.
void view_linked(const Window& w, TableFn lines, const char* alias, const char* entry, KeyFn key,
                 std::vector<xb::Value> args);

// F10: the operations `letters` allows, each run by `run` (the window and
// the letters the menu passes) under X_OPBLOCK, then `extra` items.
xb::Value menu_key(const std::string& letters, const std::string& block_text,
                   std::function<void(const Window&, std::span<xb::Value>)> run,
                   std::function<xb::Value(const Window&)> extra);

// The window takes `key` as its document filter again, from its first line.
void refilter(const Window& w, const std::string& key);

// The top row a script gives the lines window: a number kept within the
// coordinates a window takes, 1 when it is not one.
int window_top(const xb::Value& top);

// The window's run, with `follow` done first each time.
xb::Value following_run(const xb::Value& browse_run, void (*follow)(const Window&));

}  // namespace vd::doclines
