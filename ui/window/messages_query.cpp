// H_MESQRY: a one-letter question on the bottom row.  With a mouse, a
// question that ends in its choices ("Salvati ? [D/N] :") shows them as
// buttons; otherwise the answer is typed into a cell after the question.
#include <algorithm>
#include <cctype>

#include "platform/console/console.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"
#include "ui/window/menu.h"
#include "ui/window/messages.h"
#include "ui/window/messages_internal.h"
#include "ui/input/mouse.h"
#include "ui/window/palette.h"

namespace vd {

namespace {

con::Screen& screen() { return con::console().screen(); }
int last_row() { return screen().max_row(); }

char upper(int key) { return static_cast<char>(std::toupper(key & 0xFF)); }

con::Rect bottom_row() { return {last_row(), 0, last_row(), screen().max_col()}; }

// Cursor, device and the bottom row kept and given back around a
// question: once answered, the question leaves the row as it found it.
class QueryState {
 public:
  QueryState()
      : shape_(screen().cursor_shape()), row_(screen().cursor_row()),
        col_(screen().cursor_col()), device_(current_device()), bottom_(screen().save(bottom_row())) {
    set_device("SCREEN");
  }
  ~QueryState() {
    screen().restore(bottom_row(), bottom_);
    screen().set_cursor_shape(shape_);
    screen().set_cursor(row_, col_);
    set_device(device_);
  }
  QueryState(const QueryState&) = delete;
  QueryState& operator=(const QueryState&) = delete;

 private:
  con::CursorShape shape_;
  int row_, col_;
  std::string device_;
  std::string bottom_;
};

void clear_last_row() { screen().clear(bottom_row(), palette_attr(C_NORMAL)); }

void pause_to_show() {
  con::console().refresh();
  con::console().clock().sleep_ms(300);
}

// --- The choices as buttons ----------------------------------------------------------

// The question without an ending "[D/N] :", "[D,N] :", "[D/N]" or "[D,N]"
// made of the allowed letters; nullopt when it has no such ending.  The
// colon may also follow the bracket at once ("corectati ? [D,N]:"): such a
// question shows its choices just the same, and a typed letter answers it.
std::optional<std::string> without_choices(const std::string& question, const std::string& allowed) {
  std::string q = question.substr(0, question.find_last_not_of(' ') + 1);
  if (allowed.empty()) return std::nullopt;
  for (char sep : {'/', ','}) {
    std::string inner;
    for (char c : allowed) inner += std::string(inner.empty() ? "" : std::string(1, sep)) + c;
    for (std::string end : {"[" + inner + "] :", "[" + inner + "]:", "[" + inner + "]"}) {
      if (q.size() >= end.size() && q.compare(q.size() - end.size(), end.size(), end) == 0) {
        std::string head = q.substr(0, q.size() - end.size());
        return head.substr(0, head.find_last_not_of(' ') + 1);
      }
    }
  }
  return std::nullopt;
}

class ButtonQuestion {
 public:
  ButtonQuestion(const std::string& text, const std::string& allowed, char proposed)
      : text_(text), allowed_(allowed) {
    size_t at = allowed.find(proposed);
    sel_ = at == std::string::npos ? 0 : static_cast<int>(at);
    start_ = std::max(0, (screen().cols() - static_cast<int>(text.size()) - 1) / 2);
  }

  // true accepted (the letter in answer), false refused.
  bool run(std::string& answer) {
    clear_last_row();
    kind_put(start_, text_, C_NORMAL);
    screen().set_cursor_shape(con::CursorShape::Hidden);
    for (;;) {
      paint();
      int key = H_INKEY(0.0);
      if (key == 13 || key == 27) {
        answer.assign(1, allowed_[static_cast<size_t>(sel_)]);
        return key == 13;
      }
      if (handle(key)) {
        paint();
        pause_to_show();
        answer.assign(1, allowed_[static_cast<size_t>(sel_)]);
        return true;
      }
    }
  }

 private:
  int count() const { return static_cast<int>(allowed_.size()); }
  int button_col(int i) const { return start_ + static_cast<int>(text_.size()) + 4 * i; }

  static void kind_put(int col, const std::string& s, int colour) {
    screen().put(last_row(), col, s, palette_attr(colour));
  }

  void paint() const {
    for (int i = 0; i < count(); ++i) {
      const char c = allowed_[static_cast<size_t>(i)];
      const bool on = i == sel_;
      kind_put(button_col(i), " ", C_NORMAL);
      kind_put(button_col(i) + 1, on ? std::string{'<', c, '>'} : std::string{' ', c, ' '},
               on ? C_SELECTED : C_UNSELECT);
    }
  }

  // The letter under the mouse on the bottom rows (-1 for none).
  int letter_under_mouse(bool last_only) const {
    const con::MouseState& m = con::console().mouse();
    if (m.row != last_row() && (last_only || m.row != last_row() - 1)) return -1;
    for (int i = 0; i < count(); ++i)
      if (m.col >= button_col(i) + 1 && m.col <= button_col(i) + 3) return i;
    return -1;
  }

