// The cash document form's field rules: what each field refuses, the goods
// receipt part a payment names, the partner's account and repeated
// explanations, the cost centre and order rows, the lists behind F1/F2 and
// the journal check of a voucher moved off its "~" sheet.
#include "documents/tdoc/tdoc.h"
#include "framework/data/journal_gate.h"
#include "framework/data/submemo.h"
#include "issues/functions.h"
#include "receipts/tran/tran_schema.h"
#include "reference/pattern/ref_schema.h"
#include "tests/payments/inc_form_fixture.h"

namespace vd::incformtest {
namespace {

vdinit::Record type(const char* code, const char* name, const char* flags, const char* journal = "MIC") {
  std::string memo;
  (void)H_PUTSUBMEMO(memo, "MACHETA", flags);
  return {{"NRJUR", Value(tjur_key(journal))}, {"COD", Value(code)}, {"MODEL", Value("A")}, {"DENUM", Value(name)},
          {"DESCH", Value(true)}, {"OK", Value(std::string(10, ' '))},
          {"DESCR", Value(tdoc_descriptor(memo, 'A', PageFormat{}).value_or(""))}, {"NB_UPD", Value::num(0)}};
}

vdinit::Record term(const char* rubric, const char* code, const char* name) {
  return {{"RUB", Value(rubric)}, {"TERM", Value(code)}, {"LUNG", Value::num(3)}, {"UPPER", Value(true)},
          {"TIP", Value("Mt")},   {"DEN", Value(name)},  {"ORD", Value("001")},   {"REZ", Value(true)}};
}

vdinit::Record cash(const char* type, const char* sheet, const char* nr, const char* obs1, const char* obs2,
                    const char* exdesc) {
  return {{"NRJUR", Value(tjur_key("MIC"))}, {"NRFILA", Value(sheet)},    {"DATA", Value(day(2030, 1, 3))},
          {"TIPIP", Value(type[0] == 'P' ? "P" : "I")}, {"TIPDOC", Value(type)}, {"NRDOC", Value(nr)},
          {"MODEL", Value("A")},
          {"DATADOC", Value(day(2030, 1, 3))}, {"TIPPART", Value("F")},    {"PARTENER", Value("7778")},
          {"OBS1FAC", Value(obs1)},          {"OBS2FAC", Value(obs2)},    {"EXDESC", Value(exdesc)},
          {"SUMA", Value::num(10, 2)},       {"NB_UPD", Value::num(0)}};
}

// Beside the fixture's invoices: a tenant firm with its accounts, a
// supplier's goods receipt with a customs part, a rent collection type
// with "=", cost centre and order number, a voucher type, a cost centre
// and a journal that has no opening balance.
dbf::Status build_fields(const std::string& dir) {
  dbf::Status s = build(dir);
  if (s.ok())
    s = vdinit::add_records(dir, schema::firm(), {{{"COD", Value("7778")}, {"INITIALE", Value("DELTA SRL")},
                                                   {"TIP", Value("C")}, {"CONTDB", Value("4111")},
                                                   {"CONTCR", Value("401")}}});
  if (s.ok())
    s = vdinit::add_records(dir, schema::tdoc(), {type("INCR ", "Incasare chirie", "I=1N"),
                                                  type("ICEC ", "Incasare bon", "I"),
                                                  type("INCT ", "Incasare pe tipuri", "Ic+"),
                                                  type("INCS ", "Incasare cu note", "Ip+"),
                                                  type("ICEC ", "Incasare bon", "I", "MIBRO")});
  if (s.ok())
    s = vdinit::add_records(dir, schema::dict(),
                            {term("Centru", "C01", "Centru unu"), term("Tip incasare", "CHR", "Chirie")});
  if (s.ok())
    s = vdinit::add_records(dir, schema::tjur(),
                            {{{"NRJUR", Value(tjur_key("MIE"))}, {"DENUM", Value("Casa noua")}, {"NB_UPD", Value::num(0)}},
                             {{"NRJUR", Value(tjur_key("MIX"))}, {"DENUM", Value("Casa veche")}, {"NB_UPD", Value::num(0)}}});
  if (s.ok())
    s = vdinit::add_records(dir, schema::inc(),
                            {cash("INCR ", "300002", "R1", "Chirie ianuarie", "contract 5", ""),
                             cash("INCN ", "300002", "N1", "", "", ""), cash("PLN  ", "300002", "P1", "", "", ""),
                             cash("INCT ", "300002", "T1", "", "", ""), cash("INCS ", "300002", "S1", "", "", ""),
                             cash("ICEC ", "~00001", "B1", "Bon", "", "Extras banca 12"),
                             {{"NRJUR", Value(tjur_key("MIX"))}, {"NRFILA", Value("300000")}, {"DATA", Value(day(2030, 1, 1))},
                              {"TIPIP", Value("S")}, {"TIPDOC", Value("SOLD ")}, {"SUMA", Value::num(0, 2)},
                              {"NB_UPD", Value::num(0)}}});
  if (s.ok())
    s = vdinit::add_records(
        dir, schema::tran(),
        {{{"NRJUR", Value("MR   ")},          {"NRTRAN", Value("000777")},        {"TIPDCM", Value("NIR  ")},
          {"DATAINT", Value(day(2030, 1, 8))}, {"TIPFURN", Value("F")},           {"FURNIZOR", Value("1002")},
          {"NRDOC", Value("FZ 12")},           {"DATADOC", Value(day(2030, 1, 8))}, {"VAL", Value::num(800, 2)},
          {"CONT", Value("401")},              {"FURVAMA", Value("1001")},        {"NRVAMA", Value("DV 3")},
          {"DATAVAMA", Value(day(2030, 1, 9))}, {"VALVAMA", Value::num(50, 2)},   {"CONTVAMA", Value("446")},
          {"CODL", Value("F")},                {"STARE", Value("V  ")},           {"NB_UPD", Value::num(0)}}});
  return s;
}

// The cash table again with ten supplementary fields after its update
// counter, holding the same records.
const schema::TableLayout& inc_with_note() {
  static const schema::TableLayout l = [] {
    schema::TableLayout t = schema::inc();
    t.fields.push_back({"NOTA", 'C', 10, 0});
    for (int i = 2; i <= 10; ++i) t.fields.push_back({"NOTA" + std::to_string(i), 'C', 10, 0});
    return t;
  }();
  return l;
}

dbf::Status build_with_note(const std::string& dir) {
  dbf::Status s = build_fields(dir);
  std::vector<vdinit::Record> rows;
  std::unique_ptr<dbf::Table> t;
  if (s.ok()) s = dbf::Table::open(dir + "/INC.DBF", {true, true}, &t);
  for (dbf::Status r = s.ok() ? t->go_top() : s; s.ok() && r.ok() && !t->eof(); r = t->skip(1)) {
    vdinit::Record rec;
    for (const dbf::Field& f : schema::inc().fields) {
      Value v;
      if (t->get(f.name, &v).ok()) rec.push_back({f.name.c_str(), v});
    }
    rows.push_back(std::move(rec));
  }
  if (t) (void)t->close();
  if (s.ok()) s = schema::create_table(inc_with_note(), dir);
  if (s.ok()) s = vdinit::add_records(dir, inc_with_note(), rows);
  return s;
}

class IncFieldsTest : public IncFormTest {
 protected:
  virtual dbf::Status (*builder())(const std::string&) { return build_fields; }

