// Stations adding invoices to one journal at the same moment on one data
// directory, numbered by the numbering command or by a range: two, four
// and eight stations offered the same numbers each store their document,
// one under the numbers offered and the others under the next free ones;
// no number or special-regime number is stored twice and no add is
// refused.
#include <set>

#include "tests/issues/fac/fac_test_base.h"
#include "framework/data/docnum.h"
#include "reference/partners/d394t_schema.h"
#include "tests/support/number_race.h"
#include "tests/support/source_dir.h"

namespace vd::factest {
namespace {

TEST_F(FacTest, StationsOfferedOneNumberEachStoreTheirInvoiceUnderNumbersOfItsOwn) {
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
    ASSERT_TRUE(set_numbering(dir_, m.parameter));
    if (std::string(m.series) == "RNG") append_docs({doc_row("MVF", "FACT", "R00001", "RNG000000000001")});
    for (int count : {2, 4, 8}) {
      SCOPED_TRACE(std::string(m.parameter) + " " + std::to_string(count));
      const size_t before = stored_count(true);
      vdtest::Stations stations(FAC_STATION, count, dir_);
      ASSERT_TRUE(stations.ready());
      const std::vector<std::string> answered = vdtest::race_for_one_number(stations, "MVF FACT", 2);
      // Nothing appended by a refused add: exactly the documents answered.
      EXPECT_EQ(stored_count(true), before + answered.size());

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
}

}  // namespace
}  // namespace vd::factest
