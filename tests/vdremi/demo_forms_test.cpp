// The demo's user report forms printed on the screen by the real program
// from the receipts' browse, their figures checked against the receipts
// they list: each row and total adds up as a bookkeeper reads it (a value
// without VAT beside its VAT, a value with VAT alone).
#include <cstdio>

#include "tests/vdremi/vdremi_fixture.h"

namespace vd::test {
namespace {

std::string money(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

struct Receipt {
  std::string number;
  double value = 0, vat = 0;  // the supplier's total with its VAT, and the VAT
};

std::vector<Receipt> receipts_of(const std::string& path, const std::string& journal) {
  std::vector<Receipt> out;
  std::unique_ptr<dbf::Table> t;
  EXPECT_TRUE(dbf::Table::open(path, {false, true}, &t).ok()) << path;
  if (!t) return out;
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    xb::Value jur, nr, val, tva;
    (void)t->get("NRJUR", &jur), (void)t->get("NRTRAN", &nr), (void)t->get("VAL", &val), (void)t->get("TVA", &tva);
    if (!t->deleted() && trimmed(jur.str()) == journal) out.push_back({trimmed(nr.str()), val.n(), tva.n()});
  }
  (void)t->close();
  return out;
}

// The screen's line that holds the text, "" when none does.
std::string line_with(const std::string& screen, const std::string& text) {
  const size_t at = screen.find(text);
  if (at == std::string::npos) return "";
  const size_t from = screen.rfind('\n', at) + 1, to = screen.find('\n', at);
  return screen.substr(from, to - from);
}

bool has(const std::string& line, const std::string& text) { return line.find(text) != std::string::npos; }

class DemoForms : public VdremiTest {};

TEST_F(DemoForms, EachReceiptFormAddsUpAsTheReceiptsDo) {
  build();
  // Intrari > Receptii/Intrari, journal MRF, Listare > Liste utilizator:
  // TRANJUR on the screen; after it the pull-down is back on "Liste
  // utilizator": TRANLIST on the screen.
  const std::string to_forms = "Right Right Right Right Right Enter Wait 0.5 Down Down Down Enter Wait 0.5 ";
  const std::string keys = "Right Down Up Enter Wait 0.5 Enter Wait 0.5 " + to_forms +
                           "Enter Wait 0.5 \"ECRAN\" Enter Wait 1 Snap\n"
                           "Esc Wait 0.5 Enter Wait 0.5 Down Enter Wait 0.5 \"ECRAN\" Enter Wait 1 Snap\n"
                           "Esc Wait 0.5 Esc Wait 0.5 Esc Wait 0.5 Esc Wait 0.5 Enter\n";
  const Outcome r = run(keys);
  EXPECT_EQ(r.code, 0) << r.err;
  const std::vector<std::string> s = screens_of(r.screens);
  ASSERT_GE(s.size(), 2u) << r.screens;
  const std::string& by_journal = s[0];
  const std::string& list = s[1];
  ASSERT_TRUE(has(by_journal, "Receptii pe jurnale")) << by_journal;
  ASSERT_TRUE(has(list, "Lista receptiilor")) << list;

  const std::vector<Receipt> all = receipts_of(dir_ + "TRAN.DBF", "MRF");
  ASSERT_FALSE(all.empty());
  double value = 0, vat = 0;
  for (const Receipt& rc : all) {
    SCOPED_TRACE(rc.number);
    const std::string row = line_with(by_journal, " " + rc.number + " ");
    EXPECT_TRUE(has(row, money(rc.value - rc.vat)) && has(row, money(rc.vat))) << row;
    EXPECT_TRUE(has(line_with(list, " " + rc.number + " "), money(rc.value))) << list;
    value += rc.value, vat += rc.vat;
  }
  const std::string total = line_with(by_journal, "Total:");
  EXPECT_TRUE(has(total, money(value - vat)) && has(total, money(vat))) << by_journal;
  EXPECT_TRUE(has(line_with(list, "Total:"), money(value))) << list;
}

}  // namespace
}  // namespace vd::test
