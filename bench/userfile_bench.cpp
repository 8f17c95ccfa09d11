// The user-file engine on the demo database grown to N records, driven by
// name through the evaluator as the programs drive it, the tables opened
// shared and unlocked as stations open them:
//
//   BM_FileWindowPeriod   X_SETFIS on the trip sheets N6 (given a period
//                         field N600, twelve months of N / 12 sheets, the
//                         current one the last) and OP_SAL() up to its first
//                         screen of the current period, then Esc
//   BM_FileWindowPaging   the same, then 10 PgDn, End, 10 PgUp, Home
//   BM_ListTwoGroups      SAL_PRINT of N6's list 01 (grouped by vehicle, then
//                         driver; four totalled columns) to a listing file
//   BM_DocListTwoGroups   the same listing written by hand for a document
//                         table holding the same sheets (print job, columns
//                         and groups built in C++ over plain fields)
//   BM_VfSalLookups       N existence tests VF_SAL("U3", key) from a compiled
//                         formula over 20,000 tariff codes, one key in ten
//                         missing
// Each at 25,000, 50,000 and 100,000.  The file window's opening grows
// with the file: OP_SAL goes to the top under the period filter, which
// reads the earlier periods' records one by one (the browse's own first
// screen and paging are a small part); the listings and the lookups grow
// linearly with their work.
//
//   build/bench/userfile_bench --benchmark_min_time=0.2
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "documents/functions.h"
#include "framework/data/journal.h"
#include "output/print/lst.h"
#include "bench/scratch_database.h"
#include "output/print/print.h"
#include "tests/support/userfile_start.h"
#include "tools/vdinit/demo_userfiles.h"
#include "ui/form/block.h"
#include "userfiles/functions.h"
#include "userfiles/model/sal_schema.h"

namespace vd {
namespace {

using reftest::areas;
using reftest::rt;
using xb::Value;

constexpr int kVehicles = 20;
constexpr int kCodes = 20000;
const char* const kCurrent = "2026.12";

std::string digits(long n, int width) {
  std::string s = std::to_string(n);
  return std::string(static_cast<size_t>(std::max(0, width - static_cast<int>(s.size()))), '0') + s;
}
std::string period_of(long i, long n) { return "2026." + digits(i * 12 / n + 1, 2); }
std::string plate(int v) { return "B-" + digits(100 + v, 3) + "-ALF"; }

// The trip sheets' table with the period field N600 first in its file
// window, described in cmps.
schema::TableLayout n6_with_period() {
  schema::TableLayout l = vdinit::uf::layout_of(*vdinit::uf::kind("N6"));
  l.fields.insert(l.fields.end() - 1, {"SN600", 'C', 7, 0});
  return l;
}

// Appends rows straight through the table engine, every index kept.
class Appender {
 public:
  Appender(const std::string& dir, const schema::TableLayout& l) {
    ok_ = dbf::Table::open(dir + l.file, {true, false}, &t_).ok();
    for (size_t i = 0; ok_ && i < l.indexes.size(); ++i) ok_ = t_->attach_index(dir + l.indexes[i].file).ok();
  }
  ~Appender() {
    if (t_) (void)t_->close();
  }
  int at(const char* field) const { return t_ ? t_->field_index(field) : -1; }
  void row() { ok_ = ok_ && t_->append_blank().ok(); }
  void put(int field, const Value& v) { ok_ = ok_ && t_->put(field, v).ok(); }
  bool ok() const { return ok_; }