  void SetUp() override {
    start_on("/tmp/vdincfields-XXXXXX", builder(), {"fac", "tdoc", "tjur", "dict", "cf", "csch", "inc"});
  }

  // A field of the live document of a type and number, as stored.
  std::string stored_field(const std::string& type, const std::string& nr, const char* field) {
    if (!stand_on(type, nr)) return "?";
    Value v;
    (void)inc()->get(field, &v);
    return v.is_string() ? xb::text::trim(v.str()) : v.is_number() ? std::to_string(v.n()) : "";
  }

  size_t count(const std::string& type) { return stored(type).size(); }
};

// The type picker starts on the type of the document the table stands
// on: one of each type to start from.
struct Start {
  const char* type;
  const char* nr;
  const char* journal = "MIC";
};
const Start kCollection{"INCN ", "N1"}, kRent{"INCR ", "R1"}, kPayment{"PLN  ", "P1"};
// A type whose second explanation is a term of "Tip incasare".
const Start kTerms{"INCT ", "T1"};
// A journal without records starts with its opening balance.
const Start kBalance{"INCN ", "N1", "MIE"};

std::string enters(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "Enter ";
  return s;
}

TEST_F(IncFieldsTest, EachFieldRefusesWhatDoesNotExist) {
  struct Row {
    Start on;
    int before;  // fields passed with Enter before the typed one
    const char* typed;
    const char* message;
  };
  // A collection: sheet, date, model, number, document date, invoice,
  // explanation, second line, partner kind, partner.  A payment: the kind
  // before the receipt.
  const std::vector<Row> rows = {
      {kCollection, 1, "010230", "Data nu este in luna curenta"},
      {kCollection, 2, " ", "Cod model absent !"},
      {kCollection, 2, "Z", "Tip document INEXISTENT !"},
      {kCollection, 5, "999999", "Factura INEXISTENTA !"},
      {kTerms, 7, "ZZZ", "Termen INEXISTENT !"},
      {kCollection, 8, "X", "Tip partener INEXISTENT !"},
      {kCollection, 9, "9999", "Platitor INEXISTENT !"},
      {kPayment, 5, "X", "Tastati: F,V,C sau spatiu !"},
      {kPayment, 6, "999999", "Receptie INEXISTENTA !"},
      {kPayment, 10, "9999", "Beneficiar INEXISTENT !"},
      // A balance: date, currency amount, currency.
      {kBalance, 2, "XYZ", "Moneda INEXISTENTA !"},
  };
  const size_t before = stored("INCN ").size() + stored("PLN  ").size();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.message);
    ASSERT_TRUE(stand_on(r.on.type, r.on.nr));
    rt().assign("X_JUR", Value(tjur_key(r.on.journal)));
    // A value that fills its field moves on by itself, its refusal shown
    // for a moment; the Enter waits for it.
    run("INC_ADD()", {"Enter", enters(r.before) + "\"" + r.typed + "\"", "Enter", "Esc", "Esc"});
    EXPECT_TRUE(saw(r.message)) << seen_ << messages_;
  }
  EXPECT_EQ(stored("INCN ").size() + stored("PLN  ").size(), before);
}

