// Firms beyond the common table shape: the next code and the copy, the
// bank-account page, the lookup by fiscal code, the F3 key, the envelope
// and the web page.
#include <gtest/gtest.h>

#include "framework/data/journal_gate.h"
#include "framework/data/catalog.h"
#include "framework/data/journal_gate.h"
#include "framework/data/submemo.h"
#include "framework/data/update.h"
#include "framework/session/xparam.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/text.h"
#include "reference/partners/plic.h"
#include "tests/reference/console_db_fixture.h"
#include "tools/vdinit/demo_db.h"

namespace vd::reftest {
namespace {

using V = xb::Value;

// Firm 1001 (ALFA, RO12345674, a postal address and a web page) and 1002
// (BETA, only a registered office), the envelope list.
dbf::Status build_firms(const std::string& dir) {
  dbf::Status s = build_db(dir);
  if (s.ok()) s = append(dir, schema::firm(), {{{"COD", V("1002")}, {"INITIALE", V("BETA")}, {"COD1", V("7654320")},
                                                {"LOCALITATE", V("Bucuresti")}, {"ADRS1", V("Str. Sediu 3")},
                                                {"CODPOSTAL", V("030033")}}});
  if (s.ok()) s = schema::create_table(ref::plic::layout(), dir);
  if (s.ok()) s = vdinit::add_catalogue_entry(dir, ref::plic::layout());
  std::unique_ptr<dbf::Table> t;
  if (s.ok()) s = dbf::Table::open(dir + schema::firm().file, {true, false}, &t);
  for (const auto& ix : schema::firm().indexes)
    if (s.ok()) s = t->attach_index(dir + ix.file);
  if (s.ok()) s = t->set_order(0);
  if (s.ok()) s = t->go_top();
  for (auto [f, v] : {std::pair{"COD1", "RO12345674"}, {"ADRS1", "Bd. Sediului 2"}, {"ADRP1", "CP 15"},
                      {"CODPOSTAL", "020022"}, {"WEB", "www.alfa.ro"}})
    if (s.ok()) s = t->put(f, V(v));
  if (t) (void)t->close();
  return s;
}

std::string g_opened;
V fake_www(xb::Args& a) {
  g_opened = a.str(1, "");
  return V(true);
}

class Firms : public ConsoleDbTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(open_program("/tmp/vdfirm-XXXXXX", build_firms));
  }
  void TearDown() override {
    gate::reset_policy();
    close_program();
  }
  bool saw(const std::string& text) const { return seen_.find(text) != std::string::npos; }
  void on_firm(const char* code) {
    ASSERT_TRUE(H_USEALIAS("firm"));
    ASSERT_TRUE(areas().table()->seek(V(code), false).ok() && areas().table()->found());
  }
  // The parameter text of the state record.
  void set_parameters(const std::string& text) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    ASSERT_TRUE(H_USEALIAS("stat"));
    dbf::Table* t = areas().table();
    ASSERT_NE(t, nullptr);
    if (t->eof()) {
      ASSERT_TRUE(t->append_blank().ok());
    }
    ASSERT_TRUE(t->lock_record().ok());
    V memo;
    (void)t->get("DESCR", &memo);
    std::string m = memo.is_string() ? memo.str() : std::string();
    ASSERT_TRUE(H_PUTSUBMEMO(m, kParamSubmemo, text));
    ASSERT_TRUE(t->put("DESCR", V(m)).ok());
    ASSERT_TRUE(t->commit().ok());
    H_CLOSEALIAS("stat");
  }
  std::string firm_field(const std::string& code, const char* field) {
    V v = stored(dir_, schema::firm(), code, field);
    return v.is_string() ? xb::text::trim(v.str()) : std::string("<none>");
  }
};

TEST_F(Firms, ANewFirmIsOfferedTheNextCode) {
  keys("Ctrl-W");
  then({"Esc", "\"N\" Enter"}, 10);
  EXPECT_TRUE(rt().eval("OP_FIRM(\"A\")").logical());
  EXPECT_TRUE(saw("Cod: 1003")) << seen_;
}