 private:
  std::unique_ptr<dbf::Table> t_;
  bool ok_ = false;
};

struct Sheet {
  std::string vehicle, number, driver, destination;
  xb::Date date;
  double start, end, used, refuel, value;
};

Sheet sheet(long i, long n) {
  Sheet s;
  const int v = static_cast<int>(i % kVehicles);
  s.vehicle = plate(v);
  s.number = "FP" + digits(i + 1, 6);
  s.driver = v % 2 ? "P0002" : "P0001";
  s.destination = i % 3 ? "Ploiesti" : "Brasov";
  s.date = xb::Date::from_ymd(2026, static_cast<int>(i * 12 / n + 1), static_cast<int>(i % 28 + 1));
  s.start = 10000 + static_cast<double>(i / kVehicles) * 150;
  s.end = s.start + 120 + static_cast<double>(i % 90);
  s.used = std::round((s.end - s.start) * 6.5) / 100;
  s.refuel = i % 3 == 0 ? 40 : 0;
  s.value = s.refuel * 7.46;
  return s;
}

bool add_sheets(const std::string& dir, long n) {
  const schema::TableLayout l = n6_with_period();
  if (!schema::create_table(l, dir).ok()) return false;
  Appender a(dir, l);
  const int f[] = {a.at("SN600"), a.at("SN6A0"), a.at("SN6A1"), a.at("SN6A2"), a.at("SN6A3"), a.at("SN6A4"),
                   a.at("SN6A5"), a.at("SN6A6"), a.at("SN6A7"), a.at("SN6A8"), a.at("SN6B4"), a.at("SN6C2"),
                   a.at("SN6C4"), a.at("SN6C5"), a.at("NB_UPD")};
  for (long i = 0; i < n && a.ok(); ++i) {
    const Sheet s = sheet(i, n);
    a.row();
    const Value values[] = {Value(period_of(i, n)), Value(s.vehicle), Value(s.number), Value(s.date), Value(s.driver),
                            Value::num(s.start), Value::num(s.end), Value::num(s.end - s.start), Value("MOT"),
                            Value::num(s.used, 2), Value(s.destination), Value::num(s.refuel, 2),
                            Value::num(s.refuel ? 7.46 : 0, 3), Value::num(s.value, 2), Value::num(0)};
    for (size_t k = 0; k < std::size(f); ++k) a.put(f[k], values[k]);
  }
  return a.ok();
}

bool add_vehicles(const std::string& dir) {
  Appender a(dir, vdinit::uf::layout_of(*vdinit::uf::kind("N5")));
  for (int v = 4; v < kVehicles && a.ok(); ++v) {
    a.row();
    a.put(a.at("SN5A0"), Value(plate(v)));
    a.put(a.at("SN5A2"), Value("Dacia Logan MCV 1.5 dCi"));
    a.put(a.at("SN5A3"), Value("MOT"));
    a.put(a.at("SN5A4"), Value::num(6.5, 1));
  }
  return a.ok();
}

bool add_codes(const std::string& dir) {
  Appender a(dir, vdinit::uf::layout_of(*vdinit::uf::kind("U3")));
  for (int i = 0; i < kCodes && a.ok(); ++i) {
    a.row();
    a.put(a.at("SU3A1"), Value("9" + digits(i, 7)));
    a.put(a.at("SU3A11"), Value("N"));
    a.put(a.at("SU3A12"), Value(i % 7 ? "N" : "D"));
    a.put(a.at("SU3A21"), Value("Cod tarifar de proba " + std::to_string(i)));
  }
  return a.ok();
}

// The document table of the comparison: the same sheets in plain fields.
const schema::TableLayout& foi() {
  static const schema::TableLayout t{
      "foi", "FOI", "Foi de parcurs (tabel de documente)",
      {{"AUTO", 'C', 10, 0}, {"SOFER", 'C', 5, 0}, {"NRFOAIE", 'C', 8, 0}, {"DATA", 'D', 8, 0},
       {"KMPL", 'N', 7, 0}, {"KMSOS", 'N', 7, 0}, {"DIST", 'N', 6, 0}, {"CONSUM", 'N', 8, 2},
       {"DEST", 'C', 30, 0}, {"ALIM", 'N', 8, 2}, {"VALOARE", 'N', 10, 2}, {"NB_UPD", 'N', 3, 0}},
      {{"FOI", "AUTO+SOFER+DTOS(DATA)+NRFOAIE"}},
      "AUTO+SOFER+DTOS(DATA)+NRFOAIE"};
  return t;
}

bool add_documents(const std::string& dir, long n) {
  if (!schema::create_table(foi(), dir).ok() || !vdinit::add_catalogue_entry(dir, foi()).ok()) return false;
  Appender a(dir, foi());
  const int f[] = {a.at("AUTO"), a.at("SOFER"), a.at("NRFOAIE"), a.at("DATA"), a.at("KMPL"), a.at("KMSOS"),
                   a.at("DIST"), a.at("CONSUM"), a.at("DEST"), a.at("ALIM"), a.at("VALOARE"), a.at("NB_UPD")};
  for (long i = 0; i < n && a.ok(); ++i) {
    const Sheet s = sheet(i, n);
    a.row();
    const Value values[] = {Value(s.vehicle), Value(s.driver), Value(s.number), Value(s.date), Value::num(s.start),
                            Value::num(s.end), Value::num(s.end - s.start), Value::num(s.used, 2),
                            Value(s.destination), Value::num(s.refuel, 2), Value::num(s.value, 2), Value::num(0)};
    for (size_t k = 0; k < std::size(f); ++k) a.put(f[k], values[k]);
  }
  return a.ok();
}

bool build_database(const std::string& dir, long n) {
  (void)dbf::WorkAreas::of(rt());
  vdinit::Options o;
  o.working_month = xb::Date::from_ymd(2026, 12, 1);
  o.force = true;
  return vdinit::build(dir, o).ok() && add_sheets(dir, n) && add_vehicles(dir) && add_codes(dir) &&
         add_documents(dir, n) &&
         vdinit::add_records(dir, schema::cmps(),
                             {{{"COMP", Value("N600")}, {"DENUM", Value("Perioada")}, {"TIP", Value("C")},
                               {"LGE", Value::num(7)}, {"FF", Value("X")}, {"TF", Value("Perioada")},
                               {"FG", Value("X")}, {"TG", Value("Perioada")}, {"DESCH", Value(true)}}})
             .ok();
}

struct Station {
  con::VirtualBackend* vb = nullptr;
  std::string dir;
  explicit Station(const std::string& d) : dir(d) {
    auto backend = std::make_unique<con::VirtualBackend>(25, 80);
    vb = backend.get();
    con::set_console(std::make_unique<con::Console>(std::move(backend)));
    reftest::start_program(dir);
    register_documents_functions(rt().registry());
    register_userfiles_functions(rt().registry());
    vdtest::start_userfile_kinds();
    rt().assign("PERIOADA", Value(kCurrent));
    mark_period_field();
  }
  // The kind's slot 5, as the program that keeps periods sets it: the
  // period field's position in the table.
  static void mark_period_field() {
    const schema::TableLayout l = n6_with_period();
    Value* kinds = rt().var("X_FISIERE");
    if (!kinds || !kinds->deref().is_array()) return;
    for (Value& k : kinds->deref().arr())
      if (k.deref().arr()[0].deref().is_string() && k.deref().arr()[0].deref().str() == "N6")
        k.deref().arr()[4] = Value::num(l.field_index("SN600") + 1);
  }
  ~Station() {
    vb->set_idle_hook(nullptr);
    reftest::stop_program();
    reset_journal_state();
    con::set_console(nullptr);
  }
  static bool has(const char* function) { return rt().registry().find(function) != nullptr; }
  static Value call(const char* function, std::vector<Value> args) {
    return has(function) ? rt().call(function, std::span<Value>(args)) : Value();
  }
  static int position(const std::string& prefix) {
    const std::vector<std::string>& codes = vdtest::userfile_kind_codes();
    for (size_t i = 0; i < codes.size(); ++i)
      if (codes[i] == prefix) return static_cast<int>(i + 1);
    return 0;
  }
  static bool select(const std::string& prefix) {
    const Value area = call("X_SETFIS", {Value::num(position(prefix))});
    return area.is_number() && area.n() > 0;
  }
  static std::string screen() {
    std::string out;
    for (int r = 0; r < con::console().screen().rows(); ++r) out += con::console().screen().row_text(r) + "\n";
    return out;
  }
  static bool shared_unlocked(const char* alias) {
    const dbf::Table* t = areas().table(areas().area_of(alias));
    return t && !t->exclusive() && !t->table_locked();
  }
  // OP_SAL with these keys, one at each wait, Esc once they run out.
  int file_window(const std::vector<std::string>& keys, std::vector<std::string>* screens = nullptr) {
    size_t next = 0;
    int waits = 0;
    vb->set_idle_hook([&](con::VirtualBackend& v) {
      if (++waits > 100) return;
      if (screens) screens->push_back(screen() + (shared_unlocked("n6") ? "" : "[n6 not shared and unlocked]"));
      v.push_script(next < keys.size() ? keys[next++] : "Esc");
    });
    if (select("N6")) benchmark::DoNotOptimize(call("OP_SAL", {}));
    vb->set_idle_hook(nullptr);
    return waits;
  }
};

// Before timing: the window opens on the current period and paging moves.
std::string check_window(Station& station, const std::vector<std::string>& keys) {
  std::vector<std::string> s;
  (void)station.file_window(keys, &s);
  if (s.size() < keys.size() + 1) return "the file window did not take every key";
  for (const std::string& one : s) {
    if (one.find("[n6 not shared and unlocked]") != std::string::npos) return "n6 is not shared and unlocked";
    if (one.find("2026.11") != std::string::npos) return "a sheet of another period shown:\n" + one;
  }
  if (s[0].find(kCurrent) == std::string::npos) return "no sheet of the current period on the first screen:\n" + s[0];
  if (keys.size() > 1 && s[1] == s[0]) return "PgDn left the screen as it was:\n" + s[1];
  return "";
}

// A benchmark over the demo database grown to N records; what the program
// lacks (needed) is said before timing, as is what its setup finds wrong.
template <typename Setup, typename Body>
void run(benchmark::State& state, const char* needed, Setup setup, Body body) {
  bench::over_database<Station>(
      state, "userfile", build_database,
      [&](Station& s) { return Station::has(needed) ? setup(s) : std::string(needed) + " is not in this build"; },
      body);
}

std::vector<std::string> paging() {
  std::vector<std::string> k(10, "PgDn");
  k.push_back("End");
  k.insert(k.end(), 10, "PgUp");
  k.push_back("Home");
  return k;
}

void window(benchmark::State& state, const std::vector<std::string>& keys) {
  run(state, "OP_SAL", [&](Station& s) { return check_window(s, keys); },
      [&](Station& s) { benchmark::DoNotOptimize(s.file_window(keys)); });
  state.counters["screens"] = static_cast<double>(keys.size() + 1);
}

void BM_FileWindowPeriod(benchmark::State& state) { window(state, {}); }
void BM_FileWindowPaging(benchmark::State& state) { window(state, paging()); }

// The listing files of the lists folder, as text.
std::string listings(const std::string& dir) {
  std::string out;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir + "LISTE", ec)) {
    if (e.path().extension() != ".LST") continue;
    std::FILE* f = std::fopen(e.path().c_str(), "rb");
    if (!f) continue;
    char buf[65536];
    for (size_t got; (got = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, got);
    std::fclose(f);
  }
  return out;
}

void clear_listings(const std::string& dir) {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir + "LISTE", ec))
    if (e.path().extension() == ".LST") std::filesystem::remove(e.path(), ec);
}

