// The demo's VAT operation codes, each on a document of its own saved in
// the demo month and validated by the goods program, then through the
// goods program's printed journal, the reports program's journal (its
// extraction operation with the site's formulas) and the declaration 300
// (its operation): the same base and VAT where the code sends them, and
// the supplier owed what it invoiced.
#include <cmath>
#include <map>
#include <sstream>

#include "framework/data/netlib.h"
#include "framework/session/hend.h"
#include "issues/facv/fac_valid.h"
#include "platform/xbase/format.h"
#include "receipts/lotm/lotm_schema.h"
#include "receipts/tran/tran.h"
#include "receipts/tranv/tran_valid.h"
#include "reference/pattern/refpattern_internal.h"
#include "tests/support/refusing_gate.h"
#include "tests/receipts/tranp/tranp_fixture.h"
#include "tests/support/posting_table.h"
#include "tests/support/userfile_start.h"
#include "tools/vdinit/demo_vdremt_journals.h"
#include "userfiles/functions.h"
#include "userfiles/model/sal.h"
#include "vdremt/functions.h"

namespace vdtest {
namespace {

using xb::Value;

// A document of the case: a receipt of one lot or an invoice of one line.
struct Doc {
  bool purchase;  // a receipt; an invoice otherwise
  const char* number;
  const char* code;
  const char* article;
  double quantity, price;
  double supplier_vat;  // receipts: the VAT on the supplier's invoice
};

// What each program shows of it.  Goods journal: standard base and VAT,
// reduced base and VAT, exempt (sales: with deduction, without).
// Reports journal: the amounts offered to the declaration.  Declaration:
// the row the code names with its base and tax, and a second row taking
// the same tax (reverse charge: collected as well as deducted).
struct Want {
  double payable;
  double bs, vs, br, vr, ex, ex7;
  double p11, p12, p21, p22, r31, r32;
  const char* row;
  double row_base, row_tax;
  const char* row2 = "";
  double total = -1;  // the goods journal's document total, when not the payable
};

struct Case {
  const char* name;
  Doc doc;
  Want want;
};

// 10 x 30.00 bought, 10 x 1.20 (pens at 21 %) or 10 x 3.20 (flour at
// 11 %) sold; the VAT added up by hand.
// clang-format off
const Case kCases[] = {
    {"purchase at 21 %", {true, "309001", "1Ax", "CURAT01", 10, 30, 63},
     {363, 300, 63, 0, 0, 0, 0,   300, 63, 0, 0, 0, 0,   "22", 300, 63}},
    {"purchase at 11 %", {true, "309002", "1Ax", "ALIM001", 10, 30, 33},
     {333, 0, 0, 300, 33, 0, 0,   0, 0, 300, 33, 0, 0,   "23", 300, 33}},
    {"exempt purchase", {true, "309003", "1As", "CURAT01", 10, 30, 0},
     {300, 0, 0, 0, 0, 300, 0,    0, 0, 0, 0, 0, 0,      "26", 300, 0}},
    // The demo's import: 200 x 9.95 owed to the supplier, the customs VAT
    // at 11 % (218.90) owed at the border and deducted.
    {"import", {true, "I00001", "2Ax", "ALIM006", 200, 9.95, 0},
     {1990, 0, 0, 1990, 218.90, 0, 0, 0, 0, 1990, 218.90, 0, 0, "20A", 1990, 218.90, "", 2208.90}},
    // The supplier invoiced 300.00 without VAT: the goods journal, which has
    // no reverse-charge column, shows it so; the reports journal and the
    // declaration carry the 63.00 the company owes and deducts itself.
    {"reverse-charge purchase", {true, "309004", "1Ax#", "CURAT01", 10, 30, 0},
     {300, 0, 0, 0, 0, 300, 0,    0, 0, 0, 0, 300, 63,   "25", 300, 63, "13"}},
    {"sale at 21 %", {false, "000011", "1Ax", "BIRO002", 10, 1.20, 0},
     {14.52, 12, 2.52, 0, 0, 0, 0, 12, 2.52, 0, 0, 0, 0, "09", 12, 2.52}},
    {"sale at 11 %", {false, "000012", "1Ax", "ALIM001", 10, 3.20, 0},
     {35.52, 0, 0, 32, 3.52, 0, 0, 0, 0, 32, 3.52, 0, 0, "10", 32, 3.52}},
    {"export", {false, "000013", "2Sb", "BIRO002", 10, 1.20, 0},
     {12, 0, 0, 0, 0, 12, 0,      0, 0, 0, 0, 0, 0,      "02", 12, 0}},
    {"intra-community delivery", {false, "000014", "3Sd", "BIRO002", 10, 1.20, 0},
     {12, 0, 0, 0, 0, 12, 0,      0, 0, 0, 0, 0, 0,      "01", 12, 0}},
    {"exempt sale", {false, "000015", "1Sf", "BIRO002", 10, 1.20, 0},
     {12, 0, 0, 0, 0, 0, 12,      0, 0, 0, 0, 0, 0,      "15", 12, 0}},
    // Reverse charge on a sale: the client self-assesses the VAT, the
    // invoice charges none.
    {"reverse-charge sale", {false, "000016", "1Ax#", "BIRO002", 10, 1.20, 0},
     {12, 0, 0, 0, 0, 0, 0,       0, 0, 0, 0, 12, 0,     "13", 12, 0}},
};
// clang-format on

struct E3Row {
  double base = 0, tax = 0;
};

class VatCodes : public ListingTest {
 protected:
  void SetUp() override {
    ListingTest::SetUp();
    using vd::reftest::rt;
    vd::register_userfiles_functions(rt().registry());
    vd::register_vdremt_functions(rt().registry());
    start_userfile_kinds();
    // The reports program's kinds in place of the goods program's.
    xb::Array kinds;
    for (const char* code : {"L_", "T1", "T2", "T3", "T4", "P_", "P1", "N_", "E3", "J_"}) {
      const int n = vd::catalog_entry(code);
      kinds.push_back(Value::array(xb::Array{Value(n ? code : ""), Value(n ? vd::catalog_user_name(n) : ""),
                                             Value(""), Value(), Value::num(0)}));
    }
    rt().assign("X_FISIERE", Value::array(std::move(kinds)));
    for (const char* v : {"DATA_INC", "DATA_SF", "X_1", "H_APPLCODE"}) rt().make_public(v);
    rt().assign("PERIOADA", Value("2030.01"));
    rt().assign("DATA_INC", Value(day(2030, 1, 1)));
    rt().assign("DATA_SF", Value(day(2030, 1, 31)));
    rt().assign("X_1", Value::num(0.05, 2));
  }

