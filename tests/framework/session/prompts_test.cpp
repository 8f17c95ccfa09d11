// The framework's prompts without a screen (stderr, the safe answers, the
// batch collection) and with the ui's answers installed (the virtual
// screen, the same batch collection).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/session/batch.h"
#include "framework/session/prompts.h"
#include "platform/console/keys.h"
#include "tests/framework/commands/script_fixture.h"
#include "ui/window/prompts.h"

namespace vd {
namespace {

using test::ScriptFixture;

// Every test starts outside batch mode and leaves the ui's prompts installed.
class PromptsTest : public ScriptFixture {
 protected:
  // ApelBat starts private and false, and each row assigns its own value. Clearing the collection
  // keeps an earlier test's lines out of batch_lines().
  PromptsTest() {
    vb_ = &virtual_console();
    rt.make_private("ApelBat", xb::Value(false));
    batch_detail::reset();
  }
  // The first test installs the screenless defaults with reset_prompts(). Reinstalling the ui's
  // prompts here keeps that switch from reaching later tests.
  ~PromptsTest() override {
    batch_detail::reset();
    install_ui_prompts();  // as the rest of the program found them
  }

  con::VirtualBackend* vb_ = nullptr;
};

// Joins a question's return and its answer into one string so a row can check both; for example,
// ok false with answer "N" gives "no N".
std::string answered(bool ok, const std::string& answer) { return (ok ? "yes " : "no ") + answer; }

// batch is the value put in ApelBat. ask runs the prompt and renders its return as text, which is
// compared with result.
struct PromptRow {
  const char* id;
  bool batch;
  std::function<std::string()> ask;
  std::string result;
  std::string on_stderr;                // without a screen
  std::vector<std::string> collected;   // in batch mode, with or without a screen
};

const std::vector<PromptRow>& prompt_rows() {
  static const std::vector<PromptRow> rows = {
      {"error without wait", false, [] { return prompt::error("Disc plin"); }, " ", "Disc plin\n", {}},
      {"warning waiting for a key", false, [] { return prompt::warning("Atentie", 0); }, "", "Atentie\n", {}},
      {"question refused", false,
       [] {
         // The answer starts as "D", yet the row expects "no N". Without a screen the question is
         // refused and the preset answer is replaced.
         std::string a = "D";
         bool ok = prompt::question("Salvati ? [D/N] : ", "DN", a);
         return answered(ok, a);
       },
       "no N", "Salvati ? [D/N] : \n", {}},
      {"option box as Esc", false,
       [] { return std::to_string(prompt::option_box("Atentie !", {"", " Fisier blocat "}, {" DA ", " NU "}, 1, "ERROR")); },
       "0", "Atentie ! Fisier blocat\n", {}},
      {"option box without buttons", false, [] { return std::to_string(prompt::option_box("T", {"x"}, {})); }, "0", "", {}},
      {"batch error collected", true, [] { return prompt::error("Disc plin", 0); }, "", "", {"*** Disc plin"}},
      {"batch help not collected", true, [] { return prompt::help("Asteptati !"); }, " ", "Asteptati !\n", {}},
      // The texts are in code page 852; the terminal is given its own page.
      {"batch help in the terminal's page", true, [] { return prompt::help("\xFE Asteptati"); }, " ",
       "\xE2\x96\xA0 Asteptati\n", {}},
      {"batch question collected", true,
       [] {
         std::string a = "D";
         bool ok = prompt::question("Stergeti ?", "DN", a);
         return answered(ok, a);
       },
       "no N", "", {"*   Stergeti ?"}},
      {"batch warning box", true,
       [] { return std::to_string(prompt::option_box("", {" Reluati "}, {" Continuare "}, 1, "WARNING")); }, "0", "",
       {"*   Reluati"}},
      {"batch error box", true,
       [] { return std::to_string(prompt::option_box("ACCES INTERZIS", {"", " Operatia: Stergere "}, {" Ok "}, 1, "ERROR")); },
       "0", "", {"*** ACCES INTERZIS Operatia: Stergere"}},
  };
  return rows;
}

// Each row gets its own batch flag and an emptied collection, and stderr is captured around the
// call alone, so the three checks see only that row's output.
TEST_F(PromptsTest, WithoutAScreenMessagesGoToStderrAndQuestionsTakeTheSafeAnswer) {
  reset_prompts();
  for (const PromptRow& r : prompt_rows()) {
    rt.assign("ApelBat", xb::Value(r.batch));
    batch_detail::reset();
    testing::internal::CaptureStderr();
    const std::string result = r.ask();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), r.on_stderr) << r.id;
    EXPECT_EQ(result, r.result) << r.id;
    EXPECT_EQ(batch_lines(), r.collected) << r.id;
  }
  // Without a screen the password prompt gives no password. It has no row because it returns an
  // optional rather than text.
  EXPECT_EQ(prompt::password("Parola:", 10), std::nullopt);
}

// With the ui's prompts installed, batch rows must give the same result and the same collected
// lines as the defaults did.
TEST_F(PromptsTest, TheScreenCollectsBatchPromptsAsTheDefaultsDo) {
  install_ui_prompts();
  rt.assign("ApelBat", xb::Value(true));
  for (const PromptRow& r : prompt_rows()) {
    // Non-batch rows are skipped. So are the batch help rows, which print to stderr without a
    // screen but show on the screen here.
    if (!r.batch || !r.on_stderr.empty()) continue;  // a help message shows on the screen
    batch_detail::reset();
    EXPECT_EQ(r.ask(), r.result) << r.id;
    EXPECT_EQ(batch_lines(), r.collected) << r.id;
  }
}

// Keys queued before a call are read at the prompt's waits. stderr must stay empty because every
// prompt goes to the screen.
TEST_F(PromptsTest, TheScreenShowsMessagesAndAnswersWithKeys) {
  install_ui_prompts();
  testing::internal::CaptureStderr();
  prompt::error("Disc plin");
  EXPECT_NE(vb_->dump().find("Disc plin"), std::string::npos) << vb_->dump();
  // The box starts on button 1 (its fifth argument). Right moves to the second button, so Enter
  // returns 2.
  vb_->push_key(con::K_RIGHT);
  vb_->push_key(con::K_ENTER);
  EXPECT_EQ(prompt::option_box("Atentie !", {" Fisier blocat "}, {" DA ", " NU "}, 1, "ERROR"), 2);
  // A lowercase key still gives the uppercase choice "D" from "DN".
  vb_->push_key('d');
  std::string answer;
  EXPECT_TRUE(prompt::question("Salvati ? [D/N] : ", "DN", answer));
  EXPECT_EQ(answer, "D");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace vd
