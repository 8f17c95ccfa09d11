// The demo's user files as built, read back from the files: every field
// described in cmps is a column "S" + code of its kind's table, every column
// is described, every window, list and formula names what exists, the
// catalogue names each kind, and the codes the other tables use are keys
// of the code lists.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/dbf/workareas.h"
#include "platform/xbase/runtime.h"
#include "platform/xbase/text.h"
#include "tests/support/scratch_db.h"
#include "tools/vdinit/demo_db.h"

namespace vdinit {
namespace {

using xb::Value;
using xb::text::trim;

// Every live record of a table: field name -> value.
using Row = std::map<std::string, Value>;
std::vector<Row> rows_of(const std::string& path) {
  std::vector<Row> out;
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::open(path, {false, true}, &t).ok()) return out;
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    if (t->deleted()) continue;
    Row r;
    for (size_t i = 0; i < t->fields().size(); ++i) {
      Value v;
      (void)t->get(static_cast<int>(i), &v);
      r[t->fields()[i].name] = v;
    }
    out.push_back(std::move(r));
  }
  (void)t->close();
  return out;
}

std::vector<dbf::Field> fields_of(const std::string& path) {
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::open(path, {false, true}, &t).ok()) return {};
  std::vector<dbf::Field> f = t->fields();
  (void)t->close();
  return f;
}

std::string str(const Row& r, const char* f) {
  auto it = r.find(f);
  return it != r.end() && it->second.is_string() ? trim(it->second.str()) : "";
}
double num(const Row& r, const char* f) {
  auto it = r.find(f);
  return it != r.end() && it->second.is_number() ? it->second.n() : 0;
}

const std::string& demo() {
  return vdtest::built_once("/tmp/vdinit-uf-XXXXXX", [](const std::string& dir) {
    (void)dbf::WorkAreas::of(xb::Runtime::current());
    Options o;
    o.working_month = xb::Date::from_ymd(2026, 3, 1);
    o.force = true;
    return build(dir, o).ok();
  });
}

const std::vector<std::string> kKinds = {"X2", "U3", "U4", "U5", "J_", "N5", "N6"};

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

class DemoUserFiles : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(demo().empty()); }
  std::string path(const std::string& file) const { return demo() + file; }
  // The catalogue row of an alias.
  Row entry(const std::string& alias) const {
    for (const Row& r : rows_of(path("FILES")))
      if (str(r, "ALIAS") == alias) return r;
    return {};
  }
  std::vector<Row> of_kind(const char* table, const char* prefix_field, const std::string& prefix) const {
    std::vector<Row> out;
    for (const Row& r : rows_of(path(table)))
      if (str(r, prefix_field).substr(0, 2) == prefix) out.push_back(r);
    return out;
  }
};

TEST_F(DemoUserFiles, DefinitionTablesAndKindsAreCatalogued) {
  for (const char* alias : {"cmps", "cmpf", "tfl", "cf", "funi"}) EXPECT_FALSE(entry(alias).empty()) << alias;
  for (const std::string& k : kKinds) {
    const Row e = entry(lower(k));
    ASSERT_FALSE(e.empty()) << k;
    EXPECT_FALSE(str(e, "USER").empty()) << k;
    EXPECT_FALSE(str(e, "USER_SG").empty()) << k;
    EXPECT_FALSE(str(e, "INDK1").empty()) << k;
    EXPECT_FALSE(str(e, "INDF1").empty()) << k;
  }
  EXPECT_EQ(str(entry("x2"), "USER"), "Numerotare documente");
  EXPECT_EQ(str(entry("x2"), "USER_SG"), "Plaja de numerotare");
  EXPECT_EQ(str(entry("n6"), "USER_SG"), "Foaie de parcurs");
}

