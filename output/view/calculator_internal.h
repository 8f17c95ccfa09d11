// Shared by the calculator's files: its figures, the face and the help.
#pragma once

#include <optional>
#include <string>

#include "output/view/calculator.h"

namespace vd::calc {

inline constexpr int kHeight = 22, kWidth = 27;

// What the calculator works on, kept in xParams between runs.
struct Figures {
  std::optional<double> acc;  // empty until a first operation
  std::string op;             // the pending operation, "" for none
  std::string input;          // the digits typed
  double memory = 0;
};
Figures load(const Window& w);
void store(const Window& w, const Figures& f);

// What a key did to the figures.
enum class Outcome { Done, Beep, DivideByZero, NotMine };
// The keys of the figures: digits and point, Backspace, C, the memory keys
// and the operations (Enter only while an operation is pending).
Outcome press(Figures& f, int key);

double value_of(const std::string& input);
// A number with no trailing zeros in its fraction (and no point when
// nothing is left after it).
std::string plain_number(double v);

// Whether Enter returns the accumulator to a field (xState 1).
bool has_target(const Window& w);

// The face with its mouse zones (and the bottom-row buttons); then the
// figures, and the division warning over the input row.
void paint_face(const Window& w);
void show_figures(const Window& w, const Figures& f);
void show_division_warning(const Window& w);
// The key of the face button under the mouse, 0 for none.
int button_under_mouse(const Window& w);

// The help pages; with `moving` the keys that move the calculator too.
void show_help(const Window& w, bool moving);

}  // namespace vd::calc
