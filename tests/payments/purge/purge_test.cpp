// The purge on a database of old documents: what each stage deletes and
// marks, the coherence kept before and after, the cases that keep a
// document, the date refused after the archive date, an empty date.
#include "tests/payments/purge/purge_fixture.h"

namespace vd::purgetest {
namespace {

// The date typed, both options left at "N", then every stage confirmed.
const std::vector<std::string> kAllStages = {"\"150226\" Enter Enter Enter", "\"D\"", "\"D\"", "\"D\"", "\"D\"", "\"D\""};

TEST_F(PurgeTest, EveryStageDeletesWhatIsSettledAndKeepsEachJournalsLastBalance) {
  EXPECT_EQ(incoherences(), std::vector<std::string>{});
  purge(kAllStages);
  for (const char* part : {"STERGERI DOCUMENTE", "ETAPA 1. - Lot iesire", "ETAPA 5. - Incasari/plati",
                           "Stergere documente terminata"})
    EXPECT_TRUE(saw(part)) << part << "\n" << seen_;
  EXPECT_EQ(incoherences(), std::vector<std::string>{});
  EXPECT_EQ(log_phases(), "O>");
  // The receipt, its lot and payment, the invoice, its line and collection
  // are gone; of the cash desk's old records only the last balance stays.
  EXPECT_EQ(live("tran", {"NRTRAN"}).count("800001"), 0u);
  EXPECT_EQ(live("lotm", {"NRTRAN"}).count("800001"), 0u);
  EXPECT_EQ(live("fac", {"NRFAC"}).count("700001"), 0u);
  EXPECT_EQ(live("facr", {"NRFAC"}).count("700001"), 0u);
  std::set<std::string> old_cash;
  for (const auto& row : live("inc", {"NRFILA", "TIPIP", "NRDOC"}))
    if (row.rfind("25", 0) == 0) old_cash.insert(row);
  EXPECT_EQ(old_cash, (std::set<std::string>{"250002|S|--------------------"}));
  // The counters: receipts, lots, invoices, lines, cash documents.
  for (const char* row : {"Receptie/intrare   :", "Lot de intrare/stoc:", "Factura/doc.iesire :", "Lot de iesire      :"})
    EXPECT_TRUE(saw(row)) << row;
  EXPECT_TRUE(saw("Incasare/plata     : MIC  -250002-05/02/26             5")) << seen_.substr(seen_.size() > 4000 ? seen_.size() - 4000 : 0);
}

struct KeptCase {
  const char* name;
  std::function<void(OldDocuments&)> change;
  std::vector<std::string> steps;
  std::string shown;            // "" nothing in particular
  std::set<std::string> receipts, invoices;  // of the old documents, number|state
  std::set<std::string> payments = {};         // the receipt's cash documents left (checked when given)
};

class PurgeKeeps : public PurgeTest, public ::testing::WithParamInterface<KeptCase> {
 protected:
  void SetUp() override {
    OldDocuments o = old_documents();
    GetParam().change(o);
    SetUpWith(std::move(o));
  }
};

TEST_P(PurgeKeeps, DocumentsThatCannotGoStay) {
  const KeptCase& c = GetParam();
  purge(c.steps);
  if (!c.shown.empty()) {
    EXPECT_TRUE(saw(c.shown)) << seen_;
  }
  std::set<std::string> receipts;
  for (const auto& row : live("tran", {"NRTRAN", "STARE"}))
    if (row.rfind("8", 0) == 0) receipts.insert(row);
  EXPECT_EQ(receipts, c.receipts);
  std::set<std::string> invoices;
  for (const auto& row : live("fac", {"NRFAC", "STARE"}))
    if (row.rfind("7", 0) == 0) invoices.insert(row);
  EXPECT_EQ(invoices, c.invoices);
  if (!c.payments.empty()) {
    std::set<std::string> payments;
    for (const auto& row : live("inc", {"NRFAC", "NRDOC"}))
      if (row.rfind("800001|", 0) == 0) payments.insert(row.substr(7));
    EXPECT_EQ(payments, c.payments);
  }
  EXPECT_EQ(incoherences(), std::vector<std::string>{});
}

void pay_on_the_date(OldDocuments& o) { o.inc[1][2].second = Value(kArchive); }
void short_collection(OldDocuments& o) { o.inc[2][10].second = Value::num(500, 2); }
void unvalidated_invoice(OldDocuments& o) { o.fac[0][4].second = Value("   "); }
void late_return(OldDocuments& o) {
  o.fac.push_back({{"NRJUR", Value("MVR  ")}, {"TIP", Value("RETR ")}, {"NRFAC", Value("700002")},
                   {"NRSEC", Value("700001")}, {"DATAFAC", Value(day(2026, 3, 2))}, {"STARE", Value("   ")},
                   {"NB_UPD", Value::num(0)}});
}
// A validated return of the invoice dated before the date: without lines
// it goes with the invoice; with lines left it keeps the invoice, so that
// no return names a deleted invoice and no line loses its document.
void old_return(OldDocuments& o) {
  o.fac.push_back({{"NRJUR", Value("MVR  ")}, {"TIP", Value("RETR ")}, {"NRFAC", Value("700002")},
                   {"NRSEC", Value("700001")}, {"DATAFAC", Value(day(2026, 1, 25))}, {"STARE", Value("V  ")},
                   {"NB_UPD", Value::num(0)}});
}
void old_return_with_lines(OldDocuments& o) {
  old_return(o);
  o.facr.push_back({{"TIP", Value("RETR ")}, {"NRFAC", Value("700002")}, {"CODMAT", Value("ART2")},
                    {"GEST", Value("01")}, {"NRTRAN", Value("800009")}, {"CANT", Value::num(-1, 3)},
                    {"NB_UPD", Value::num(0)}});
}
void nothing(OldDocuments&) {}
// A customs part paid on the date itself.
void customs_paid_on_the_date(OldDocuments& o) {
  o.tran[0].push_back({"FURVAMA", Value("F1")});
  o.tran[0].push_back({"VALVAMA", Value::num(100, 2)});
  o.tran[0].push_back({"PLAVAMA", Value::num(100, 2)});
  o.inc.push_back(old_cash("250002", kArchive, "P", "V1", "800001", "V", 100, "V  "));
}
// The invoice in euro: 100.00 EUR collected, booked at another rate than
// it was invoiced; the test compares the currency.
void euro_invoice(OldDocuments& o, double collected) {
  o.fac[0].push_back({"MONEDA", Value("EUR")});
  o.fac[0].push_back({"DOLINC", Value::num(100, 2)});
  o.fac[0].push_back({"DOLPLA", Value::num(100, 2)});
  o.inc[2].push_back({"SUMAVAL", Value::num(collected, 2)});
  o.inc[2].push_back({"MONEDA", Value("EUR")});
}
void euro_paid(OldDocuments& o) { euro_invoice(o, 100); }
void euro_short(OldDocuments& o) { euro_invoice(o, 90); }
// Five pieces still in stock, of an expenses lot.
void expenses_lot(OldDocuments& o) {
  o.lotm[0][3].second = Value("C");
  o.lotm[0][4].second = Value::num(15, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PurgeKeeps,
    ::testing::Values(
        // A payment dated on the date keeps the receipt and its payment;
        // the lot still goes and marks the receipt incomplete.
        KeptCase{"payment on the date", pay_on_the_date, kAllStages, "", {"800001|VX"}, {}, {"P1"}},
        // One part's payment on the date keeps the other part's too.
        KeptCase{"customs paid on the date", customs_paid_on_the_date, kAllStages, "", {"800001|VX"}, {}, {"P1", "V1"}},
        // Collections that do not add up to what the invoice collected.
        KeptCase{"short collection", short_collection, kAllStages,
                 "Eroare coerenta factura-incasari:       600.00 #       500.00", {}, {"700001|VX"}},
        // Stage 1 takes the lines of an old invoice never validated: the
        // lot's issues no longer agree with them, so lot and receipt stay.
        KeptCase{"unvalidated invoice", unvalidated_invoice, kAllStages,
                 "Eroare coerenta lot de stoc-iesiri:      10.000 #        0.000", {"800001|V"}, {"700001|X"}},
        // A later return keeps the invoice it names.
        KeptCase{"return after the date", late_return, kAllStages, "", {}, {"700001|VX", "700002|"}},
        KeptCase{"old return goes with its invoice", old_return, kAllStages, "", {}, {}},
        KeptCase{"old return with lines", old_return_with_lines, kAllStages, "", {}, {"700001|VX", "700002|V"}},
        // In currency the currency amounts must agree.
        KeptCase{"euro invoice paid", euro_paid, kAllStages, "", {}, {}},
        KeptCase{"euro invoice short", euro_short, kAllStages,
                 "Eroare coerenta factura-incasari:       100.00 #        90.00", {}, {"700001|VX"}},
        // A lot with stock stays unless its kind was chosen.
        KeptCase{"expenses lot kept", expenses_lot, kAllStages, "", {"800001|V"}, {"700001|V"}},
        KeptCase{"expenses lot chosen", expenses_lot,
                 {"\"150226\" Enter \"D\" Enter", "\"D\"", "\"D\"", "\"D\"", "\"D\"", "\"D\""}, "", {}, {}},
        // An empty date deletes nothing.
        KeptCase{"empty date", nothing, {"Enter Enter Enter", "\"D\"", "\"D\"", "\"D\"", "\"D\"", "\"D\""}, "",
                 {"800001|V"}, {"700001|V"}},
        // Every stage answered "N".
        KeptCase{"stages skipped", nothing, {"\"150226\" Enter Enter Enter", "\"N\"", "\"N\"", "\"N\"", "\"N\"", "\"N\""}, "",
                 {"800001|V"}, {"700001|V"}}),
    [](const ::testing::TestParamInfo<KeptCase>& i) {
      std::string n = i.param.name;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// A line of the lot whose document is missing: the lot, its receipt and
// the invoice whose line it keeps stay, and the error names the missing
// document.
TEST_F(PurgeTest, ALineWithoutItsDocumentKeepsItsLot) {
  OldDocuments o = old_documents();
  o.facr.push_back({{"TIP", Value("FACT ")}, {"NRFAC", Value("799999")}, {"CODMAT", Value("ART1")},
                    {"GEST", Value("01")}, {"NRTRAN", Value("800001")}, {"CANT", Value::num(0, 3)},
                    {"NB_UPD", Value::num(0)}});
  TearDown();
  SetUpWith(std::move(o));
  purge(kAllStages);
  EXPECT_TRUE(saw("Eroare coerenta: lot de iesire fara factura")) << seen_;
  EXPECT_TRUE(saw("Factura/doc.iesire : FACT -799999")) << seen_;
  EXPECT_EQ(live("lotm", {"NRTRAN"}).count("800001"), 1u);
  EXPECT_EQ(live("tran", {"NRTRAN", "STARE"}).count("800001|V"), 1u);
  EXPECT_EQ(live("fac", {"NRFAC", "STARE"}).count("700001|V"), 1u);
}

// A date after the archive date, and an option other than D or N, are
// refused in the form; Esc then leaves with nothing deleted.
TEST_F(PurgeTest, ADateAfterTheArchiveDateIsRefused) {
  purge({"\"160226\" Enter", "Esc", "Esc"});
  EXPECT_TRUE(saw("Data trebuie sa fie <= data arhivei: 15/02/2026 !")) << seen_;
  EXPECT_EQ(live("tran", {"NRTRAN"}).count("800001"), 1u);
  // Without an archive date the working month's first day is the limit.
  nl::set_public("DATAARHIVA", Value(xb::Date{}));
  purge({"\"020326\" Enter", "Esc", "Esc"});
  EXPECT_TRUE(saw("Data trebuie sa fie <= inceputul lunii curente: 01/03/2026 !")) << seen_;
  // The options take D or N only.
  purge({"Enter \"X\"", "Esc", "Esc"});
  EXPECT_TRUE(saw("Valoare eronata, tastati: D sau N")) << seen_;
  EXPECT_EQ(live("tran", {"NRTRAN"}).count("800001"), 1u);
}

}  // namespace
}  // namespace vd::purgetest