// A copy keeps the source's code, which must be changed before saving; it
// leaves out the registered office.
TEST_F(Firms, ACopyMustGetACodeOfItsOwnAndLeavesTheOfficeOut) {
  ASSERT_NO_FATAL_FAILURE(on_firm("1001"));
  keys("Ctrl-W");
  then({"Ctrl-Y \"2001\" Enter Enter Ctrl-W", "\"D\" Enter"}, 12);
  EXPECT_TRUE(rt().eval("OP_FIRM(\"A\", \"o\")").logical());
  EXPECT_TRUE(saw("Firma EXISTENTA !")) << seen_;
  EXPECT_EQ(firm_field("2001", "INITIALE"), "ALFA") << seen_;
  EXPECT_EQ(firm_field("2001", "ADRP1"), "CP 15");
  EXPECT_EQ(firm_field("2001", "ADRS1"), "");
  EXPECT_EQ(firm_field("1001", "ADRS1"), "Bd. Sediului 2") << "the source unchanged";
}

TEST_F(Firms, TheBankPageEditsTheFurtherAccounts) {
  ASSERT_NO_FATAL_FAILURE(on_firm("1002"));
  // BANCA, CONT, MONEDA, CTVA, then the second account.
  keys("Enter Enter Enter Enter \"BRD\" Enter \"RO49AAAA1B31007593840000\" Enter \"EUR\" Ctrl-W");
  then({"\"D\" Enter"}, 10);
  EXPECT_TRUE(rt().eval("OP_FIRM(\"E\", \"B\")").logical());
  EXPECT_TRUE(saw("Banca                               Cont /Cont TVA                 Moneda")) << seen_;
  EXPECT_TRUE(saw("2.")) << seen_;
  EXPECT_EQ(firm_field("1002", "BANCA2"), "BRD") << seen_;
  EXPECT_EQ(firm_field("1002", "CONT2"), "RO49AAAA1B31007593840000");
  EXPECT_EQ(firm_field("1002", "MONEDA2"), "EUR");
  EXPECT_EQ(firm_field("1002", "INITIALE"), "BETA");
  EXPECT_TRUE(rt().eval("FIRM_B123()").logical());
}

// The further accounts are the buffer's arrays, one slot per account from
// the second (the table has only the second, without its VAT account):
// what the bank page saved is read back into them, and what a script puts
// there is written.
TEST_F(Firms, TheFurtherAccountsAreTheBuffersArrays) {
  ASSERT_NO_FATAL_FAILURE(on_firm("1002"));
  keys("Enter Enter Enter Enter \"BRD\" Enter \"RO49AAAA1B31007593840000\" Enter \"EUR\" Ctrl-W");
  then({"\"D\""}, 10);
  ASSERT_TRUE(rt().eval("OP_FIRM(\"E\", \"B\")").logical());
  vb_->set_idle_hook(nullptr);
  ASSERT_EQ(firm_field("1002", "BANCA2"), "BRD") << seen_;
  ASSERT_NO_FATAL_FAILURE(on_firm("1002"));
  ASSERT_TRUE(rt().eval("FIRM_READ()").logical());
  struct Case {
    const char* expr;
    const char* value;
  };
  const Case read[] = {{"FIRM_B123[1]", "BRD"},
                       {"FIRM_C123[1]", "RO49AAAA1B31007593840000"},
                       {"FIRM_M123[1]", "EUR"},
                       {"FIRM_T123[1]", ""},
                       {"FIRM_B123[3]", ""},
                       {"STR(LEN(FIRM_B123), 1) + STR(LEN(FIRM_T123), 1)", "33"},
                       {"TYPE('FIRM_BANCA2') + TYPE('FIRM_CONT2')", "UU"},
                       {"IF(FIRM_B123(), 'D', 'N')", "D"}};
  for (const Case& c : read) {
    const V v = rt().eval(c.expr);
    EXPECT_EQ(v.is_string() ? xb::text::trim(v.str()) : std::string("<not text>"), c.value) << c.expr;
  }
  {
    // A script writes the buffer inside its save's update, as every save.
    Update update("MODIFICARE");
    ASSERT_TRUE(update.ok());
    ASSERT_TRUE(areas().table()->lock_record().ok());
    ASSERT_TRUE(rt().eval("FIRM_B123[1] := 'ING', FIRM_M123[1] := 'USD', FIRM_WRITE()").logical());
    ASSERT_TRUE(areas().table()->commit().ok());
  }
  EXPECT_EQ(firm_field("1002", "BANCA2"), "ING");
  EXPECT_EQ(firm_field("1002", "MONEDA2"), "USD");
  EXPECT_EQ(firm_field("1002", "CONT2"), "RO49AAAA1B31007593840000");
  // The page shows the arrays as read.
  seen_.clear();
  idles_ = 0;
  then({}, 3);
  EXPECT_TRUE(rt().eval("OP_FIRM(\"V\", \"B\")").logical());
  EXPECT_TRUE(saw("2. ING")) << seen_;
  EXPECT_TRUE(saw("USD")) << seen_;
}

