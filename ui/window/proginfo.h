// What every program shows of itself: the status line on row 0 and the
// information window (F7).
#pragma once

#include <string>
#include <vector>

namespace vd {

// Element i of H_APPLIDNT (the product name is 2, the version 3); "" when
// it is not a text.
std::string program_identity(size_t i);
// The product, its version, what (" inceput : ", " sfirsit : ") and the
// time: the line a program writes on the console as it starts and ends.
std::string program_console_line(const char* what);
// The start line, before the program takes the terminal over: to standard
// output, or onto the screen when a console is already up.
void print_program_start_line();
// The end: an unattended run's collected messages (but the one the end
// itself printed, end_message), then the end line and an empty line.
void print_program_end_lines(const std::string& end_message);

// Writes text on row 0 in the selected colour of the palette remembered
// at the first drawing (palette 0: remember the current one now); the
// current palette is left as it was.
void draw_status_line(int& remembered_palette, const std::string& text);

// The information window's lines: the description, owners, versions, the
// access regime and the station's environment.
std::vector<std::string> program_information_lines(const std::string& description, const std::string& version);
// Shows them in the "INFORMATII" window until a key.
void show_program_information(const std::string& description, const std::string& version);

}  // namespace vd