  // A copy of a demo record with some fields changed.
  void copy(const vd::schema::TableLayout& l, Row r, const Row& values) {
    for (const auto& [f, v] : values) r[f] = v;
    vdinit::Record rec;
    for (const auto& [f, v] : r) rec.push_back({f.c_str(), v});
    add(l, {rec});
  }

  static Row first(const std::vector<Row>& rows, const char* field, const std::string& value) {
    for (const Row& r : rows)
      if (xb::text::trim(text_of(r, field)) == value) return r;
    ADD_FAILURE() << field << " " << value;
    return {};
  }

  // The demo's unvalidated receipt and its invoices' lines lend their shape.
  void make(const Doc& d) {
    if (d.number[0] == 'I') return;  // the demo's own
    const double value = std::round(d.quantity * d.price * 100) / 100;
    if (d.purchase) {
      const Row head = first(stored(dir_, vd::schema::tran()), "NRDOC", "FAC 555");
      const Row lot = first(stored(dir_, vd::schema::lotm()), "NRTRAN", text_of(head, "NRTRAN"));
      copy(vd::schema::tran(), head,
           {{"NRTRAN", Value(d.number)}, {"NRDOC", Value(std::string("FF ") + d.number)}, {"OPTVA", Value(d.code)},
            {"TVA", Value::num(d.supplier_vat, 2)}, {"VAL", Value::num(value + d.supplier_vat, 2)}});
      copy(vd::schema::lotm(), lot,
           {{"NRTRAN", Value(d.number)}, {"CODMAT", Value(d.article)}, {"GRUPA", Value(std::string(d.article).substr(0, 4) == "ALIM" ? "ALIM" : "CURAT")},
            {"STOCI", Value::num(d.quantity, 3)}, {"PACH", Value::num(d.price, 4)}, {"PINR", Value::num(d.price, 4)},
            {"PINI", Value::num(d.price, 4)}});
      return;
    }
    const Row head = first(stored(dir_, vd::schema::fac()), "NRFAC", "000001");
    std::vector<Row> lines;
    for (Row& r : stored(dir_, vd::schema::facr()))
      if (xb::text::trim(text_of(r, "TIP")) == "FACT") lines.push_back(std::move(r));
    const Row line = first(lines, "CODMAT", d.article);
    copy(vd::schema::fac(), head,
         {{"NRFAC", Value(d.number)}, {"NRRS", Value(std::string("ALF000000") + d.number)}, {"OPTVA", Value(d.code)},
          {"VALINC", Value::num(0, 2)}, {"VALICM", Value::num(0, 2)}, {"VALLIV", Value::num(0, 2)}});
    copy(vd::schema::facr(), line,
         {{"NRFAC", Value(d.number)}, {"CANT", Value::num(d.quantity, 3)}, {"PULIV", Value::num(d.price, 5)}});
  }

