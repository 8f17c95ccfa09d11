// Receipts and payments, supplier and customer balances: each fault
// planted in a fixture of documents and the entries that settle them.
#include "tests/vdremu/checks/checks_fixture.h"

namespace vdtest {
namespace {

using V = std::vector<std::string>;
using vdinit::Record;

// Each amount a check prints has two decimals (for example "100.00"), so m gives every money field
// that scale; t wraps a C string as a text value.
Value t(const char* s) { return Value(s); }
Value m(double v) { return Value::num(v, 2); }

// Each test plants its own receipts, invoices and payment entries, and compares one check's
// report, line by line, with the faults it planted.
class PaymentsTest : public ChecksTest {
 public:
  // The base set-up runs first; then the five tables the payment checks read are emptied, so a
  // report holds only what the test itself adds.
  void SetUp() override {
    ChecksTest::SetUp();
    for (const auto* l : {&vd::schema::tran(), &vd::schema::lotm(), &vd::schema::fac(), &vd::schema::facr(),
                          &vd::schema::inc()})
      erase_all(*l);
  }

  // A validated entry settling a document (kind "F", "V", "C" or blank).
  void entry(const char* jur, const char* fila, const char* type, const char* doc, const char* kind, double lei,
             Record more = {}) {
    // By default an entry is validated, its SUMA equals its SUMAFAC, and its partner is supplier
    // 1001, the same partner the receipt and invoice helpers use; so an entry settling a default
    // document in full agrees with it.
    Record r = {{"NRJUR", t(jur)}, {"NRFILA", t(fila)},  {"TIPIP", t(type)},   {"NRFAC", t(doc)},
                {"TIPFACT", t(kind)}, {"SUMA", m(lei)}, {"SUMAFAC", m(lei)}, {"STARE", t("V")},
                {"TIPPART", t("F")}, {"PARTENER", t("1001")}, {"DATA", Value(day(2030, 1, 5))}};
    // The caller's fields are appended after the defaults, so a field given again appears twice in
    // the record; the reports below show the later value is the one the checks see (entry 000002
    // is reported with SUMAFAC 90, not 100).
    for (auto& f : more) r.push_back(f);
    add(vd::schema::inc(), {r});
  }
  // PLA and VAL are both set to the amount paid, so a default receipt says it was paid in full,
  // from supplier 1001.
  void receipt(const char* nr, double paid, Record more = {}) {
    Record r = {{"NRTRAN", t(nr)}, {"STARE", t("V")}, {"CODL", t("F")}, {"TIPFURN", t("F")},
                {"FURNIZOR", t("1001")}, {"PLA", m(paid)}, {"VAL", m(paid)}};
    for (auto& f : more) r.push_back(f);
    add(vd::schema::tran(), {r});
  }
  // VALPLA and VALINC are both set to the amount paid, so a default invoice says it was collected
  // in full, from customer 1001.
  void invoice(const char* jur, const char* nr, double paid, Record more = {}) {
    Record r = {{"NRJUR", t(jur)}, {"TIP", t("FACT")}, {"NRFAC", t(nr)}, {"STARE", t("V")}, {"CODL", t("F")},
                {"TIPBENEF", t("F")}, {"CODBENEF", t("1001")}, {"VALPLA", m(paid)}, {"VALINC", m(paid)}};
    for (auto& f : more) r.push_back(f);
    add(vd::schema::fac(), {r});
  }
};

// Entries 000003 (CODL "O"), 000011 (not validated) and 000012 (matching receipt 900001) are
// planted beside the faults and must not appear in the report.
TEST_F(PaymentsTest, EntryCheckFindsEachFault) {
  entry("MIC", "000001", "X", "", "", 10);
  entry("MIC", "000002", "I", "", "", 100, {{"SUMAFAC", m(90)}});
  entry("MIC", "000003", "I", "", "", 100, {{"SUMAFAC", m(90)}, {"CODL", t("O")}});  // "O": may differ
  entry("MIC", "000004", "P", "", "", 100, {{"SUMAREV", m(5)}});
  entry("MIC", "000011", "P", "", "", 100, {{"SUMAFAC", m(90)}, {"STARE", t("")}});  // not validated
  entry("MPL", "000005", "P", "900009", "F", 100);
  receipt("900001", 100);
  entry("MPL", "000006", "P", "900001", "Z", 100);
  entry("MPL", "000007", "P", "900001", "F", 100, {{"PARTENER", t("1002")}});
  entry("MPL", "000008", "P", "900001", "V", 0);
  entry("MPL", "000012", "P", "900001", "F", 100);  // agrees
  invoice("MVR", "900002", 0);
  entry("MIC", "000009", "I", "900002", " ", 0);
  invoice("MVF", "900003", 0, {{"STARE", t("")}, {"CODL", t("")}});
  entry("MIC", "000010", "I", "900003", " ", 0);
  entry("MIC", "000013", "I", "900004", " ", 0);
  EXPECT_EQ(report_of("VER_INCPL"), (V{"Incasare/Plata MIC   000001: Tip incorect: X",
                                       "Incasare MIC   000002 --> SUMA:             100.00",
                                       "                      --> SUMAFAC:           90.00",
                                       "Plata    MIC   000004 --> SUMAREV # 0",
                                       "Plata MPL  /000005: receptia 900009 inexistenta!",
                                       "Plata MPL  /000006: receptia 900001 TIPFACT diferit de F,V,C: Z !",
                                       "Plata    MPL  /000007 partener plata    --> 1002",
                                       "Receptia 900001       partener furnizor --> 1001",
                                       "Plata MPL  /000008: receptia 900001/V nu este platibila!",
                                       "Incasarea MIC  /000009: factura 900002 este retur !",
                                       "Incasarea MIC  /000010: factura 900003 este anulata!",
                                       "Incasarea MIC  /000010: factura 900003 este neincasabila !",
                                       "Incasarea MIC  /000013: factura 900004 inexistenta!"}));
  // The report has 13 lines but 11 faults: the SUMA/SUMAFAC mismatch and the partner mismatch each
  // print two lines and count once.
  EXPECT_EQ(run("ERR_NRRW()", {}).n(), 11);
}

// Two validated payments adding up to what the receipt says was paid; a
// cancelled third does not count.
TEST_F(PaymentsTest, SupplierBalances) {
  // Receipt 900001 is settled by 60 + 40 = 100 and is not reported; the unvalidated 30 would make
  // it 130 if it counted.
  receipt("900001", 100);
  entry("MPL", "000001", "P", "900001", "F", 60);
  entry("MPL", "000002", "P", "900001", "F", 40);
  entry("MPL", "000003", "P", "900001", "F", 30, {{"STARE", t("")}});
  // Receipt 900002 is settled by only 50 of 100, so it gives the two total lines.
  receipt("900002", 100);
  entry("MPL", "000004", "P", "900002", "F", 50);
  receipt("900003", 0, {{"VALREV", m(5)}, {"CODL", t("")}});
  receipt("900004", 0, {{"OPTVA", t("1Iz")}, {"CODL", t("")}});
  // The customs amount of 20 is paid by an entry of kind "V" for 20, so receipt 900005 is not
  // reported.
  receipt("900005", 0, {{"VALVAMA", m(20)}, {"PLAVAMA", m(20)}});
  entry("MPL", "000005", "P", "900005", "V", 20);
  // The receipt is in EUR while its payment is in USD, so the report prints a currency line.
  receipt("900006", 0, {{"MONEDA", t("EUR")}, {"PLADOL", m(10)}});
  entry("MPL", "000006", "P", "900006", "F", 0, {{"MONEDA", t("USD")}, {"SUMAVAL", m(10)}});
  EXPECT_EQ(report_of("VER_PLA"),
            (V{"Total plati din receptia: 900002F          100.00 lei",
               "Suma plati:                                 50.00 lei",
               "Receptia: 900003: VALREV # 0",
               "Receptia: 900004: Operatia TVA la plata, documentul trebuie sa fie platibil !",
               "Plata receptiei: 900006F este in USD,dar receptia este in EUR"}));
}

// An invoice less its validated return; VAT on collection left when the
// invoice is collected in full.
TEST_F(PaymentsTest, CustomerBalances) {
  // 100 collected less the validated return of 30 gives 70, the invoice's VALPLA, so neither
  // 900001 nor its return is reported.
  invoice("MVF", "900001", 70);
  entry("MIC", "000001", "I", "900001", " ", 100);
  invoice("MVR", "900002", 30, {{"NRSEC", t("900001")}, {"CODL", t("")}});
  // VAT on collection: 119 is collected in full, yet VALICM still holds 19 not yet due, so it is
  // reported.
  invoice("MVF", "900003", 119, {{"VALICM", m(19)}, {"OPTVA", t("1Iz")}});
  entry("MIC", "000002", "I", "900003", " ", 119);
  invoice("MVF", "900004", 10);
  // The entry carries VAT of 2 that has become due, while the invoice shows 0, so the check prints
  // both sums.
  entry("MIC", "000003", "I", "900004", " ", 10, {{"TVAIP", m(2)}});
  EXPECT_EQ(report_of("VER_INC"),
            (V{"Factura: 900003  incasata integral, TVA neexigibil:           19.00 != 0",
               "Total TVA exigibil din factura:    900004             0.00 lei",
               "Suma de pe incasari:                                  2.00 lei"}));
}

// In a currency: the revaluation field the site chose for receipts, and
// the invoice's currency sums.
TEST_F(PaymentsTest, CurrencyEntriesAndBalances) {
  // The invoice says 10 EUR was collected; the entries' currency sums must add up to that.
  invoice("MVF", "900001", 50, {{"MONEDA", t("EUR")}, {"DOLPLA", m(10)}, {"VALREV", m(2)}});
  // Under the default setting, SUMA 50 is set against SUMAREV 2 and is reported; the entry's
  // SUMAVAL of 8 is what VER_INC adds up.
  entry("MIC", "000001", "I", "900001", " ", 50,
        {{"MONEDA", t("EUR")}, {"CODL", t("R")}, {"SUMAVAL", m(8)}, {"SUMAREV", m(2)}, {"SUMAREV2", m(50)}});
  // 000002 is not validated and is never reported; 000003 is validated and has SUMAREV2 5 in both
  // runs.
  entry("MIC", "000002", "I", "900001", " ", 0, {{"MONEDA", t("EUR")}, {"SUMAREV2", m(5)}, {"STARE", t("")}});
  entry("MIC", "000003", "I", "900001", " ", 0, {{"MONEDA", t("EUR")}, {"SUMAREV2", m(5)}});
  EXPECT_EQ(report_of("VER_INCPL"), (V{"Incasare MIC   000001 --> SUMA:              50.00",
                                       "                      --> SUMAREV:            2.00",
                                       "Incasare MIC   000003 --> SUMAREV2 # 0"}));
  // After this assignment, entry 000001's SUMA no longer conflicts, so only 000003 stays in the
  // report.
  run("XF_REEVTIP := '2'", {});
  EXPECT_EQ(report_of("VER_INCPL"), V{"Incasare MIC   000003 --> SUMAREV2 # 0"});
  // Only 000001's SUMAVAL of 8 counts (000002 is not validated and 000003 has none), against the
  // 10 the invoice gives.
  EXPECT_EQ(report_of("VER_INC"), (V{"Total incasari din factura: 900001         10.00 EUR",
                                     "Suma incasari:                              8.00 EUR"}));
}

}  // namespace
}  // namespace vdtest