  // Mouse events: moving over a letter selects it, a click on one
  // accepts it; true when accepted.
  bool mouse(int key) {
    if (key == 1003 || key == 1005) return false;
    if (key != 1001 && key != 1002 && key != 1006) {
      H_BEEPKEY();
      return false;
    }
    int i = letter_under_mouse(key == 1001);
    if (i >= 0) sel_ = i;
    if (key == 1002 || key == 1006) {
      if (i < 0) H_BEEPKEY();
      return i >= 0;
    }
    return false;
  }

  // Moves the selection; true when the key also accepts it.
  bool handle(int key) {
    const int n = count();
    switch (key) {
      case 19: sel_ = (sel_ + n - 1) % n; return false;
      case 4: sel_ = (sel_ + 1) % n; return false;
      case 1: sel_ = 0; return false;
      case 6: sel_ = n - 1; return false;
      default: break;
    }
    if (key > 1000) return mouse(key);
    size_t at = key > 0 && key < 256 ? allowed_.find(upper(key)) : std::string::npos;
    if (at == std::string::npos) {
      H_BEEPKEY();
      return false;
    }
    sel_ = static_cast<int>(at);
    return true;
  }

  std::string text_, allowed_;
  int sel_ = 0, start_ = 0;
};

// --- The answer typed into a cell -------------------------------------------------

// The letter picked from a small pull-down above the mouse, or 0.
char pick_letter(const std::string& allowed) {
  xb::Array cmds;
  for (char c : allowed) cmds.push_back(H_NEWPCMD(std::string(1, c)));
  const con::MouseState& m = con::console().mouse();
  const int height = static_cast<int>(allowed.size()) + 2;
  Window p = H_NEWPULLDOWN("O", std::max(0, m.row - height), m.col, std::nullopt, xb::Value(),
                           xb::Value("HELP"), xb::Value::array(std::move(cmds)), 1);
  set_key_in(p.exit_keys(), H_NEWKEY(13, "", constant_block(xb::Value(true))));
  xb::Value ok = H_POPUPWINDOW(p);
  int chosen = pulldown_choice(p);
  if (!ok.is_logical() || !ok.logical() || chosen < 1 || chosen > static_cast<int>(allowed.size()))
    return 0;
  return allowed[static_cast<size_t>(chosen - 1)];
}

class CellQuestion {
 public:
  CellQuestion(const std::string& question, const std::string& allowed, char proposed)
      : text_(question + " "), allowed_(allowed), letter_(proposed) {
    start_ = std::max(0, (screen().cols() - static_cast<int>(text_.size()) - 1) / 2);
    cell_ = start_ + static_cast<int>(text_.size());
  }

  bool run(std::string& answer) {
    clear_last_row();
    screen().put(last_row(), start_, text_, palette_attr(C_NORMAL));
    valid_ = letter_ != ' ' && allowed_.find(letter_) != std::string::npos;
    if (!valid_) letter_ = ' ';
    show();
    if (!valid_) H_BEEPKEY();
    for (;;) {
      int key = H_INKEY(0.0);
      if (key == 27) break;
      if (key == 13 || ((key == 1002 || key == 1006) && on_cell())) {
        if (valid_) {
          answer.assign(1, letter_);
          return true;
        }
        H_BEEPKEY();
        continue;
      }
      handle(key);
    }
    if (valid_) answer.assign(1, letter_);
    return false;
  }

 private:
  bool on_cell() const {
    const con::MouseState& m = con::console().mouse();
    return m.row == last_row() && m.col == cell_;
  }

  void show() {
    screen().put(last_row(), cell_, std::string(1, letter_), palette_attr(C_SELECTED));
    screen().set_cursor(last_row(), cell_);
    screen().set_cursor_shape(con::CursorShape::Normal);
  }

  void take(char c) {
    letter_ = c;
    valid_ = allowed_.find(c) != std::string::npos;
    show();
    if (!valid_) H_BEEPKEY();
  }

  void handle(int key) {
    if (key >= 32 && key <= 127) return take(upper(key));
    if (key == 1004 && valid_ && on_cell()) {
      if (char c = pick_letter(allowed_)) take(c);
      show();
      return;
    }
    if (key == 1001 || key == 1003 || key == 1005 || key == 0) return;
    H_BEEPKEY();
  }

  std::string text_, allowed_;
  char letter_;
  bool valid_ = false;
  int start_ = 0, cell_ = 0;
};

}  // namespace

bool H_MESQRY(const std::string& question, const std::string& allowed, std::string& answer) {
  if (batch_mode()) {
    batch_detail::collect(1, question);
    answer = "N";
    return false;
  }
  QueryState saved;
  const char proposed = answer.empty() ? ' ' : upper(static_cast<unsigned char>(answer[0]));
  if (H_MPRESENT()) {
    if (std::optional<std::string> head = without_choices(question, allowed))
      return ButtonQuestion(*head, allowed, proposed).run(answer);
  }
  return CellQuestion(question, allowed, proposed).run(answer);
}

}  // namespace vd