  // The goods program's final validation of the document.
  void validate(const Doc& d, const char* state = "V  ") {
    using namespace vd;
    using vd::nl::areas;
    H_SETBAT(true);
    const char* alias = d.purchase ? "tran" : "fac";
    ASSERT_TRUE(H_USEALIAS(AliasList{alias}));
    dbf::Table* t = areas().table(areas().area_of(alias));
    const std::string key = d.purchase ? std::string(d.number) : std::string("FACT ") + d.number;
    ASSERT_TRUE(t->set_order(1).ok() && t->seek(Value(key), false).ok() && t->found()) << key;
    (void)areas().select(areas().area_of(alias));
    nl::set_public("X_OPER", Value("E"));
    if (d.purchase) {
      TRAN_READ();
      EXPECT_TRUE(TRAN_VALID(state));
    } else {
      Value stare, nb;
      (void)t->get("STARE", &stare);
      (void)t->get("NB_UPD", &nb);
      for (auto& [name, v] : {std::pair{"FAC_STARE", stare}, std::pair{"FAC_NB_UPD", nb}}) {
        if (!vd::reftest::rt().var(name)) vd::reftest::rt().make_public(name);
        vd::reftest::rt().assign(name, v);
      }
      EXPECT_TRUE(FAC_VALID(state));
    }
    H_CLOSEALIAS({alias});
    H_SETBAT(false);
  }

  // An operation of a reports-program file, as its window runs it.
  void operation(const char* kind) {
    using vd::reftest::rt;
    const Value at = vd::ref::detail::call_named("SAL_FINDEX", {Value(std::string(kind))});
    ASSERT_TRUE(at.is_number() && at.n() > 0) << kind;
    ASSERT_GT(vd::ref::detail::call_named("X_SETFIS", {at}).n(), 0) << kind;
    rt().assign("H_APPLCODE", Value("t"));
    // The declaration's run writes its derived file under a gate that
    // refuses writes of shared tables outside updates.
    std::optional<RefusingGate> gate;
    if (std::string(kind) == "E3") gate.emplace();
    try {
      EXPECT_TRUE(run("OP_SAL('O', '01', .T.)", {}).is_logical()) << tail();
    } catch (const vd::ProgramEnd& e) {
      FAIL() << "the program ended at level " << e.level << ": " << e.message;
    }
    if (gate) {
      EXPECT_EQ(RefusingGate::refused(), std::vector<std::string>{}) << kind;
    }
    rt().assign("H_APPLCODE", Value("M"));
  }