// The part of the receipt a payment names brings its document, partner,
// account and what is due on it.
TEST_F(IncFieldsTest, APaymentTakesThePartOfTheReceiptItNames) {
  struct Row {
    const char* kind;
    const char* explanation;
    const char* partner;
    const char* account;
    double lei;
  };
  const std::vector<Row> rows = {
      {"F", "FZ 12-", "1002", "401", 800},
      {"V", "DV 3-", "1001", "446", 50},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.kind);
    ASSERT_TRUE(stand_on(kPayment.type, kPayment.nr));
    const auto before = stored("PLN  ");
    run("INC_ADD()", {"Enter", enters(5) + "\"" + r.kind + "\" \"000777\" Enter", "Ctrl-W", "Esc"});
    const auto now = stored("PLN  ");
    ASSERT_EQ(now.size(), before.size() + 1) << seen_ << messages_;
    const std::string nr = now.back().nr;
    EXPECT_EQ(now.back().invoice, "000777");
    EXPECT_DOUBLE_EQ(now.back().lei, r.lei);
    EXPECT_EQ(stored_field("PLN  ", nr, "TIPFACT"), r.kind);
    EXPECT_EQ(stored_field("PLN  ", nr, "OBS1FAC").rfind(r.explanation, 0), 0u) << stored_field("PLN  ", nr, "OBS1FAC");
    EXPECT_EQ(stored_field("PLN  ", nr, "PARTENER"), r.partner);
    EXPECT_EQ(stored_field("PLN  ", nr, "CONTCR"), r.account);
    ASSERT_TRUE(stand_on("PLN  ", nr));
    {
      vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
      ASSERT_TRUE(inc()->lock_record().ok());
      ASSERT_TRUE(inc()->mark_deleted().ok());
      (void)inc()->unlock();
    }
  }
}

