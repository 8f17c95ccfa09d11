// The accounting-entries buffer on a scratch database seen through the
// virtual console: journals (three taken over by the accounting product,
// one not, one fed from another source), a chart of accounts, cost centres
// in the dictionary and a buffer for March 2026 holding value lines, a
// quantity line and lines with centres or an order number.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "documents/accounts/account.h"
#include "documents/cexp/cexp.h"
#include "documents/cexp/cexp_schema.h"
#include "documents/functions.h"
#include "documents/journals/tjur.h"
#include "documents/tdoc/tdoc.h"
#include "framework/data/submemo.h"
#include "framework/session/xparam.h"
#include "platform/xbase/format.h"
#include "platform/xbase/text.h"
#include "tests/reference/console_db_fixture.h"

namespace vd::reftest {

// One buffer line: journal, type, number, day of March 2026, explanation,
// debit account, unit, credit account, unit, value, centres, order number.
struct Entry {
  const char *jur, *type, *nr;
  int day;
  const char *ref, *db, *umdb, *cr, *umcr;
  double val;
  const char *centdb = "", *centcr = "", *nrcmd = "";
};

inline const std::vector<Entry>& march_entries() {
  static const std::vector<Entry> e = {
      {"MV", "FACT", "000101", 5, "Vinzare marfa", "4111", "", "707", "", 1190, "CC1"},
      {"MV", "FACT", "000101", 5, "Descarcare gestiune", "607", "", "371", "", 800},
      {"MR", "NIR", "000007", 2, "Receptie cantitativa", "371", "BUC", "401", "", 12},
      {"MI", "CHIT", "000003", 10, "Incasare factura", "5311", "", "4111", "", 1190, "", "CC2"},
      {"MV", "FACT", "000102", 12, "Comanda client", "4111", "", "707", "", 500, "", "", "CMD7"},
      {"MI", "SOLD", "000001", 1, "Sold initial casa", "", "", "5311", "", 100},
      {"MR", "NIR", "000008", 3, "Plus inventar", "371", "BUC", "", "", 2},
  };
  return e;
}

inline std::vector<std::vector<std::pair<const char*, xb::Value>>> entry_rows(const std::vector<Entry>& entries,
                                                                            const char* an, const char* luna) {
  using V = xb::Value;
  std::vector<std::vector<std::pair<const char*, V>>> rows;
  for (const Entry& e : entries)
    rows.push_back({{"AN", V(an)},          {"LUNA", V(luna)},       {"NRJUR", V(e.jur)},   {"CODDCM", V(e.type)},
                    {"NRDOC", V(e.nr)},     {"DATADOC", V(xb::Date::from_ymd(2026, 3, e.day))},
                    {"REF", V(e.ref)},      {"CONTDB", V(e.db)},     {"UMDB", V(e.umdb)},   {"CONTCR", V(e.cr)},
                    {"UMCR", V(e.umcr)},    {"VAL", V::num(e.val)},  {"CENTDB", V(e.centdb)},
                    {"CENTCR", V(e.centcr)}, {"NRCMD", V(e.nrcmd)}, {"NB_UPD", V::num(0)}});
  return rows;
}

// The database; chart_units adds the unit column to the chart, params is
// the parameter text of the state record.
inline dbf::Status build_cexp_db(const std::string& dir, bool chart_units, const std::vector<Entry>& entries,
                                 const std::string& params = "") {
  schema::TableLayout chart = schema::cont();
  if (!chart_units) chart.fields.erase(chart.fields.begin() + chart.field_index("UM"));
  if (!chart_units) chart.indexes = {{"CONT", "CONT"}};
  std::vector<const schema::TableLayout*> layouts = {&schema::comp(), &schema::apl(), &schema::lst(),
                                                     &schema::hlog(), &schema::stat(), &schema::tjur(),
                                                     &schema::tdoc(), &schema::dict(), &chart,
                                                     &schema::cexp()};
  dbf::Status s = build_layouts(dir, layouts);
  using V = xb::Value;
  if (s.ok()) s = append(dir, schema::apl(), {{{"CODE", V("M")}, {"NAME", V("Gestiune marfa")}}});
  std::string memo;
  if (!params.empty()) (void)H_PUTSUBMEMO(memo, kParamSubmemo, params);
  if (s.ok()) s = append(dir, schema::stat(), {{{"STARE", V("")}, {"DESCR", V(memo)}}});
  auto journal = [](const char* code, const char* aplic, const char* source = "") {
    return std::vector<std::pair<const char*, V>>{{"NRJUR", V(tjur_key(code))}, {"DENUM", V(std::string("Jurnal ") + code)},
                                                  {"APLIC", V(aplic)}, {"REZ", V("N")}, {"ICATFIS", V(source)}};
  };
  if (s.ok())
    s = append(dir, schema::tjur(), {journal("MI", "MC"), journal("MR", "MC"), journal("MV", "MC"), journal("MX", "M"),
                                     journal("MZ", "MC", "EXTERN")});
  auto type = [](const char* jur, const char* code) {
    return std::vector<std::pair<const char*, V>>{{"NRJUR", V(jur)}, {"COD", V(code)}, {"MODEL", V("A")},
                                                  {"DENUM", V(std::string("Tip ") + code)}};
  };
  if (s.ok()) s = append(dir, schema::tdoc(), {type("MV", "FACT"), type("MI", "CHIT")});
  auto term = [](const char* rub, const char* t, const char* name) {
    return std::vector<std::pair<const char*, V>>{{"RUB", V(rub)}, {"TERM", V(t)}, {"DEN", V(name)}, {"LUNG", V::num(11)}};
  };
  if (s.ok())
    s = append(dir, schema::dict(), {term("Centru      ", "CC1", "Centru vinzari"), term("Centru      ", "CC2", "Centru casa")});
  auto account = [chart_units](const char* a, const char* um, const char* title) {
    std::vector<std::pair<const char*, V>> r{{"CONT", V(a)}, {"TITLU", V(title)}};
    if (chart_units) r.push_back({"UM", V(um)});
    return r;
  };
  if (s.ok())
    s = append(dir, chart, {account("371", "", "Marfuri"), account("371", "BUC", "Marfuri in bucati"),
                            account("4111", "", "Clienti"), account("707", "", "Venituri din vinzarea marfurilor"),
                            account("5311", "", "Casa in lei")});
  if (s.ok()) s = append(dir, schema::cexp(), entry_rows(entries, "26", "03"));
  return s;
}

class CexpUiTest : public ConsoleDbTest {
 protected:
  void open_cexp(bool chart_units = true, const std::vector<Entry>& entries = march_entries(),
                 const std::string& params = "") {
    ASSERT_NO_FATAL_FAILURE(open_program("/tmp/vdcexp-XXXXXX", [&](const std::string& dir) {
      return build_cexp_db(dir, chart_units, entries, params);
    }));
    register_documents_functions(rt().registry());
    reset_account_state();
  }
  void TearDown() override {
    reset_account_state();
    close_program();
  }

