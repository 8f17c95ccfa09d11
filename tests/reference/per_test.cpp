// Persons beyond the common table shape: the next code proposed for a new
// person, the persons of one firm, and the envelopes of a person.
#include <gtest/gtest.h>

#include "framework/data/journal_gate.h"
#include "framework/data/catalog.h"
#include "framework/data/journal_gate.h"
#include "framework/data/submemo.h"
#include "framework/session/xparam.h"
#include "platform/xbase/text.h"
#include "reference/partners/plic.h"
#include "reference/pattern/refscreens.h"
#include "tests/reference/console_db_fixture.h"
#include "tools/vdinit/demo_db.h"

namespace vd::reftest {
namespace {

using V = xb::Value;

// The fixture's persons P1 (of firm 1001) and P2, a person with a numeric
// code, the firm's postal address and the envelope list.
dbf::Status build_persons(const std::string& dir) {
  dbf::Status s = build_db(dir);
  if (s.ok()) s = append(dir, schema::per(), {{{"MARCA", V("00007")}, {"NUME", V("Marin Dan")},
                                               {"LOCALITATE", V("Bucuresti")}, {"CODPOSTAL", V("010011")},
                                               {"ADR1", V("Str. Lunga 1")}, {"CODFIRMA", V("9999")}}});
  std::string memo;
  H_PUTSUBMEMO(memo, kParamSubmemo, "[PERSOANE]\n");
  if (s.ok()) s = append(dir, schema::stat(), {{{"DESCR", V(memo)}}});
  if (s.ok()) s = schema::create_table(ref::plic::layout(), dir);
  if (s.ok()) s = vdinit::add_catalogue_entry(dir, ref::plic::layout());
  std::unique_ptr<dbf::Table> t;
  if (s.ok()) s = dbf::Table::open(dir + schema::firm().file, {true, false}, &t);
  if (s.ok()) s = t->go_top();
  for (auto [f, v] : {std::pair{"CODPOSTAL", "020022"}, {"ADRS1", "Bd. Sediului 2"}, {"ADRP1", "CP 15"}})
    if (s.ok()) s = t->put(f, V(v));
  if (t) (void)t->close();
  return s;
}

class Persons : public ConsoleDbTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(open_program("/tmp/vdper-XXXXXX", build_persons));
  }
  void TearDown() override {
    gate::reset_policy();
    close_program();
  }
  bool saw(const std::string& text) const { return seen_.find(text) != std::string::npos; }

  // The codes the person table holds, replaced.
  void persons(const std::vector<const char*>& codes) {
    gate::Unjournaled seeding("the test lays out its persons before the screen runs");
    ASSERT_TRUE(H_USEALIAS("per", V(), "E"));
    H_ZAP();
    dbf::Table* t = areas().table();
    for (const char* c : codes) ASSERT_TRUE(t->append_blank().ok() && t->put("MARCA", V(c)).ok());
  }
  void on_person(const char* marca) {
    ASSERT_TRUE(H_USEALIAS("per"));
    ASSERT_TRUE(areas().table()->seek(V(marca), false).ok() && areas().table()->found());
  }
  std::vector<std::string> envelopes() {
    std::vector<std::string> out;
    std::unique_ptr<dbf::Table> t;
    if (!dbf::Table::open(dir_ + ref::plic::layout().file, {false, true}, &t).ok()) return out;
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      std::string row;
      for (const char* f : {"TIP", "INITIALE", "NUME", "CODPOSTAL", "LOCALITATE", "ADR1", "JUD", "TARA"}) {
        V v;
        (void)t->get(f, &v);
        row += xb::text::trim(v.str()) + "|";
      }
      out.push_back(row);
    }
    (void)t->close();
    return out;
  }
};

