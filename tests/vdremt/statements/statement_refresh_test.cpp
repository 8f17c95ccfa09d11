// The statement's own rows refreshed from the invoices and the receipts.
#include "tests/vdremt/statements/statement_fixture.h"

namespace vdtest {
namespace {

// Firm 9001 stores its fiscal code as RO 555 and firm 9002 as 777; the expected rows show 122
// taking the code without RO and 1221 taking it as stored.
class StatementRefresh : public StatementTest {
 protected:
  void firms() {
    add(vd::schema::firm(), {{{"COD", Value("9001")}, {"INITIALE", Value("GAMA SRL")}, {"COD1", Value("RO 555")}},
                             {{"COD", Value("9002")}, {"INITIALE", Value("DELTA SA")}, {"COD1", Value("777")}}});
  }
};

TEST_F(StatementRefresh, CustomerRowsTakeTheInvoiceAndTheFirmsFiscalCode) {
  firms();
  // One invoice, TST/000001, of 119 with 50 paid: the refreshed balance E5B is 119 - 50 = 69, and
  // B2 joins NRFAC and NRRS as 000001/ABC.
  add(vd::schema::fac(), {{{"NRJUR", Value("TST")}, {"TIP", Value("FACT")}, {"NRFAC", Value("000001")},
                           {"NRRS", Value("ABC")}, {"DATAFAC", Value(ymd(2030, 1, 10))},
                           {"DSCAD", Value(ymd(2030, 2, 9))}, {"CONT", Value("4111")}, {"VALINC", money(119)},
                           {"VALPLA", money(50)}, {"NB_UPD", Value::num(0)}}});
  const std::string p = "C1";
  // The rows are one found invoice, one whose invoice 000099 is missing, one of partner P-, one
  // marked D as merged, and a total row; only the first three get take-over date 20300203, the
  // fixture's today.
  statement(p, {srow(p, {{"0", Value("F")}, {"A1", Value("TST")}, {"A2", Value("000001")}, {"11", Value("9001")}}),
                srow(p, {{"0", Value("F")}, {"A1", Value("TST")}, {"A2", Value("000099")}, {"11", Value("9002")},
                         {"B1", Value("OLD")}, {"B5", Value("5121")}, {"E5B", money(5)}}),
                srow(p, {{"0", Value("F")}, {"A1", Value("TST")}, {"A2", Value("000001")}, {"11", Value("P-")},
                         {"122", Value("keep")}}),
                srow(p, {{"0", Value("F")}, {"X1", Value("D")}, {"A1", Value("TST")}, {"A2", Value("000001")},
                         {"E5B", money(7)}}),
                srow(p, {{"0", Value("C")}, {"E1", money(10)}, {"E5A", money(10)}, {"E5B", money(10)}})});
  // PREL_FISAS refreshes the rows in place; the expected list keeps the same five rows in the same
  // order.
  EXPECT_TRUE(eval("PREL_FISAS()").logical());
  EXPECT_EQ(rows({"0", "00P", "A3", "B1", "B2", "B3", "B4", "B5", "122", "1221", "E1", "E5A", "E5B"}),
            (std::vector<std::string>{
                "0=F 00P=20300203 A3=20300110 B1=FACT B2=000001/ABC B3=20300110 B4=20300209 B5=4111 122=555 "
                "1221=RO 555 E1=0.00 E5A=0.00 E5B=69.00",
                // not found: the document emptied, the account kept
                "0=F 00P=20300203 A3= B1= B2= B3= B4= B5=5121 122=777 1221=777 E1=0.00 E5A=0.00 E5B=0.00",
                // a partner that is no firm keeps its fiscal code
                "0=F 00P=20300203 A3=20300110 B1=FACT B2=000001/ABC B3=20300110 B4=20300209 B5=4111 122=keep "
                "1221= E1=0.00 E5A=0.00 E5B=69.00",
                // merged from another statement: left alone
                "0=F 00P= A3= B1= B2= B3= B4= B5= 122= 1221= E1=0.00 E5A=0.00 E5B=7.00",
                "0=C 00P= A3= B1= B2= B3= B4= B5= 122= 1221= E1=0.00 E5A=0.00 E5B=0.00"}));
}

// One receipt, NIRC 000007, owed three ways: invoice 300 less 100 paid gives 200, customs 40 with
// nothing paid gives 40, and the third document 25 less 5 gives 20.
TEST_F(StatementRefresh, SupplierRowsTakeTheSideOfTheReceiptTheyOwe) {
  add(vd::schema::tran(),
      {{{"NRJUR", Value("TST")},           {"NRTRAN", Value("000007")},          {"TIPDCM", Value("NIRC")},
        {"DATAINT", Value(ymd(2030, 1, 12))}, {"NRDOC", Value("FF1")},          {"DATADOC", Value(ymd(2030, 1, 11))},
        {"FDSCAD", Value(ymd(2030, 2, 11))}, {"CONT", Value("401")},            {"VAL", money(300)},
        {"PLA", money(100)},                  {"NRVAMA", Value("DV1")},           {"DATAVAMA", Value(ymd(2030, 1, 8))},
        {"VDSCAD", Value(ymd(2030, 1, 18))}, {"CONTVAMA", Value("446")},        {"VALVAMA", money(40)},
        {"NRCHEL", Value("CH1")},           {"DATACHEL", Value(ymd(2030, 1, 9))}, {"CDSCAD", Value(ymd(2030, 3, 1))},
        {"CONTCHEL", Value("401.1")},       {"VALCHEL", money(25)},               {"PLACHEL", money(5)},
        {"NB_UPD", Value::num(0)}}});
  const std::string p = "F1";
  std::vector<Row> own;
  // The three rows differ only in A9 (F, V, C), which picks the side of the receipt each row
  // takes: invoice, customs declaration or the third document.
  for (const char* kind : {"F", "V", "C"})
    own.push_back(srow(p, {{"0", Value("F")}, {"A2", Value("000007")}, {"A9", Value(kind)}, {"11", Value("P-")}}));
  statement(p, own);
  EXPECT_TRUE(eval("PREL_FISAS()").logical());
  // Every row keeps the receipt's date of entry, 20300112, in A3, while B2 to B5 and E5B come from
  // the side the row owes.
  EXPECT_EQ(rows({"A9", "A3", "B1", "B2", "B3", "B4", "B5", "E5B"}),
            (std::vector<std::string>{
                "A9=F A3=20300112 B1=NIRC B2=FF1 B3=20300111 B4=20300211 B5=401 E5B=200.00",
                "A9=V A3=20300112 B1=NIRC B2=DV1 B3=20300108 B4=20300118 B5=446 E5B=40.00",
                "A9=C A3=20300112 B1=NIRC B2=CH1 B3=20300109 B4=20300301 B5=401.1 E5B=20.00"}));
}

}  // namespace
}  // namespace vdtest
