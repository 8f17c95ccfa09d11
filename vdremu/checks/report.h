// The checks' reporting: messages on the screen while one check runs from
// the menu, or lines of the report file "COER.LST" while the global check
// runs them all (the screen then shows only a progress window).  Every
// error reported is counted in both modes.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vd::vdremu {

// Switches the mode: the first call opens the report and writes its head
// (false when the file cannot be written: the mode stays interactive), the
// second writes "Stop", closes it and puts it in place under its name.
bool X_SETMES();
// Whether messages go to the report now.
bool report_mode();
// Where the report ends up ("COER.LST" in the listings folder).
std::string report_file();
// The global check that did not run, or stopped before its end, leaves a
// report saying so and why in place of the last one: a night that checked
// nothing never shows the clean report of the night before.
void report_not_checked(const std::string& why);

// Messages.  Interactive mode prints them scrolling above the last two
// rows; the report mode drops them (only errors are written).
void XU_MES(const std::string& text);
void XU_MES0(const std::string& text);  // text + "..." and a key
void XU_MESS(const std::string& text);  // without a new line
void XU_MESSB(const std::string& label);
// Progress after the label; false when Esc asks to stop the check.  In the
// report mode the progress window shows it under the phase under way.
bool XU_MESW(const std::string& text, const std::string& prefix = "");
// An error, counted; false when the user pressed Esc to stop the check.
bool XU_MESERR(const std::string& text, const std::optional<std::string>& second = std::nullopt);
// A message in the error's place that is not counted.
void XU_MESERR0(const std::string& text);
// The error count; "d" resets it.
int ERR_NRRW(const std::string& op = "");

// The progress window: "<<" title, "<" open, "-" lines and n full blocks,
// "." lines only, ">" close, ">>" forget the title.
void X_MONITOR(const std::string& op, const std::vector<std::string>& lines = {}, int n = 0);

// The global check's phase under way, kept on the progress window's first
// line while the phase's own progress runs under it ("" none).
void set_phase(const std::string& label);

// Forgets every state (tests, a new program start).
void reset_report_state();

}  // namespace vd::vdremu
