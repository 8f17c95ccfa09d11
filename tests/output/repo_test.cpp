// User report forms: forms written by the form writer, refused when
// damaged, offered by prefix, and listed from a browse through the print
// dialog into listings compared with golden files.
#include "framework/session/herror.h"
#include "framework/session/batch.h"
#include "output/repo/frm.h"
#include "output/repo/repo.h"
#include "platform/dbf/functions.h"
#include "tests/output/print_fixture.h"
#include "ui/browse/browse.h"

namespace vd::test {
namespace {

using xb::Value;

// Fills frm::Column in its field order (width, total flag, decimals, contents, heading), while the
// helper takes total and decimals last so most columns need only width, contents and heading.
frm::Column col(int width, const char* contents, const char* heading, bool total = false, int decimals = 0) {
  return {width, total, decimals, contents, heading};
}

// The articles listed with their code, name and quantity.
frm::Form articles_form() {
  frm::Form f;
  // The semicolon splits the title; the form list test expects only the part before it next to the
  // form's name.
  f.title = "Lista articolelor;din depozit";
  // Both comma operators only chain assignments: 60 columns wide, 60 rows long, 2 blank columns on
  // the left, none on the right.
  f.page_width = 60, f.page_len = 60, f.left = 2, f.right = 0;
  // The widths add up to 4 + 16 + 8 = 28 columns; only the quantity prints 2 decimals, and no
  // column is totalled, so the plain listing has no Total line.
  f.columns = {col(4, "ART->COD", "Cod"), col(16, "ART->DEN", "Denumire"), col(8, "ART->CANT", "Cantitate", false, 2)};
  return f;
}

// Each test gets its own FORME folder, registered as catalog entry "frm" so the repo code can find
// the forms; the bare PrintTest fixture lacks this entry.
class RepoTest : public PrintTest {
 protected:
  RepoTest() {
    forms = dir + "FORME/";
    // The folder must exist before the catalog entry points at it and before any test saves a form
    // into it.
    fs::create_directories(forms);
    // Both paths of the entry name the same folder, so forms are read from and written to one
    // place.
    catalog_append({"frm", forms, forms, "Formulare liste", std::vector<std::string>(kIndexSlots), "", "W", {}});
    // The bare-fixture test makes the same variable public itself before switching batch mode on.
    rt.make_public("ApelBat");
    // The listing's table filter asks DELETED().
    dbf::register_table_functions(rt.registry());
  }
  // Batch mode is switched off after every test, including those that never switched it on.
  ~RepoTest() override { H_SETBAT(false); }

  void SetUp() override {
    // Five articles in two groups; the quantities add up to 10.5 + 4.25 + 3 + 12 + 0.75 = 30.5,
    // which the totalled listing prints as 30.50. By the first letter of the code, G1 holds series
    // A and G2 holds series B and C.
    add_articles({{"G1", "A001", "Surub M6", 10.5}, {"G1", "A002", "Piulita M6", 4.25}, {"G2", "B001", "Saiba", 3},
                  {"G2", "B002", "Diblu 8 mm", 12}, {"G2", "C001", "Cui 50", 0.75}});
    // A single printer and, below, a single paper size are added for the print dialog the listings
    // go through.
    add_rows("prts", {{{"CODE", Value("TXT")}, {"NAME", Value("Text")}, {"USED", Value("U1")},
                       {"S6LPI", Value("1B,32,")}, {"S10CPI", Value("1B,50,")}, {"S17CPI", Value("0F,")}}});
    add_rows("paps", {{{"CODE", Value("A4")}, {"NAME", Value("A4")}, {"USED", Value("U1")}, {"WIDTH", Value::num(80)},
                       {"LEN", Value::num(66)}}});
  }

  // Written in binary, so damaged or empty byte strings reach the disk exactly as given.
  void save(const std::string& name, const std::string& bytes) {
    std::ofstream(forms + name, std::ios::binary) << bytes;
  }
  // ASSERT_EQ inside a void helper returns only from the helper: a wrongly sized form is reported
  // and not saved, and the calling test goes on.
  void save(const std::string& name, const frm::Form& f) {
    const std::string bytes = frm::write(f);
    ASSERT_EQ(bytes.size(), frm::kSize);
    save(name, bytes);
  }
  // Emptying the folder leaves print_form's form as the only one, so the list needs no choice.
  void clear_forms() {
    fs::remove_all(forms);
    fs::create_directories(forms);
  }

