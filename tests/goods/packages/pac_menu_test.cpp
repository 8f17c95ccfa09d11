// The import/export bar of the browses and the dispatch of a chosen
// package by its code.
#include <fstream>
#include <iterator>

#include "goods/packages/pac_dispatch.h"
#include "tests/goods/packages/pac_fixture.h"
#include "ui/form/block.h"
#include "ui/window/menu.h"

namespace vd::pactest {
namespace {

// Cleared before each dispatch case, so a case sees only the call its own code made; record_call
// is the only writer.
std::vector<std::string> g_calls;  // "FUNCTION(arg, arg)" of the stand-in package functions

// Rebuilds the call as text: the function's name, then arguments 1 to count joined by ", ", with a
// non-string shown as "?". Called as TRAN_JIMPORT with "ITRAN1" and "J1", it records
// "TRAN_JIMPORT(ITRAN1, J1)". The true it returns is what the cases with a call expect back from
// the dispatch.
Value record_call(xb::Args& a) {
  std::string call = std::string(a.function()) + "(";
  for (size_t i = 1; i <= a.count(); ++i) call += (i > 1 ? ", " : "") + (a[i].is_string() ? a[i].str() : "?");
  g_calls.push_back(call + ")");
  return Value(true);
}

// The BC_ and PC_ positions are 1-based, hence the -1 when indexing the bar and each of its item
// arrays.
std::vector<std::string> item_texts(const Value& bar) {
  std::vector<std::string> out;
  for (const Value& item : bar.arr()[BC_ACTION - 1].arr()) out.push_back(item.arr()[PC_TEXT - 1].str());
  return out;
}

class PacMenuTest : public PacTest {};

TEST_F(PacMenuTest, TheBarListsTheKindsPackagesUnderItsTitle) {
  // Three TRAN packages and two FURF ones. The FURF import's WHEN block sets GCMD_OF10_WHEN to
  // false, and the FURF case then lists only the export, under the title "Export".
  add_command("ITRAN1", "", "Receptii");
  add_command("ETRAN2", "", "Receptii in text   ");
  add_command("ETRAN1", "", "Rec");
  add_command("EFURF1", "", "Fisa");
  add_command("IFURF1", "#WHEN\r\nGCMD_OF10_WHEN := .F.\r\n#SFIRSIT_WHEN\r\n#EXECUTE\r\n\r\n#SFIRSIT_EXECUTE\r\n",
              "Ascuns");
  struct Case {
    const char* kind;
    const char* title;  // "" no bar
    std::vector<std::string> items;
  };
  // TRAN items are padded to 16, the width of "Receptii in text" once its trailing blanks go, so
  // "Rec" gains 13 blanks. ETRAN1 lists before ETRAN2 though it was added after. FAC_ has no
  // package, so it gets no bar.
  const Case cases[] = {
      {"TRAN", "ImpExp", {"---- Import ----", "Receptii        ", "---- Export ----", "Rec             ", "Receptii in text"}},
      {"FURF", "Export", {"Fisa      "}},
      {"FAC_", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Value bar = pac::BLDIEMENU(c.kind, "J1");
    if (!*c.title) {
      EXPECT_TRUE(bar.is_nil());
      continue;
    }
    ASSERT_TRUE(bar.is_array());
    EXPECT_EQ(bar.arr()[BC_TEXT - 1].str(), c.title);
    EXPECT_EQ(item_texts(bar), c.items);
  }
}

// The menus pass the journal to the functions of receipts and of receipts
// and payments only; the unattended run calls the plain import functions.
TEST_F(PacMenuTest, AChosenPackageRunsTheFunctionOfItsPrefix) {
  for (const char* fn : {"TRAN_JIMPORT", "TRAN_EXPORT", "FAC_IMPORT", "INC_EXPORT", "INC_JIMPORT", "FURF_EXPORT"})
    reftest::rt().registry().add(fn, record_call);
  struct Case {
    const char* code;
    bool import;
    std::string call;  // "" none
    bool result;
  };
  // A lower-case code dispatches like its upper case and reaches the function as typed. The FAC_
  // and FURF functions get no journal. An export code asked to import, or the reverse, gives false
  // and calls nothing.
  const Case cases[] = {
      {"ITRAN1", true, "TRAN_JIMPORT(ITRAN1, J1)", true}, {"itran1", true, "TRAN_JIMPORT(itran1, J1)", true},
      {"ETRAN1", false, "TRAN_EXPORT(ETRAN1, J1)", true}, {"IFAC_1", true, "FAC_IMPORT(IFAC_1)", true},
      {"IINC_1", true, "INC_JIMPORT(IINC_1, J1)", true},  {"EINC_1", false, "INC_EXPORT(EINC_1, J1)", true},
      {"EFURF1", false, "FURF_EXPORT(EFURF1)", true},     {"IFURF1", true, "", false},
      {"ETRAN1", true, "", false},                        {"ITRAN1", false, "", false},
      {"ELOTF1", false, "", false},                       {"IXYZ", true, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + (c.import ? " import" : " export"));
    g_calls.clear();
    const bool r = c.import ? pac::B_IMPORT(c.code, "J1") : pac::B_EXPORT(c.code, "J1");
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(g_calls, c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call});
  }
  struct Batch {
    const char* code;
    const char* fn;
  };
  // package_kind names the function the unattended run uses; "enomm" finds the NOMM kind in lower
  // case, while "ENOM" matches no kind.
  for (const Batch& b : {Batch{"ITRAN1", "TRAN_IMPORT"}, Batch{"IINC_9", "INC_IMPORT"}, Batch{"enomm", "NOMM_EXPORT"}}) {
    const pac::PackageKind* k = pac::package_kind(b.code);
    ASSERT_NE(k, nullptr) << b.code;
    EXPECT_STREQ(k->batch_fn, b.fn);
  }
  EXPECT_EQ(pac::package_kind("ENOM"), nullptr);
}

// The demo's catalogue packages on the articles' bar: the export item
// writes the catalogue's text file.
TEST_F(PacMenuTest, TheArticlesBarRunsTheDemoExport) {
  add_articles({{{"COD", Value("CAFEA")}, {"DENUM", Value("Cafea")}, {"UM", Value("BUC")}, {"PVIN", Value::num(18.5)},
                 {"TVAPOZ", Value("AS")}}});
  Value bar = pac::BLDIEMENU("NOMM");
  ASSERT_TRUE(bar.is_array());
  EXPECT_EQ(bar.arr()[BC_TEXT - 1].str(), "ImpExp");
  const xb::Array& items = bar.arr()[BC_ACTION - 1].arr();
  // Import header, import item, export header, export item: the fourth is the export.
  ASSERT_EQ(items.size(), 4u);
  Value done = eval_action(items[3].arr()[PC_ACTION - 1]);
  EXPECT_TRUE(done.is_logical() && done.logical());
  std::ifstream in(dir_ + "TMP/NOMM.TXT", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "CAFEA;Cafea;;BUC;18.50;AS;;;0.0\r\n");
}

}  // namespace
}  // namespace vd::pactest
