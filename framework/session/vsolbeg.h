// The start every program goes through: the framework's program-wide
// variables, the runtime conventions, the error handler, the file
// catalogues (global and local) and the application's record.
//
// H_BEGIN runs once per run, after the main module created its own named
// variables (among them FIL_<alias> for its tables and H_APPLCODE).  Every
// failure ends the program through H_END at level 1:
//
//   "Acces nereusit la FILES.DBF"               a catalogue cannot be read
//   "Fisierul Societate absent !"               no entry comp
//   "Fisierul Aplicatii absent !"               no entry apl
//   "Catalogul de liste absent !"               no entry lst
//   "Catalogul de fisiere temporare absent !"   no entry tmp, or its folder
//                                               is missing
//   "Acces nereusit la APLICATII"               the applications table
//   "Aplicatie nepermisa !"                     no record for H_APPLCODE
//
// Until the start is completed, messages are plain alert boxes (the window
// system and palettes are not ready).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/console/screen.h"
#include "platform/xbase/runtime.h"

namespace vd {

// data_dir: "" for the current folder; otherwise trimmed, in this
// system's form, with a trailing separator.  on_start (a block or NIL) is
// evaluated once, right after the screen is saved.
void H_BEGIN(const std::string& data_dir, const xb::Value& on_start = xb::Value());

// With true marks the start as completed; returns whether it is.
bool H_VSOLSTARTED(std::optional<bool> set = std::nullopt);
// The whole screen as it was at start (SAVESCREEN form); "" before.
std::string H_SCREENBUF();

// What the start saved for the orderly end to put back.
struct StartState {
  bool begun = false;      // H_BEGIN ran
  bool completed = false;  // ... and finished
  int cursor_row = 0;
  con::CursorShape cursor_shape = con::CursorShape::Normal;
  std::string colors;      // SETCOLOR form
  std::string screen;      // the whole screen
  int rows = 25, cols = 80;
  xb::Value error_block;   // the handler in force before the start
};
const StartState& start_state();
// Forgets the start (tests; a new run in the same process).
void reset_start_state();

// Replaces the loading of the application's colour palettes (folder of the
// applications table, colour file name); by default the screen's own
// (prompt::load_colors: H_LOADCOLORS once the ui is in the program).  Tests
// and tools without a colour table install their own.
using LoadColorsHook = std::function<void(const std::string& folder, const std::string& file)>;
void set_load_colors_hook(LoadColorsHook hook);

// The start box's facts: free space of the data directory's disk in
// millions of bytes and free memory in kilobytes (0 when unknown).
long long free_disk_mb(const std::string& folder);
long long free_memory_kb();

// The running program's application letter (first letter of H_APPLCODE;
// "M", the goods program, when unset), and whether it is the reports
// program ("t"), which runs reduced variants of several screens.
std::string application_code();
bool reports_program();

void register_vsolbeg_functions(xb::Registry& r);

}  // namespace vd