// A rent collection: the partner brings its debit account and, with "=",
// the explanations of its last rent; the cost centre is checked against
// the centre rubric and named after "--> "; the order number has its row.
TEST_F(IncFieldsTest, ThePartnerBringsItsAccountAndLastExplanations) {
  ASSERT_TRUE(stand_on(kRent.type, kRent.nr));
  // Sheet, date, model, number, document date, invoice, explanations,
  // partner; "=" brings the cursor back to the explanations, then on to
  // the amount, the order number and the centre.
  run("INC_ADD()", {"Enter", enters(3) + "\"R2\" Enter \"03012030\"",
                    enters(3) + "\"F\" \"7778\" Enter", enters(6) + "\"25\" Enter \"CMD1\" Enter \"C99\" Enter",
                    "\"C01\" Up", "Ctrl-W", "Esc"});
  EXPECT_TRUE(saw("NR.CMD:")) << seen_;
  EXPECT_TRUE(saw("Termen INEXISTENT !")) << seen_ << messages_;
  EXPECT_TRUE(saw("--> Centru unu")) << seen_;
  ASSERT_EQ(count("INCR "), 2u) << seen_ << messages_;
  EXPECT_EQ(stored_field("INCR ", "R2", "OBS1FAC"), "Chirie ianuarie");
  EXPECT_EQ(stored_field("INCR ", "R2", "OBS2FAC"), "contract 5");
  EXPECT_EQ(stored_field("INCR ", "R2", "OBSPART"), "DELTA SRL");
  EXPECT_EQ(stored_field("INCR ", "R2", "CONTCR"), "4111");
  EXPECT_EQ(stored_field("INCR ", "R2", "CENTDOC"), "C01");
  EXPECT_EQ(stored_field("INCR ", "R2", "NRCMD"), "CMD1");
}

// F1 and F2 in the invoice number open the invoice list of "MVF  " in the
// journal's currency, over every client while no partner is typed; F2
// elsewhere only beeps.  F1 on a payment's kind lists the receipt parts.
TEST_F(IncFieldsTest, TheListsBehindTheReferenceFields) {
  register_issues_functions(rt().registry());
  struct Case {
    const char *name, *currency, *keys;
    std::vector<const char*> shown, hidden;
  };
  // The list of a lei journal holds every client's invoices of MVF; a
  // currency journal's only those still to collect in its currency (none).
  const Case cases[] = {
      {"F2 in the invoice", "   ", "F2", {"Facturi/Iesiri", "F-1001", "F-7777", "\xB3MVF  \xB3"}, {"#0", " De inc.lei "}},
      {"F1 in the invoice", "   ", "F1", {"Facturi/Iesiri", "F-1001", "F-7777"}, {"#0"}},
      {"F1 in a currency journal", "EUR", "F1", {"Facturi/Iesiri", "#0"}, {"F-1001", "F-7777"}},
      {"F2 past the invoice", "   ", "Enter F2", {}, {"Facturi/Iesiri"}},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rt().assign("X_MONEDA", Value(c.currency));
    ASSERT_TRUE(stand_on(kCollection.type, kCollection.nr));
    run("INC_ADD()", {"Enter", enters(5) + c.keys, "Esc", "Esc", "Esc"});
    for (const char* x : c.shown) EXPECT_TRUE(saw(x)) << x << "\n" << seen_;
    for (const char* x : c.hidden) EXPECT_FALSE(saw(x)) << x << "\n" << seen_;
  }
  rt().assign("X_MONEDA", Value("   "));
  ASSERT_TRUE(stand_on(kPayment.type, kPayment.nr));
  run("INC_ADD()", {"Enter", enters(5) + "F1", "Esc", "Esc", "Esc"});
  EXPECT_TRUE(saw("Tipuri de factura")) << seen_;
  EXPECT_TRUE(saw(" V -Vama")) << seen_;
}