// N6's list 01 through the engine: the kind made current, its table and
// tfl open shared, the print dialog answered "DISC".
bool engine_listing(Station& s) {
  const int area = areas().area_of("n6");
  if (!(area > 0 && areas().used(area)) && !H_USEALIAS(AliasList{"n6", "tfl"}, Value(), "S")) return false;
  if (!Station::select("N6")) return false;
  (void)areas().select(areas().area_of("n6"));
  if (Station::has("CMPS_BLDCMPLIST")) (void)Station::call("CMPS_BLDCMPLIST", {});
  s.vb->push_script("\"DISC\" Enter");
  const Value r = Station::call("SAL_PRINT", {Value("01")});
  return r.is_logical() && r.logical();
}

// The same listing by hand over the document table.
Value field_block(const char* name) {
  const std::string f = name;
  return native_block([f](xb::Runtime& r, std::span<Value>) {
    Value v;
    dbf::Table* t = dbf::WorkAreas::of(r).table(dbf::WorkAreas::of(r).area_of("foi"));
    if (t) (void)t->get(f, &v);
    return v;
  });
}

Value document_job() {
  struct Col {
    const char *field, *title, *picture;
    bool total;
  };
  const Col cols[] = {{"NRFOAIE", "Nr. foaie", "", false},  {"DATA", "Data      ", "", false},
                      {"KMPL", "Km plec.", "9999999", false}, {"KMSOS", "Km sos. ", "9999999", false},
                      {"DIST", "Distanta", "999999", true},   {"CONSUM", "Consum l", "99999.99", true},
                      {"DEST", "Destinatie", "", false},        {"ALIM", "Alimentat", "99999.99", true},
                      {"VALOARE", "Valoare   ", "9999999.99", true}};
  xb::Array columns, totals;
  for (const Col& c : cols) {
    columns.push_back(H_NEWPCOLUMN(Value::array({Value(c.title)}), field_block(c.field), c.picture));
    totals.push_back(c.total ? Value::num(0) : Value());
  }
  auto group = [&](const char* label, const char* field) {
    const std::string l = label;
    Value title = native_block([l](xb::Runtime&, std::span<Value> a) {
      return Value(" " + l + ": " + (a.size() > 1 && a[1].is_string() ? a[1].str() : std::string()));
    });
    Value footer = native_block([](xb::Runtime&, std::span<Value> a) {
      return Value(" Total " + (a.size() > 1 && a[1].is_string() ? a[1].str() : std::string()) + ":");
    });
    return H_NEWGROUP(title, footer, field_block(field), false, Value::array(totals));
  };
  NewPrintArgs a;
  a.columns = Value::array(std::move(columns));
  a.groups = Value::array({H_NEWGROUP(Value(), Value(" TOTAL:"), constant_block(Value(true)), false,
                                      Value::array(totals)),
                           group("Autovehicul", "AUTO"), group("Sofer", "SOFER")});
  a.page_len = Value::num(0);
  return H_NEWPRINT("", "foiL01", "Foi de parcurs pe autovehicule", a);
}

