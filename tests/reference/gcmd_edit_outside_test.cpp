// The script handed to the terminal's own editor, the settings file that
// remembers the command, and the browse that opens on it again.
#include <sys/stat.h>

#include <filesystem>

#include "tests/reference/gcmd_edit_fixture.h"
#include "ui/browse/browse.h"

namespace vd::test {
namespace {

using xb::Value;

class GcmdOutsideTest : public GcmdEditTest {
 protected:
  void SetUp() override {
    GcmdEditTest::SetUp();
    for (const char* v : {"H_OS", "OS", "VISUAL"}) unsetenv(v);
    // A stand-in editor: appends a line to the file it is given.
    editor_ = dir_.path() + "editor.sh";
    std::ofstream(editor_) << "#!/bin/sh\nprintf 'b := 2\\n' >> \"$1\"\n";
    std::filesystem::permissions(editor_, std::filesystem::perms::owner_all);
    setenv("EDITOR", editor_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("EDITOR");
    GcmdEditTest::TearDown();
  }
  std::string editor_;
};

TEST_F(GcmdOutsideTest, TheOutsideEditorChangesTheScriptAndTheCommandIsRemembered) {
  stand_on(1);
  then([&] {
    EXPECT_TRUE(shown("Setare editor extern")) << screen_text();
    EXPECT_TRUE(shown(" Fisier manevra  : /")) << screen_text();
    keys("Enter");  // notepad; then the form, the script as the editor left it
    keys("Enter Enter Enter Enter Enter Enter Enter Ctrl-W");
  });
  EXPECT_TRUE(GCMD_EDIT(2));
  close_tables();
  const std::vector<std::string> rows = commands();
  EXPECT_NE(std::find(rows.begin(), rows.end(), "X_CONT|Contare marfa|M|D|x := 1\r\nb := 2\r\n|4"), rows.end());
  const std::string folder = catalog_data_dir();
  EXPECT_EQ(read(gcmd_settings_file()), "// Setari + stare editare Comenzi/utilitare\r\neditor=notepad\r\n" +
                                            (folder.empty() ? "" : "BD=" + folder + "\r\n") +
                                            "CodAplicatie=M\r\nCodGcmd=X_CONT\r\n");
  // The work file is the group's, not the world's.
  struct stat st {};
  ASSERT_EQ(::stat((tmp_ + "GENCMD07.PRGH").c_str(), &st), 0);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0660u & ~mask);
}

// A file name that carries shell text is one argument of the editor: it
// runs no command of its own.
TEST_F(GcmdOutsideTest, AHostileFileNameRunsNoCommand) {
  ASSERT_TRUE(WRITE_SEDITORE("notepad", {}, {}, {}));
  // Were a shell to read the name, it would make this file in the
  // current folder.
  const std::string marker = "gcmd-pwned";
  std::filesystem::remove(marker);
  for (const std::string& name : {tmp_ + "a; touch " + marker, tmp_ + "$(touch " + marker + ")",
                                  tmp_ + "`touch " + marker + "`", tmp_ + "a\" && touch \"" + marker}) {
    rt.assign("GCMD_TEST_FILE", Value(name));
    EXPECT_EQ(show(rt.eval("CMD_ED('', 'M', GCMD_TEST_FILE, 'X_CONT')")), ".T.") << name;
    EXPECT_EQ(read(name), "b := 2\r\n") << "the editor got the name whole: " << name;
  }
  EXPECT_FALSE(std::filesystem::exists(marker));
  EXPECT_EQ(GET_SEDITORE("codgcmd"), "X_CONT") << "keys are read without regard to case";
}

// On a Linux station with a Windows desktop the station helper runs the
// editor; a name that could break its batch line is refused, not run.
std::vector<std::vector<Value>>& helper_calls() {
  static std::vector<std::vector<Value>> calls;
  return calls;
}

TEST_F(GcmdOutsideTest, AWindowsDesktopEditsThroughTheStationHelper) {
  helper_calls().clear();
  rt.registry().add("H_RUNVPUNTE", [](xb::Args& a) {
    helper_calls().push_back({a[1], a[2], a[3], a[4], a[6]});
    return Value(true);
  });
  setenv("H_OS", "LINUX_TS", 1);
  setenv("W", tmp_.c_str(), 1);  // the desktop sees the work folder as drive W:
  ASSERT_TRUE(WRITE_SEDITORE("notepad++", {}, {}, {}));
  const std::string plain = tmp_ + "GENCMD07.PRGH";
  then([&] {
    EXPECT_TRUE(shown("Nume de fisier nepermis")) << screen_text();
    keys("Esc");
  });
  EXPECT_TRUE(CMD_ED("", "M", plain, "X_CONT"));
  EXPECT_FALSE(CMD_ED("", "M", tmp_ + "a\" & calc & \"", "X_CONT"));
  unsetenv("H_OS");
  unsetenv("W");
  ASSERT_EQ(helper_calls().size(), 1u) << "the refused name never reaches the helper";
  const std::vector<Value>& c = helper_calls()[0];
  EXPECT_EQ(c[0].str(), "GCMD");
  EXPECT_EQ(c[1].str(), "START /WAIT notepad++.exe -nosession -multiInst \"W:\\GENCMD07.PRGH\"");
  EXPECT_EQ(c[2].str(), "vDEMO- notepad++ " + plain);
  EXPECT_GT(c[3].n(), 0) << "the wait has a limit";
  EXPECT_TRUE(c[4].logical());
}

TEST_F(GcmdOutsideTest, TheBrowseOpensOnTheLastCommandOfThisApplication) {
  ASSERT_TRUE(WRITE_SEDITORE({}, {}, "M", "RUND"));
  then([&] {
    EXPECT_TRUE(shown("Comenzi si utilitare")) << screen_text();
    EXPECT_TRUE(shown(" Cod  ")) << screen_text();
    EXPECT_TRUE(shown("Desch?")) << screen_text();
    EXPECT_TRUE(shown("Contare rapoarte")) << screen_text();
    const Value* w = rt.var("X_WFILE");
    ASSERT_TRUE(w);
    EXPECT_EQ(browse_recno(Window::from(w->deref())), 3u);
    keys("Enter");  // "Vizualizare"
  });
  // The view moves through the commands in code order with PgDn and PgUp.
  then([&] {
    EXPECT_TRUE(shown("VIZUALIZARE COMANDA")) << screen_text();
    EXPECT_TRUE(shown("Rotunjiri")) << screen_text();
    keys("PgDn");
  });
  then([&] {
    EXPECT_TRUE(shown("Contare marfa")) << screen_text();
    keys("PgUp");
  });
  then([&] {
    EXPECT_TRUE(shown("Rotunjiri")) << screen_text();
    keys("Enter Esc");
  });
  EXPECT_TRUE(OP_GCMD(""));
  EXPECT_EQ(work_areas().area_of("gcmd"), 0) << "closed again";
}

// Ctrl F5's "Actualizare Comenzi/utilitare" opens the editor.
TEST_F(GcmdOutsideTest, TheDeveloperToolsOpenTheEditor) {
  set_developer_tools_state(DevToolsState::kOpen);
  set_developer_menu([](const std::string&, const std::vector<std::string>& items) {
    return static_cast<int>(std::find(items.begin(), items.end(), "Actualizare Comenzi/utilitare") - items.begin()) + 1;
  });
  then([&] {
    EXPECT_TRUE(shown("Comenzi si utilitare")) << screen_text();
    EXPECT_EQ(developer_tools_state(), DevToolsState::kEditor);
    keys("Esc");
  });
  std::string mode;
  EXPECT_TRUE(X_DEZVOPT(false, false, "", mode, false));
  EXPECT_EQ(developer_tools_state(), DevToolsState::kOpen);
  set_developer_menu(nullptr);
  reset_developer_tools();
}

}  // namespace
}  // namespace vd::test