TEST_F(Firms, TheLookupByFiscalCodeFindsByPrefix) {
  ASSERT_TRUE(H_USEALIAS("firm"));
  struct Case {
    const char* code;
    bool found;
    const char* name;
  };
  const Case cases[] = {{"RO12345674", true, "ALFA"}, {"RO123", true, "ALFA"}, {"7654320", true, "BETA"},
                        {"12345674", false, ""},      {"", false, ""}};
  for (const Case& c : cases) {
    rt().make_public("XNAME");
    rt().assign("XNAME", V());
    EXPECT_EQ(rt().eval(std::string("VF_FIRC(\"") + c.code + "\", @XNAME)").logical(), c.found) << c.code;
    EXPECT_EQ(xb::text::trim(rt().var("XNAME")->deref().str()), c.name) << c.code;
  }
}

// The picker by fiscal code lists in fiscal-code order and types the
// chosen firm's fiscal code back.
TEST_F(Firms, ThePickerByFiscalCodeTypesTheFiscalCode) {
  struct Case {
    const char* script;
    bool chosen;
    std::string typed;
  };
  const Case cases[] = {{"Enter", true, "7654320"}, {"Esc", false, ""}};
  for (const Case& c : cases) {
    keys(c.script);
    EXPECT_EQ(rt().eval("HLP_FIRC(5, 10, 20, .F.)").logical(), c.chosen) << c.script;
    std::string typed;
    for (int k; (k = H_INKEY(std::nullopt)) != 0;)
      if (k >= 32 && k < 256) typed += static_cast<char>(k);
    EXPECT_EQ(typed, c.typed) << c.script;
  }
}

// F3 is offered in the browse and the forms only while the
// company-status variables exist.
// The text of the line holding text in the last screen where it appears.
std::string last_line_with(const std::string& screens, const std::string& text) {
  const size_t at = screens.rfind(text);
  if (at == std::string::npos) return "";
  const size_t begin = screens.rfind('\n', at), end = screens.find('\n', at);
  return screens.substr(begin == std::string::npos ? 0 : begin + 1, end == std::string::npos ? end : end - begin - 1);
}

TEST_F(Firms, WithTheFiscalCodeOrderTheBrowseOffersItsLayouts) {
  H_MPRESENT(false);
  // The bar opens on its second item: Enter opens the view's pull-down.
  // Then "Fereastra" and its second layout, by fiscal code.
  then({"Enter", "Esc", "Left Enter", "Down Enter", "Esc"});
  EXPECT_TRUE(rt().eval("OP_FIRM(\"\")").logical());
  vb_->set_idle_hook(nullptr);
  EXPECT_TRUE(saw("Vizualizare Observatii")) << seen_;
  EXPECT_TRUE(saw("Fereastra")) << seen_;
  for (const char* layout : {"Cod       ", " Cod fiscal", " Coduri    "}) EXPECT_TRUE(saw(layout)) << layout << seen_;
  const std::string first = seen_.substr(0, seen_.find(" Cod fiscal"));
  EXPECT_EQ(first.find("RO12345674"), std::string::npos) << "the first layout has no fiscal code\n" << first;
  const std::string row = last_line_with(seen_, "RO12345674");
  ASSERT_FALSE(row.empty()) << seen_;
  EXPECT_LT(row.find("RO12345674"), row.find("ALFA")) << "the fiscal code first, then the name\n" << row;
}

