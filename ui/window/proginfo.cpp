/*
 * Builds the lines a program shows about itself: the start and end lines of a run, the status line
 * on row 0 and the information window. program_identity reads the product and version from the
 * script variable H_APPLIDNT, and program_console_line joins them with a label and the current
 * time for both the start printer and the end printer. The start line goes to standard output, or
 * onto the screen when a console exists. The end lines go through end_console_line after any batch
 * messages. The information window gathers owners, versions, access regime, station and free
 * resources into lines and pops them up as a message window.
 */
#include "ui/window/proginfo.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "framework/session/free_memory.h"
#include "framework/commands/htools_dates.h"
#include "framework/commands/htools_texts.h"
#include "framework/commands/xsales.h"
#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "framework/session/batch.h"
#include "framework/session/hend.h"
#include "framework/session/vsolbeg.h"
#include "platform/console/console.h"
#include "platform/xbase/format.h"
#include "ui/window/messages.h"
#include "ui/window/palette.h"

namespace vd {

std::string program_identity(size_t i) {
  // A missing variable becomes a NIL value, which fails the array test, so the result is "". i
  // counts from 1: i = 2 reads arr()[1], and an array of one element gives "" because 1 < 2.
  const xb::Value* named = xb::Runtime::current().var("H_APPLIDNT");
  const xb::Value v = named ? named->deref() : xb::Value();
  if (!v.is_array() || v.arr().size() < i || !v.arr()[i - 1].deref().is_string()) return "";
  return v.arr()[i - 1].deref().str();
}

std::string program_console_line(const char* what) {
  xb::Date d;
  std::string time;
  H_DATETIME(d, time);
  // No separator is put before what, so what carries its own leading space, as " inceput : " does.
  return program_identity(2) + " " + program_identity(3) + what + time;
}

// Before the program takes the terminal over, the line goes to it as it
// is; the orderly end brings that screen back, so the line stays above the
// end line.
void print_program_start_line() {
  const std::string line = program_console_line(" inceput : ");
  con::Console* c = con::current_console();
  if (!c) {
    std::cout << line << '\n' << std::flush;
    return;
  }
  con::Screen& s = c->screen();
  // The line is written from column 0 of the cursor row in the console's colour. The cursor then
  // moves to the next row, clamped to the last row, so a start line on the bottom row keeps the
  // cursor there.
  s.put(s.cursor_row(), 0, line, c->color());
  s.set_cursor(std::min(s.cursor_row() + 1, s.max_row()), 0);
}

void print_program_end_lines(const std::string& end_message) {
  const std::string said = "*** " + end_message;
  // In batch mode the collected lines are replayed, skipping any equal to "*** " + end_message
  // because the end has already printed it.
  if (batch_mode())
    for (const std::string& line : batch_lines())
      if (line != said) end_console_line(line);
  end_console_line(program_console_line(" sfirsit : "));
  end_console_line("");
}

namespace {

// Seven positions; a larger figure is shown whole rather than as asterisks.
std::string seven_digits(long long n) {
  // When the seven-position figure comes back holding an asterisk, the plain decimal text is used
  // instead: 12345678 needs eight digits and is shown as "12345678".
  std::string s = xb::str_number(static_cast<double>(n), 7, 0);
  return s.find('*') == std::string::npos ? s : std::to_string(n);
}

std::string text_of(const xb::Value& v) { return v.is_string() ? v.str() : std::string(); }

}  // namespace

void draw_status_line(int& remembered_palette, const std::string& text) {
  // A zero reference is filled with the current palette on the first call, and the caller keeps it
  // for later calls. The remembered palette is made current only to read the attribute of
  // C_SELECTED. The value H_SETPALETTE returned is then set again, unless that value was 0.
  if (remembered_palette == 0) remembered_palette = current_palette();
  const int previous = remembered_palette ? H_SETPALETTE(remembered_palette) : 0;
  const con::Attr attr = palette_attr(C_SELECTED);
  if (previous) H_SETPALETTE(previous);
  con::Screen& s = con::console().screen();
  s.put(0, 0, text, attr);
}

std::vector<std::string> program_information_lines(const std::string& description, const std::string& version) {
  // An unset STATION variable shows as an empty station number.
  const char* station = std::getenv("STATION");
  // Only the answer "R" gives the first wording; any other answer, including an empty one, gives
  // the second.
  const std::string regime = H_SETACCESMODE() == "R" ? "Consultare" : "Consultare si actualizare";
  return {"",
          description,
          "",
          "Proprietar program     : " + X_SOCPROG(),
          "Proprietar baza de date: " + text_of(X_SOCDATA()),
          "",
          "Versiune program       : " + version + " " + H_BUILD(),
          "Versiune baza de date  : " + X_VERDB(),
          "",
          "Regim:   \xFE " + regime,
          "Mediu:   \xFE Numarul statiei   : " + std::string(station ? station : ""),
          "         \xFE Spatiu disc liber : " + seven_digits(free_disk_mb(catalog_data_dir())) + " Mo",
          "         \xFE Memorie libera    : " + free_memory_text(free_memory_kb()),
          ""};
}

void show_program_information(const std::string& description, const std::string& version) {
  Window w = H_NEWMESSAGE("", std::nullopt, std::nullopt, xb::Value("INFORMATII"), xb::Value("HELP"),
                          program_information_lines(description, version));
  // The window's pop-up result is dropped; only the display matters.
  H_POPUPWINDOW(w);
}

}  // namespace vd
