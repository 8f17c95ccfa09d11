// X_UPDATE on a small database: a package from a folder run once and then
// refused, a script reporting failure, the windows that stop an update,
// the questions always asked, the site's pinned digest and plain HTTP.
#include <gtest/gtest.h>

#include "tests/vdremu/update/update_fixture.h"
#include "tools/vdinit/demo_vdremu_update.h"

namespace vd::test {
namespace {

// The script marks its run in a public variable the test reads.
const char* const kScript = "RAN_UPDATE = UPDATE[\"UPD_VERS\"] + \"/\" + UPDATE[\"BD_VERS\"]";

UpdateDb with_version(const std::string& v) {
  UpdateDb d;
  d.version = v;
  return d;
}

class XUpdate : public UpdateTest {
 protected:
  std::string ran() {
    const xb::Value* v = rt().var("RAN_UPDATE");
    return v && v->is_string() ? v->str() : "";
  }
  void reset_ran() {
    rt().make_public("RAN_UPDATE");
    rt().assign("RAN_UPDATE", xb::Value(""));
  }
  const Shown* window_with(const std::string& text) const {
    for (const Shown& w : windows_)
      if (w.all().find(text) != std::string::npos) return &w;
    return nullptr;
  }
};

TEST_F(XUpdate, RunsOnceThenRefusesTheSamePackage) {
  start_db({});
  reset_ran();
  const std::string folder = put_package(package_text("V 8.E0.4", "V 8.E0.5", kScript));
  const std::string digest = vdremu::file_sha256(folder + "VDREM8E.UPD");
  run_update(folder, {2, 1});  // the alternative source, then " DA "
  EXPECT_EQ(ran(), "V 8.E0.5/V 8.E0.4") << all_messages();
  EXPECT_EQ(stored_text("APL", "V"), "V 8.E0.5");
  // The confirmation names the source and the digest, with one message line.
  const Shown* ask = window_with(" Executati ?");
  ASSERT_NE(ask, nullptr);
  EXPECT_NE(ask->all().find("Sursa: " + folder + "VDREM8E.UPD"), std::string::npos) << ask->all();
  EXPECT_NE(ask->all().find("SHA-256: " + digest), std::string::npos) << ask->all();
  EXPECT_EQ(ask->buttons, (std::vector<std::string>{" DA ", " NU "}));
  // The log: its head, kept in the notes kind and shown.
  const std::string log_name = dir_ + "tmp/UM_V8E05_.TXT";
  ASSERT_TRUE(std::filesystem::exists(log_name));
  ASSERT_EQ(viewed_.size(), 1u);
  EXPECT_EQ(viewed_[0].substr(0, viewed_[0].find('\n')), "Update vDREMA V 8.E0.5");
  for (const std::string& line : {std::string("Baza de date: "), std::string(63, '~'), "SHA-256: " + digest,
                                  "Fisier jurnal upgrade: " + log_name})
    EXPECT_NE(viewed_[0].find(line), std::string::npos) << line;
  EXPECT_EQ(records("J_"), 1u);
  EXPECT_EQ(stored_text("J_", "SJ_02A"), "N0007");
  EXPECT_EQ(stored_text("J_", "SJ_02C"), "UPG");
  EXPECT_EQ(stored_text("J_", "SJ_A1"), "Update vDREMA V 8.E0.5");
  EXPECT_NE(stored_text("J_", "SJ_O").find("Fisier jurnal upgrade"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(vdremu::fetched_package_file("VDREM8E.UPD"))) << "the fetched package is erased";

  // The second time: the database is at the version and nothing runs.
  reset_ran();
  messages_.clear();
  run_update(folder, {2, 1});
  EXPECT_EQ(ran(), "");
  EXPECT_NE(all_messages().find("Baza de date este deja la versiunea: V 8.E0.5"), std::string::npos) << all_messages();
  EXPECT_EQ(records("J_"), 1u);
}

// The message window holds lines of its width: a longer log line (the
// digest, the log's path) goes on in the next lines, nothing cut.
TEST(UpdateMessages, ALongLineGoesOnInTheNextLines) {
  struct Case {
    std::string line;
    size_t width;
    std::vector<std::string> pieces;
  };
  const std::vector<Case> cases = {
      {"", 60, {""}},
      {"SHA-256: 0123", 60, {"SHA-256: 0123"}},
      {std::string(60, 'a'), 60, {std::string(60, 'a')}},
      {"SHA-256: " + std::string(64, 'f'), 60, {"SHA-256: " + std::string(51, 'f'), std::string(13, 'f')}},
      {std::string(130, 'x'), 60, {std::string(60, 'x'), std::string(60, 'x'), std::string(10, 'x')}},
  };
  for (const Case& c : cases) EXPECT_EQ(vdremu::message_pieces(c.line, c.width), c.pieces) << c.line;
}

TEST_F(XUpdate, TheMessageWindowShowsTheLogsLinesWhole) {
  start_db({});
  const std::string folder = put_package(package_text("V 8.E0.4", "V 8.E0.5", kScript));
  run_update(folder, {2, 1});
  ASSERT_EQ(viewed_.size(), 1u);
  std::string shown;
  for (const std::string& l : window_at_view_) {
    EXPECT_EQ(l.size(), message_width()) << l;
    shown += l;
  }
  // The contact line is longer than the window: its end is there too.
  EXPECT_NE(shown.find("sectiunea Parteneri."), std::string::npos) << shown;
}

TEST_F(XUpdate, AScriptSettingErrLeavesTheVersionButIsNoted) {
  start_db({});
  const std::string folder = put_package(package_text("V 8.E0.4", "V 8.E0.5", "UPDATE[\"ERR\"] = .T."));
  run_update(folder, {2, 1});
  EXPECT_EQ(stored_text("APL", "V"), "V 8.E0.4");
  ASSERT_EQ(viewed_.size(), 1u);
  EXPECT_NE(viewed_[0].find("*** Update cu erori, nu se actualizeaza versiunea bazei de date!"), std::string::npos);
  EXPECT_EQ(stored_text("J_", "SJ_A1"), "Err-Update vDREMA V 8.E0.5");
}

TEST_F(XUpdate, StopsBeforeTheScript) {
  struct Case {
    const char* name;
    std::string db_version;
    std::string package;
    std::deque<int> answers;
    std::string shown;  // in a window or a message
    std::string source = "";  // "": the package's folder
  } cases[] = {
      {"older update", "V 8.E0.9", package_text("V 8.E0.9", "V 8.E0.5", kScript), {2},
       "Baza de date este la o versiune mai mare (V 8.E0.9)"},
      {"newer by number, not by text", "V 8.E0.10", package_text("V 8.E0.10", "V 8.E0.9", kScript), {2},
       "Baza de date este la o versiune mai mare (V 8.E0.10)"},
      {"no section for the database", "V 8.E0.3", package_text("V 8.E0.4", "V 8.E0.5", kScript), {2},
       "Nu se poate executa pe baza de date:V 8.E0.3"},
      {"messages without //#DO", "V 8.E0.4", package_text("V 8.E0.4", "V 8.E0.5", kScript, false, {"Cititi!"}), {2},
       "Cititi!"},
      {"the answer NU", "V 8.E0.4", package_text("V 8.E0.4", "V 8.E0.5", kScript), {2, 2}, " Executati ?"},
      {"Esc at the source", "V 8.E0.4", package_text("V 8.E0.4", "V 8.E0.5", kScript), {0}, "sursa alternativa"},
      {"broken structure", "V 8.E0.4", "//Inceput update:V 8.E0.5\r\n//Inceput script\r\nA=1\r\n", {2},
       "Fisier update, structura eronata!"},
      {"a folder naming an undefined variable", "V 8.E0.4", package_text("V 8.E0.4", "V 8.E0.5", kScript), {2},
       "%NEDEFINIT_UPD%", "%NEDEFINIT_UPD%/pachete"},
      {"a folder without the package", "V 8.E0.4", package_text("V 8.E0.4", "V 8.E0.5", kScript), {2},
       "Nu s-a descarcat fisierul de update !", "/nu/exista; touch /tmp/x"},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    start_db(with_version(c.db_version));
    reset_ran();
    const std::string folder = put_package(c.package);
    run_update(c.source.empty() ? folder : c.source, c.answers);
    EXPECT_EQ(ran(), "") << c.name;
    EXPECT_EQ(stored_text("APL", "V"), c.db_version) << c.name;
    std::string seen = all_messages();
    for (const Shown& w : windows_) seen += w.all();
    EXPECT_NE(seen.find(c.shown), std::string::npos) << c.name << "\n" << seen;
    EXPECT_EQ(records("J_"), 0u) << c.name;
  }
}

TEST_F(XUpdate, TheSpecialPasswordIsAskedBeforeTheScript) {
  UpdateDb d;
  d.pw2 = "TAINA";
  start_db(d);
  reset_ran();
  const std::string folder = put_package(package_text("V 8.E0.4", "V 8.E0.5", kScript));
  password_ = "GRESIT";
  run_update(folder, {2, 1});
  EXPECT_GE(passwords_asked_, 1);
  EXPECT_EQ(ran(), "");
  EXPECT_EQ(window_with(" Executati ?"), nullptr) << "no question after a refusal";
  EXPECT_EQ(stored_text("APL", "V"), "V 8.E0.4");
}

TEST_F(XUpdate, ThePinnedDigestMustMatch) {
  const std::string text = package_text("V 8.E0.4", "V 8.E0.5", kScript);
  const std::string digest = vdremu::sha256_hex(vdremu::pack_update_text(text));
  for (const std::string& pinned : {std::string(64, '0'), digest}) {
    TearDown();
    SetUp();
    UpdateDb d;
    d.params = "[UPDATE]\r\nSHA256 = \"" + pinned + "\"\r\n";
    start_db(d);
    reset_ran();
    run_update(put_package(text), {2, 1});
    EXPECT_EQ(ran().empty(), pinned != digest) << all_messages();
  }
  EXPECT_EQ(stored_text("APL", "V"), "V 8.E0.5");
}

TEST_F(XUpdate, ANoteThatCannotBeKeptIsSaidAndLeavesNoBlankRecord) {
  for (const bool catalogued : {false, true}) {
    TearDown();
    SetUp();
    UpdateDb d;
    d.notes = catalogued;
    start_db(d);
    // A notes kind of another layout: a number only.
    if (catalogued) db::check(dbf::Table::create(dir_ + "J_", {{"SJ_A1", 'C', 6, 0}}));
    run_update(put_package(package_text("V 8.E0.4", "V 8.E0.5", kScript)), {2, 1});
    EXPECT_EQ(stored_text("APL", "V"), "V 8.E0.5");
    EXPECT_NE(all_messages().find(catalogued ? " Eroare salvare in Notite !" : " Eroare deschidere Notite !"),
              std::string::npos) << all_messages();
    if (catalogued) {
      EXPECT_EQ(records("J_"), 0u);
    }
    EXPECT_EQ(viewed_.size(), 1u) << "the log is shown all the same";
  }
}

TEST_F(XUpdate, TheDemoPackageAddsItsUtility) {
  start_db({});
  const std::string folder = dir_ + "UPDATE/";
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "VDREM8E.UPD", std::ios::binary)
      << vdinit::demo_update_package(vdinit::demo_update_text("V 8.E0.4"));
  run_update(folder, {2, 1});
  EXPECT_EQ(stored_text("APL", "V"), "V 8.E0.5") << all_messages();
  EXPECT_EQ(stored_text("GCMD", "COD", records("GCMD")), "UUVERS");
  EXPECT_EQ(stored_text("GCMD", "APLIC", records("GCMD")), "M");
  EXPECT_EQ(vdinit::next_version("V 8.E0.9"), "V 8.E0.10");
}

}  // namespace
}  // namespace vd::test
