// Outside programs from scripts: the quoting of arguments, hostile text
// that must stay one argument, and the screen around a program run.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "framework/commands/xtools_outside.h"
#include "platform/console/keys.h"
#include "tests/framework/commands/script_fixture.h"

namespace vd {
namespace {

namespace fs = std::filesystem;

TEST(ProgsQuote, EachTargetQuotesOrRefuses) {
  struct Case {
    std::string text;
    QuoteFor target;
    std::optional<std::string> want;
  } cases[] = {
      {"abc", QuoteFor::Shell, "'abc'"},
      {"", QuoteFor::Shell, "''"},
      {"it's", QuoteFor::Shell, "'it'\\''s'"},
      {"$(rm -rf ~); `x` \"y\" \\z\n", QuoteFor::Shell, "'$(rm -rf ~); `x` \"y\" \\z\n'"},
      {std::string("a\0b", 3), QuoteFor::Shell, std::nullopt},
      {"C:\\a b\\c & d.txt", QuoteFor::BatchArg, "\"C:\\a b\\c & d.txt\""},
      {"100%", QuoteFor::BatchArg, "\"100%%\""},
      {"a\" & del *.* & \"b", QuoteFor::BatchArg, std::nullopt},
      {"a\r\ndel *.*", QuoteFor::BatchArg, std::nullopt},
      {"Titlu & del | x < y > z ^ (1) %P%", QuoteFor::BatchText,
       "Titlu ^& del ^| x ^< y ^> z ^^ ^(1^) %%P%%"},
      {"say \"hi\"", QuoteFor::BatchText, std::nullopt},
      {"line\nbreak", QuoteFor::BatchText, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(quote_argument(c.text, c.target), c.want) << c.text;
}

class ProgsDos : public test::ScriptFixture {
 protected:
  ProgsDos() {
    char tmpl[] = "/tmp/vdprogs-XXXXXX";
    dir_ = std::string(::mkdtemp(tmpl)) + "/";
    old_ = fs::current_path();
    fs::current_path(dir_);
    register_outside_program_functions(rt.registry());
    rt.make_private("H_MESANYKEY", xb::Value("Tastati orice pentru continuare"));
  }
  ~ProgsDos() override {
    fs::current_path(old_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string read(const std::string& f) {
    std::ifstream in(dir_ + f, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string dir_;
  fs::path old_;
};

// Hostile text given as one argument, or quoted into a command line, runs
// no extra command: the marker file never appears and the program gets the
// text unchanged.
TEST_F(ProgsDos, HostileTextRunsNoExtraCommand) {
  virtual_console();
  const std::string hostile[] = {
      "x; touch PWNED", "x && touch PWNED", "x | touch PWNED", "$(touch PWNED)", "`touch PWNED`",
      "x' ; touch PWNED; echo '", "x\ntouch PWNED", "x\" ; touch PWNED ; \"", "-n $(touch PWNED) >PWNED",
  };
  for (const std::string& h : hostile) {
    rt.make_private("X_HOSTILE", xb::Value(h));
    EXPECT_TRUE(rt.eval("H_DOS('printf %s ' + H_QUOTEARG(X_HOSTILE) + ' >out.txt', .F.)").logical()) << h;
    EXPECT_EQ(read("out.txt"), h);
    EXPECT_TRUE(rt.eval("H_DOS({'sh', '-c', 'printf %s \"$1\" >vec.txt', 'sh', X_HOSTILE}, .F.)").logical()) << h;
    EXPECT_EQ(read("vec.txt"), h);
    EXPECT_FALSE(fs::exists(dir_ + "PWNED")) << h;
  }
  // A vector's first word is the program itself, never a shell.
  EXPECT_TRUE(rt.eval("H_DOS({'touch', 'a; touch PWNED'}, .F.)").logical());
  EXPECT_TRUE(fs::exists(dir_ + "a; touch PWNED"));
  EXPECT_FALSE(fs::exists(dir_ + "PWNED"));
  EXPECT_FALSE(rt.eval("H_DOS({'no-such-program-vdrem'}, .F.)").logical());
}

// With clear the screen is blanked white on black, the program runs, a key
// is awaited, and the screen, cursor and colours come back as they were.
TEST_F(ProgsDos, ScreenIsLentAndPutBack) {
  con::VirtualBackend& vb = virtual_console();
  con::Console& c = con::console();
  c.set_colors("GR+/B");
  c.screen().put(3, 5, "Ecranul programului", c.color());
  c.screen().set_cursor(7, 9);
  const std::string before = c.screen().save(c.screen().whole());
  std::string during;
  vb.set_idle_hook([&](con::VirtualBackend& b) {
    if (!during.empty()) return;
    during = c.screen().row_text(0) + "|" + c.screen().row_text(1);
    b.push_key(13);
  });
  EXPECT_TRUE(H_DOS(xb::Value("printf x >ran.txt"), true, true));
  EXPECT_EQ(read("ran.txt"), "x");
  EXPECT_NE(during.find(" - " + fs::path(dir_).parent_path().string() + ">printf x >ran.txt"), std::string::npos)
      << during;
  EXPECT_NE(during.find("Tastati orice pentru continuare..."), std::string::npos) << during;
  EXPECT_EQ(c.screen().save(c.screen().whole()), before);
  EXPECT_EQ(c.screen().cursor_row(), 7);
  EXPECT_EQ(c.screen().cursor_col(), 9);
  EXPECT_EQ(c.colors().to_string().substr(0, 6), "GR+/B,");
  EXPECT_TRUE(vb.script_empty());
}

// A site script in the current folder runs only when it is named with its
// folder, even when PATH would look in the current folder.
TEST_F(ProgsDos, ScriptInTheCurrentFolderRunsOnlyWhenNamed) {
  virtual_console();
  {
    std::ofstream f(dir_ + "vdsite");
    f << "#!/bin/sh\ntouch RAN\n";
  }
  fs::permissions(dir_ + "vdsite", fs::perms::owner_all);
  const char* old = std::getenv("PATH");
  const std::string saved = old ? old : "";
  for (const std::string& path : {":" + saved, ".:" + saved, saved + ":", "bin:" + saved}) {
    setenv("PATH", path.c_str(), 1);
    EXPECT_FALSE(rt.eval("H_DOS({'vdsite'}, .F.)").logical()) << path;
    EXPECT_TRUE(rt.eval("H_DOS('vdsite 2>/dev/null', .F.)").logical()) << path;
    EXPECT_FALSE(fs::exists(dir_ + "RAN")) << path;
  }
  setenv("PATH", saved.c_str(), 1);
  EXPECT_TRUE(rt.eval("H_DOS({'./vdsite'}, .F.)").logical());
  EXPECT_TRUE(fs::exists(dir_ + "RAN"));
}

}  // namespace
}  // namespace vd