TEST_F(Firms, TheCheckIsOfferedOnlyWithTheStatusVariables) {
  H_MPRESENT(false);
  ASSERT_NO_FATAL_FAILURE(on_firm("1001"));
  for (bool variables : {false, true}) {
    if (variables)
      for (const char* v : {"HCIF_COD", "HCIF_CIF", "HCIF_DATA"}) {
        rt().make_public(v);
        rt().assign(v, V(std::string()));
      }
    for (const char* call : {"OP_FIRM(\"\")", "OP_FIRM(\"V\")", "OP_FIRM(\"E\")"}) {
      // The keys of the window waiting (the browse, or the form), read then.
      std::string helps;
      vb_->set_idle_hook([&helps](con::VirtualBackend& vb) {
        const V* browse = rt().var("X_WFILE");
        Window w = H_ACTWINDOW() && H_ACTWINDOW().kind() == 'g' ? H_ACTWINDOW()
                                                                  : Window::from(browse ? browse->deref() : V());
        if (w && helps.empty()) {
          for (const V& k : w.func_keys().deref().arr()) helps += key_help(k) + "\n";
          helps += ".";
        }
        vb.push_script("Esc");
      });
      EXPECT_TRUE(rt().eval(call).logical());
      EXPECT_EQ(helps.find("F3         - Verificare firma") != std::string::npos, variables) << call << helps;
    }
    EXPECT_EQ(rt().eval("FIRM_LHCIF()").logical(), variables);
  }
  vb_->set_idle_hook(nullptr);
}

TEST_F(Firms, TheEnvelopeTakesThePostalAddressOrTheOffice) {
  struct Case {
    const char* firm;
    const char* address;
  };
  const Case cases[] = {{"1001", "CP 15"}, {"1002", "Str. Sediu 3"}};
  gate::set_policy(gate::Policy::kRefuse);  // the envelope is a journaled update
  for (const Case& c : cases) {
    ASSERT_NO_FATAL_FAILURE(on_firm(c.firm));
    EXPECT_TRUE(rt().eval("FIRM_PLIC()").logical()) << c.firm;
  }
  std::unique_ptr<dbf::Table> t;
  ASSERT_TRUE(dbf::Table::open(dir_ + ref::plic::layout().file, {false, true}, &t).ok());
  ASSERT_TRUE(t->go_top().ok());
  for (const Case& c : cases) {
    ASSERT_FALSE(t->eof()) << c.firm;
    V adr, tip, county;
    (void)t->get("ADR1", &adr);
    (void)t->get("TIP", &tip);
    (void)t->get("JUD", &county);
    EXPECT_EQ(xb::text::trim(adr.str()), c.address);
    EXPECT_EQ(tip.str(), "D");
    EXPECT_EQ(county.str(), "B ");
    (void)t->skip(1);
  }
  (void)t->close();
}

// Without an envelope table catalogued the envelope is left out silently.
TEST_F(Firms, WithoutTheEnvelopeTableNoEnvelopeIsAdded) {
  catalog_remove(catalog_entry("plic"));
  ASSERT_NO_FATAL_FAILURE(on_firm("1001"));
  seen_.clear();
  idles_ = 0;
  then({"Esc"}, 3);
  EXPECT_FALSE(rt().eval("FIRM_PLIC()").logical());
  EXPECT_FALSE(saw("nu este definit")) << seen_;
}

TEST_F(Firms, TheWebPageOpensTheFirmsAddress) {
  rt().registry().add("X_WWWRUND", fake_www);
  struct Case {
    const char* firm;
    bool opened;
    const char* address;
  };
  const Case cases[] = {{"1001", true, "www.alfa.ro"}, {"1002", false, ""}};
  for (const Case& c : cases) {
    g_opened.clear();
    ASSERT_NO_FATAL_FAILURE(on_firm(c.firm));
    EXPECT_EQ(rt().eval("FIRM_VIEW(\"W\")").logical(), c.opened) << c.firm;
    EXPECT_EQ(g_opened, c.address);
  }
}

