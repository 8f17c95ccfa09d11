// A program in a real terminal: a tmux server of the test's own, its
// screen read back and keys sent to it.
#pragma once

#include <stdio.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace vd::test {

inline std::string shell_output(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  pclose(p);
  return out;
}

// A tmux server of its own, gone with the test.
class TmuxSession {
 public:
  explicit TmuxSession(const std::string& command, const std::string& name = "vdrem-test")
      : socket_(name + "-" + std::to_string(getpid())) {
    started_ = std::system((tmux() + " new-session -d -x 80 -y 25 -s vd '" + command + "'").c_str()) == 0;
  }
  ~TmuxSession() { (void)std::system((tmux() + " kill-server 2>/dev/null").c_str()); }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  bool started() const { return started_; }
  std::string screen() const { return shell_output(tmux() + " capture-pane -p -t vd 2>/dev/null"); }
  void keys(const std::string& keys) const { (void)std::system((tmux() + " send-keys -t vd " + keys).c_str()); }

  // Waits up to 30 seconds for the text on the screen.
  bool wait_for(const std::string& text) const {
    for (int i = 0; i < 300; ++i) {
      if (screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

 private:
  std::string tmux() const { return "tmux -L " + socket_ + " -f /dev/null"; }
  std::string socket_;
  bool started_ = false;
};

}  // namespace vd::test