// The person's form shows what follows from its codes: the firm's short
// name and telephones, the locality's country, county and prefix.
TEST_F(Persons, TheFormShowsTheLinesItsCodesLeadTo) {
  ASSERT_TRUE(append(dir_, schema::tari(), {{{"COD", V("RO ")}, {"DENUM", V("Romania")}, {"PREFIX", V("0040")}}}).ok());
  ASSERT_TRUE(append(dir_, schema::jud(), {{{"COD", V("B ")}, {"DENUM", V("Bucuresti")}}}).ok());
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    std::unique_ptr<dbf::Table> t;
    ASSERT_TRUE(dbf::Table::open(dir_ + schema::loc().file, {true, false}, &t).ok());
    ASSERT_TRUE(t->go_top().ok());
    ASSERT_TRUE(t->put("PREFIX", V("021")).ok());
    ASSERT_TRUE(t->close().ok());
    ASSERT_TRUE(dbf::Table::open(dir_ + schema::firm().file, {true, false}, &t).ok());
    ASSERT_TRUE(t->go_top().ok());
    for (auto [f, v] : {std::pair{"TEL1", "3110000"}, {"TEL2", "3110001"}, {"FAX", "3110002"}})
      ASSERT_TRUE(t->put(f, V(v)).ok());
    ASSERT_TRUE(t->close().ok());
  }
  ASSERT_NO_FATAL_FAILURE(on_person("P1"));
  then({}, 3);
  EXPECT_TRUE(rt().eval("OP_PER(\"V\")").logical());
  EXPECT_TRUE(saw("--> ALFA")) << seen_;
  EXPECT_TRUE(saw("Telefoane firma: 0040-3110000 3110001  fax: 3110002")) << seen_;
  EXPECT_TRUE(saw("Romania (0040)/Bucuresti 021")) << seen_;
}

// Beside the locality the form shows only the parts the country and county
// tables hold: no empty brackets, no lone "/".
TEST_F(Persons, BesideTheLocalityOnlyWhatItsCountryAndCountyTablesHold) {
  ASSERT_TRUE(append(dir_, schema::tari(), {{{"COD", V("RO ")}, {"DENUM", V("Romania")}, {"PREFIX", V("0040")}}}).ok());
  ASSERT_TRUE(append(dir_, schema::jud(), {{{"COD", V("B ")}, {"DENUM", V("Bucuresti")}}}).ok());
  struct Case {
    const char* country;
    const char* county;
    const char* prefix;
    const char* beside;  // the text after the locality's name
  } cases[] = {{"RO", "B", "021", "Romania (0040)/Bucuresti 021"},
               {"RO", "XX", "021", "Romania (0040) 021"},
               {"ZZ", "XX", "021", "021"},
               {"ZZ", "XX", "", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.country) + "/" + c.county);
    {
      vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
      std::unique_ptr<dbf::Table> t;
      ASSERT_TRUE(dbf::Table::open(dir_ + schema::loc().file, {true, false}, &t).ok());
      ASSERT_TRUE(t->go_top().ok());
      for (auto [f, v] : {std::pair{"TARA", c.country}, {"JUD", c.county}, {"PREFIX", c.prefix}})
        ASSERT_TRUE(t->put(f, V(v)).ok());
      ASSERT_TRUE(t->close().ok());
    }
    seen_.clear();
    idles_ = 0;
    ASSERT_NO_FATAL_FAILURE(on_person("P1"));
    then({}, 3);
    EXPECT_TRUE(rt().eval("OP_PER(\"V\")").logical());
    const size_t at = seen_.rfind("Localitatea: Bucuresti");
    ASSERT_NE(at, std::string::npos) << seen_;
    const size_t end = seen_.find('\n', at);
    const std::string row = seen_.substr(at, end == std::string::npos ? std::string::npos : end - at);
    const std::string rest = xb::text::trim(row.substr(std::string("Localitatea: Bucuresti").size()));
    // The window's right border closes the row.
    ASSERT_FALSE(rest.empty()) << row;
    EXPECT_EQ(xb::text::trim(rest.substr(0, rest.size() - 1)), c.beside) << row;
  }
}