  // A browse of the articles, its group column filtered when asked.
  Window browse(const char* group_filter = nullptr) {
    (void)work_areas().select(catalog_entry("art"));
    // The block gets the column value and the filter value; a missing or non-string second
    // argument is compared as an empty string.
    Value filter = native_block([](xb::Runtime&, std::span<Value> a) {
      return Value(H_FEQNE(a[0], a.size() > 1 && a[1].is_string() ? a[1].str() : std::string()));
    });
    // Only the group column carries the filter block and its value; with no group filter that
    // value is NIL.
    Value cols = Value::array({H_NEWFCOLUMN(Value("Cod "), rt.eval("{|| ART->COD}")),
                               H_NEWFCOLUMN(Value("Gr"), rt.eval("{|| ART->GRUPA}"), {}, {}, filter,
                                            group_filter ? Value(group_filter) : Value())});
    return H_NEWFILEWINDOW("", 3, 0, 20, 79, {}, {}, cols,
                           Value::array({Value("art"), Value::num(1), Value::num(1), Value::num(1)}));
  }

  // The one form of the folder listed to disk from the browse.
  std::string print_form(const frm::Form& f, const char* group_filter = nullptr) {
    // The order matters: the folder holds the one form, the browse exists and is published as
    // X_WFILE before X_REPO runs.
    clear_forms();
    save("ART_LST.FRM", f);
    const Window w = browse(group_filter);
    rt.make_private("X_WFILE", w.value());
    // The keys are queued before X_REPO, which reads them while it runs to answer the list and the
    // print dialog with the DISC destination.
    keys("Enter \"DISC\" Enter");
    EXPECT_TRUE(X_REPO("art", "ARTU", "Articole (utilizator)"));
    // The filtered browse is expected to give the listing named ARTU_S, the unfiltered one ARTU.
    return listing(group_filter ? "ARTU_S" : "ARTU");
  }

  std::vector<std::string> messages() { return batch_lines(); }

