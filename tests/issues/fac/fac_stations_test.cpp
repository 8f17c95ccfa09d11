// Stations adding invoices to one journal at the same moment on one data
// directory, numbered by the numbering command or by a range: every
// document is stored, no number or special-regime number twice, and the
// adds refused because another station took the number leave nothing
// behind.
#include <set>

#include "tests/issues/fac/fac_test_base.h"
#include "framework/data/docnum.h"
#include "reference/partners/d394t_schema.h"
#include "tests/support/process.h"
#include "tests/support/source_dir.h"

namespace vd::factest {
namespace {

TEST_F(FacTest, StationsAddingInvoicesAtOnceNeverStoreANumberTwice) {
  constexpr int kStations = 2, kEach = 3;
  struct Mode {
    const char* parameter;
    const char* series;
  } modes[] = {{"NIL", "ALF"}, {".T.", "RNG"}};
  // The range mode's series: the type's last document names it.
  append_shared(schema::x2(), "",
                {{{"SX2A1", Value(day(2026, 1, 1))}, {"SX2B1", Value("MV")}, {"SX2C0", Value("F ")},
                  {"SX2D0", Value("RNG")}, {"SX2D1", Value("000000000001")}, {"SX2E1", Value("R00001")},
                  {"SX2E2", Value("R00500")}}});
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.parameter);
    ASSERT_TRUE(set_numbering(dir_, m.parameter));
    if (std::string(m.series) == "RNG") append_docs({doc_row("MVF", "FACT", "R00001", "RNG000000000001")});
    const size_t before = stored_count(true);
    std::vector<std::unique_ptr<vdtest::ChildProcess>> stations;
    struct QuitAll {
      std::vector<std::unique_ptr<vdtest::ChildProcess>>& all;
      ~QuitAll() {
        for (auto& s : all) s->say("quit");
      }
    } quit_all{stations};
    for (int i = 0; i < kStations; ++i) {
      stations.push_back(std::make_unique<vdtest::ChildProcess>(
          FAC_STATION, std::vector<std::string>{}, std::vector<std::string>{"STATION=0" + std::to_string(i + 2)}));
      ASSERT_TRUE(stations.back()->started());
      stations.back()->say("begin " + dir_);
    }
    for (auto& s : stations) ASSERT_EQ(s->read_line().value_or("died"), "OK");
    // Both offered the same numbers; the second save is refused and
    // appends nothing, and its user's next add gets the following number.
    for (auto& s : stations) s->say("propose MVF FACT");
    const std::string offered = stations[0]->read_line().value_or("died");
    ASSERT_EQ(offered.substr(0, 3), "OK ");
    ASSERT_EQ(stations[1]->read_line().value_or("died"), offered);
    stations[0]->say("save");
    ASSERT_EQ(stations[0]->read_line().value_or("died"), "OK " + offered.substr(3, 6));
    stations[1]->say("save");
    EXPECT_EQ(stations[1]->read_line().value_or("died"), "ERR *** Modificari de alt utilizator. ADAUGARE ABANDONATA !");
    EXPECT_EQ(stored_count(true), before + 1);
    stations[1]->say("add 1 MVF FACT");
    EXPECT_EQ(stations[1]->read_line().value_or("died"), "OK " + H_INCNRDOC(offered.substr(3, 6)));
    // Then both add at once.
    for (auto& s : stations) s->say("add " + std::to_string(kEach) + " MVF FACT");
    std::set<std::string> answered;
    for (auto& s : stations) {
      const std::string answer = s->read_line().value_or("died");
      ASSERT_EQ(answer.substr(0, 2), "OK") << answer;
      std::istringstream in(answer.substr(2));
      for (std::string n; in >> n;) EXPECT_TRUE(answered.insert(n).second) << n << " answered twice";
    }
    EXPECT_EQ(answered.size(), static_cast<size_t>(kStations * kEach));
    // Nothing appended by a refused add: exactly the documents answered.
    EXPECT_EQ(stored_count(true), before + 2 + kStations * kEach);

    std::set<std::string> numbers, nrrs;
    std::unique_ptr<dbf::Table> t;
    ASSERT_TRUE(dbf::Table::open(dir_ + "FAC", {false, true}, &t).ok());
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      Value j, n, r;
      (void)t->get("NRJUR", &j);
      (void)t->get("NRFAC", &n);
      (void)t->get("NRRS", &r);
      EXPECT_FALSE(t->deleted()) << n.str();
      if (j.str() != "MVF  ") continue;
      EXPECT_NE(n.str(), "      ");
      EXPECT_TRUE(numbers.insert(n.str()).second) << n.str() << " stored twice";
      if (r.str().substr(0, 3) == m.series) {
        EXPECT_TRUE(nrrs.insert(r.str()).second) << r.str() << " stored twice";
      }
    }
    (void)t->close();
    for (const std::string& n : answered) EXPECT_TRUE(numbers.count(n)) << n;
  }
}

}  // namespace
}  // namespace vd::factest
