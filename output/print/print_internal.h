// The print engine's state and the helpers its modules share.  Not for
// callers outside output/print*.cpp and output/lst*.cpp.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/session/wait_notice.h"
#include "output/print/print.h"
#include "output/print/print_sink.h"
#include "platform/xbase/runtime.h"

namespace vd::print {

struct Engine {
  xb::Value job;                 // the active job, NIL outside a listing
  PrintSink sink;
  std::string opened;            // the device or file the sink writes
  int row = 0, col = 0;          // print position
  int status = kPrnNormal;
  std::optional<std::string> device_cache;
  std::map<std::string, bool> sections;  // bold switches by section
  std::optional<WaitNotice> waiting;  // from begin to end of a job
  bool discard = false;          // pages before the first one to print
  bool page_start = true;        // the next row is the page's top row
  bool strip_head = false;       // the printer list delivers: no spool head
  // The running report: its level and the records printed in the group
  // now open at each level (outermost first).
  size_t report_level = 0;
  std::vector<long> group_records;
  // The framed table's bottom rule, for the job that set it; `open` while
  // detail rows stand without it.
  struct Frame {
    std::weak_ptr<xb::Array> job;
    std::vector<std::string> bottom;
    bool open = false;
  } frame;
};
Engine& engine();

xb::Runtime& rt();
// Element i (1-based) of an array value, NIL when absent.
xb::Value at(const xb::Value& a, size_t i);
int as_int(const xb::Value& v, int def = 0);
std::string as_text(const xb::Value& v);
bool as_flag(const xb::Value& v, bool def = false);

// Raw bytes to the output; a failed write is reported and abandons the
// listing (print status 10).
void out_raw(std::string_view bytes);
// Text written at the print position, advancing the column.
void out_text(std::string_view text);
void newline();
void form_feed();
// Moves to the start of the next row at col (the top row on a new page).
void new_row(int col);

// The eject at the end of a job (a list rule gives a form feed).
void final_eject(const xb::Value& job);

// Leaves the listing for the report's recovery point.
[[noreturn]] void abandon();
// Abandons with "Listare intrerupta !" when Esc waits in the keyboard.
void poll_escape();

// The device a printer name resolves to on this system: a "|command", a
// path, or "" when the printer is not usable.
std::string resolve_printer_device(const std::string& device, const xb::Value& job);

// The action's result: blocks are called with args, anything else is the
// value itself.
xb::Value eval_value(const xb::Value& action, std::vector<xb::Value> args = {});
// A value formatted through a picture ("" none: its plain display).
std::string format_value(const xb::Value& v, const std::string& picture);
// Decimals a picture gives (9 # * $ after the point).
int picture_decimals(const std::string& picture);

// The lines a framed job keeps free under its detail rows (0 or 1), and the
// rule drawn under them when they are open.
int frame_lines(const xb::Value& job);
void frame_opened(const xb::Value& job);
void close_frame(const xb::Value& job);

// The grouped report's pieces (print_report.cpp, print_group.cpp).
// `page_started`: a new page has just begun, whose titles repeat the
// enclosing groups' first.
void print_group_title(const xb::Value& job, size_t level, bool first, bool page_started);
void print_totals(const xb::Value& job, size_t level);
void add_to_totals(const xb::Value& job, size_t column, size_t line, const xb::Value& value);
void reset_totals(const xb::Value& group);

}  // namespace vd::print