  std::string forms;
};

// --- Listings ---------------------------------------------------------------------------------

TEST_F(RepoTest, ListingsOfFormsMatchTheirGoldenFiles) {
  frm::Form plain = articles_form();
  frm::Form groups = articles_form();
  // The groups form breaks on the group and on the first letter of the code and totals the
  // quantity, so its listing carries group and series headings and sums.
  groups.title = "Cantitati pe grupe";
  groups.group = "ART->GRUPA", groups.group_heading = "Grupa";
  groups.subgroup = "LEFT(ART->COD, 1)", groups.subgroup_heading = "Serie";
  groups.columns[2].total = true;
  frm::Form spaced = articles_form();
  spaced.double_spacing = true;
  frm::Form dashed = articles_form();
  // Semicolons split a heading into lines, so each heading here spans three lines, the outer two
  // being dashes.
  dashed.columns = {col(4, "ART->COD", "----;Cod;----"), col(16, "ART->DEN", "----;Denumire;----")};
  frm::Form two_lines = articles_form();
  two_lines.columns = {col(4, "ART->COD", "Cod;art."), col(8, "ART->CANT", "Cantitate;(buc)", true, 2)};
  const std::pair<const char*, frm::Form> cases[] = {{"repo_no_totals.lst", plain},
                                                     {"repo_groups.lst", groups},
                                                     {"repo_double_spacing.lst", spaced},
                                                     {"repo_dashed.lst", dashed},
                                                     {"repo_two_line_heading.lst", two_lines}};
  // Every case clears the folder and prints from a new browse, so no case sees another's form;
  // SCOPED_TRACE names the golden file of a failing case.
  for (const auto& [name, form] : cases) {
    SCOPED_TRACE(name);
    const std::string got = print_form(form);
    EXPECT_EQ(visible(got), visible(golden(name, got)));
  }
}

TEST_F(RepoTest, TotalsAppearOnlyForTotalledColumns) {
  // The data rows are printed but, with no column totalled, no Total line.
  const std::string plain = print_form(articles_form());
  EXPECT_NE(plain.find("Diblu 8 mm"), std::string::npos) << visible(plain);
  EXPECT_EQ(plain.find("Total:"), std::string::npos) << visible(plain);
  frm::Form totalled = articles_form();
  // Totalling the quantity adds the grand total 30.50; without a group there is still no Subtotal.
  totalled.columns[2].total = true;
  const std::string got = print_form(totalled);
  EXPECT_NE(got.find("Total:"), std::string::npos) << visible(got);
  EXPECT_NE(got.find("30.50"), std::string::npos) << visible(got);
  EXPECT_EQ(got.find("Subtotal:"), std::string::npos) << visible(got);
}

TEST_F(RepoTest, TheSelectionMarkShowsTheBrowsesFiltersOrNothing) {
  frm::Form f = articles_form();
  // The 60 X's make the second title line long enough to be found if it were printed.
  f.title = "Articole;" + std::string(60, 'X');
  // With G2 as the group filter the listing shows the filter as its selection mark and holds only
  // G2 rows, so A001 is absent and B002 present.
  const std::string filtered = print_form(f, "G2");
  EXPECT_NE(filtered.find("Selectie: Gr=G2"), std::string::npos) << visible(filtered);
  EXPECT_EQ(filtered.find("A001"), std::string::npos) << visible(filtered);
  EXPECT_NE(filtered.find("B002"), std::string::npos) << visible(filtered);
  // Without a filter neither a selection mark nor the second title line is expected.
  const std::string all = print_form(f);
  EXPECT_EQ(all.find("Selectie"), std::string::npos) << visible(all);
  EXPECT_EQ(all.find("XXXXXXXXXX"), std::string::npos) << visible(all);
  EXPECT_NE(all.find("A001"), std::string::npos) << visible(all);
}

TEST_F(RepoTest, TheListOffersTheFormsOfThePrefixWithTheirTitles) {
  frm::Form untitled = articles_form();
  untitled.title = "";
  frm::Form second = articles_form();
  second.title = " ;Stocuri pe articole";
  // Only names that start with the prefix followed by an underscore and end in .FRM, in either
  // case, match: ARTX and AR_C do not, ART_D.TXT has the wrong extension.
  save("ART_LST.FRM", articles_form());
  save("art_stoc.frm", second);
  save("ART_GOL.FRM", untitled);
  save("ARTX.FRM", articles_form());
  save("AR_C.FRM", articles_form());
  save("ART_D.TXT", articles_form());
  std::vector<std::string> names;
  for (const repo::FormFile& f : repo::forms_of(forms, "art")) names.push_back(f.name);
  // Names come back without the extension and with their own case, in this order.
  EXPECT_EQ(names, (std::vector<std::string>{"ART_GOL", "ART_LST", "art_stoc"}));
  names.clear();
  for (const repo::FormFile& f : repo::forms_of(forms, "ARTX")) names.push_back(f.name);
  // The prefix ARTX also matches the file named exactly ARTX.FRM.
  EXPECT_EQ(names, std::vector<std::string>{"ARTX"});

  const Window w = browse();
  rt.make_private("X_WFILE", w.value());
  std::vector<std::string> shown;
  // The hook copies the first 24 rows once, at the first idle moment, then presses Esc (27) to
  // leave the list; the empty check keeps later idle calls from overwriting the copy.
  vt->set_idle_hook([&](con::VirtualBackend& b) {
    if (!shown.empty()) return;
    shown = rows(0, 24);
    b.push_key(27);
  });
  EXPECT_TRUE(X_REPO("art", "ARTU", "Articole"));
  vt->set_idle_hook(nullptr);
  std::string screen;
  for (const std::string& r : shown) screen += r + "\n";
  EXPECT_NE(screen.find("Liste utilizator"), std::string::npos) << screen;
  EXPECT_NE(screen.find(" ART_GOL  - ???"), std::string::npos) << screen;
  EXPECT_NE(screen.find(" ART_LST  - Lista articolelor"), std::string::npos) << screen;
  EXPECT_NE(screen.find(" art_stoc - Stocuri pe articole"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("ARTX"), std::string::npos) << screen;
  EXPECT_FALSE(fs::exists(dir + "LISTE/ARTU.LST")) << "Esc prints nothing";
}

// --- Damaged forms ------------------------------------------------------------------------------

std::string patched(std::string bytes, size_t pos, unsigned word) {
  // Stores a 16-bit word low byte first; for example 1439 is 0x059F, giving 0x9F at pos and 0x05
  // at pos + 1. pos + 1 must lie inside bytes.
  bytes[pos] = static_cast<char>(word & 0xFF);
  bytes[pos + 1] = static_cast<char>(word >> 8);
  return bytes;
}

TEST_F(RepoTest, DamagedFormsAreRefusedWithoutReadingOutsideThem) {
  // The undamaged bytes must parse, so every case below fails only because of its own damage.
  const std::string good = frm::write(articles_form());
  ASSERT_TRUE(frm::parse(good).has_value());
  const size_t column = frm::kFirstColumn;
  const std::pair<const char*, std::string> cases[] = {
      {"bad signature", patched(good, 0, 3)},
      {"bad end mark", patched(good, frm::kEndMark, 0)},
      {"truncated", good.substr(0, 1200)},
      {"longer than a form", good + "x"},
      {"offset past the area", patched(good, frm::kOffsets, 1439)},
      {"length past the area", patched(good, frm::kLengths, 2000)},
      {"expression number past 55", patched(good, column + 8, 55)},
      {"25 columns", patched(good, frm::kParams + 18, 25)},
      {"title expression past 55", patched(good, frm::kParams, 200)},
      {"column far too wide", patched(good, column, 5000)},
  };
  // With batch mode on, each refusal adds a line read through batch_lines().
  H_SETBAT(true);
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    // Each case is checked twice: parse refuses the bytes, and load_form on the saved file returns
    // NIL after exactly one message.
    EXPECT_FALSE(frm::parse(bytes).has_value());
    save("ART_BAD.FRM", bytes);
    const size_t before = messages().size();
    EXPECT_TRUE(repo::load_form({"ART_BAD", forms + "ART_BAD.FRM"}, Value()).is_nil());
    ASSERT_EQ(messages().size(), before + 1);
    EXPECT_NE(messages().back().find("Fisier .FRM eronat"), std::string::npos) << messages().back();
  }
  // A form whose expression does not compile is no form either, and none
  // of it runs.
  frm::Form bad = articles_form();
  // The bytes still have the right layout, but the stray parenthesis keeps the contents from
  // compiling, so the load must fail anyway.
  bad.columns[0].contents = "ART->COD) , H_END(";
  save("ART_BAD.FRM", bad);
  EXPECT_TRUE(repo::load_form({"ART_BAD", forms + "ART_BAD.FRM"}, Value()).is_nil());
  EXPECT_NE(messages().back().find("Fisier .FRM eronat"), std::string::npos);
  // A zero-byte file gets the read-error message naming the file instead of the damaged-form
  // message.
  save("ART_GOL.FRM", std::string());
  EXPECT_TRUE(repo::load_form({"ART_GOL", forms + "ART_GOL.FRM"}, Value()).is_nil());
  EXPECT_NE(messages().back().find("Eroare la citire fisier ART_GOL.FRM"), std::string::npos) << messages().back();
}

TEST_F(RepoTest, DamagedFormsAreSkippedInTheList) {
  // With both forms refused, the folder offers nothing to print, so no listing file is written.
  save("ART_BAD.FRM", patched(frm::write(articles_form()), 0, 7));
  save("ART_GOL.FRM", std::string());
  H_SETBAT(true);
  rt.make_private("X_WFILE", browse().value());
  EXPECT_TRUE(X_REPO("art", "ARTU", "Articole"));
  EXPECT_FALSE(fs::exists(dir + "LISTE/ARTU.LST"));
  std::string all;
  for (const std::string& m : messages()) all += m + "\n";
  EXPECT_NE(all.find("Fisier .FRM eronat"), std::string::npos) << all;
  EXPECT_NE(all.find("Eroare la citire fisier ART_GOL.FRM"), std::string::npos) << all;
}

// A form made for another table fails at its first record: the listing
// stops, the message names the form and the error, and the program goes on.
TEST_F(RepoTest, AFormMadeForAnotherTableStopsItsListingNamingIt) {
  frm::Form other = articles_form();
  // DENFURN is not a field of the articles, so the form passes every file check and fails only
  // when its column is evaluated for a record.
  other.columns[1].contents = "DENFURN";
  clear_forms();
  save("ART_ALT.FRM", other);
  rt.make_private("X_WFILE", browse().value());
  // The handler and error log turn the runtime error into a shown message; a ProgramEnd escaping
  // X_REPO is reported as a failure instead of aborting the test.
  install_error_handler(rt);
  set_error_log_path(dir + "error.log");
  std::string seen;
  // Each idle moment adds all 25 rows to seen and presses Esc to close whatever is shown.
  vt->set_idle_hook([&](con::VirtualBackend& b) {
    con::console().refresh();
    for (int r = 0; r < 25; ++r) seen += b.shown_row(r) + "\n";
    b.push_script("Esc");
  });
  keys("Enter \"DISC\" Enter");
  try {
    EXPECT_TRUE(X_REPO("art", "ARTU", "Articole"));
  } catch (const ProgramEnd& e) {
    ADD_FAILURE() << "the program ended: " << e.message;
  }
  vt->set_idle_hook(nullptr);
  // The error block and log path are reset so the handler set here does not reach later tests.
  rt.error_block() = Value();
  set_error_log_path("");
  EXPECT_NE(seen.find("Lista utilizator ART_ALT eronata:"), std::string::npos) << seen;
  EXPECT_NE(seen.find("DENFURN"), std::string::npos) << seen;
}

// Runs on the bare PrintTest, so no "frm" catalog entry exists and X_REPO reports the missing
// catalog.
TEST_F(PrintTest, WithoutAFormsFolderTheListSaysSo) {
  rt.make_public("ApelBat");
  H_SETBAT(true);
  EXPECT_TRUE(X_REPO("art", "ARTU", "Articole"));
  ASSERT_FALSE(batch_lines().empty());
  EXPECT_NE(batch_lines().back().find("Catalogul formularelor de liste utilizator nu este definit !"),
            std::string::npos)
      << batch_lines().back();
  H_SETBAT(false);
}

// --- The reading routines -----------------------------------------------------------------------

TEST_F(RepoTest, TheReadingRoutinesReadTheFormInUse) {
  frm::Form f = articles_form();
  f.columns[2].total = true;
  // The form bytes are put in SFRM, which is the form the reading routines read.
  rt.make_private("SFRM", Value(frm::write(f)));
  struct Case {
    const char* expr;
    const char* want;
  };
  const Case cases[] = {
      {"WORD_2_NUM(CHR(2) + CHR(1))", "258"},
      {"GET_EXPR(0)", "\"Lista articolelor;din depozit\""},
      {"GET_EXPR(54)", "\"\""},
      {"GET_EXPR(70000)", "\"\""},
      {"XTR('ab  ')", "\"ab\""},
      {"XTR(12.50)", "\"12.50\""},
      {"XTR(STOD('20260305'))", "\"2026.03.05\""},
      {"XTR(.T.) + XTR(.F.)", "\"DANU\""},
      {"LEN(GET_FIELD(1677 + 24, aT := {}))", "8"},
      {"(GET_FIELD(1677 + 24, aT := {}), aT[1])", "0"},
      {"GET_FIELD(1677 + 24, {})[3]", "\"999999.99\""}, {"GET_FIELD(1677, {})[3]", "\"####\""},
      {"GET_FIELD(1677 + 36, {})", "NIL"},
      {"GET_FIELD(1678, {})", "NIL"},
  };
  // show() renders each result as the runtime writes it, so strings appear quoted and NIL as NIL.
  for (const Case& c : cases) EXPECT_EQ(show(eval(c.expr)), c.want) << c.expr;
}

}  // namespace
}  // namespace vd::test
