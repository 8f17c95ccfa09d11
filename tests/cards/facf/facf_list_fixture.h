// The fixture of the partner-card listing and period-end tests: the demo
// database of January 2030 with every module registered, a fixed clock,
// and helpers that write extracted cards straight into facf / furf (so a
// listing sees exactly the rows a test gives) and documents into the
// source tables.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "cards/functions.h"
#include "framework/commands/htools_dates.h"
#include "framework/data/catalog.h"
#include "framework/data/journal_gate.h"
#include "framework/data/netlib.h"
#include "framework/session/xparam.h"
#include "output/print/lst.h"
#include "payments/functions.h"
#include "platform/dbf/workareas.h"
#include "tests/support/demo_e2e.h"
#include "tests/support/golden.h"

namespace vd::facftest {

using xb::Value;
using vdtest::day;
using Fields = std::map<std::string, Value>;

// One card as the extraction leaves it: its opening, period and closing
// rows.  The key is built from the levels as the extraction builds it.
struct CardSpec {
  // Each letter adds a part to the key in `key_of`; spaces add nothing, so the default keys a card
  // by name and invoice number.
  std::string levels = "  EF";  // GRUPARE
  std::string kind = "F", partner, name, account = "4111", currency, number, invoice_kind = " ", journal = "MVF  ";
  xb::Date due;
  // The `open_*` amounts, `rev2` and `prv2` appear only on the opening row. The running totals
  // start from `open_lei`, `open_cur` and `open_vat`.
  double open_lei = 0, open_cur = 0, open_vat = 0, rev2 = 0, prv2 = 0;
  struct Move {
    // "C1+" and "C1r" add to the invoiced side; any other value adds to the collected side.
    std::string row;  // "C1+", "C1-", "C1r"
    xb::Date date;
    double lei = 0, cur = 0, vat = 0, vat_due = 0;
    // `cash_journal` and `sheet` are written only on rows that are not "C1+".
    std::string cash_journal = "MIC  ", sheet = "300001", doc_number;
  };
  std::vector<Move> moves;
};

class FacfListTest : public vdtest::DemoE2E {
 protected:
  void SetUp() override {
    // The base SetUp runs first, so the registrations below go into the runtime it prepares.
    vdtest::DemoE2E::SetUp();
    using vd::reftest::rt;
    vd::register_payments_functions(rt().registry());
    vd::register_cards_functions(rt().registry());
    // The clock is fixed at 31 January 2030, 10:20:30, so dates printed in listings match the
    // golden files.
    set_clock([] { return test::local_time(2030, 1, 31, 10, 20, 30); });
    drop_demo_intervals();
  }

  // The demo company ages its overdue documents in intervals of its own;
  // each test here sets the intervals its golden listing was made with.
  void drop_demo_intervals() {
    // The guard lasts for the whole function, covering every edit below.
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    dbf::Table* funi = open_table("funi");
    ASSERT_NE(funi, nullptr);
    Value code;
    ASSERT_TRUE(funi->go_top().ok());
    while (!funi->eof()) {
      ASSERT_TRUE(funi->get(funi->field_index("COD"), &code).ok());
      // `rfind` at position 0 is a prefix test: any code starting "INT-NE" is removed.
      if (code.str().rfind("INT-NE", 0) == 0) {
        ASSERT_TRUE(funi->lock_record(funi->recno()).ok());
        ASSERT_TRUE(funi->put("COD", Value("")).ok());
        ASSERT_TRUE(funi->mark_deleted().ok());
      }
      ASSERT_TRUE(funi->skip().ok());
    }
    ASSERT_TRUE(funi->unlock().ok());
  }
  void TearDown() override {
    // The clock hook is cleared before the base TearDown, so later tests see real time.
    set_clock(nullptr);
    vdtest::DemoE2E::TearDown();
  }

  dbf::Table* open_table(const std::string& alias) {
    // Returns null when the alias cannot be opened; callers assert on that.
    if (!H_USEALIAS(alias, Value(), "", 0)) return nullptr;
    auto& w = dbf::WorkAreas::of(vd::reftest::rt());
    return w.table(w.area_of(alias));
  }

  void put_row(dbf::Table* t, const Fields& f) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    ASSERT_TRUE(t->append_blank().ok());
    for (const auto& [name, v] : f) {
      // Field names this table lacks are skipped, so one `Fields` map can hold columns of either
      // card table. Locks are left for the caller to release.
      if (t->field_index(name) < 0) continue;
      ASSERT_TRUE(t->put(name, v).ok()) << name;
    }
  }

  // The criteria text of FILTRU: period, currency kind, date-by-document.
  static std::string filter(xb::Date start, xb::Date end, char currency_kind = ' ', bool by_doc = false) {
    // Two 8-character dates fill positions 0–15; the text is padded to 58, with the currency kind
    // at 46 and 'D' at 57. Example: 1–31 Jan 2030 gives "2030010120300131" plus 42 spaces.
    std::string f = start.dtos() + end.dtos();
    f.resize(58, ' ');
    f[46] = currency_kind;
    if (by_doc) f[57] = 'D';
    return f;
  }

