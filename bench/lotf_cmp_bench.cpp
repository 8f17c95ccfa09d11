// The monthly weighted average cost over N issue lines of one month drawn
// from N / 10 stock lots (four lots an article, cards by article), ten
// lines a document: the cards' rows and the month's lines and documents
// all repriced, journaled a block at a time.  Before each run the cards'
// averages move by a cent outside the timing, so every run rewrites every
// line, document and card row.  The time per line should stay flat as N
// grows; the run's progress is shown on the error output.
//
//   build/bench/lotf_cmp_bench
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cards/functions.h"
#include "cards/lotf/lotf.h"
#include "cards/lotf/lotf_cmp.h"
#include "framework/data/journal.h"
#include "framework/data/netlib.h"
#include "tests/cards/lotf/lotf_cmp_fixture.h"
#include "tests/reference/refpattern_fixture.h"

namespace vd {
namespace {

using namespace cmptest;
using reftest::areas;
using reftest::rt;
using xb::Value;

constexpr int kLinesPerDoc = 10;
constexpr int kLotsPerArticle = 4;
constexpr size_t kChunk = 20000;

std::string number(const char* prefix, int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%s%06d", prefix, n);
  return buf;
}

struct Plan {
  int lines, lots, articles, docs;
  explicit Plan(int n) : lines(n), lots(n / 10), articles(n / 10 / kLotsPerArticle), docs(n / kLinesPerDoc) {}
  double price(int lot) const { return 5 + (lot % 7) * 0.5; }
  bool opening(int lot) const { return lot % 2 == 0; }
  int lot_of(int line) const { return line % lots; }
  xb::Date doc_date(int doc) const { return april(1 + doc * 28 / docs); }
};

// Appends records a chunk at a time.
class Sink {
 public:
  Sink(const std::string& dir, const schema::TableLayout& l) : dir_(dir), l_(l) {}
  ~Sink() { (void)flush(); }
  bool add(vdinit::Record r) {
    rows_.push_back(std::move(r));
    return rows_.size() < kChunk || flush();
  }
  bool flush() {
    const bool ok = rows_.empty() || vdinit::add_records(dir_, l_, rows_).ok();
    rows_.clear();
    return ok;
  }

