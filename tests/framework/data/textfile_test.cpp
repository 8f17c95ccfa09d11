#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "framework/data/textfile.h"
#include "framework/paths/paths.h"
#include "platform/xbase/stdlib.h"
#include "tests/framework/test_support.h"

namespace vd {
namespace {

using test::S;
using test::show;
using xb::Value;

class TextFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vd_textfile_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  std::string write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
    return path(name);
  }

  std::string read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Every line as "text|eol;" with the ends spelled out.
  static std::string lines_of(const std::string& file) {
    h_InpFile f;
    f.Init(file);
    f.Open();
    std::string out, line, eol;
    while (f.GetLine(line, eol)) {
      std::string e;
      for (char c : eol) e += c == '\r' ? "CR" : c == '\n' ? "LF" : c == '\f' ? "FF" : "?";
      out += line + "|" + e + ";";
    }
    f.Close();
    return out;
  }

  std::string dir_;
};

TEST_F(TextFiles, EveryLineEndReadsTheSameLines) {
  std::string long_line(511, 'x');  // CR ends the first 512-byte chunk, LF starts the next
  struct {
    const char* id;
    std::string bytes;
    std::string lines;
  } rows[] = {
      {"crlf", "a\r\nbc\r\n", "a|CRLF;bc|CRLF;"},
      {"lf", "a\nbc\n", "a|LF;bc|LF;"},
      {"cr", "a\rbc\r", "a|CR;bc|CR;"},
      {"lfcr", "a\n\rbc\n\r", "a|LFCR;bc|LFCR;"},
      {"form-feed", "a\fb\f\r\n", "a|FF;b|FF;|CRLF;"},
      {"no-final-end", "a\r\nlast", "a|CRLF;last|;"},
      {"empty", "", ""},
      {"empty-lines", "\n\n\r\r\n", "|LF;|LFCR;|CRLF;"},
      {"ctrl-z-ends", "a\r\nb\x1A" "c\r\n", "a|CRLF;b|;"},
      {"ctrl-z-first", "\x1A" "abc", ""},
      {"chunk-boundary", long_line + "\r\ny", long_line + "|CRLF;y|;"},
      {"many-chunks", std::string(2000, 'z') + "\n", std::string(2000, 'z') + "|LF;"},
  };
  for (auto& r : rows) EXPECT_EQ(lines_of(write("in.txt", r.bytes)), r.lines) << r.id;
}

TEST_F(TextFiles, EndOfFileIsStickyCtrlZ) {
  h_InpFile f;
  f.Init(write("in.txt", "ab"));
  f.Open();
  EXPECT_EQ(f.GetChar(), 'a');
  EXPECT_EQ(f.NextChar(), 'b');
  EXPECT_EQ(f.GetChar(), 'b');
  for (int i = 0; i < 3; ++i) EXPECT_EQ(f.GetChar(), kCtrlZ);
  std::string line = "x", eol = "y";
  EXPECT_FALSE(f.GetLine(line, eol));
  EXPECT_EQ(line + eol, "");
  EXPECT_GT(f.i_handle(), 0);
  f.Close();
  EXPECT_EQ(f.i_handle(), 0);
}

TEST_F(TextFiles, MisuseAndMissingFilesEndTheProgram) {
  h_InpFile in;
  h_OutFile out;
  std::string line, eol;
  int level = 0;
  EXPECT_EQ(test::end_message([&] { in.GetChar(); }, &level),
            "h_InpFile:GetChar() -fisierul input nu a fost deschis!");
  EXPECT_EQ(level, 1);
  EXPECT_EQ(test::end_message([&] { in.GetLine(line, eol); }),
            "h_InpFile:GetChar() -fisierul input nu a fost deschis!");
  EXPECT_EQ(test::end_message([&] { in.Close(); }), "h_InpFile:Close() -fisierul input nu a fost deschis!");
  EXPECT_EQ(test::end_message([&] { out.PutLine("x"); }),
            "h_OutFile:PutLine() -fisierul output nu a fost deschis!");
  EXPECT_EQ(test::end_message([&] { out.Close(); }), "h_OutFile:Close() -fisierul output nu a fost deschis!");
  in.Init(path("missing.txt"));
  EXPECT_EQ(test::end_message([&] { in.Open(); }), "Eroare DOS 2 ptr. fisierul " + xb::upper_name(path("missing.txt")));
  out.Init(path("no/such/dir.txt"));
  EXPECT_EQ(test::end_message([&] { out.Open(); }).substr(0, 13), "Eroare DOS 2 ");
  EXPECT_EQ(test::end_message([&] { H_MEMOREAD(path("missing.txt")); }).substr(0, 13), "Eroare DOS 2 ");
  in.Init(dir_);  // a folder opens but cannot be read
  EXPECT_EQ(test::end_message([&] { in.Open(); in.GetChar(); }).substr(0, 13), "Eroare DOS 5 ");
}

