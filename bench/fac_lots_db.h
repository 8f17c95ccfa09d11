// The database the invoice benchmarks share: the receipts' demo database
// with 10,000 stock lots and invoice STV 000001 of n lines spread over
// them, the program started on it with the issue tables open shared and
// unlocked as on a station, and the invoice read as the dialog reads it.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "framework/data/journal.h"
#include "framework/session/batch.h"
#include "issues/facv/fac_valid.h"
#include "tests/issues/fac/fac_fixture.h"
#include "tests/issues/fac/fac_valid_station_fixture.h"

namespace vd::faclots {

using reftest::areas;
using reftest::rt;
using xb::Value;

constexpr int kLots = 10000;
inline const char* const kArticles[] = {"ALIM001", "ALIM002", "BAUT003", "BIRO002", "CURAT01"};
constexpr int kArticleCount = 5;

inline std::string lot_number(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "B%05d", i / kArticleCount);
  return buf;
}

// The lots and the invoice of n lines, each on its own lot, priced by the
// type's validation script given.
inline bool build_database(const std::string& dir, int n, const char* script) {
  (void)dbf::WorkAreas::of(rt());
  if (!facvalidstation::build_database(dir, {}, script, {{"000001", {}}})) return false;
  std::vector<vdinit::Record> lots, lines;
  for (int i = 0; i < kLots; ++i)
    lots.push_back(facvalidstation::lot_record(kArticles[i % kArticleCount], 1e6, lot_number(i)));
  for (int i = 0; i < n; ++i) {
    const int lot = static_cast<int>(static_cast<long>(i) * kLots / n);
    lines.push_back(facvalidstation::line_record("STV", "000001", kArticles[lot % kArticleCount], 1 + i % 5,
                                                 lot_number(lot)));
  }
  return vdinit::add_records(dir, schema::lotm(), lots).ok() && vdinit::add_records(dir, schema::facr(), lines).ok();
}

inline void buffer(const char* name, Value v) {
  if (!rt().var(name)) rt().make_public(name);
  rt().assign(name, std::move(v));
}

// The program on the database, in batch mode, with the issue tables open.
inline bool start(const std::string& dir) {
  con::set_console(std::make_unique<con::Console>(std::make_unique<con::VirtualBackend>(25, 80)));
  factest::start_issues(dir);
  rt().registry().add("GET_TVAISOC", [](xb::Args&) { return Value("N"); });
  buffer("DATAMARFA", Value(xb::Date::from_ymd(2026, 3, 1)));
  buffer("DATAARHIVA", Value(xb::Date::from_ymd(2026, 2, 28)));
  H_SETBAT(true);
  return factest::open_issues();
}

inline void stop() {
  H_SETBAT(false);
  reftest::stop_program();
  reset_journal_state();
  con::set_console(nullptr);
}

// The invoice current and its buffer as the dialog reads it before each
// run (a run raises the header's change counter).
inline bool read_invoice() {
  dbf::Table* t = areas().table(areas().area_of("fac"));
  if (!t || !areas().select(areas().area_of("fac")).ok() || !t->set_order(1).ok() ||
      !t->seek(Value("STV  000001"), false).ok() || !t->found())
    return false;
  FAC_READ();
  buffer("X_OPER", Value("E"));
  return true;
}

}  // namespace vd::faclots