// What the form shows beside the locality and the firm follows them as they
// are typed, and stays inside the window's frame.
TEST_F(Persons, TheLinesBesideTheLocalityAndTheFirmFollowWhatIsTyped) {
  ASSERT_TRUE(append(dir_, schema::tari(), {{{"COD", V("RO ")}, {"DENUM", V("Romania")}, {"PREFIX", V("0040")}}}).ok());
  ASSERT_TRUE(append(dir_, schema::jud(), {{{"COD", V("B ")}, {"DENUM", V("Bucuresti")}}}).ok());
  ASSERT_NO_FATAL_FAILURE(on_person("P2"));
  seen_.clear();
  idles_ = 0;
  // Nume, then Localitatea; Adresa (two), Cod postal, Telefon; Firma.
  keys("Enter \"Bucuresti\" Enter Enter Enter Enter Enter \"1001\" Enter");
  then({}, 3);
  (void)rt().eval("OP_PER(\"E\")");
  const std::string screens = seen_;
  const size_t form = screens.find("MODIFICARE PERSOANA");
  ASSERT_NE(form, std::string::npos) << screens;
  auto row_with = [&](const std::string& text) {
    const size_t at = screens.find(text, form);
    if (at == std::string::npos) return std::string();
    const size_t begin = screens.rfind('\n', at) + 1;
    return screens.substr(begin, screens.find('\n', at) - begin);
  };
  const std::string locality = row_with("Localitatea: Bucuresti");
  EXPECT_NE(locality.find("Romania (0040)/Bucuresti"), std::string::npos) << screens;
  ASSERT_EQ(locality.size(), 80u) << locality;
  EXPECT_EQ(locality.back(), '\xB3') << "the frame is kept\n" << locality;
  EXPECT_NE(row_with("Firma: 1001").find("--> ALFA"), std::string::npos) << screens;
  EXPECT_NE(row_with("Telefoane firma: 0040-").size(), 0u) << screens;
}

TEST_F(Persons, TheNextCodeFollowsTheHighestNumericCodeBelowTheNines) {
  struct Case {
    std::vector<const char*> codes;
    const char* proposed;
  };
  const Case cases[] = {
      {{"00001", "00002"}, "00003"},
      {{"00041", "99999", "9999A"}, "00042"},  // the nines range is stepped over
      {{"00041", "P1"}, ""},                   // the highest does not begin with a digit
      {{"99999"}, ""},                         // nothing below the nines
      {{}, ""},
      {{"0009", "00010"}, "0010"},             // order 1 is by text
  };
  for (const Case& c : cases) {
    ASSERT_NO_FATAL_FAILURE(persons(c.codes));
    EXPECT_EQ(ref::screens::next_code(areas().table(), "MARCA"), c.proposed) << c.codes.size();
    H_CLOSEALIAS("per");
  }
}

TEST_F(Persons, ANewPersonIsOfferedTheNextCode) {
  ASSERT_NO_FATAL_FAILURE(persons({"00007", "00003"}));
  H_CLOSEALIAS("per");
  keys("Ctrl-W");
  then({"Esc", "\"N\" Enter"}, 10);
  EXPECT_TRUE(rt().eval("OP_PER(\"A\")").logical());
  EXPECT_TRUE(saw("Marca: 00008")) << seen_;
}

// The persons of the current firm: only its persons, and a new one is its.
TEST_F(Persons, TheFirmsPersonsShowOnlyItsPersonsAndAddToIt) {
  ASSERT_TRUE(H_USEALIAS("firm"));
  ASSERT_TRUE(areas().table()->seek(V("1001"), false).ok());
  H_MPRESENT(false);
  keys("Right Right Enter");  // Adaugare
  then({"Ctrl-Y \"00020\" Enter \"Stan Vlad\" Ctrl-W", "\"D\" Enter", "Esc"}, 12);
  EXPECT_TRUE(rt().eval("OP_PER(\"firm\")").logical());
  EXPECT_TRUE(saw("Persoane / ALFA")) << seen_;
  EXPECT_TRUE(saw("Popescu Ion")) << seen_;
  EXPECT_FALSE(saw("Ionescu Ana")) << seen_;
  EXPECT_EQ(stored(dir_, schema::per(), "00020", "CODFIRMA").str(), padr_text("1001", 7)) << seen_;
}