// Ins switches the short-name column between prefix search and
// containment, only on that column with its filter empty: "ET" is inside
// BETA's name but begins none.  [FIRME] ORDINE_DENUM "NU" starts in
// containment.
TEST_F(Firms, InsSwitchesTheNameColumnBetweenPrefixAndContainment) {
  struct Case {
    const char* parameter;
    const char* call;
    const char* script;
    bool beta_shown;
  };
  const Case cases[] = {
      {"", "HLP_FIRM(5, 10, 20, .F.)", "Ctrl-Right \"ET\"", false},
      {"", "HLP_FIRM(5, 10, 20, .F.)", "Ctrl-Right Ins \"ET\"", true},
      {"", "HLP_FIRM(5, 10, 20, .F.)", "Ctrl-Right Ins Ins \"ET\"", false},
      {"", "HLP_FIRM(5, 10, 20, .F.)", "Ins Ctrl-Right \"ET\"", false},           // on the code column
      {"", "HLP_FIRM(5, 10, 20, .F.)", "Ctrl-Right \"B\" Ins BS \"ET\"", false},  // with a filter typed
      {"NU", "HLP_FIRM(5, 10, 20, .F.)", "Ctrl-Right \"ET\"", true},
      {"NU", "HLP_FIRM(5, 10, 20, .F.)", "Ctrl-Right Ins \"ET\"", false},
      {"DA", "HLP_FIRC(5, 10, 20, .F.)", "Ctrl-Right Ins \"ET\"", true},
      {"", "OP_FIRM(\"\")", "Ctrl-Right Ins \"ET\"", true},
      {"", "OP_FIRM(\"\")", "Ctrl-Right \"ET\"", false},
  };
  for (const Case& c : cases) {
    const std::string param = *c.parameter ? std::string("[FIRME]\r\nORDINE_DENUM = \"") + c.parameter + "\"\r\n" : "";
    ASSERT_NO_FATAL_FAILURE(set_parameters(param));
    std::string first;
    vb_->set_idle_hook([this, &first](con::VirtualBackend& vb) {
      if (first.empty()) first = screen();
      vb.push_script("Esc");
    });
    keys(c.script);
    (void)rt().eval(c.call);
    vb_->set_idle_hook(nullptr);
    while (H_INKEY(std::nullopt) != 0) {
    }
    // The data lines only: the filter row shows "ET", never "BETA".
    EXPECT_EQ(first.find("BETA") != std::string::npos, c.beta_shown) << c.call << " " << c.script << "\n" << first;
    EXPECT_EQ(first.find("ALFA"), std::string::npos) << c.call << " " << c.script << "\n" << first;
  }
}

// FIRM_INS() from a script is the Ins key of the browse running; with no
// such browse it only beeps.
TEST_F(Firms, FirmInsOutsideAFirmsBrowseBeeps) {
  const size_t before = vb_->tones().size();
  EXPECT_FALSE(rt().eval("FIRM_INS()").logical());
  EXPECT_EQ(vb_->tones().size(), before + 1);
}

// The bar's view, edit and add items open pull-downs of the firm's pages
// (the bank accounts only while the table has further accounts), the web
// page, and the new firm created or copied.
TEST_F(Firms, TheBarOffersThePagesTheWebPageAndTheCopy) {
  rt().registry().add("X_WWWRUND", fake_www);
  struct Case {
    const char* script;
    std::vector<const char*> shown;
    const char* opened;  // the web page opened, "" none
  };
  const Case cases[] = {
      {"Enter", {"Vizualizare Firma", "Vizualizare Observatii", "Conturi la banci", "Pagina web"}, ""},
      {"Right Enter", {"Modificare Firma", "Modificare Observatii", "Conturi la banci"}, ""},
      {"Right Right Enter", {"Creare", "Copiere"}, ""},
      {"Enter Down Down Down Enter", {}, "www.alfa.ro"},
      {"Right Right Enter Enter", {"Cod: 1003"}, ""},
      {"Right Right Enter Down Enter", {"Cod: 1001", "ALFA", "CP 15"}, ""},
      {"Enter Down Enter", {"Observatii:", "ALFA"}, ""},
  };
  for (const Case& c : cases) {
    g_opened.clear();
    std::string first;
    vb_->set_idle_hook([this, &first](con::VirtualBackend& vb) {
      if (first.empty()) first = screen();
      vb.push_script("Esc");
    });
    keys(c.script);
    EXPECT_TRUE(rt().eval("OP_FIRM(\"\")").logical());
    vb_->set_idle_hook(nullptr);
    while (H_INKEY(std::nullopt) != 0) {
    }
    for (const char* text : c.shown) EXPECT_NE(first.find(text), std::string::npos) << c.script << ": " << text << "\n" << first;
    EXPECT_EQ(g_opened, c.opened) << c.script;
  }
}

}  // namespace
}  // namespace vd::reftest