  std::map<std::string, E3Row> declaration() {
    operation("T1");
    operation("T2");
    operation("E3");
    std::map<std::string, E3Row> out;
    vd::AliasGuard open({"e3"}, "SR");
    dbf::Table* t = vd::nl::areas().table(vd::catalog_entry("e3"));
    for (dbf::Status st = t->go_top(); st.ok() && !t->eof(); st = t->skip(1)) {
      Value code, base, tax, of;
      (void)t->get("SE300", &of);
      if (t->deleted() || !of.is_string() || vd::nl::rtrim(of.str()) != "2030.01") continue;
      (void)t->get("SE305", &code), (void)t->get("SE3VB", &base), (void)t->get("SE3VT", &tax);
      out[vd::nl::rtrim(code.str())] = {base.n(), tax.n()};
    }
    return out;
  }

  // The reports program's journal row of a goods document.
  Row journal_row(bool purchase, const std::string& number) {
    const char* prefix = purchase ? "T1" : "T2";
    const std::string a2 = std::string("S") + prefix + "A2";
    for (const Row& r : stored(dir_, vdinit::uf::layout_of(vdinit::uf::journal_kind(prefix))))
      if (xb::text::trim(text_of(r, a2.c_str())) == number) return r;
    return {};
  }
};

// The goods journal's printed row of a document: column number to amount.
std::map<int, double> printed_row(const std::string& text, const std::string& number) {
  std::istringstream in(text);
  std::map<int, double> out;
  std::map<int, size_t> at;
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  for (const std::string& l : lines) {
    const size_t zero = l.find(" 0    1     2");
    if (zero == std::string::npos) continue;
    for (size_t i = zero; i < l.size();) {
      const size_t b = l.find_first_not_of(' ', i);
      if (b == std::string::npos) break;
      const size_t e = l.find(' ', b);
      const std::string n = l.substr(b, e - b);
      if (n.find_first_not_of("0123456789") != std::string::npos) break;
      at[std::stoi(n)] = b;
      i = e == std::string::npos ? l.size() : e;
    }
    break;
  }
  for (const std::string& l : lines) {
    if (at.empty() || l.size() < at[5] || l.find(number) == std::string::npos) continue;
    for (const auto& [col, start] : at) {
      if (col < 5 || start >= l.size()) continue;
      const std::string t = xb::text::trim(l.substr(start, 15));
      if (!t.empty()) out[col] += std::stod(t);
    }
  }
  return out;
}

TEST_F(VatCodes, EachCodeAddsUpAlikeInTheDocumentTheJournalsAndTheDeclaration) {
  // The demo's import is taken back out of the month first, and validated
  // again with the others.
  validate({true, "I00001", "2Ax", "ALIM006", 0, 0, 0}, "   ");
  const std::map<std::string, E3Row> before = declaration();
  for (const Case& c : kCases) make(c.doc);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    validate(c.doc);
  }
  const std::map<std::string, E3Row> after = declaration();
  const std::string bought = print("TRAN_PRJUR('1')", "JRNCUMP1");
  const std::string sold = print("FAC_PRJUR('1')", "JRNVINZ1");
  std::map<std::string, E3Row> wanted;  // what the cases add to each row
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Doc& d = c.doc;
    const Want& w = c.want;
    // The document: what the partner is owed or owes.
    const Row doc = d.purchase ? first(stored(dir_, vd::schema::tran()), "NRTRAN", d.number)
                               : first(stored(dir_, vd::schema::fac()), "NRFAC", d.number);
    EXPECT_EQ(text_of(doc, "STARE"), "V  ");
    EXPECT_NEAR(number_of(doc, d.purchase ? "VAL" : "VALINC"), w.payable, 0.001);
    // The goods program's journal.
    const std::map<int, double> g =
        printed_row(d.purchase ? bought : sold, d.purchase ? std::string("/") + d.number : std::string(d.number));
    auto col = [&](int n) { return g.count(n) ? g.at(n) : 0.0; };
    const std::vector<std::pair<int, double>> columns =
        d.purchase ? std::vector<std::pair<int, double>>{{6, w.ex}, {7, w.bs}, {8, w.vs}, {9, w.br}, {10, w.vr}}
                   : std::vector<std::pair<int, double>>{{6, w.ex}, {7, w.ex7}, {8, w.bs}, {9, w.vs}, {10, w.br}, {11, w.vr}};
    for (const auto& [n, v] : columns) EXPECT_NEAR(col(n), v, 0.001) << "column " << n;
    EXPECT_NEAR(col(5), w.total < 0 ? w.payable : w.total, 0.001);
    // The reports program's journal: what its row offers the declaration.
    const Row j = journal_row(d.purchase, d.number);
    ASSERT_FALSE(j.empty()) << "not in the reports program's journal";
    const std::string p = std::string("S") + (d.purchase ? "T1" : "T2");
    const std::pair<const char*, double> offered[] = {{"P11", w.p11}, {"P12", w.p12}, {"P21", w.p21},
                                                      {"P22", w.p22}, {"R31", w.r31}, {"R32", w.r32}};
    for (const auto& [f, v] : offered) EXPECT_NEAR(number_of(j, (p + f).c_str()), v, 0.001) << f;
    EXPECT_EQ(xb::text::trim(text_of(j, (p + "ZA").c_str())), "");
    wanted[w.row].base += w.row_base, wanted[w.row].tax += w.row_tax;
    if (*w.row2) wanted[w.row2].tax += w.row_tax;
  }
  // The receipts' posting: the deductible VAT owed to the supplier, or
  // under reverse charge collected by the company itself; an exempt
  // purchase posts no VAT.
  dbf::Table* work = open_work_table(dir_);
  ASSERT_NE(work, nullptr);
  Value from(day(2030, 1, 1));
  vd::H_SETBAT(true);
  {
    vd::AliasGuard open({"tran", "lotm", "tdoc", "tjur", "nomm"});
    EXPECT_TRUE(vd::reftest::rt().call("TRAN_CONTARE", std::span<Value>(&from, 1)).logical());
  }
  vd::H_SETBAT(false);
  std::map<std::string, std::string> vat_entries;  // by receipt
  for (dbf::Status st = work->go_top(); st.ok() && !work->eof(); st = work->skip(1)) {
    Value doc, ref, db, cr, val;
    (void)work->get("NRDOC", &doc), (void)work->get("REF", &ref), (void)work->get("CONTDB", &db);
    (void)work->get("CONTCR", &cr), (void)work->get("VAL", &val);
    if (xb::text::trim(ref.str()).rfind("TVA ", 0) != 0 || val.n() == 0) continue;
    vat_entries[xb::text::trim(doc.str())] +=
        xb::text::trim(db.str()) + "/" + xb::text::trim(cr.str()) + " " + xb::text::trim(xb::str_number(val.n(), 12, 2));
  }
  const std::pair<const char*, const char*> posted[] = {
      {"309001", "4426/401 63.00"}, {"309002", "4426/401 33.00"}, {"309003", ""}, {"309004", "4426/4427 63.00"}};
  for (const auto& [receipt, entry] : posted)
    EXPECT_EQ(vat_entries.count(receipt) ? vat_entries.at(receipt) : "", entry) << receipt;