// The mode of a file on disk (0 when missing).
mode_t mode_of(const std::string& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

// Written files get the shared data's rights, here (umask 007) read and
// write for the group, also when held back to their owner before.
TEST_F(TextFiles, WritingLinesEndsAndAppend) {
  set_file_mode_hook(give_new_file_rights);
  const mode_t old_mask = ::umask(007);
  h_OutFile out;
  out.Init(path("out.txt"));
  out.Open();
  out.PutLine("a");
  out.PutLine("b", "\n");
  out.PutLine("", "");
  out.Close();
  EXPECT_EQ(read("out.txt"), "a\r\nb\n\x1A");
  EXPECT_EQ(mode_of(path("out.txt")), 0660u);
  ::chmod(path("out.txt").c_str(), 0600);
  out.Init(path("out.txt"), true);
  out.Open();
  out.PutLine("c");
  out.Close("");
  EXPECT_EQ(read("out.txt"), "a\r\nb\n\x1A" "c\r\n");
  EXPECT_EQ(mode_of(path("out.txt")), 0660u);
  ::chmod(path("out.txt").c_str(), 0600);
  out.Init(path("out.txt"), false);  // without append the file is replaced
  out.Open();
  out.Close("END");
  EXPECT_EQ(read("out.txt"), "END");
  EXPECT_EQ(mode_of(path("out.txt")), 0660u);
  out.Init(path("new.txt"), true);  // append to a missing file creates it
  out.Open();
  out.Close();
  EXPECT_EQ(read("new.txt"), "\x1A");
  EXPECT_EQ(mode_of(path("new.txt")), 0660u);
  ::umask(old_mask);
  set_file_mode_hook(nullptr);
}

TEST_F(TextFiles, MemoReadWriteRoundTrip) {
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes += static_cast<char>(i * 7 % 256);
  set_file_mode_hook(give_new_file_rights);
  const mode_t old_mask = ::umask(007);
  ASSERT_TRUE(H_MEMOWRIT(path("memo.bin"), "old"));
  ::chmod(path("memo.bin").c_str(), 0600);
  EXPECT_TRUE(H_MEMOWRIT(path("memo.bin"), bytes));
  EXPECT_EQ(mode_of(path("memo.bin")), 0660u);
  ::umask(old_mask);
  set_file_mode_hook(nullptr);
  EXPECT_EQ(read("memo.bin"), bytes);
  EXPECT_EQ(H_MEMOREAD(path("memo.bin")), bytes);
  EXPECT_TRUE(H_MEMOWRIT(path("memo.bin"), ""));
  EXPECT_EQ(H_MEMOREAD(path("memo.bin")), "");
}

TEST_F(TextFiles, CurrentFilesFromScripts) {
  test::ScriptEnv env;
  std::string file = path("cur.txt");
  EXPECT_EQ(show(env.call("H_OPENOUT", {S(file)})), ".T.");
  env.call("H_PUTLINE", {S("unu")});
  env.call("H_PUTLINE", {S("doi"), S("\n")});
  env.call("H_CLOSEOUT", {S("")});
  EXPECT_EQ(read("cur.txt"), "unu\r\ndoi\n");
  env.call("H_OPENINP", {S(file)});
  EXPECT_EQ(show(env.call("H_GETCHAR")), "\"u\"");
  xb::Ref line, eol;
  EXPECT_EQ(show(env.call("H_GETLINE", {env.ref(line), env.ref(eol)})), ".T.");
  EXPECT_EQ(show(*line) + show(*eol), "\"nu\"\"\r\n\"");
  EXPECT_EQ(show(env.call("H_GETLINE", {env.ref(line), env.ref(eol)})), ".T.");
  EXPECT_EQ(show(env.call("H_GETLINE", {env.ref(line), env.ref(eol)})), ".F.");
  env.call("H_CLOSEINP");
  EXPECT_EQ(test::end_message([&] { env.call("H_CLOSEINP"); }),
            "h_InpFile:Close() -fisierul input nu a fost deschis!");
  EXPECT_EQ(show(env.call("H_MEMOWRIT", {S(path("m.txt")), S("abc")})), ".T.");
  EXPECT_EQ(show(env.call("H_MEMOREAD", {S(path("m.txt"))})), "\"abc\"");
}

TEST_F(TextFiles, ObjectsForScripts) {
  test::ScriptEnv env;
  env.rt.assign("CFILE", S(path("obj.txt")));
  env.rt.eval("o := h_OutFile():New(cFile, .F.)");
  EXPECT_EQ(show(env.rt.eval("o:o_handle")), "0");
  env.rt.eval("o:Open()");
  EXPECT_EQ(show(env.rt.eval("o:o_handle > 0 .AND. o:o_textf == cFile .AND. !o:lAppend")), ".T.");
  env.rt.eval("o:PutLine('linie')");
  env.rt.eval("o:PutLine('x', '')");
  env.rt.eval("o:Close()");
  EXPECT_EQ(read("obj.txt"), "linie\r\nx\x1A");

  env.rt.eval("i := h_InpFile():New(cFile)");
  EXPECT_EQ(show(env.rt.eval("i:i_handle")), "0");
  env.rt.eval("i:Open()");
  env.rt.eval("cLine := ''");
  env.rt.eval("cEol := ''");
  EXPECT_EQ(show(env.rt.eval("i:GetLine(@cLine, @cEol)")), ".T.");
  EXPECT_EQ(show(*env.rt.var("CLINE")) + show(*env.rt.var("CEOL")), "\"linie\"\"\r\n\"");
  EXPECT_EQ(show(env.rt.eval("i:buff_len")), "9");
  EXPECT_EQ(show(env.rt.eval("i:buff_p")), "8");
  EXPECT_EQ(show(env.rt.eval("i:GetLine(@cLine, @cEol)")), ".T.");
  EXPECT_EQ(show(env.rt.eval("i:GetLine(@cLine, @cEol)")), ".F.");
  EXPECT_EQ(show(env.rt.eval("i:ClassName()")), "\"H_INPFILE\"");
  EXPECT_FALSE(env.rt.eval("i").object()->has_message("GETCHAR"));  // hidden from scripts
  EXPECT_THROW(env.rt.eval("i:GetChar()"), xb::ScriptError);
  env.rt.eval("i:Close()");
  EXPECT_EQ(show(env.rt.eval("i:i_handle")), "0");
  EXPECT_EQ(test::end_message([&] { env.rt.eval("i:Close()"); }),
            "h_InpFile:Close() -fisierul input nu a fost deschis!");
}

// The runtime's FERROR after the script's last file operation: an open
// that found its file, then one that did not.
TEST_F(TextFiles, FileErrorCheckForScripts) {
  test::ScriptEnv env;
  xb::register_stdlib(env.rt.registry());
  write("x.txt", "x");
  env.rt.eval("FCLOSE(FOPEN('" + path("x.txt") + "'))");
  EXPECT_EQ(show(env.call("H_FILEERR", {S("x.txt")})), ".T.");
  env.rt.eval("FOPEN('" + path("missing.txt") + "')");
  EXPECT_EQ(test::end_message([&] { env.call("H_FILEERR", {S("date/x.txt")}); }),
            "Eroare DOS 2 ptr. fisierul DATE/X.TXT");
}

}  // namespace
}  // namespace vd