// [PERSOANE] HLP_COL, read at each call, chooses the picker's firm and
// locality columns.
TEST_F(Persons, ThePickersColumnsFollowTheParameter) {
  struct Case {
    const char* parameters;
    bool firm, locality;
  };
  const Case cases[] = {{"[PERSOANE]\n", true, true},
                        {"[PERSOANE]\nHLP_COL = {\"Firma\"}\n", true, false},
                        {"[PERSOANE]\nHLP_COL = {\"Localitatea\"}\n", false, true}};
  for (const Case& c : cases) {
    std::string memo;
    H_PUTSUBMEMO(memo, kParamSubmemo, c.parameters);
    {
      vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
      std::unique_ptr<dbf::Table> t;
      ASSERT_TRUE(dbf::Table::open(dir_ + schema::stat().file, {true, false}, &t).ok());
      ASSERT_TRUE(t->go_top().ok() && t->put("DESCR", V(memo)).ok() && t->close().ok());
    }
    seen_.clear();
    idles_ = 0;
    then({"Esc"}, 5);
    EXPECT_FALSE(rt().eval("HLP_PER(5, 10, 20, .F.)").logical());
    EXPECT_TRUE(saw("Nume si prenume")) << seen_;
    EXPECT_EQ(saw(" Firma "), c.firm) << c.parameters << seen_;
    EXPECT_EQ(saw("Localitatea"), c.locality) << c.parameters << seen_;
  }
}

TEST_F(Persons, AnEnvelopeGoesToTheFirmOrHomeOrIsRefused) {
  struct Case {
    const char* marca;
    const char* which;
    const char* message;   // "" none
    const char* envelope;  // "" none added
  };
  const Case cases[] = {
      {"P1", "firma", "", "D|ALFA|Popescu Ion|020022|Bucuresti|CP 15|B|RO|"},
      {"00007", "domiciliu", "", "D||Marin Dan|010011|Bucuresti|Str. Lunga 1|B|RO|"},
      {"P2", "firma", "P2 - Ionescu Ana nu are firma asociata !", ""},
      {"00007", "firma", "9999 firma inexistenta !", ""},
  };
  gate::set_policy(gate::Policy::kRefuse);  // the envelope is a journaled update
  for (const Case& c : cases) {
    seen_.clear();
    idles_ = 0;
    then({"Esc"}, 3);
    const size_t before = envelopes().size();
    ASSERT_NO_FATAL_FAILURE(on_person(c.marca));
    rt().eval(std::string("PER_PLIC(\"") + c.which + "\")");
    const std::vector<std::string> after = envelopes();
    if (*c.message) {
      EXPECT_TRUE(saw(c.message)) << c.message << "\n" << seen_;
    }
    if (*c.envelope) {
      ASSERT_EQ(after.size(), before + 1) << c.marca << " " << c.which;
      EXPECT_EQ(after.back(), c.envelope);
    } else {
      EXPECT_EQ(after.size(), before) << c.marca << " " << c.which;
    }
  }
}

// Without an envelope table catalogued no envelope is added and the
// program goes on; a person without a firm still hears why.
TEST_F(Persons, WithoutTheEnvelopeTableNothingIsAddedAndTheProgramGoesOn) {
  catalog_remove(catalog_entry("plic"));
  struct Case {
    const char* marca;
    const char* message;  // "" none
  } cases[] = {{"P2", "P2 - Ionescu Ana nu are firma asociata !"}, {"P1", ""}, {"00007", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marca);
    seen_.clear();
    idles_ = 0;
    then({"Esc"}, 3);
    ASSERT_NO_FATAL_FAILURE(on_person(c.marca));
    EXPECT_FALSE(rt().eval(std::string("PER_PLIC(\"") + (std::string(c.marca) == "00007" ? "domiciliu" : "firma") +
                           "\")")
                     .logical());
    if (*c.message) {
      EXPECT_TRUE(saw(c.message)) << seen_;
    }
    EXPECT_FALSE(saw("nu este definit")) << seen_;
  }
}

}  // namespace
}  // namespace vd::reftest