// Each described field is a column of the stored type and width, and each
// column but NB_UPD is described.
TEST_F(DemoUserFiles, FieldsAndColumnsAgree) {
  for (const std::string& k : kKinds) {
    std::map<std::string, dbf::Field> columns;
    for (const dbf::Field& f : fields_of(path(str(entry(lower(k)), "NAME")))) columns[f.name] = f;
    ASSERT_TRUE(columns.count("NB_UPD")) << k;
    std::set<std::string> described{"NB_UPD"};
    for (const Row& r : of_kind("CMPS", "COMP", k)) {
      const std::string code = str(r, "COMP");
      const char type = str(r, "TIP")[0];
      SCOPED_TRACE(code);
      ASSERT_TRUE(columns.count("S" + code));
      described.insert("S" + code);
      const dbf::Field& c = columns["S" + code];
      const char stored = type == 'T' || type == 'F' ? 'C' : type;
      EXPECT_EQ(c.type, stored);
      if (type != 'M' && type != 'D') {
        EXPECT_EQ(c.len, num(r, "LGE"));
      }
      if (type == 'N') {
        EXPECT_EQ(c.dec, num(r, "LGZ"));
      }
      if (!str(r, "RUBR").empty()) {
        EXPECT_TRUE(type == 'C' || type == 'T');
      }
    }
    for (const auto& [name, f] : columns) EXPECT_TRUE(described.count(name)) << k << " " << name;
  }
}

// Flags point at defined windows and lists; definitions name existing
// fields; formulas belong to described fields.
TEST_F(DemoUserFiles, WindowsListsAndFormulasReferToWhatExists) {
  for (const std::string& k : kKinds) {
    SCOPED_TRACE(k);
    std::set<std::string> codes, defined;
    for (const Row& r : of_kind("CMPS", "COMP", k)) codes.insert(str(r, "COMP"));
    for (const Row& r : of_kind("TFL", "FIS", k)) {
      const std::string ord = r.at("ORD").str();
      defined.insert(ord + str(r, "NR"));
      for (const char* f : {"GR1", "GR2", "GR3", "FILC"})
        if (!str(r, f).empty()) {
          EXPECT_TRUE(codes.count(str(r, f))) << str(r, "NR") << " " << f;
        }
      if (str(r, "TIPF").find_first_of("Hh") == 0) {
        EXPECT_EQ(ord, "2");
      }
    }
    EXPECT_TRUE(defined.count("201")) << "file window 01";
    EXPECT_TRUE(defined.count("301")) << "record window 01";
    bool pick = false;
    for (const Row& r : of_kind("TFL", "FIS", k)) pick = pick || (r.at("ORD").str() == "2" && str(r, "TIPF") == "H");
    EXPECT_TRUE(pick) << "a default pick list";
    for (const Row& r : of_kind("CMPS", "COMP", k)) {
      const std::pair<const char*, char> kinds[] = {{"FF", '2'}, {"FG", '3'}, {"LL", '5'}};
      for (const auto& [column, ord] : kinds) {
        const std::string flags = r.at(column).str();
        for (size_t i = 0; i < flags.size(); ++i) {
          if (flags[i] == ' ') continue;
          const std::string nr = std::string(1, char('0' + (i + 1) / 10)) + char('0' + (i + 1) % 10);
          EXPECT_TRUE(defined.count(ord + nr)) << str(r, "COMP") << " " << column << " " << nr;
        }
      }
      if (!str(r, "COND").empty()) {
        EXPECT_TRUE(codes.count(str(r, "COND")));
      }
    }
    for (const Row& r : of_kind("CMPF", "COMP", k)) EXPECT_TRUE(codes.count(str(r, "COMP")));
  }
}

// What N6 stores is what its formulas give, and its vehicles are N5's.
TEST_F(DemoUserFiles, TripSheetsAreConsistent) {
  std::map<std::string, Row> vehicles;
  for (const Row& r : rows_of(path("N5"))) vehicles[str(r, "SN5A0")] = r;
  const std::vector<Row> sheets = rows_of(path("N6"));
  ASSERT_GE(sheets.size(), 20u);
  int messages = 0;
  for (const Row& s : sheets) {
    SCOPED_TRACE(str(s, "SN6A1"));
    ASSERT_TRUE(vehicles.count(str(s, "SN6A0")));
    const Row& v = vehicles[str(s, "SN6A0")];
    EXPECT_EQ(num(s, "SN6A6"), num(s, "SN6A5") - num(s, "SN6A4"));
    EXPECT_EQ(str(s, "SN6A7"), str(v, "SN5A3"));
    const double used = str(v, "SN5A3") == "ELE" ? 0 : std::round(num(s, "SN6A6") * num(v, "SN5A4")) / 100;
    EXPECT_NEAR(num(s, "SN6A8"), used, 0.006);
    EXPECT_NEAR(num(s, "SN6C6"), num(s, "SN6C1") + num(s, "SN6C2") - num(s, "SN6A8"), 0.006);
    EXPECT_EQ(str(s, "SN6Z1").empty(), num(s, "SN6A5") >= num(s, "SN6A4"));
    messages += !str(s, "SN6Z1").empty();
    const xb::Date d = s.at("SN6A2").date();
    int y, m, dd;
    d.to_ymd(y, m, dd);
    EXPECT_EQ(y * 100 + m, 202603);
  }
  EXPECT_EQ(messages, 1);
}

