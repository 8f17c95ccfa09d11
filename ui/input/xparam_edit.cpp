// The parameter text in a memo window: shown ("V") or edited ("E").  The
// memo window belongs to the text editors and is reached by its script
// name, so the parameters need nothing more of them than that.
//
// F6 in the edit window hands the text to the station's outside editor: on
// a Linux terminal that is the terminal's own text editor ($VISUAL, then
// $EDITOR, then the packaged "editor", "nano" or "vi"), started with an
// argument vector (never through a shell) on a work file in the temporary
// folder, and the text comes back into the window when it ends.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "framework/data/catalog.h"
#include "framework/commands/htools_texts.h"
#include "framework/data/netlib.h"
#include "framework/session/xparam.h"
#include "platform/xbase/file_rights.h"
#include "ui/input/xtools_browse.h"
#include "platform/console/console.h"
#include "ui/form/block.h"
#include "ui/form/kind_support.h"
#include "ui/window/messages.h"
#include "ui/window/prompts.h"
#include "ui/window/window.h"

extern char** environ;

namespace vd {

namespace {

constexpr int kF6 = -5;

std::vector<std::string> words(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

bool on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string d; std::getline(dirs, d, ':');)
    if (!d.empty() && access((d + "/" + name).c_str(), X_OK) == 0) return true;
  return false;
}

// The editor's program and its own arguments; empty when none is found.
std::vector<std::string> editor_command() {
  for (const char* var : {"VISUAL", "EDITOR"}) {
    const char* v = std::getenv(var);
    std::vector<std::string> cmd = words(v ? v : "");
    if (!cmd.empty()) return cmd;
  }
  for (const char* name : {"editor", "nano", "vi"})
    if (on_path(name)) return {name};
  return {};
}

// Runs the editor on file with the terminal lent to it; false when it could
// not be started.
bool run_editor(std::vector<std::string> cmd, const std::string& file) {
  cmd.push_back(file);
  std::vector<char*> argv;
  for (std::string& a : cmd) argv.push_back(a.data());
  argv.push_back(nullptr);
  bool started = false;
  con::console().lend_terminal([&] {
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return;
    started = true;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  });
  return started;
}

std::string work_file() { return catalog_path(catalog_entry("tmp")) + "PARA_" + station_file_code() + ".TXT"; }

// The text as the terminal's editor reads it (its code page, bare line
// feeds) and back.
std::string to_editor(const std::string& text) {
  const codepage::Settings& p = con::console().options().pages;
  return codepage::cp_to_cp(H_EOLCONV("L", text), p.host, p.terminal);
}
std::string from_editor(const std::string& text) {
  const codepage::Settings& p = con::console().options().pages;
  return H_EOLCONV("W", codepage::cp_to_cp(text, p.terminal, p.host));
}

// The text after the outside editor; nullopt (after saying why) when it
// could not be handed over.
std::optional<std::string> outside_edit(const std::string& text) {
  const std::string file = work_file();
  {
    std::ofstream out = xb::rights::new_stream(file);
    out << to_editor(text);
    if (!out) {
      H_MESERR(file + " nu poate fi creat", 0);
      return std::nullopt;
    }
  }
  std::vector<std::string> cmd = editor_command();
  if (cmd.empty() || !run_editor(cmd, file)) {
    H_MESERR("Editorul extern nu poate fi lansat: " + (cmd.empty() ? std::string("nedefinit") : cmd[0]), 0);
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  std::stringstream back;
  back << in.rdbuf();
  if (!in) return std::nullopt;
  return from_editor(back.str());
}

Window memo_window(const std::string& mode, const std::string& title, const std::string& text) {
  xb::Runtime& rt = xb::Runtime::current();
  const con::Screen& s = con::console().screen();
  const xb::Value params = xb::Value::array(
      {xb::Value(mode), xb::Value(), xb::Value(), xb::Value(), xb::Value::num(static_cast<double>(kParamLineWidth)),
       xb::Value()});
  std::vector<xb::Value> args{xb::Value("O"), xb::Value::num(1), xb::Value::num(0),
                              xb::Value::num(s.max_row() - 1), xb::Value::num(s.max_col()), xb::Value(title),
                              xb::Value("FILE"), xb::Value::array({xb::Value(text)}), params};
  return Window::from(rt.call("H_NEWMEMO", std::span<xb::Value>(args)));
}

std::optional<std::string> window_text(const Window& w) {
  const xb::Value& items = w.slot(W_ITEMS);
  if (!items.is_array() || items.arr().empty() || !items.arr()[0].deref().is_string()) return std::nullopt;
  return items.arr()[0].deref().str();
}

}  // namespace

std::vector<std::string> terminal_editor_command() { return editor_command(); }
bool run_terminal_editor(const std::vector<std::string>& cmd, const std::string& file) { return run_editor(cmd, file); }
std::string text_for_terminal_editor(const std::string& text) { return to_editor(text); }
std::string text_from_terminal_editor(const std::string& text) { return from_editor(text); }

std::optional<std::string> xparam_memo(const std::string& mode, const std::string& title, const std::string& text) {
  if (!xb::Runtime::current().registry().find("H_NEWMEMO")) {
    H_MESERR("Editorul de texte nu este disponibil !", 0);
    return std::nullopt;
  }
  std::string current = text;
  for (;;) {
    Window w = memo_window(mode, title, current);
    if (!w) return std::nullopt;
    bool outside = false;
    // F6 leaves the window as Ctrl W does, so its text is the edited one.
    if (mode == "E")
      kind::set_exit_key_action(w, kF6, "F6         - editor extern", native_block([&outside](xb::Runtime&, std::span<xb::Value>) {
                                  outside = true;
                                  return xb::Value(true);
                                }));
    xb::Value ended = H_POPUPWINDOW(w);
    if (mode == "V" || !ended.is_logical() || !ended.logical()) return std::nullopt;
    std::optional<std::string> edited = window_text(w);
    if (!edited || !outside) return edited;
    current = outside_edit(*edited).value_or(*edited);
  }
}

}  // namespace vd
