// The general-command editor on the virtual console over a scratch
// database: tables gcmd and apl (applications "M" and "t"), the event log
// switched on and a temporary folder.
#pragma once

#include <fstream>
#include <sstream>

#include "framework/data/journal_gate.h"
#include "framework/data/catalog.h"
#include "framework/data/hlog.h"
#include "framework/data/schema.h"
#include "framework/session/access.h"
#include "output/functions.h"
#include "reference/functions.h"
#include "reference/gcmd/gcmd_edit.h"
#include "reference/gcmd/gcmd_internal.h"
#include "tests/framework/data/datadir_fixture.h"
#include "tests/ui/kinds_fixture.h"

namespace vd::test {

using GcmdRow = std::vector<std::pair<const char*, xb::Value>>;

inline GcmdRow command(const char* code, const char* name, const char* apps, bool open, const char* script = "",
                       int nb_upd = 0) {
  return {{"COD", xb::Value(code)},   {"NUME", xb::Value(name)},  {"APLIC", xb::Value(apps)},
          {"DESCH", xb::Value(open)}, {"CMD", xb::Value(script)}, {"NB_UPD", xb::Value::num(nb_upd)},
          {"EXPL1", xb::Value(std::string("Explicatie ") + code)}};
}

class GcmdEditTest : public KindsTest {
 protected:
  void SetUp() override {
    fresh_run();
    register_output_functions(rt.registry());
    register_reference_functions(rt.registry());
    reset_access_state();
    // The editor's tests work as the developer, who has given the password.
    set_developer_tools_state(DevToolsState::kOpen);
    no_mouse();
    setenv("STATION", "07", 1);
    scope_ = std::make_unique<xb::Runtime::PrivateScope>(rt);
    set_public("H_APPLCODE", xb::Value("M"));
    set_public("H_APPLIDNT", xb::Value::array({xb::Value("Firma"), xb::Value("vDEMO"), xb::Value("1.0")}));
    catalog_self(dir_.path());
    tmp_ = dir_.path() + "tmp/";
    std::filesystem::create_directories(tmp_);
    catalog_append({"tmp", tmp_, tmp_ + "TMP", "Temporare", std::vector<std::string>(kIndexSlots), "", "W", {}});
    add_catalogued_table(dir_.path(), schema::apl());
    add_catalogued_table(dir_.path(), schema::gcmd());
    add_catalogued_table(dir_.path(), schema::hlog());
    add_catalogued_table(dir_.path(), schema::journal_semaphore());  // every save is journaled
    ASSERT_FALSE(HasFailure());
    append_rows("apl", {{{"CODE", xb::Value("M")}, {"NAME", xb::Value("Marfa")}},
                        {{"CODE", xb::Value("t")}, {"NAME", xb::Value("Rapoarte")}}});
    append_rows("gcmd", {command("X_CONT", "Contare marfa", "M", true, "x := 1\r\n", 3),
                         command("X_CONT", "Contare rapoarte", "t", true),
                         command("RUND", "Rotunjiri", "", false),
                         command("Y", "Pentru toate", "", true),
                         command("X_CONT", "Contare veche", "M", false)});
    H_LOGSTATE(true);
    rt.settings().deleted = true;  // as the program runs
    // Every save of the screens goes inside a journaled update: a write outside one is refused.
    gate::set_policy(gate::Policy::kRefuse);
  }
  void TearDown() override {
    gate::reset_policy();
    rt.settings().deleted = false;
    scope_.reset();
    fresh_run();
    unsetenv("STATION");
  }

  // Opens gcmd and apl standing on a record, as the browse would.
  void stand_on(uint32_t recno) {
    ASSERT_TRUE(H_USEALIAS({"gcmd", "apl"}, xb::Value(), "", 0));
    ASSERT_TRUE(work_areas().select(catalog_entry("gcmd")).ok());
    ASSERT_TRUE(gcmd::table()->go_to(recno).ok());
  }
  void close_tables() { H_CLOSEALIAS({"gcmd", "apl"}); }

  // The commands as "COD|NUME|APLIC|D or N|script|NB_UPD", deleted rows
  // left out, blanks at the ends cut.
  std::vector<std::string> commands() {
    std::vector<std::string> out;
    std::unique_ptr<dbf::Table> t;
    EXPECT_TRUE(dbf::Table::open(dir_.path() + "GCMD", {false, true}, &t).ok());
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      if (t->deleted()) continue;
      auto f = [&](const char* name) {
        xb::Value v;
        (void)t->get(name, &v);
        std::string s = v.is_string()    ? v.str()
                        : v.is_number()  ? std::to_string(static_cast<int>(v.n()))
                        : v.is_logical() ? (v.logical() ? "D" : "N")
                                         : "";
        return s.substr(0, s.find_last_not_of(' ') + 1);
      };
      out.push_back(f("COD") + "|" + f("NUME") + "|" + f("APLIC") + "|" + f("DESCH") + "|" + f("CMD") + "|" +
                    f("NB_UPD"));
    }
    (void)t->close();
    return out;
  }
  std::string screen_text() {
    std::string s;
    for (int r = 0; r < 25; ++r) s += trimmed_row(r) + "\n";
    return s;
  }
  // Waits (letting the program's pauses run) until text is on the screen,
  // then gives the keys.
  void when_shown(const std::string& text, const std::string& then_keys) {
    then([this, text, then_keys] {
      if (shown(text)) keys(then_keys);
      else when_shown(text, then_keys);
    });
  }
  bool shown(const std::string& text) {
    for (int r = 0; r < 25; ++r)
      if (row(r).find(text) != std::string::npos) return true;
    return false;
  }
  std::string read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  ScratchDir dir_;
  std::string tmp_;
  std::unique_ptr<xb::Runtime::PrivateScope> scope_;
};

}  // namespace vd::test
