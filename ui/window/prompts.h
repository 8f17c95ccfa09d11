// The screen's answers to what the framework asks of it (framework/
// prompts.h): the bottom-row messages, H_MESQRY, H_OPTIONBOX, the password
// window, the parameters' text window, H_LOADCOLORS, H_WATCHKEY and
// H_BEEPKEY.  They replace the framework's screenless defaults when the
// program starts (the messages install them as soon as they are part of
// the program) and again whenever the ui registers its functions.
#pragma once

#include <optional>
#include <string>

namespace vd {

void install_ui_prompts();

// A small window of one blind field: what is typed shows as stars, never
// as text.  The text typed in upper case, nullopt on Esc; in batch mode
// nothing is asked (nullopt).
std::optional<std::string> password_window(const std::string& label, int width);

// The memo window of the text editors (reached by its script name
// H_NEWMEMO) over rows 1 to the last but one: "V" shows the text, "E"
// edits it; the edited text when an edit ended with saving, else nullopt.
// Without the text editors an error message says so.
std::optional<std::string> xparam_memo(const std::string& mode, const std::string& title,
                                       const std::string& text);

}  // namespace vd
