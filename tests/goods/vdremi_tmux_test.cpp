// VDREMI in a real terminal: started in a tmux session on a demo database,
// it shows its menu bar and leaves through Esc and " Da ".  Skipped where
// tmux is not installed.
#include <stdio.h>

#include "tests/goods/vdremi_fixture.h"
#include "tests/support/source_dir.h"

namespace vd::test {
namespace {

std::string shell_output(const std::string& command) {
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
  explicit TmuxSession(const std::string& command) : socket_("vdremi-test-" + std::to_string(getpid())) {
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

TEST_F(VdremiTest, RunsInARealTerminal) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  build();
  const std::string rc = root_ + "/rc.txt";
  TmuxSession tmux("cd " + root_ + " && env -u VDREM_KEYS -u VDREM_SCREEN_DUMP STATION=01 TERM=xterm " +
                   VDREMI_PROGRAM + " " + dir_ + "; echo $? > " + rc + "; sleep 30");
  ASSERT_TRUE(tmux.started());
  ASSERT_TRUE(tmux.wait_for("Cataloage")) << tmux.screen();
  EXPECT_NE(tmux.screen().find("Terminare"), std::string::npos);
  EXPECT_NE(tmux.screen().find("Nomenclator articole"), std::string::npos);
  tmux.keys("Escape");
  ASSERT_TRUE(tmux.wait_for("Sfirsit program ?")) << tmux.screen();
  tmux.keys("Enter");
  ASSERT_TRUE(tmux.wait_for("sfirsit :")) << tmux.screen();
  for (int i = 0; i < 100 && read_file(rc).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(read_file(rc), "0\n");
  const std::string shell = tmux.screen();
  EXPECT_NE(shell.find("vDREMA V 8.E0.4 inceput : "), std::string::npos) << shell;
}

}  // namespace
}  // namespace vd::test