namespace vd::reftest {
namespace {

using V = xb::Value;

// per with the supplementary field ZONA after NB_UPD.
schema::TableLayout persons_with_zone() {
  schema::TableLayout l = schema::per();
  l.fields.push_back({"ZONA", 'C', 6, 0});
  return l;
}

class PersonsWithSupplementaryFields : public ConsoleDbTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(open_program("/tmp/vdpers-XXXXXX", [](const std::string& dir) {
      dbf::Status s = build_db(dir);
      const schema::TableLayout l = persons_with_zone();
      if (s.ok()) s = schema::create_table(l, dir);
      if (s.ok())
        s = append(dir, l, {{{"MARCA", V("P1")}, {"NUME", V("Popescu Ion")}, {"LOCALITATE", V("Bucuresti")},
                             {"FUNCTIA", V("Contabil")}, {"ZONA", V("NORD")}}});
      return s;
    }));
  }
  void TearDown() override { close_program(); }
};

// With a supplementary field the persons' bar opens on its second item
// after "Fereastra"; the second layout adds the field's column, and the
// bar's listing and leave items take their short texts so all fit.
TEST_F(PersonsWithSupplementaryFields, TheBrowseOffersTheSupplementaryFieldsLayoutUnderShortBarTexts) {
  H_MPRESENT(false);
  then({"Left Enter", "Down Enter", "Esc"});
  EXPECT_TRUE(rt().eval("OP_PER(\"\")").logical());
  vb_->set_idle_hook(nullptr);
  // The screens kept, 25 rows each.
  std::vector<std::string> screens;
  for (size_t at = 0, rows = 0; at < seen_.size(); at = seen_.find('\n', at) + 1)
    if (rows++ % 25 == 0) screens.push_back(seen_.substr(at));
  for (size_t i = 0; i + 1 < screens.size(); ++i) screens[i].resize(screens[i].size() - screens[i + 1].size());
  ASSERT_GE(screens.size(), 3u) << seen_;
  const std::string own = screens[0], pulldown = screens[1], supl = screens.back();
  // The bar's row, under the frame and the title.
  std::string bar = own;
  for (int r = 0; r < 4; ++r) bar.erase(0, bar.find('\n') + 1);
  bar.resize(bar.find('\n'));
  for (const char* item : {"Fereastra", "Vizualizare ", "Stergere ", "Listare sel. ", "Esc-rev."})
    EXPECT_NE(bar.find(item), std::string::npos) << item << "\n" << bar;
  EXPECT_EQ(bar.find("Esc-revenire"), std::string::npos) << bar;
  EXPECT_NE(pulldown.find("\x10" "Nume, localitate, functia"), std::string::npos) << pulldown;
  EXPECT_NE(pulldown.find(" Campuri suplimentare"), std::string::npos) << pulldown;
  EXPECT_EQ(own.find("NORD"), std::string::npos) << "the own layout has no supplementary column\n" << own;
  EXPECT_NE(own.find("Contabil"), std::string::npos) << own;
  size_t row = supl.find("Popescu Ion");
  ASSERT_NE(row, std::string::npos) << supl;
  const std::string line = supl.substr(row, supl.find('\n', row) - row);
  EXPECT_NE(line.find("NORD"), std::string::npos) << supl;
}

// The person's form grows a row for the supplementary field, under its
// own rows and inside its window.
TEST_F(PersonsWithSupplementaryFields, TheFormHoldsTheSupplementaryFieldOnARowOfItsOwn) {
  ASSERT_TRUE(H_USEALIAS("per"));
  ASSERT_TRUE(areas().table()->go_top().ok());
  then({}, 3);
  EXPECT_TRUE(rt().eval("OP_PER(\"V\")").logical());
  const size_t at = seen_.rfind("NORD");
  ASSERT_NE(at, std::string::npos) << seen_;
  const size_t begin = seen_.rfind('\n', at) + 1;
  const std::string row = seen_.substr(begin, seen_.find('\n', at) - begin);
  ASSERT_EQ(row.size(), 80u) << row;
  EXPECT_EQ(row.front(), '\xB3') << row;
  EXPECT_EQ(row.back(), '\xB3') << row;
  EXPECT_NE(row.find("Zona"), std::string::npos) << row;
}

}  // namespace
}  // namespace vd::reftest
