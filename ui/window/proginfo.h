// What every program shows of itself: the status line on row 0 and the
// information window (F7).
#pragma once

#include <string>
#include <vector>

namespace vd {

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