// The goods catalogue's codes are keys of U3 and U4, the units' UN/ECE
// codes keys of U5; the ranges keep the customer invoices' range.
TEST_F(DemoUserFiles, CodesUsedElsewhereAreKeys) {
  auto keys = [&](const char* file, const char* field) {
    std::set<std::string> out;
    for (const Row& r : rows_of(path(file))) out.insert(str(r, field));
    return out;
  };
  const std::set<std::string> nc = keys("U3", "SU3A1"), cpv = keys("U4", "SU4A1"), unece = keys("U5", "SU5A1");
  int with_nc = 0;
  for (const Row& r : rows_of(path("NOMM"))) {
    if (!str(r, "NC").empty()) {
      ++with_nc;
      EXPECT_TRUE(nc.count(str(r, "NC"))) << str(r, "COD");
    }
    if (!str(r, "CPV").empty()) {
      EXPECT_TRUE(cpv.count(str(r, "CPV"))) << str(r, "COD");
    }
  }
  EXPECT_GT(with_nc, 20);
  for (const Row& r : rows_of(path("UM"))) EXPECT_TRUE(unece.count(str(r, "CODN"))) << str(r, "COD");
  for (const Row& r : rows_of(path("U3")))
    if (!str(r, "SU3A3").empty()) {
      EXPECT_TRUE(unece.count(str(r, "SU3A3"))) << str(r, "SU3A1");
    }
  bool alf = false;
  for (const Row& r : rows_of(path("X2"))) alf = alf || (str(r, "SX2B1") == "MV" && str(r, "SX2D0") == "ALF");
  EXPECT_TRUE(alf);
}

// An operation's explanation longer than a line of tfl keeps its end: its
// lines hold the whole text.
TEST_F(DemoUserFiles, OperationExplanationsKeepTheirWholeText) {
  const std::map<std::string, std::string> want = {
      {"T101", "Sterge rindurile perioadei curente si le extrage din nou din receptiile validate ale perioadei."},
      {"T102", "Scrie jurnalul de cumparari in sablonul jurnCct.xlsx si il salveaza in dosarul EXPORT."},
      {"N601", "Recalculeaza distanta, consumul, rezervorul si mesajele tuturor foilor de parcurs."}};
  std::map<std::string, std::string> got;
  for (const Row& r : rows_of(path("TFL"))) {
    const std::string key = str(r, "FIS") + str(r, "NR");
    if (str(r, "ORD") != "1" || !want.count(key)) continue;
    std::string text;
    for (const char* f : {"EXPL1", "EXPL2", "EXPL3", "EXPL4"})
      if (!str(r, f).empty()) text += (text.empty() ? "" : " ") + str(r, f);
    got[key] = text;
  }
  EXPECT_EQ(got, want);
}

// A list's first header text is printed straight after the company's
// name on the page's first line: a text of the list's own starts with a
// blank, or the name and the title run together ("DEMO COMERTParcul auto").
TEST_F(DemoUserFiles, AListsHeaderTextStandsApartFromTheCompanysName) {
  int lists = 0;
  for (const Row& r : rows_of(path("TFL"))) {
    auto it = r.find("OPER1");
    if (str(r, "ORD") != "5" || it == r.end() || !it->second.is_string()) continue;
    const std::string text = it->second.str();
    if (text.size() < 2 || text[0] != '"' || text[1] == '"') continue;  // "": the name alone
    ++lists;
    EXPECT_EQ(text[1], ' ') << str(r, "FIS") << " list " << str(r, "NR") << ": " << trim(text);
  }
  EXPECT_GE(lists, 3) << "the demo's lists with a header text of their own";
}

}  // namespace
}  // namespace vdinit