 private:
  std::string dir_;
  const schema::TableLayout& l_;
  std::vector<vdinit::Record> rows_;
};

struct Sums {
  double in = 0, out = 0, vin = 0, vout = 0, open_q = 0, open_v = 0;
};

bool build(const std::string& dir, const Plan& p) {
  if (!build_database(dir).ok()) return false;
  std::vector<Card> cards;
  for (int a = 0; a < p.articles; ++a) cards.push_back(Card{nullptr, true, 0, {}});
  std::vector<std::string> articles;
  for (int a = 0; a < p.articles; ++a) articles.push_back(number("A", a));
  for (int a = 0; a < p.articles; ++a) cards[a].article = articles[a].c_str();
  std::vector<Sums> sums(p.articles);
  Sink lots(dir, schema::lotm()), rows(dir, schema::lotf1()), docs(dir, schema::fac()), lines(dir, schema::facr());
  std::vector<std::string> lot_numbers;
  for (int l = 0; l < p.lots; ++l) lot_numbers.push_back(number("", l));
  for (int l = 0; l < p.lots; ++l) {
    const int a = l / kLotsPerArticle;
    const Move m{p.opening(l) ? 'O' : 'R', 1 + l % 28, 1000, p.price(l), lot_numbers[l].c_str()};
    if (!lots.add(lot_row(cards[a], m))) return false;
    Sums& s = sums[a];
    s.in += 1000, s.vin += r2(1000 * m.price);
    if (p.opening(l)) s.open_q += 1000, s.open_v += r2(1000 * m.price);
    else if (!rows.add(card_row(cards[a], april(m.day), "C1+", "NIR", 1000, 0, r2(1000 * m.price), 0, m.price, 0,
                                 m.lot, false, "MR")))
      return false;
  }
  for (int d = 0; d < p.docs; ++d) {
    const Doc doc{nullptr, p.doc_date(d)};
    const std::string nr = number("", d);
    double book = 0;
    for (int j = 0; j < kLinesPerDoc; ++j) {
      const int l = p.lot_of(d * kLinesPerDoc + j), a = l / kLotsPerArticle;
      const Move m{'I', 0, 1, p.price(l), lot_numbers[l].c_str(), nr.c_str()};
      book += r2(m.price);
      sums[a].out += 1, sums[a].vout += r2(m.price);
      if (!lines.add(line_row(cards[a], m)) ||
          !rows.add(card_row(cards[a], doc.date, "C1-", "FAC", 0, 1, 0, r2(m.price), m.price, 0, nr, false, "MVF")))
        return false;
    }
    Doc header{nr.c_str(), doc.date};
    if (!docs.add(doc_row(header, book))) return false;
  }
  for (int a = 0; a < p.articles; ++a) {
    const Sums& s = sums[a];
    if (!rows.add(card_row(cards[a], xb::Date{april(1).jd - 1}, "B3+", "STOCP", s.open_q, 0, s.open_v, 0,
                           s.open_v / s.open_q, 0)))
      return false;
  }
  // The closing rows last: the bench finds them at the table's end.
  for (int a = 0; a < p.articles; ++a) {
    const Sums& s = sums[a];
    if (!rows.add(card_row(cards[a], april(30), "D2 ", "TSUME", s.in, s.out, s.vin, s.vout,
                           r2(s.vin - s.vout) / (s.in - s.out), s.vin / s.in)))
      return false;
  }
  return lots.flush() && rows.flush() && docs.flush() && lines.flush();
}

// The program on a database built in a throw-away directory, on a 25 x 80
// virtual console that answers every question with " Da ".
class Program {
 public:
  bool open(const Plan& p) {
    char tmpl[] = "/tmp/vdcmpl-bench-XXXXXX";
    if (!::mkdtemp(tmpl)) return false;
    dir_ = std::string(tmpl) + "/";
    auto backend = std::make_unique<con::VirtualBackend>(25, 80);
    backend->set_idle_hook([](con::VirtualBackend& vb) { vb.push_script("Left Enter"); });
    con::set_console(std::make_unique<con::Console>(std::move(backend)));
    (void)dbf::WorkAreas::of(rt());
    if (!build(dir_, p)) return false;
    reftest::start_program(dir_);
    H_LOGSTATE(true);
    register_cards_functions(rt().registry());
    const bool ok = H_USEALIAS(AliasList{"lotf"}, Value(), "E") && H_USEALIAS(AliasList{"tran", "lotm"}) &&
                    areas().select(areas().area_of("lotf")).ok();
    if (ok) lotf::load_card_state();
    return ok;
  }
  void close() {
    reftest::stop_program();
    reset_journal_state();
    con::set_console(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // Each card's average a cent away from what the last run left.
  void move_averages(int articles, int run) {
    dbf::Table* t = areas().table(areas().area_of("lotf"));
    uint32_t last = 0;
    (void)t->lastrec(&last);
    for (uint32_t r = last - static_cast<uint32_t>(articles) + 1; r <= last; ++r) {
      Value v;
      (void)t->go_to(r);
      (void)t->get("PUMED", &v);
      (void)t->put("PUMED", Value::num(v.n() + (run % 2 ? -0.01 : 0.01), 4));
    }
    (void)t->commit();
    (void)t->go_top();
  }

 private:
  std::string dir_;
};

void BM_MonthlyAverage(benchmark::State& state) {
  const Plan plan(static_cast<int>(state.range(0)));
  Program program;
  if (!program.open(plan)) {
    state.SkipWithError("cannot build the database");
    return;
  }
  CmplOptions o;
  int shown = -1;
  o.progress = [&](const CmplProgress& p) {
    const int percent = static_cast<int>(p.phase == 1 ? p.done * 50 : 50 + p.done * 50);
    if (percent != shown) std::fprintf(stderr, "\rC.M.P. lunar: %3d%%", shown = percent);
  };
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    program.move_averages(plan.articles, run++);
    shown = -1;
    state.ResumeTiming();
    if (!LOTF_CMPL(o)) state.SkipWithError("the run stopped");
    std::fprintf(stderr, "\n");
  }
  state.SetItemsProcessed(state.iterations() * plan.lines);
  program.close();
}

BENCHMARK(BM_MonthlyAverage)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace vd

BENCHMARK_MAIN();
