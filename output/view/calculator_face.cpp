// The calculator's face: the display box, the buttons (mouse zones whose
// text is the key each stands for) and the help pages.
#include <optional>
#include <string>
#include <vector>

#include "output/view/calculator_internal.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/xbase/transform.h"
#include "ui/form/kind_support.h"
#include "ui/input/keys.h"
#include "ui/input/mouse.h"
#include "ui/window/messages.h"
#include "ui/window/palette.h"

namespace vd::calc {

namespace {

using xb::Value;

struct Button {
  const char* text;  // nullptr: a zone with nothing drawn of its own
  int row, col;      // where the text stands
  int top, left, bottom, right;  // the zone
  // The value a click on this zone hands to press(); the "=" entry carries Enter, so clicking it
  // works exactly like pressing the Enter key.
  int key;
};

// In the order the zones are searched: row 10 at columns 21 to 23 is "-",
// the top of the tall "+" below it.
constexpr Button kButtons[] = {
    {"    C    ", 6, 3, 6, 3, 6, 11, 'C'},
    {"MS ", 8, 3, 8, 3, 8, 5, 'W'},
    {"MR ", 8, 9, 8, 9, 8, 11, 'M'},
    {"M+ ", 8, 15, 8, 15, 8, 17, 'P'},
    {"M- ", 8, 21, 8, 21, 8, 23, 'S'},
    {" % ", 10, 3, 10, 3, 10, 5, '%'},
    {" / ", 10, 9, 10, 9, 10, 11, '/'},
    {" * ", 10, 15, 10, 15, 10, 17, '*'},
    {" - ", 10, 21, 10, 21, 10, 23, '-'},
    {" 7 ", 12, 3, 12, 3, 12, 5, '7'},
    {" 8 ", 12, 9, 12, 9, 12, 11, '8'},
    {" 9 ", 12, 15, 12, 15, 12, 17, '9'},
    {nullptr, 0, 0, 9, 21, 9, 23, '+'},
    {nullptr, 0, 0, 11, 21, 11, 23, '+'},
    {" + ", 13, 21, 12, 21, 14, 23, '+'},
    {" 4 ", 14, 3, 14, 3, 14, 5, '4'},
    {" 5 ", 14, 9, 14, 9, 14, 11, '5'},
    {" 6 ", 14, 15, 14, 15, 14, 17, '6'},
    {" 1 ", 16, 3, 16, 3, 16, 5, '1'},
    {" 2 ", 16, 9, 16, 9, 16, 11, '2'},
    {" 3 ", 16, 15, 16, 15, 16, 17, '3'},
    {" = ", 17, 21, 16, 21, 18, 23, con::K_ENTER},
    {"    0    ", 18, 3, 18, 3, 18, 11, '0'},
    {" . ", 18, 15, 17, 15, 18, 17, '.'},
    {"R-Citire de pe ecran ", 20, 3, 20, 3, 20, 23, 'R'},
};

// The frame and the button texts share the unselected colour; whatever appears inside the display
// uses the selected colour.
constexpr int kColourBox = C_UNSELECT, kColourInside = C_SELECTED;

// Blank rows above and below the tall buttons' text.
void paint_buttons(int top, int left) {
  // Entries with no text only extend the tall "+" zone; their cells are covered by the blanks
  // painted on the next line.
  for (const Button& b : kButtons)
    if (b.text) kind::put(top + b.row, left + b.col, b.text, kColourBox);
  // Blanks at column 21 on rows 12, 14, 16 and 18 fill the space around " + " (row 13) and " = "
  // (row 17), so each tall key reads as one solid block.
  for (int row : {12, 14, 16, 18}) kind::put(top + row, left + 21, "   ", kColourBox);
}

void add_zones(const Window& w) {
  // Emptied first, because every paint rebuilds all the zones; without this, repeated paints would
  // add the same zones again.
  w.set(W_MOUSEZONES, Value::array());
  if (H_MPRESENT()) {
    xb::Array spec{kind::array_of({"?", "Help"}), kind::array_of({"f", "Fx"})};
    // The "S" (Enter) button is offered only when Enter has a field to return the accumulator to;
    // step() checks has_target again before acting on it.
    if (has_target(w)) spec.push_back(kind::array_of({"S", "Enter"}));
    spec.push_back(kind::array_of({"x", "Esc"}));
    w.set(W_MOUSEZONES, H_BLD24MZONES(w.mouse_zones(), Value::array(std::move(spec))));
  }
  add_close_zone(w);
  // Button positions are relative to the window; for example, in a window at row 3, column 10, the
  // "C" zone spans row 9, columns 13 to 21.
  const int top = w.num(W_TOP), left = w.num(W_LEFT);
  for (const Button& b : kButtons)
    w.mouse_zones().arr().push_back(
        new_zone("K", top + b.top, left + b.left, top + b.bottom, left + b.right, Value::num(b.key)));
}

// The arrow, then ten blanks, puts the dash in the twelfth column, the same place as in the "Home
// - " lines of that page.
std::string arrow_line(char arrow, const char* text) { return std::string(1, arrow) + std::string(10, ' ') + text; }

// The help page is built again on every call; nothing about it is cached.
Window operating_page() {
  return H_NEWMESSAGE("", {}, {}, Value("Taste de operare ale calculatorului"), Value("HELP"),
                      {"INTRODUCERE NUMAR:", "  0..9       - cifre", "  .          - punctul zecimal", "OPERATII:",
                       "  +          - adunare", "  -          - scadere", "  *          - inmultire",
                       "  /          - impartire", "  %          - procent", "EFECTUARE OPERATIE:",
                       "  Enter      - efectueaza operatia dintre acumulator si",
                       "               numarul introdus; rezultatul in acumulator", "STERGERE:",
                       "  BackSpace  - ultimul caracter introdus",
                       "  C          - acumulatorul, operatia si numarul introdus"});
}

Window moving_page() {
  return H_NEWMESSAGE("", {}, {}, Value("Taste pentru mutarea calculatorului"), Value("HELP"),
                      {arrow_line('\x18', "- cu un rind mai sus"), arrow_line('\x19', "- cu un rind mai jos"),
                       arrow_line('\x1B', "- cu o coloana la stinga"), arrow_line('\x1A', "- cu o coloana la dreapta"),
                       "Home       - in coltul stinga-sus", "End        - in coltul dreapta-jos",
                       "PgUp       - la marginea de sus", "PgDn       - la marginea de jos"});
}

// The help menu's starting page, kept at file scope across calls and handed to H_PMESSAGES each
// time help is shown; it starts at 1.
int help_position = 1;

}  // namespace

// Draws the display frame (rows 1 to 4, columns 2 to 24), the buttons and their zones, then the
// bottom row; show_figures fills in the display afterwards.
void paint_face(const Window& w) {
  const int top = w.num(W_TOP), left = w.num(W_LEFT);
  con::Screen& scr = con::console().screen();
  scr.box({top + 1, left + 2, top + 4, left + 24}, con::box_frame(con::Box::Single), palette_attr(kColourBox));
  paint_buttons(top, left);
  add_zones(w);
  // With a mouse and bottom-row buttons, the buttons are drawn; otherwise the bottom row shows a
  // key hint.
  if (H_MPRESENT() && has_bottom_buttons(w)) H_PMESSMZONE(w.mouse_zones());
  else H_MESHLP("Shift F1-ajutor, Esc-revenire");
}

void show_figures(const Window& w, const Figures& f) {
  const int top = w.num(W_TOP), left = w.num(W_LEFT);
  const xb::Settings& s = xb::Runtime::current().settings();
  // The picture is 13 integer digits, a point and 6 decimals, 20 columns in all, the same width as
  // the blanks shown when there is no accumulator.
  const std::string acc =
      f.acc ? xb::transform(Value::num(*f.acc, 6), "9999999999999.999999", s) : std::string(20, ' ');
  kind::put(top + 2, left + 3, acc, kColourInside);
  kind::put(top + 2, left + 23, f.op.empty() ? " " : f.op, kColourInside);
  constexpr int kInputWidth = 18;  // columns 4 to 21
  // Only the last 18 characters are shown; a 20-character input, for example, loses its first two.
  const std::string input = f.input.size() > kInputWidth ? f.input.substr(f.input.size() - kInputWidth) : f.input;
  const std::string mark = f.memory != 0 ? "M" : " ";
  // The memory mark goes in column 3, the input ends at column 21, and two blanks clear columns 22
  // and 23.
  kind::put(top + 3, left + 3, mark + std::string(kInputWidth - input.size(), ' ') + input + "  ", kColourInside);
  con::console().screen().set_cursor(top + 3, left + 22);
}

void show_division_warning(const Window& w) {
  // This overwrites the input row in the error colour; react() repaints the figures afterwards,
  // which erases it.
  kind::put(w.num(W_TOP) + 3, w.num(W_LEFT) + 3, "  Impartire cu 0 !!! ", C_ERROR);
}

int button_under_mouse(const Window& w) {
  std::optional<ZoneHit> hit = H_MZONE(w, "K");
  // A miss, or a zone whose text is not a number, gives 0; otherwise the result is the key stored
  // in the Button entry.
  if (!hit || !hit->text.deref().is_number()) return 0;
  return static_cast<int>(hit->text.deref().n());
}

// The pages of the help menu: the exit keys, the operating keys, the
// moving keys (their own page: with the others they would not fit a
// screen of 25 rows), the function keys.
void show_help(const Window& w, bool moving) {
  std::vector<Window> pages{H_HLPEXITKEYS(w), operating_page()};
  // The calculator's step() asks for the moving page, since its window can be moved.
  if (moving) pages.push_back(moving_page());
  pages.push_back(H_HLPFUNCKEYS(w));
  H_PMESSAGES(pages, help_position);
}

}  // namespace vd::calc