bool document_listing(Station& s) {
  if (!H_USEALIAS(AliasList{"foi"}, Value(), "S")) return false;
  (void)areas().select(areas().area_of("foi"));
  (void)areas().table(areas().area_of("foi"))->set_order(1);
  (void)areas().table(areas().area_of("foi"))->go_top();
  s.vb->push_script("\"DISC\" Enter");
  const bool r = X_LIST(document_job());
  (void)areas().close(areas().area_of("foi"));
  return r;
}

// Before timing: the listing is written, with group headers and totals.
template <typename Listing>
void listing(benchmark::State& state, const char* needed, Listing print) {
  run(state, needed,
      [&](Station& s) {
        clear_listings(s.dir);
        if (!print(s)) return std::string("the listing was not printed");
        const std::string text = listings(s.dir);
        if (text.find(" Total ") == std::string::npos || text.find(" TOTAL:") == std::string::npos)
          return "no group totals in the listing:\n" + text.substr(0, 4000);
        if (text.find("P0002") == std::string::npos) return std::string("no second-level group in the listing");
        return std::string();
      },
      [&](Station& s) { benchmark::DoNotOptimize(print(s)); });
}

void BM_ListTwoGroups(benchmark::State& state) { listing(state, "SAL_PRINT", engine_listing); }
void BM_DocListTwoGroups(benchmark::State& state) { listing(state, "X_LIST", document_listing); }