namespace vd::reftest {
namespace {

using V = xb::Value;

// The row of a screen that holds text, "" when none.
std::string row_with(const std::string& screens, const std::string& text) {
  const size_t at = screens.rfind(text);
  if (at == std::string::npos) return "";
  const size_t begin = screens.rfind('\n', at) + 1;
  return screens.substr(begin, screens.find('\n', at) - begin);
}

// The firm's form shows beside "Localitatea:" the locality's country with
// its telephone prefix, its county and its own prefix, inside the window;
// a locality without country and county shows nothing there.
TEST_F(Firms, TheFormShowsTheLocalitysCountryCountyAndPrefixBesideIt) {
  ASSERT_TRUE(append(dir_, schema::tari(), {{{"COD", V("RO ")}, {"DENUM", V("Romania")}, {"PREFIX", V("0040")}}}).ok());
  ASSERT_TRUE(append(dir_, schema::jud(), {{{"COD", V("B ")}, {"DENUM", V("Bucuresti")}}}).ok());
  ASSERT_TRUE(append(dir_, schema::loc(), {{{"DENUM", V("Nicaieri")}}}).ok());
  {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    std::unique_ptr<dbf::Table> t;
    ASSERT_TRUE(dbf::Table::open(dir_ + schema::loc().file, {true, false}, &t).ok());
    ASSERT_TRUE(t->go_top().ok());
    ASSERT_TRUE(t->put("PREFIX", V("021")).ok());
    ASSERT_TRUE(t->close().ok());
    ASSERT_TRUE(dbf::Table::open(dir_ + schema::firm().file, {true, false}, &t).ok());
    ASSERT_TRUE(t->go_to(2).ok());
    ASSERT_TRUE(t->put("LOCALITATE", V("Nicaieri")).ok());
    ASSERT_TRUE(t->close().ok());
  }
  struct Case {
    const char* firm;
    const char* line;  // beside the locality, "" nothing
  } cases[] = {{"1001", "Localitatea: Bucuresti            Romania (0040)/Bucuresti 021"}, {"1002", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firm);
    seen_.clear();
    idles_ = 0;
    ASSERT_NO_FATAL_FAILURE(on_firm(c.firm));
    then({}, 3);
    EXPECT_TRUE(rt().eval("OP_FIRM(\"V\")").logical());
    const std::string row = row_with(seen_, "Localitatea:");
    ASSERT_FALSE(row.empty()) << seen_;
    if (*c.line) EXPECT_NE(row.find(c.line), std::string::npos) << row;
    else EXPECT_EQ(row.find("("), std::string::npos) << row;
    // The line stays inside the window: its right border is intact.
    ASSERT_EQ(row.size(), 80u) << row;
    EXPECT_EQ(row.back(), '\xB3') << row;
  }
}

// A locality typed in the firm's form brings its country, county and
// prefix beside it at once, inside the window.
TEST_F(Firms, TheLineBesideTheLocalityFollowsWhatIsTyped) {
  ASSERT_TRUE(append(dir_, schema::tari(), {{{"COD", V("RO ")}, {"DENUM", V("Romania")}, {"PREFIX", V("0040")}}}).ok());
  ASSERT_TRUE(append(dir_, schema::jud(), {{{"COD", V("B ")}, {"DENUM", V("Bucuresti")}}}).ok());
  ASSERT_TRUE(append(dir_, schema::loc(), {{{"DENUM", V("Nicaieri")}}}).ok());
  {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    std::unique_ptr<dbf::Table> t;
    ASSERT_TRUE(dbf::Table::open(dir_ + schema::firm().file, {true, false}, &t).ok());
    ASSERT_TRUE(t->go_to(2).ok());
    ASSERT_TRUE(t->put("LOCALITATE", V("Nicaieri")).ok());
    ASSERT_TRUE(t->close().ok());
  }
  seen_.clear();
  idles_ = 0;
  ASSERT_NO_FATAL_FAILURE(on_firm("1002"));
  // Initiale, Tip, Denumire lunga, CIF, Nr.Reg.Com., the two accounts.
  keys("Enter Enter Enter Enter Enter Enter Enter \"Bucuresti\" Enter");
  then({}, 3);
  (void)rt().eval("OP_FIRM(\"E\")");
  const std::string row = row_with(seen_, "Localitatea: Bucuresti");
  EXPECT_NE(row.find("Romania (0040)/Bucuresti"), std::string::npos) << seen_;
  ASSERT_EQ(row.size(), 80u) << row;
  EXPECT_EQ(row.back(), '\xB3') << row;
}

}  // namespace
}  // namespace vd::reftest