  // Runs OP_CEXP with the keys; the screens seen at every wait are kept,
  // the keys of `more` given one step at a time (then Esc).
  void run(const std::string& op, const std::string& first, std::vector<std::string> more = {}) {
    seen_.clear();
    idles_ = 0;
    if (!first.empty()) keys(first);
    then(std::move(more));
    EXPECT_TRUE(rt().eval("OP_CEXP(\"" + op + "\")").logical());
  }

  // The buffer's records in file order: the fields asked, joined by "|".
  std::vector<std::string> records(const std::vector<const char*>& fields, bool with_deleted = false) {
    std::vector<std::string> out;
    std::unique_ptr<dbf::Table> t;
    if (!dbf::Table::open(dir_ + "CEXP", {false, true}, &t).ok()) return out;
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      if (t->deleted() && !with_deleted) continue;
      std::string line;
      for (const char* f : fields) {
        xb::Value v;
        (void)t->get(f, &v);
        if (!line.empty()) line += "|";
        line += v.is_string() ? xb::text::rtrim(v.str()) : v.is_number() ? xb::display(v, rt().settings()) : "";
      }
      out.push_back(line);
    }
    (void)t->close();
    return out;
  }

  bool seen(const std::string& text) const { return seen_.find(text) != std::string::npos; }

  // The n-th screen kept (1-based), "" when there are fewer.
  std::string kept(size_t n) const {
    const size_t size = 25 * 81;
    return seen_.size() >= n * size ? seen_.substr((n - 1) * size, size) : std::string();
  }

  // The keys choosing view n from the bar's "Fereastra".
  static std::string view_keys(int n) {
    std::string k = "Enter";
    for (int i = 1; i < n; ++i) k += " Down";
    return k + " Enter";
  }
};

}  // namespace vd::reftest
