// Messages on the bottom row, one-letter questions, option boxes, message
// windows shown as pages, the help menu, and the batch-mode collection of
// messages.
//
// Bottom-row messages have three levels:
//
//   LEVEL  FUNCTION   COLOUR INDEX  SOUND
//   0      H_MESHLP   11 help       none
//   1      H_MESWAR   12 warning    warning beep
//   2      H_MESERR   13 error      error beep
//
// A wait given as std::nullopt leaves the message on the row and returns at
// once (a blank); 0 waits for a key; n waits for a key or n seconds.  The
// result of a wait is the character of the key pressed ("" for a key that
// is no character, or when the time ran out) and the row comes back.
//
// Batch mode (framework/batch.h) shows nothing and waits for nothing: the
// messages, questions and option boxes are collected there instead.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/session/batch.h"
#include "platform/xbase/runtime.h"
#include "platform/xbase/value.h"
#include "ui/window/window.h"

namespace vd {

std::string H_MESERR(const std::string& text, std::optional<double> wait = std::nullopt);
std::string H_MESWAR(const std::string& text, std::optional<double> wait = std::nullopt);
std::string H_MESHLP(const std::string& text, std::optional<double> wait = std::nullopt);

// While one holds, a warning that would wait its seconds (H_MESWAR with a
// wait above 0) and a notice (show_notice) are kept instead of shown: an
// update that checks under its locks tells its warnings once it has let
// the locks go, rather than make every other station wait while the clerk
// reads.  show() lets go and shows what it kept, in order: a notice as a
// notice, a warning with its wait.  By then the clerk may be typing the
// next document ahead, so a warning there is answered only by a key
// pressed after it appeared: the keys typed before it are set aside and go
// on to their fields once it has gone.  stop() lets go and keeps them for
// show().  One that goes without show() drops them.
class HeldWarnings {
 public:
  HeldWarnings();
  ~HeldWarnings();
  HeldWarnings(const HeldWarnings&) = delete;
  HeldWarnings& operator=(const HeldWarnings&) = delete;

  void stop();
  void show();

 private:
  friend bool held_warning(const std::string& text, std::optional<double> wait, bool notice);
  struct Kept {
    std::string text;
    double seconds;
    bool notice;
  };
  std::vector<Kept> kept_;
  HeldWarnings* outer_ = nullptr;
  bool holding_ = true;
};

// A notice of the program's own in the middle of typed input, for a reason
// the clerk did not cause (a proposed number another station took, moved
// on at the save; a service the program asks that is not there or did not
// answer): the text on the bottom row with the warning beep for a moment
// (seconds), then the row as it was.  It reads no key, so the keys typed
// ahead go on to the fields they were typed for.  Batch mode collects it
// as a warning.
inline constexpr double kNoticeSeconds = 1.5;  // long enough to read a number
void show_notice(const std::string& text, double seconds = kNoticeSeconds);

// An error that sends typed input back to where the keys typed ahead were
// not meant to go (a form returned to a field after its end was asked):
// those keys are dropped, then the error waits for a key, as H_MESERR.
std::string stop_typed_ahead(const std::string& text);

// Asks for one of the allowed letters; answer proposes one and receives the
// chosen one.  true when accepted, false on Esc.  With a mouse, a question
// ending in "[D/N] :" (or "[D,N] :", either without " :") shows its letters
// as buttons; otherwise an answer cell follows the question.
bool H_MESQRY(const std::string& question, const std::string& allowed, std::string& answer);

// An option box run as a pop-up: the text lines and a row of buttons, the
// default button (1-based).  Returns the chosen button, 0 on Esc.
int H_OPTIONBOX(const std::string& title, const std::vector<std::string>& lines,
                const std::vector<std::string>& buttons, int default_button = 1,
                const std::string& palette = "");

// --- Option boxes and message windows --------------------------------------------

// An option box (kind "o"): items {lines, buttons}, params {chosen button}.
// Empty top or left centre it.  Run it with H_POPUPWINDOW: .T. on Enter or
// a click on a button, .F. on Esc.
Window H_NEWOPTIONS(const std::string& type, Coord top, Coord left, const xb::Value& title,
                    const xb::Value& palette, const std::vector<std::string>& lines,
                    const std::vector<std::string>& buttons, int default_button = 1);
int chosen_option(const Window& options);  // the button in xParams, 0 when none

// A message window (kind "m") of text lines; empty top or left centre it,
// bottom and right follow from the lines.
Window H_NEWMESSAGE(const std::string& type, Coord top, Coord left, const xb::Value& title,
                    const xb::Value& palette, const std::vector<std::string>& lines);
std::vector<std::string> message_lines(const Window& message);

// Shows message windows as pages (PgDn/PgUp between them); empty handles
// are skipped.  start proposes the first page and receives the last one
// shown, which is also the result (0 when the list holds none).
int H_MESSAGES(const std::vector<Window>& pages, int& start);

// The help menu "Ajutor": the documentation general commands, then one
// item per help window (showing the pages from it on).  chosen proposes an
// item and receives the one used; the result is the same number.
int H_PMESSAGES(const std::vector<Window>& pages, int& chosen);

// The Linux program's answer to an operation that needs Windows: an error
// message waiting for a key; always false.
bool H_UTVERMORVENT();

// The help pages of a window's keys: its exit keys, an extra page (the
// navigation keys of a kind, may be empty) and its function keys, through
// the help menu; the position is kept per call site in `position`.
void show_key_help(const Window& w, const Window& navigation, int& position);

// Forgets the batch state and the kept help positions (tests).
// False, with the error "Functia <name> nu este disponibila !", when no
// script function of that name is in the program.
bool function_available(const std::string& name);

void reset_messages();

void register_message_functions(xb::Registry& r);

}  // namespace vd
