// A cash document printed on the demo: the demo's print command prints the
// document the clerk stands on, whatever its family, through its type's
// printed form.
#include "payments/functions.h"
#include "tests/support/demo_e2e.h"

namespace vdtest {
namespace {

using xb::Value;

class IncPrintDemoTest : public DemoE2E {
 protected:
  void SetUp() override {
    DemoE2E::SetUp();
    vd::register_payments_functions(vd::reftest::rt().registry());
  }

  // The first live cash-desk document, made current.
  std::string stand_on_a_document() {
    dbf::Table* t = nullptr;
    if (!open({"tjur", "tdoc", "inc"}) || !(t = dbf::WorkAreas::of(vd::reftest::rt()).table())) return "";
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      Value type, nr;
      (void)t->get("TIPDOC", &type), (void)t->get("NRDOC", &nr);
      if (!t->deleted() && type.is_string() && (type.str() == "INCN " || type.str() == "PLN  "))
        return type.str() + " " + nr.str();
    }
    return "";
  }
};

TEST_F(IncPrintDemoTest, TheDocumentPrintedIsTheCashDocumentNotAnInvoice) {
  const std::string doc = stand_on_a_document();
  ASSERT_FALSE(doc.empty());
  then_afresh({});
  EXPECT_TRUE(vd::reftest::rt().eval("INC_PMODEL('E')").logical());
  EXPECT_NE(seen_.find("Document: " + doc.substr(0, doc.find_last_not_of(' ') + 1)), std::string::npos)
      << doc << "\n" << seen_;
  EXPECT_EQ(seen_.find("Factura/iesire"), std::string::npos) << seen_;
  for (const char* shown : {"Am primit de la:       ALFA COM SRL", "Suma de       500.00", "Reprezentind: Incasare factura",
                            "Exemplarul  1"})
    EXPECT_NE(seen_.find(shown), std::string::npos) << shown << "\n" << seen_;
}

}  // namespace
}  // namespace vdtest
