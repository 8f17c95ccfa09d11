// A program on a small database with journals, document types, the event
// log, general commands and the temporary folder, seen through the
// virtual console: the section editor's and the section files' tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "documents/functions.h"
#include "documents/tdoc/tdoc.h"
#include "documents/tdoc/tdoc_edit.h"
#include "documents/journals/tjur.h"
#include "framework/commands/gcmd.h"
#include "framework/data/journal_gate.h"
#include "framework/data/submemo.h"
#include "framework/session/access.h"
#include "framework/session/xparam.h"
#include "tests/reference/console_db_fixture.h"

namespace vd::reftest {

inline constexpr const char* kTdocDeveloper = "DEZV1";

inline dbf::Status build_types_db(const std::string& dir) {
  std::vector<const schema::TableLayout*> layouts = {&schema::comp(), &schema::apl(),  &schema::lst(),
                                                     &schema::hlog(), &schema::stat(), &schema::tjur(),
                                                     &schema::tdoc(), &schema::gcmd()};
  dbf::Status s = build_layouts(dir, layouts);
  using V = xb::Value;
  if (s.ok()) s = append(dir, schema::apl(), {{{"CODE", V("M")}, {"NAME", V("Gestiune marfa")}}});
  // The developer password the scripts' writes ask.
  std::string state;
  (void)H_PUTSUBMEMO(state, kParamSubmemo, std::string("[DEZVOLTARE]\r\nPAROLA = \"") + kTdocDeveloper + "\"\r\n");
  if (s.ok()) s = append(dir, schema::stat(), {{{"STARE", V("")}, {"DESCR", V(state)}}});
  if (s.ok())
    s = append(dir, schema::tjur(), {{{"NRJUR", V(tjur_key("MV"))}, {"DENUM", V("Iesiri")}, {"REZ", V("N")}}});
  return s;
}

class TdocEditTest : public ConsoleDbTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(open_program("/tmp/vdtdocedit-XXXXXX", build_types_db));
    register_documents_functions(rt().registry());
    tdoc_reset_external_editor();
    // The developer gave the password (Ctrl F5) earlier in the run: the
    // scripts can be written; the guard's own test closes the tools.
    set_developer_tools_state(DevToolsState::kOpen);
  }
  void TearDown() override {
    tdoc_reset_external_editor();
    reset_gcmd_state();
    close_program();
  }

  // A type of journal MV with its descriptor; tdoc stands on it (and tjur
  // is open, as the browse keeps it).
  void add_type(const char* code, const char* model, const std::string& descr, const char* ok = "") {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    ASSERT_TRUE(H_USEALIAS("tjur"));
    ASSERT_TRUE(H_USEALIAS("tdoc"));
    dbf::Table* t = areas().table();
    ASSERT_TRUE(t->append_blank().ok());
    ASSERT_TRUE(t->put("NRJUR", xb::Value("MV   ")).ok() && t->put("COD", xb::Value(code)).ok());
    ASSERT_TRUE(t->put("MODEL", xb::Value(model)).ok() && t->put("DENUM", xb::Value("Factura")).ok());
    ASSERT_TRUE(t->put("DESCR", xb::Value(descr)).ok() && t->put("OK", xb::Value(ok)).ok());
    ASSERT_TRUE(t->put("DESCH", xb::Value(true)).ok());
    ASSERT_TRUE(t->commit().ok() && t->unlock().ok());
  }
  // A general command (open, for every application).
  void add_command(const char* code, const std::string& script) {
    ASSERT_TRUE(append(dir_, schema::gcmd(), {{{"COD", xb::Value(code)}, {"NUME", xb::Value("Comanda")},
                                               {"DESCH", xb::Value(true)}, {"CMD", xb::Value(script)}}})
                    .ok());
  }

  std::string type_field(const char* f) {
    xb::Value v = stored(dir_, schema::tdoc(), "MV   ", f);
    return v.is_string() ? v.str() : v.is_number() ? std::to_string(static_cast<int>(v.n())) : "<none>";
  }
  std::string section(const char* name) { return H_GETSUBMEMO(type_field("DESCR"), name); }

  // The texts of the event-log entries, in order.
  std::vector<std::string> log_texts() {
    std::vector<std::string> out;
    std::unique_ptr<dbf::Table> t;
    if (!dbf::Table::open(dir_ + schema::hlog().file, {false, true}, &t).ok()) return out;
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      xb::Value v;
      (void)t->get("SD03", &v);
      if (v.is_string()) out.push_back(v.str().substr(0, v.str().find_last_not_of(' ') + 1));
    }
    (void)t->close();
    return out;
  }

  std::string tmp_file(const std::string& name) {
    std::ifstream in(dir_ + "tmp/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void write_tmp(const std::string& name, const std::string& text) {
    std::ofstream(dir_ + "tmp/" + name, std::ios::binary) << text;
  }

  // Each time the program waits with nothing left to read, the next step
  // runs: it looks at the screen and gives more keys.
  void then(std::function<void()> step) {
    steps_.push_back(std::move(step));
    vb_->set_idle_hook([this](con::VirtualBackend&) {
      if (steps_.empty()) return;
      auto next = std::move(steps_.front());
      steps_.erase(steps_.begin());
      next();
    });
  }
  bool shown(const std::string& text) const { return screen().find(text) != std::string::npos; }

  std::vector<std::function<void()>> steps_;
};

}  // namespace vd::reftest