  static std::string key_of(const CardSpec& c) {
    std::string k;
    auto pad = [](std::string s, size_t n) {
      s.resize(n, ' ');
      return s;
    };
    // Parts are joined in the order of `levels`. With "  EF", name "ALFA" and number "12", the key
    // is "ALFA" padded to 30, then "12    ", then the invoice kind: 37 characters.
    for (char l : c.levels) {
      if (l == 'A') k += pad(c.account, 11);
      if (l == 'B') k += pad(c.currency, 3);
      if (l == 'D') k += c.kind + "-" + pad(c.partner, 7);
      if (l == 'E') k += pad(c.name, 30);
      if (l == 'F') k += pad(c.number, 6) + c.invoice_kind;
    }
    return k;
  }

  // Writes the card's rows; the closing row sums the others.
  void add_card(const std::string& alias, const CardSpec& c, const std::string& filt, xb::Date start, xb::Date end) {
    dbf::Table* t = open_table(alias);
    ASSERT_NE(t, nullptr);
    const std::string key = key_of(c);
    // NR, TIPFACT, JUR and DATASCAD are written only when the grouping includes level F.
    const bool with_f = c.levels.find('F') != std::string::npos;
    Fields common = {{"FILTRU", Value(filt)},      {"GRUPARE", Value(c.levels)}, {"TIPPART", Value(c.kind)},
                     {"PARTENER", Value(c.partner)}, {"DENUMIRE", Value(c.name)},  {"CONT", Value(c.account)},
                     {"MONEDA", Value(c.currency)}};
    if (with_f) {
      common["NR"] = Value(c.number);
      common["TIPFACT"] = Value(c.invoice_kind);
      common["JUR"] = Value(c.journal);
      common["DATASCAD"] = Value(c.due);
    }
    // The opening row is dated the day before the period starts, e.g. 31 Dec 2029 for a January
    // start.
    const xb::Date before = xb::Date{start.jd - 1};
    Fields open = common;
    open.insert({{"TIPINR", Value("B3+")}, {"DATA", Value(before)}, {"DATADOC", Value(before)}, {"TIPDOC", Value("SOLDP")},
                 {"VALFAC", Value::num(c.open_lei, 2)}, {"DOLFAC", Value::num(c.open_cur, 2)},
                 {"VALTVA", Value::num(c.open_vat, 2)}, {"VALREV2", Value::num(c.rev2, 2)},
                 {"VALPRV2", Value::num(c.prv2, 2)}, {"CHEIE", Value(key + before.dtos() + "B3+")}});
    put_row(t, open);
    // The closing row's totals are built here: opening amounts plus every move.
    double lei_inv = c.open_lei, lei_paid = 0, cur_inv = c.open_cur, cur_paid = 0, vat = c.open_vat, vat_due = 0;
    bool moved = false;
    for (const CardSpec::Move& m : c.moves) {
      Fields r = common;
      const bool invoice = m.row == "C1+";
      r.insert({{"TIPINR", Value(m.row)}, {"DATA", Value(m.date)}, {"DATADOC", Value(m.date)},
                {"TIPDOC", Value(invoice ? "FACT " : "INC  ")}, {"NRDOC", Value(m.doc_number)},
                {"CHEIE", Value(key + m.date.dtos() + m.row)}});
      if (!invoice) {
        r["JURIP"] = Value(m.cash_journal);
        r["NRFILA"] = Value(m.sheet);
      }
      // "C1r" amounts go with the invoiced totals; everything except "C1+" and "C1r" counts as
      // collected.
      if (invoice || m.row == "C1r") {
        r["VALFAC"] = Value::num(m.lei, 2);
        r["DOLFAC"] = Value::num(m.cur, 2);
        lei_inv += m.lei;
        cur_inv += m.cur;
      } else {
        r["VALPLA"] = Value::num(m.lei, 2);
        r["DOLPLA"] = Value::num(m.cur, 2);
        lei_paid += m.lei;
        cur_paid += m.cur;
      }
      r["VALTVA"] = Value::num(m.vat, 2);
      // The card table for clients keeps VAT that became due in INCTVA; any other alias uses
      // PLATVA.
      r[alias == "facf" ? "INCTVA" : "PLATVA"] = Value::num(m.vat_due, 2);
      vat += m.vat;
      vat_due += m.vat_due;
      moved = true;
      put_row(t, r);
    }
    Fields close = common;
    // A gap above 0.004 means the amounts differ in the cents. Opening 100 with one collection of
    // 100 gives no balance.
    const bool balance = std::abs(lei_inv - lei_paid) > 0.004 || std::abs(cur_inv - cur_paid) > 0.004;
    // "R" marks a card with any move and "S" an open balance. For example, one collection settling
    // the card gives "R ", and a card with no moves and opening 50 gives " S".
    const std::string rs = std::string(moved ? "R" : " ") + (balance ? "S" : " ");
    close.insert({{"TIPINR", Value("D2 ")}, {"DATA", Value(end)}, {"DATADOC", Value(end)}, {"TIPDOC", Value("TSUME")},
                  {"VALFAC", Value::num(lei_inv, 2)}, {"VALPLA", Value::num(lei_paid, 2)},
                  {"DOLFAC", Value::num(cur_inv, 2)}, {"DOLPLA", Value::num(cur_paid, 2)},
                  {"VALTVA", Value::num(vat, 2)}, {alias == "facf" ? "INCTVA" : "PLATVA", Value::num(vat_due, 2)},
                  {"CHEIE", Value(key + end.dtos() + "D2 ")}});
    close["RS"] = Value(rs);
    put_row(t, close);
    // Locks are released and the rows committed only once, after all of the card's rows.
    ASSERT_TRUE(t->unlock().ok());
    ASSERT_TRUE(t->commit().ok());
  }