// In a currency journal a new date brings that day's rate, the currency
// amount its lei value, and F1 on the rate lists the currency's rates from
// the document date.
TEST_F(IncFieldsTest, ACurrencyDocumentFollowsTheRateOfItsDay) {
  rt().assign("X_MONEDA", Value("EUR"));
  ASSERT_TRUE(stand_on(kCollection.type, kCollection.nr));
  run("INC_ADD()", {"Enter", "Enter \"02012030\"", enters(10) + "\"100\" Enter F1", "Esc", "Ctrl-W", "Esc"});
  // F1 on the rate: the picker of the euro's rates, the document's day.
  EXPECT_TRUE(saw("Cursuri de schimb")) << seen_;
  EXPECT_TRUE(saw("EUR 2030.01.01  4.974100")) << seen_;
  const auto docs = stored("INCN ");
  ASSERT_FALSE(docs.empty());
  EXPECT_DOUBLE_EQ(docs.back().lei, 497.41) << seen_ << messages_;
  EXPECT_EQ(stored_field("INCN ", docs.back().nr, "SUMAVAL"), std::to_string(100.0));
}

// A voucher kept on a "~" sheet opens on its journal, which must be a
// last-level journal with an opening balance, the document's currency and
// its type; one that may hold it takes it.
TEST_F(IncFieldsTest, AVoucherIsMovedOnlyToAJournalThatMayHoldIt) {
  const std::vector<std::pair<const char*, const char*>> rows = {
      {"XYZ", "XYZ - tip jurnal eronat !"},
      {"MI", "MI - nu este de ultimul nivel !"},
      {"MIE", "MIE - fara sold inceput !"},
      {"MIX", "ICEC - tip document inaccesibil !"},
  };
  for (const auto& [journal, message] : rows) {
    SCOPED_TRACE(journal);
    ASSERT_TRUE(stand_on("ICEC ", "B1"));
    // The code typed to the field's width moves on by itself.
    run("INC_EDIT()", {"\"" + xb::text::padr(journal, 5) + "\"", "Enter", "Esc", "Esc"});
    EXPECT_TRUE(saw(message)) << seen_ << messages_;
    EXPECT_TRUE(saw("EXDESC: Extras banca 12")) << seen_;
  }
  EXPECT_EQ(stored_field("ICEC ", "B1", "NRJUR"), "MIC");
  // F1 lists only the journals that may hold it, from the one it is in.
  ASSERT_TRUE(stand_on("ICEC ", "B1"));
  run("INC_EDIT()", {"F1", "Esc", "Esc", "Esc"});
  EXPECT_TRUE(saw("MIC   Casa in lei")) << seen_;
  EXPECT_FALSE(saw("Casa veche")) << seen_;
  EXPECT_FALSE(saw("Casa noua")) << seen_;
  ASSERT_TRUE(stand_on("ICEC ", "B1"));
  run("INC_EDIT()", {"\"MIBRO\"", "Ctrl-W", "Esc"});
  EXPECT_EQ(stored_field("ICEC ", "B1", "NRJUR"), "MIBRO") << seen_ << messages_;
}

class IncNoteTest : public IncFieldsTest {
 protected:
  dbf::Status (*builder())(const std::string&) override { return build_with_note; }
};

// A type with "p" shows the table's supplementary fields under the form
// and saves what is typed into them; when they do not fit, the form's
// blank rows give way and the rest is counted.
TEST_F(IncNoteTest, TheSupplementaryFieldsAreTypedWithTheDocument) {
  ASSERT_TRUE(stand_on("INCS ", "S1"));
  run("INC_ADD()", {"Enter", enters(12) + "\"5\" Enter \"urgent\" Up", "Ctrl-W", "Esc"});
  EXPECT_TRUE(saw("Nota      :")) << seen_;
  EXPECT_TRUE(saw("Nota8     :")) << seen_;
  EXPECT_FALSE(saw("Nota9     :")) << seen_;
  EXPECT_TRUE(saw("Campuri neafisate: 02")) << seen_;
  // The rows between the heading's lines went first.
  EXPECT_TRUE(saw("JURNAL:    MIC       Nr.fila:    300002                Data : 03/01/2030     \xB3\n\xB3 DOCUMENT:"))
      << seen_;
  const auto docs = stored("INCS ");
  ASSERT_EQ(docs.size(), 2u) << seen_ << messages_;
  EXPECT_EQ(stored_field("INCS ", docs.back().nr, "NOTA"), "urgent") << seen_;
}

}  // namespace
}  // namespace vd::incformtest
