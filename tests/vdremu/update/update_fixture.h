// A started program on a small database for the update: applications record
// at a known version (with the special password when a case asks), the
// parameters, general commands, the notes kind J_, and the screen's
// questions answered from a script of answers and recorded.
#pragma once

#include <stdlib.h>

#include <deque>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/data/submemo.h"
#include "framework/commands/prgexec.h"
#include "framework/session/prompts.h"
#include "framework/session/xparam.h"
#include "tests/framework/program_fixture.h"
#include "vdremu/functions.h"
#include "vdremu/update/update.h"

namespace vd::test {

struct UpdateDb {
  std::string version = "V 8.E0.4";  // the database's
  std::string params;                 // S_PARAM text
  std::string pw2;
  bool notes = true;                  // the notes kind J_ and J_INCR
};

// One window the run showed: title, lines and buttons.
struct Shown {
  std::string title;
  std::vector<std::string> lines, buttons;
  std::string all() const {
    std::string s = title + "\n";
    for (const auto& l : lines) s += l + "\n";
    for (const auto& b : buttons) s += "[" + b + "]";
    return s;
  }
};

class UpdateTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    saved_prompts_ = installed_prompts();
    register_vdremu_functions(rt().registry());
    saved_path_ = ::getenv("PATH") ? ::getenv("PATH") : "";
    ::unsetenv("H_UPD_LINK");
    messages_.clear();
    windows_.clear();
    viewed_.clear();
    answers_.clear();
    password_.reset();
    passwords_asked_ = 0;
  }
  void TearDown() override {
    reset_prompts();
    install_prompts(saved_prompts_);
    ::setenv("PATH", saved_path_.c_str(), 1);
    ::unsetenv("H_UPD_LINK");
    ProgramTest::TearDown();
  }

  void start_db(const UpdateDb& want) {
    write_db(want);
    begin(dir_);
  }

  // The database want describes, written in dir_; the program not started.
  void write_db(const UpdateDb& want) {
    db::write_catalog(dir_, true);
    {
      // The goods programs' journal, which an update's run writes.
      std::unique_ptr<dbf::Table> t;
      db::check(dbf::Table::open(dir_ + "FILES", {true, false}, &t));
      db::catalog_row(*t, "jrn", "JURMARFA", "JURNAL", "Jurnal tranzactii");
      db::check(t->close());
      std::filesystem::create_directories(dir_ + "JURNAL");
      db::check(schema::create_table(schema::journal_semaphore(), dir_ + "JURNAL/", "JURMARFA"));
    }
    if (want.notes) {
      std::unique_ptr<dbf::Table> t;
      db::check(dbf::Table::open(dir_ + "FILES", {true, false}, &t));
      db::catalog_row(*t, "j_", "J_", "", "Notite");
      db::check(t->close());
      db::check(dbf::Table::create(dir_ + "J_", {{"SJ_02A", 'C', 10, 0}, {"SJ_02B", 'D', 8, 0},
                                                  {"SJ_02C", 'C', 3, 0}, {"SJ_A1", 'C', 60, 0},
                                                  {"SJ_O", 'M', 10, 0}}));
    }
    DatabaseSpec d;
    d.pw2 = want.pw2;
    if (want.notes) d.commands.push_back({"J_INCR", "Numar notita", "J_02A = \"N0007\""});
    db::write_tables(dir_, d);
    set_field("APL", "V", xb::Value(want.version));
    std::string memo;
    (void)H_PUTSUBMEMO(memo, kParamSubmemo, want.params);
    std::unique_ptr<dbf::Table> t;
    db::check(dbf::Table::open(dir_ + "STAT", {true, false}, &t));
    db::check(t->append_blank());
    db::check(t->put("DESCR", xb::Value(memo)));
    db::check(t->close());
  }

  // The program started on a database folder.
  void begin(const std::string& dir) {
    H_BEGIN(dir);
    reset_start_state();
    rt().error_block() = xb::Value();
    rt().make_public("H_APPLIDNT");
    rt().assign("H_APPLIDNT", xb::Value::array({xb::Value("Quelb Soft"), xb::Value("vDREMA"),
                                                 xb::Value("V 8.E0.4"), xb::Value("1995-2025")}));
    answer_prompts();
  }

  void set_field(const std::string& table, const char* field, const xb::Value& v) {
    std::unique_ptr<dbf::Table> t;
    db::check(dbf::Table::open(dir_ + table, {true, false}, &t));
    db::check(t->go_top());
    db::check(t->put(field, v));
    db::check(t->close());
  }

  xb::Value stored(const std::string& table, const char* field, uint32_t recno = 1) {
    std::unique_ptr<dbf::Table> t;
    xb::Value v;
    if (!dbf::Table::open(dir_ + table, {false, true}, &t).ok()) return v;
    if (t->go_to(recno).ok() && !t->eof()) (void)t->get(field, &v);
    (void)t->close();
    return v;
  }
  std::string stored_text(const std::string& table, const char* field, uint32_t recno = 1) {
    const xb::Value v = stored(table, field, recno);
    std::string s = v.is_string() ? v.str() : "";
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  uint32_t records(const std::string& table) {
    std::unique_ptr<dbf::Table> t;
    if (!dbf::Table::open(dir_ + table, {false, true}, &t).ok()) return 0;
    uint32_t n = 0;
    (void)t->lastrec(&n);
    (void)t->close();
    return n;
  }

  void answer_prompts() {
    Prompts p;
    p.message = [this](int level, const std::string& text, std::optional<double>) {
      messages_.push_back(std::to_string(level) + ":" + text);
      return std::string(" ");
    };
    p.option_box = [this](const std::string& title, const std::vector<std::string>& lines,
                          const std::vector<std::string>& buttons, int, const std::string&) {
      windows_.push_back({title, lines, buttons});
      if (answers_.empty()) return 0;
      const int a = answers_.front();
      answers_.pop_front();
      return a;
    };
    p.password = [this](const std::string&, int) -> std::optional<std::string> {
      ++passwords_asked_;
      return password_;
    };
    p.text_window = [this](const std::string&, const std::string& title, const std::string& text)
        -> std::optional<std::string> {
      viewed_.push_back(title + "\n" + text);
      window_at_view_ = message_window().lines;
      return std::nullopt;
    };
    install_prompts(p);
    set_password_prompt([this](const std::string&, int) -> std::optional<std::string> {
      ++passwords_asked_;
      return password_;
    });
  }

  // A package of the text in a folder of the test; the folder.
  std::string put_package(const std::string& text, const std::string& name = "VDREM8E.UPD") {
    const std::string folder = dir_ + "pachete/";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + name, std::ios::binary) << vdremu::pack_update_text(text);
    return folder;
  }

  // X_UPDATE from the alternative source with the answers given.
  void run_update(const std::string& source, std::deque<int> answers) {
    ::setenv("H_UPD_LINK", source.c_str(), 1);
    answers_ = std::move(answers);
    try {
      EXPECT_TRUE(rt().eval("X_UPDATE()").logical());
    } catch (const ProgramEnd& e) {
      ADD_FAILURE() << "the program ended: " << e.message << "\n" << all_messages();
    }
  }

  std::string all_messages() const {
    std::string s;
    for (const auto& m : messages_) s += m + "\n";
    return s;
  }

  std::vector<std::string> messages_;
  std::vector<Shown> windows_;
  std::vector<std::string> viewed_;
  std::vector<std::string> window_at_view_;  // the message window's lines when the log is shown
  std::deque<int> answers_;
  std::optional<std::string> password_;
  int passwords_asked_ = 0;
  std::string saved_path_;
  Prompts saved_prompts_;
};

// A whole package from version from_version to to_version whose script is
// given; the section of from_version carries the messages and "//#DO"
// unless executable is false.
inline std::string package_text(const std::string& from_version, const std::string& to_version,
                                const std::string& script, bool executable = true,
                                const std::vector<std::string>& messages = {"Actualizare de proba"}) {
  std::string t = "//Inceput update:" + to_version + "\r\n";
  t += "//V 8.E0.1\r\n//  Versiune prea veche\r\n";
  t += "//" + from_version + "\r\n";
  for (const auto& m : messages) t += "//" + m + "\r\n";
  if (executable) t += "//#DO\r\n";
  t += "//Inceput script\r\n" + script + "\r\n//Sfarsit script\r\n";
  t += "//Sfarsit update:" + to_version + "\r\n";
  return t;
}

}  // namespace vd::test