  // Records of a source table, each a set of field values.
  void add_records(const std::string& alias, const std::vector<Fields>& rows) {
    dbf::Table* t = open_table(alias);
    ASSERT_NE(t, nullptr) << alias;
    for (const Fields& f : rows) put_row(t, f);
    ASSERT_TRUE(t->unlock().ok());
    ASSERT_TRUE(t->commit().ok());
  }

  // Empties a card table (a new extraction begins so).
  void empty_cards(const std::string& alias) {
    // Records are marked deleted, not packed; readers that skip deleted records see an empty
    // table.
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    dbf::Table* t = open_table(alias);
    ASSERT_NE(t, nullptr);
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      ASSERT_TRUE(t->lock_record().ok());
      ASSERT_TRUE(t->mark_deleted().ok());
    }
    ASSERT_TRUE(t->unlock().ok());
    ASSERT_TRUE(t->commit().ok());
  }

  // The live records of a table whose field has the value.
  std::vector<vdtest::Row> rows_where(const vd::schema::TableLayout& l, const char* field, const std::string& value) {
    std::vector<vdtest::Row> out;
    // Only stored records whose field text equals `value` exactly are kept, with no trimming here.
    for (vdtest::Row& r : vdtest::stored(dir_, l))
      if (vdtest::text_of(r, field) == value) out.push_back(std::move(r));
    return out;
  }

  // The parameters' text of the state record replaced.
  void parameters(const std::string& text) {
    dbf::Table* stat = open_table("stat");
    ASSERT_NE(stat, nullptr);
    Value counter;
    // The state record's NB_UPD counter is passed to `xparam_save`; an empty return string counts
    // as success.
    ASSERT_TRUE(stat->go_top().ok() && stat->get("NB_UPD", &counter).ok());
    ASSERT_EQ(xparam_save(kParamSubmemo, text, static_cast<int>(counter.n())), "");
  }

  void clear_listings() {
    // The listing folder is the parent of `listing_path("X")`; old .LST files are removed so
    // `print` finds only the new one.
    const std::string folder = std::filesystem::path(listing_path("X")).parent_path().string();
    for (const auto& e : std::filesystem::directory_iterator(folder))
      if (e.path().extension() == ".LST") std::filesystem::remove(e.path());
  }

  // A listing printed to disk through the print dialog; its text.
  std::string print(const std::string& call, std::vector<std::string> before_dialog = {}) {
    clear_listings();
    // After the caller's own keys, the dialog gets "DISC" and Enter, then a final Enter.
    before_dialog.push_back("\"DISC\" Enter");
    before_dialog.push_back("Enter");
    const Value ok = run(call, before_dialog);
    EXPECT_TRUE(ok.is_logical() && ok.logical()) << call << "\n" << tail();
    const std::string folder = std::filesystem::path(listing_path("X")).parent_path().string();
    // Returns the first .LST file found; the extension check is case-sensitive.
    for (const auto& e : std::filesystem::directory_iterator(folder))
      if (e.path().extension() == ".LST") return test::slurp(e.path().string());
    ADD_FAILURE() << "no listing file\n" << tail();
    return "";
  }
};

// Control bytes made visible, so a failing comparison reads well.
inline std::string visible(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c == '\n') {
      // A newline is shown as a literal "\n" and kept as a real line break, so lines stay
      // separate.
      out += "\\n\n";
    } else if (c < 32 || c >= 127) {
      char buf[8];
      // Other control bytes and bytes of 127 and above print as two-digit hex in angle brackets,
      // e.g. a tab as "<09>".
      std::snprintf(buf, sizeof buf, "<%02X>", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace vd::facftest
