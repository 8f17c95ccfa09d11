// The document packages' tests: the demo database (working month March
// 2026) with every module's functions, run unattended (messages
// collected); package commands are added per test, and a folder outside
// the database holds the text files that travel between databases.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <fstream>
#include <sstream>

#include "documents/functions.h"
#include "framework/commands/gcmd.h"
#include "framework/data/journal.h"
#include "framework/data/journal_gate.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/data/schema.h"
#include "framework/session/batch.h"
#include "goods/catalog/functions.h"
#include "goods/packages/functions.h"
#include "goods/stock/functions.h"
#include "goods/taxes/functions.h"
#include "platform/xbase/format.h"
#include "receipts/functions.h"
#include "tests/reference/console_db_fixture.h"
#include "tools/vdinit/demo_db.h"

namespace vd::doctest {

using reftest::areas;
using reftest::rt;
using xb::Value;

inline xb::Date day(int y, int m, int d) { return xb::Date::from_ymd(y, m, d); }

// A text field of the current record, trailing blanks removed.
inline std::string field(dbf::Table& t, const char* name) {
  Value v;
  return t.get(name, &v).ok() && v.is_string() ? xb::text::rtrim(v.str()) : "";
}

inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A package of documents given as pairs {field, value}: the headers, and
// the lines of each.
struct Doc {
  std::vector<std::pair<std::string, std::string>> header;
  std::vector<std::vector<std::pair<std::string, std::string>>> lines;
};

inline std::string q(const std::string& s) { return "\"" + s + "\""; }

inline std::string package(const std::vector<Doc>& docs, const std::string& mode) {
  std::string decl = "T_H := {}\r\nT_L := {}\r\nT_I := 1\r\nT_J := 1\r\n";
  for (const Doc& d : docs) {
    decl += "AADD(T_H, {})\r\nAADD(T_L, {})\r\n";
    for (const auto& [k, v] : d.header) decl += "AADD(ATAIL(T_H), {" + q(k) + ", " + v + "})\r\n";
    for (const auto& l : d.lines) {
      std::string pairs;
      for (const auto& [k, v] : l) pairs += (pairs.empty() ? "{" : ", {") + q(k) + ", " + v + "}";
      decl += "AADD(ATAIL(T_L), {" + pairs + "})\r\n";
    }
  }
  return "#PAC_DECL\r\n" + decl + "#SFIRSIT_PAC_DECL\r\n"
         "#PAC_INCEPUT\r\nPAC_WRITEFLD(\"PAC_JURNALIZARE\", " + q(mode) + "); PAC_WRITEFLD(\"PAC_SFR\", LEN(T_H) == 0)\r\n"
         "#SFIRSIT_PAC_INCEPUT\r\n"
         "#DOC_INCEPUT\r\nAEVAL(T_H[T_I], {|p| PAC_WRITEFLD(p[1], p[2])}); T_J := 1\r\n#SFIRSIT_DOC_INCEPUT\r\n"
         "#DOC_RIND\r\nAEVAL(T_L[T_I][T_J], {|p| PAC_WRITEFLD(p[1], p[2])})\r\n#SFIRSIT_DOC_RIND\r\n"
         "#DOC_URM\r\nT_J := T_J + 1\r\n#IF T_J > LEN(T_L[T_I])\r\n"
         "PAC_WRITEFLD(\"DOC_SFR\", .T.); T_I := T_I + 1; PAC_WRITEFLD(\"PAC_SFR\", T_I > LEN(T_H))\r\n#ENDIF\r\n"
         "#SFIRSIT_DOC_URM\r\n"
         "#PAC_SFIRSIT2\r\nX_1 := PAC_READFLD(\"PAC_STARE\")\r\n#SFIRSIT_PAC_SFIRSIT2\r\n";
}

// The document with some header fields (and first line's fields) changed.
inline Doc with(Doc d, const std::map<std::string, std::string>& header,
                const std::map<std::string, std::string>& line = {}) {
  for (auto& [k, v] : d.header)
    if (header.count(k)) v = header.at(k);
  for (auto& [k, v] : d.lines[0])
    if (line.count(k)) v = line.at(k);
  return d;
}

class DocPackageTest : public reftest::ConsoleDbTest {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vddocx-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    files_ = std::string(tmpl) + "/";
    start();
  }
  void TearDown() override {
    stop();
    std::error_code ec;
    std::filesystem::remove_all(files_, ec);
  }

