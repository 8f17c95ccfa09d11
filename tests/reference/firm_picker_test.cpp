// The firm picker by code: which record keys it offers where it is
// called, and from a form field (a person's firm) its keys that edit the
// firm, its observations, add one or copy one, leaving the list on the
// firm edited or added.
#include <gtest/gtest.h>

#include "framework/data/catalog.h"
#include "platform/xbase/text.h"
#include "tests/reference/console_db_fixture.h"
#include "tools/vdinit/demo_db.h"
#include "ui/browse/browse.h"
#include "ui/form/block.h"

namespace vd::reftest {
namespace {

using V = xb::Value;

// A user file of the reports program whose rows name firms.
const schema::TableLayout& p5() {
  static const schema::TableLayout t{"p5", "P5", "Parteneri jurnal", {{"FIRMA", 'C', 7, 0}, {"NB_UPD", 'N', 3, 0}}, {}, ""};
  return t;
}

// The fixture's firm 1001 (ALFA) with its person P1, firm 1002 (BETA)
// and the user file P5.
dbf::Status build_firms(const std::string& dir) {
  dbf::Status s = build_db(dir);
  if (s.ok()) s = append(dir, schema::firm(), {{{"COD", V("1002")}, {"INITIALE", V("BETA")}, {"LOCALITATE", V("Bucuresti")}}});
  if (s.ok()) s = schema::create_table(p5(), dir);
  if (s.ok()) s = vdinit::add_catalogue_entry(dir, p5());
  // The company-status check notes what it was asked about.
  if (s.ok()) s = schema::create_table(schema::gcmd(), dir);
  if (s.ok()) s = vdinit::add_catalogue_entry(dir, schema::gcmd());
  if (s.ok())
    s = vdinit::add_records(dir, schema::gcmd(), {{{"COD", V("HCIF")}, {"NUME", V("HCIF")}, {"DESCH", V(true)},
                                                    {"CMD", V("HCIF_SEEN := ALLTRIM(HCIF_COD) + '/' + DTOS(HCIF_DATA)")}}});
  return s;
}

class FirmPicker : public ConsoleDbTest {
 protected:
  void TearDown() override { stop(); }
  void start() {
    ASSERT_NO_FATAL_FAILURE(open_program("/tmp/vdfirmpick-XXXXXX", build_firms));
    seen_.clear();
    idles_ = 0;
  }
  void stop() {
    if (!vb_) return;
    close_program();
    vb_ = nullptr;
  }
  std::string stored_text(const schema::TableLayout& l, const std::string& key, const char* field) {
    V v = stored(dir_, l, key, field);
    return v.is_string() ? xb::text::trim(v.str()) : std::string("<none>");
  }
  // The person P1's form with F1 on its firm.
  void on_persons_firm() {
    ASSERT_TRUE(H_USEALIAS("per"));
    ASSERT_TRUE(areas().table()->seek(V("P1"), false).ok() && areas().table()->found());
    keys("Enter Enter Enter Enter Enter Enter F1");
  }
  // The key helps of the pick list the first time it waits; then Esc.
  std::string picker_helps(const std::function<void()>& call) {
    std::string helps;
    vb_->set_idle_hook([&helps](con::VirtualBackend& vb) {
      const V* picker = rt().var("X_WFILE");
      Window w = Window::from(picker ? picker->deref() : V());
      if (w && helps.empty()) {
        for (const V& k : w.func_keys().deref().arr()) helps += key_help(k) + "\n";
        helps += ".";
      }
      vb.push_script("Esc");
    });
    call();
    vb_->set_idle_hook(nullptr);
    while (H_INKEY(std::nullopt) != 0) {
    }
    return helps;
  }
};

// A browse of the user file P5 whose filter help (F1) is the firm picker.
void p5_browse() {
  ASSERT_TRUE(H_USEALIAS("p5"));
  auto any = native_block([](xb::Runtime&, std::span<V>) { return V(true); });
  V cols = V::array({H_NEWFCOLUMN(V("Firma  "), native_block([](xb::Runtime&, std::span<V>) { return V("1001"); }), {},
                                  {}, any, {}, {}, native_block([](xb::Runtime&, std::span<V>) {
                                    return rt().eval("HLP_FIRM(5, 10, 20, .F.)");
                                  }))});
  Window w = H_NEWFILEWINDOW("", 2, 0, 20, 79, {}, {}, cols, V::array({V("p5"), V::num(1), V::num(1), V::num(1)}));
  xb::Runtime::PrivateScope scope(rt());
  rt().make_private("X_WFILE", w.value());
  (void)H_POPUPWINDOW(w);
}

// From a form field the picker edits, adds and copies firms; in the
// reports program a browse of P5 may only edit; a read-only firm table or
// missing locality tables take the record keys away.
TEST_F(FirmPicker, TheRecordKeysFollowWhereThePickerIsCalledFrom) {
  const std::vector<std::string> all = {"Alt V      - Vizualizare firma",
                                        "Alt M      - Modificare firma",
                                        "Alt N      - Modificare firma -observatii",
                                        "Alt A      - Adaugare firma",
                                        "Alt C      - Copiere firma",
                                        "F10        - Meniu \n",
                                        "Ins        - Ordonare DA/NU pt.filtru vid"};
  struct Case {
    const char* name;
    std::function<void()> call;
    std::vector<bool> offered;  // per key of `all`
  };
  auto from_field = [this] {
    on_persons_firm();
    (void)rt().eval("OP_PER(\"E\")");
  };
  auto direct = [] { (void)rt().eval("HLP_FIRM(5, 10, 20, .F.)"); };
  const Case cases[] = {
      {"form field", from_field, {true, true, true, true, true, true, true}},
      {"no form", direct, {true, false, false, false, false, true, true}},
      {"read-only firms", [&] {
         set_catalog_access_mode(catalog_entry("firm"), "R");
         from_field();
       }, {true, false, false, false, false, true, true}},
      {"no counties", [&] {
         catalog_remove(catalog_entry("jud"));
         direct();
       }, {false, false, false, false, false, false, true}},
      {"reports program, P5", [this] {
         rt().assign("H_APPLCODE", V("t"));
         keys("F1");
         p5_browse();
       }, {true, true, false, false, false, true, true}},
      {"goods program, P5", [this] {
         keys("F1");
         p5_browse();
       }, {true, false, false, false, false, true, true}},
  };
  for (const Case& c : cases) {
    ASSERT_NO_FATAL_FAILURE(start());
    const std::string helps = picker_helps(c.call);
    for (size_t i = 0; i < all.size(); ++i)
      EXPECT_EQ(helps.find(all[i]) != std::string::npos, c.offered[i]) << c.name << ": " << all[i] << "\n" << helps;
    stop();
  }
}

// F3 checks the firm the list stands on as of the date given, while the
// company-status variables exist; the date and fiscal code are emptied
// when the list ends.
TEST_F(FirmPicker, F3ChecksTheFirmAsOfTheDateGiven) {
  struct Case {
    bool variables;
    const char* call;
    const char* seen;
  };
  const Case cases[] = {{true, "HLP_FIRM(5, 10, 20, .F., , STOD('20260301'))", "1002/20260301"},
                        {true, "HLP_FIRM(5, 10, 20, .F.)", "1002/        "},  // no date: the empty one
                        {false, "HLP_FIRM(5, 10, 20, .F., , STOD('20260301'))", "(none)"}};
  for (const Case& c : cases) {
    ASSERT_NO_FATAL_FAILURE(start());
    if (c.variables)
      for (const char* v : {"HCIF_COD", "HCIF_CIF", "HCIF_DATA"}) {
        rt().make_public(v);
        rt().assign(v, V(std::string()));
      }
    rt().make_public("HCIF_SEEN");
    rt().assign("HCIF_SEEN", V("(none)"));
    // F3 once the list has settled on BETA.
    keys("Down");
    then({"F3", "Esc"}, 4);
    EXPECT_FALSE(rt().eval(c.call).logical());
    EXPECT_EQ(rt().eval("HCIF_SEEN").str(), c.seen) << c.call;
    if (c.variables) {
      EXPECT_EQ(rt().eval("HCIF_DATA").str(), "") << c.call;
    }
    for (const char* v : {"HCIF_COD", "HCIF_CIF", "HCIF_DATA", "HCIF_SEEN"}) (void)rt().release(v);
    stop();
  }
}

// Each key from the person's firm field: the firm saved, the list left on
// it (Enter then gives the person that firm).
TEST_F(FirmPicker, TheKeysFromAFieldEditAddAndCopyAndStayOnTheFirm) {
  struct Stored {
    const schema::TableLayout& table;
    const char* key;
    const char* field;
    const char* value;
  };
  struct Case {
    std::vector<std::string> steps;
    size_t saved;  // the steps up to the firm's save
    std::vector<Stored> stored;
    const char* listed;  // the list's row after the operation
  };
  const Case cases[] = {
      {{"Alt-M", "Ctrl-Y \"ALFA NOUA\" Ctrl-W", "\"D\""},
       3,
       {{schema::firm(), "1001", "INITIALE", "ALFA NOUA"}, {schema::per(), "P1", "CODFIRMA", "1001"}},
       "1001    ALFA NOUA"},
      {{"Alt-N", "\"nota\" Ctrl-W", "\"D\""},
       3,
       {{schema::firm(), "1001", "OBS", "nota"}, {schema::firm(), "1001", "INITIALE", "ALFA"}},
       "1001    ALFA"},
      // F10's sixth operation: the observations' edit.
      {{"F10", "Down Down Down Down Down Enter", "\"nota\" Ctrl-W", "\"D\""},
       4,
       {{schema::firm(), "1001", "OBS", "nota"}},
       "1001    ALFA"},
      // A key past the warning on the empty locality.
      {{"Alt-A", "Enter \"GAMA\" Ctrl-W", "Enter", "\"D\"", "Enter", "Ctrl-W", "\"D\""},
       4,
       {{schema::firm(), "1003", "INITIALE", "GAMA"}, {schema::per(), "P1", "CODFIRMA", "1003"}},
       "1003    GAMA"},
      {{"Alt-C", "Ctrl-Y \"2001\" Enter Ctrl-W", "\"D\"", "Enter", "Ctrl-W", "\"D\""},
       3,
       {{schema::firm(), "2001", "INITIALE", "ALFA"}, {schema::per(), "P1", "CODFIRMA", "2001"},
        {schema::firm(), "1001", "INITIALE", "ALFA"}},
       "2001    ALFA"},
  };
  for (const Case& c : cases) {
    ASSERT_NO_FATAL_FAILURE(start());
    on_persons_firm();
    std::string after;  // the list as the operation left it
    auto pending = std::make_shared<std::vector<std::string>>(c.steps);
    size_t idle = 0;
    vb_->set_idle_hook([&, pending](con::VirtualBackend& vb) {
      if (++idle == c.saved + 1) after = screen();
      seen_ += screen();
      if (idle > 20) return;
      vb.push_script(pending->empty() ? "Esc" : pending->front());
      if (!pending->empty()) pending->erase(pending->begin());
    });
    EXPECT_TRUE(rt().eval("OP_PER(\"E\")").logical());
    vb_->set_idle_hook(nullptr);
    const std::string trace = c.steps.front();
    EXPECT_NE(after.find(c.listed), std::string::npos) << trace << "\n" << after;
    for (const Stored& s : c.stored)
      EXPECT_EQ(stored_text(s.table, s.key, s.field), s.value) << trace << ": " << s.key << " " << s.field << "\n" << seen_;
    stop();
  }
}

}  // namespace
}  // namespace vd::reftest