void BM_VfSalLookups(benchmark::State& state) {
  run(state, "VF_SAL",
      [](Station&) {
        if (!H_USEALIAS(AliasList{"u3"}, Value(), "S")) return std::string("u3 not opened");
        rt().make_public("BENCH_K");
        rt().assign("BENCH_K", Value("90000001"));
        const Value found = rt().eval("VF_SAL(\"U3\", BENCH_K)");
        rt().assign("BENCH_K", Value("X0000001"));
        const Value missing = rt().eval("VF_SAL(\"U3\", BENCH_K)");
        if (!found.is_logical() || !found.logical()) return std::string("an existing code was not found");
        if (!missing.is_logical() || missing.logical()) return std::string("a missing code was found");
        return std::string();
      },
      [&](Station&) {
        static xb::CompiledPtr formula = rt().compile("VF_SAL(\"U3\", BENCH_K)");
        long found = 0;
        for (long i = 0; i < state.range(0); ++i) {
          rt().assign("BENCH_K", Value(i % 10 == 9 ? "X" + digits(i, 7) : "9" + digits(i * 7919 % kCodes, 7)));
          const Value r = rt().run(*formula);
          found += r.is_logical() && r.logical();
        }
        benchmark::DoNotOptimize(found);
      });
}

BENCHMARK(BM_FileWindowPeriod)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_FileWindowPaging)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_ListTwoGroups)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_DocListTwoGroups)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_VfSalLookups)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
}  // namespace vd

BENCHMARK_MAIN();