  // More modules' functions (the issue tests add theirs).
  virtual void register_more(xb::Registry&) {}

  // A fresh demo database with the program started on it.
  void start() {
    ASSERT_NO_FATAL_FAILURE(open_program("/tmp/vddoc-XXXXXX", [](const std::string& d) {
      vdinit::Options o;
      o.force = true;
      o.working_month = day(2026, 3, 1);
      return vdinit::build(d, o);
    }));
    xb::Registry& r = rt().registry();
    register_documents_functions(r);
    register_taxes_functions(r);
    register_stocklib_functions(r);
    register_catalog_functions(r);
    register_receipts_functions(r);
    register_packages_functions(r);
    register_more(r);
    nl::set_public("DATACURENTA", Value(day(2026, 3, 15)));
    nl::set_public("DATAMARFA", Value(day(2026, 3, 1)));
    nl::set_public("DATAARHIVA", Value(xb::Date{}));
    nl::set_public("ApelBat", Value(true));
    nl::set_public("X_1", Value(""));
    nl::set_public("T_FTXT", Value(files_ + "DOC1.TXT"));
  }
  void stop() {
    reset_journal_state();
    reset_gcmd_state();
    H_SETBAT(false);
    close_program();
  }
  void restart() {
    stop();
    start();
  }

  // The chart of accounts the document forms check against, attached
  // from the accounting product's database as the programs attach it at
  // start (the warning about the unnamed company passed).  Only the tests
  // that open a document form need it.
  void attach_chart() {
    then({});
    EXPECT_TRUE(rt().eval("X_MAPW('C', 'vPLAX', {'cont'}, 'd')").logical());
    vb_->set_idle_hook(nullptr);
  }

  void add_command(const std::string& code, const std::string& script) {
    ASSERT_TRUE(reftest::append(dir_, schema::gcmd(),
                                {{{"COD", Value(code)}, {"NUME", Value("Pachet")}, {"DESCH", Value(true)},
                                  {"CMD", Value(script)}}})
                    .ok());
  }

  // Every live record of a table, each "FIELD=value|..." of the fields given.
  std::vector<std::string> rows(const char* file, const std::vector<const char*>& fields,
                                const std::function<bool(dbf::Table&)>& keep = {}) {
    std::vector<std::string> out;
    std::unique_ptr<dbf::Table> t;
    EXPECT_TRUE(dbf::Table::open(dir_ + file, {false, true}, &t).ok());
    if (!t) return out;
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      if (t->deleted() || (keep && !keep(*t))) continue;
      std::string row;
      for (const char* f : fields) {
        Value v;
        (void)t->get(f, &v);
        row += std::string(row.empty() ? "" : "|") + xb::text::trim(xb::display(v, rt().settings()));
      }
      out.push_back(row);
    }
    (void)t->close();
    return out;
  }

  // Deletes the live records of a table that keep() chooses.
  void remove_rows(const char* file, const std::function<bool(dbf::Table&)>& keep) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    std::unique_ptr<dbf::Table> t;
    ASSERT_TRUE(dbf::Table::open(dir_ + file, {true, false}, &t).ok());
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1))
      if (!t->deleted() && keep(*t)) {
        ASSERT_TRUE(t->mark_deleted().ok());
      }
    ASSERT_TRUE(t->close().ok());
  }

  std::vector<std::string> messages_since(size_t n) {
    const auto& all = batch_lines();
    return {all.begin() + static_cast<long>(std::min(n, all.size())), all.end()};
  }

  std::string files_;
};

}  // namespace vd::doctest
