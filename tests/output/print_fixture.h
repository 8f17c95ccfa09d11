// The fixture of the print engine and listing tests: a virtual console,
// the program's runtime with every function registered, a scratch data
// directory catalogued with the list catalogue (LISTE/), the temporary
// folder, printer and paper types and a small table of articles, and a
// fixed clock so listings carry a known date.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/data/catalog.h"
#include "framework/data/journal_gate.h"
#include "tests/support/golden.h"
#include "framework/commands/htools_dates.h"
#include "framework/data/netlib.h"
#include "framework/data/schema.h"
#include "output/functions.h"
#include "output/print/lst.h"
#include "output/print/print.h"
#include "output/print/print_sink.h"
#include "output/print/prtlist.h"
#include "platform/dbf/workareas.h"
#include "tests/framework/data/datadir_fixture.h"
#include "tests/ui/ui_test_support.h"

namespace vd::test {

namespace fs = std::filesystem;

inline std::chrono::system_clock::time_point fixed_now() { return local_time(2026, 3, 5, 10, 20, 30); }

// The articles the reports list: group, code, name, quantity.
struct Article {
  const char *group, *code, *name;
  double qty;
};

inline schema::TableLayout articles_layout() {
  schema::TableLayout t{"art", "ART", "Articole", {}, {{"ART", "GRUPA+COD"}}, "GRUPA+COD"};
  t.fields = {{"GRUPA", 'C', 2, 0}, {"COD", 'C', 4, 0}, {"DEN", 'C', 30, 0}, {"CANT", 'N', 8, 2}};
  return t;
}

class PrintTest : public UiTest {
 protected:
  PrintTest() {
    register_output_functions(rt.registry());
    fresh_run();
    reset_print_engine();
    reset_printer_list();
    reset_listings();
    set_clock(fixed_now);
    setenv("STATION", "01", 1);
    sink_limits() = SinkLimits{2, 500, 10, 3000};
    rt.make_public("H_APPLCODE");
    rt.assign("H_APPLCODE", xb::Value("M"));
    dir = scratch.path();
    fs::create_directories(dir + "LISTE");
    fs::create_directories(dir + "TMP");
    catalog_append({"file", dir, dir + "FILES", "CATALOG FISIERE", std::vector<std::string>(kIndexSlots), "ALIAS", "W", {}});
    add_table(schema::lst(), "LISTE/");
    add_table(schema::prts(), "");
    add_table(schema::paps(), "");
    add_table(articles_layout(), "");
    catalog_append({"tmp", dir + "TMP/", dir + "TMP/", "Temporare", std::vector<std::string>(kIndexSlots), "", "W", {}});
    // The listings catalogue changes in journaled updates.
    catalog_append({"jrn", dir, dir + "JURMARFA", "Jurnal tranzactii", std::vector<std::string>(kIndexSlots), "", "W", {}});
  }
  ~PrintTest() override {
    reset_print_engine();
    reset_printer_list();
    reset_listings();
    set_clock(nullptr);
    sink_limits() = SinkLimits{};
    fresh_run();
  }

  int add_table(const schema::TableLayout& t, const std::string& folder) {
    const std::string path = dir + folder;
    dbf::Status s = schema::create_table(t, path);
    EXPECT_TRUE(s.ok()) << s.to_string();
    std::vector<std::string> idx;
    for (const auto& i : t.indexes) idx.push_back(path + i.file);
    idx.resize(kIndexSlots);
    return catalog_append({t.alias, path, path + t.file, t.user, idx, t.key, "W", {}});
  }

  // A catalogue entry for the printer device (a path or "|command").
  void set_printer_device(const std::string& device) {
    catalog_append({"prn", "", device, "Imprimanta", std::vector<std::string>(kIndexSlots), "", "W", {}});
  }

  void add_articles(const std::vector<Article>& rows) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    ASSERT_TRUE(H_USEALIAS("art", xb::Value(), "", 0));
    dbf::Table* t = work_areas().table(catalog_entry("art"));
    ASSERT_NE(t, nullptr);
    for (const Article& a : rows) {
      ASSERT_TRUE(t->append_blank().ok());
      ASSERT_TRUE(t->put("GRUPA", xb::Value(a.group)).ok());
      ASSERT_TRUE(t->put("COD", xb::Value(a.code)).ok());
      ASSERT_TRUE(t->put("DEN", xb::Value(a.name)).ok());
      ASSERT_TRUE(t->put("CANT", xb::Value::num(a.qty, 8, 2)).ok());
    }
    ASSERT_TRUE(t->unlock().ok());
    ASSERT_TRUE(t->go_top().ok());
  }

  // Rows of a table given as field -> value pairs.
  void add_rows(const char* alias, const std::vector<std::vector<std::pair<const char*, xb::Value>>>& rows) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    ASSERT_TRUE(H_USEALIAS(alias, xb::Value(), "", 0));
    dbf::Table* t = work_areas().table(catalog_entry(alias));
    ASSERT_NE(t, nullptr);
    for (const auto& r : rows) {
      ASSERT_TRUE(t->append_blank().ok());
      for (const auto& [f, v] : r) ASSERT_TRUE(t->put(f, v).ok()) << f;
    }
    ASSERT_TRUE(t->unlock().ok());
    H_CLOSEALIAS(alias);
  }

  std::string listing(const std::string& code) { return slurp(dir + "LISTE/" + code + ".LST"); }

  xb::Value eval(const std::string& text) { return rt.eval(text); }

  ScratchDir scratch;
  std::string dir;
};

// The golden file of a name, or "" when it does not exist; with
// VDREM_UPDATE_GOLDEN set the text given becomes the golden file.
inline std::string golden(const std::string& name, const std::string& actual,
                          const std::string& area = "output") {
  return golden_in(area, name, actual);
}

}  // namespace vd::test