  // The declaration: each row grew by what its codes brought; the totals
  // and the balance follow.
  double collected = 0, deducted = 0;
  for (const auto& [row, e] : wanted) {
    SCOPED_TRACE(row);
    const E3Row was = before.count(row) ? before.at(row) : E3Row{};
    ASSERT_TRUE(after.count(row));
    EXPECT_NEAR(after.at(row).base - was.base, e.base, 0.001);
    EXPECT_NEAR(after.at(row).tax - was.tax, e.tax, 0.001);
    (row < "17" ? collected : deducted) += e.tax;
  }
  // 63.00 + 2.52 + 3.52 collected; 63.00 + 33.00 + 218.90 + 63.00 deducted.
  EXPECT_NEAR(collected, 69.04, 0.001);
  EXPECT_NEAR(deducted, 377.90, 0.001);
  EXPECT_NEAR(after.at("17").tax - before.at("17").tax, collected, 0.001);
  EXPECT_NEAR(after.at("27").tax - before.at("27").tax, deducted, 0.001);
  for (const auto* rows : {&before, &after}) {
    const double balance = rows->at("17").tax - rows->at("27").tax;
    EXPECT_NEAR(rows->at("34").tax, std::max(balance, 0.0), 0.001);
    EXPECT_NEAR(rows->at("33").tax, std::max(-balance, 0.0), 0.001);
  }
}

}  // namespace
}  // namespace vdtest
