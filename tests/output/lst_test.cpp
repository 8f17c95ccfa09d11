// Listings: the list catalogue after a print and a reprint, page ranges
// reprinted from a stored listing, the print set-up's densities, margins
// and page-end rules, filtered listings and the print dialog.
#include "framework/data/journal_gate.h"
#include "framework/session/access.h"
#include "output/print/lst_reprint.h"
#include "output/print/print_internal.h"
#include "output/print/prtdlg.h"
#include "tests/output/print_fixture.h"
#include "ui/browse/browse.h"
#include "ui/window/messages.h"

namespace vd::test {
namespace {

using xb::Value;

class ListingTest : public PrintTest {
 protected:
  // A listing on disk of n pages, each with one line "page n".
  Value write_listing(const std::string& code, int pages, const std::string& init = "") {
    // Ten-line pages with no margins and no header hold just the one line written on each page.
    NewPrintArgs a;
    a.page_len = Value::num(10);
    a.left_odd = a.left_even = Value::num(0);
    a.header = Value(false);
    Value job = H_NEWPRINT("D", code, "Lista de test", a);
    // The init is stored with the listing, and a reprint sends it first.
    job_slot(job, PJ_INIT) = Value(init);
    job_slot(job, PJ_PRINTERTYPE) = Value("TXT");
    EXPECT_TRUE(H_BEGPRINT(job));
    for (int p = 1; p <= pages; ++p) {
      H_NEWPG(job, std::nullopt, false, Value(false));
      print::new_row(0);
      H_PDEVOUT(Value("page " + std::to_string(p)));
    }
    H_ENDPRINT(job);
    return job;
  }

  // The catalogue's rows as "CODE|NAME|PG_NB|PG_LEN|PG_WIDTH|LSEQ|LPRT|NB_UPD|deleted".
  std::vector<std::string> catalogue() {
    // Each row joins APPL_CODE, LISTCODE, LISTNAME, PG_NB, PG_LEN, PG_WIDTH, LSEQ, LPRT and
    // NB_UPD, with |deleted added for a deleted record.
    std::vector<std::string> out;
    std::unique_ptr<dbf::Table> t;
    EXPECT_TRUE(dbf::Table::open(dir + "LISTE/LST", {false, true}, &t).ok());
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      // Numbers come out as whole numbers and strings without trailing blanks; anything else comes
      // out empty.
      auto f = [&](const char* n) {
        Value v;
        (void)t->get(n, &v);
        if (v.is_number()) return std::to_string(static_cast<int>(v.n()));
        std::string s = v.is_string() ? v.str() : "";
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
      };
      out.push_back(f("APPL_CODE") + "|" + f("LISTCODE") + "|" + f("LISTNAME") + "|" + f("PG_NB") + "|" +
                    f("PG_LEN") + "|" + f("PG_WIDTH") + "|" + f("LSEQ") + "|" + f("LPRT") + "|" + f("NB_UPD") +
                    (t->deleted() ? "|deleted" : ""));
    }
    (void)t->close();
    return out;
  }

  StoredListing stored(const std::string& code) {
    // Opens the catalogue by alias, keeps the last record with the code and closes it again. With
    // no match a default StoredListing comes back.
    EXPECT_TRUE(H_USEALIAS("lst", Value(), "", 0));
    dbf::Table* t = work_areas().table(catalog_entry("lst"));
    StoredListing e;
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1))
      if (read_stored_listing(*t).code == code) e = read_stored_listing(*t);
    H_CLOSEALIAS("lst");
    return e;
  }
};

TEST_F(ListingTest, TheCatalogueKeepsOneEntryPerCodeUpdatedByEachPrint) {
  write_listing("STOC", 3, "<S>");
  // Three pages of length 10 show in PG_NB and PG_LEN; LSEQ is 3 with the init "<S>" and 0 for the
  // later prints, which have none.
  EXPECT_EQ(catalogue(), std::vector<std::string>({"M|STOC|Lista de test|3|10|0|3|TXT|1"}));
  write_listing("STOC", 2);
  write_listing("ALTA", 1);
  // The second STOC print rewrites its entry rather than adding one, so STOC stays before ALTA.
  EXPECT_EQ(catalogue(), std::vector<std::string>({"M|STOC|Lista de test|2|10|0|0|TXT|3", "M|ALTA|Lista de test|1|10|0|0|TXT|1"}));
  // Pages are parted by a form feed, with none after the last page.
  EXPECT_EQ(listing("STOC"), "page 1\r\n\fpage 2\r\n");

  // A deleted entry comes back with the next print of its code.
  ASSERT_TRUE(H_USEALIAS("lst", Value(), "", 0));
  dbf::Table* t = work_areas().table(catalog_entry("lst"));
  ASSERT_TRUE(t->go_top().ok());
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    ASSERT_TRUE(t->lock_record().ok());
    ASSERT_TRUE(t->mark_deleted().ok());
    ASSERT_TRUE(t->unlock().ok());
  }
  H_CLOSEALIAS("lst");
  // Printing STOC again clears the deletion and starts the entry over.
  write_listing("STOC", 1);
  EXPECT_EQ(catalogue()[0], "M|STOC|Lista de test|1|10|0|0|TXT|1");
}

TEST_F(ListingTest, AReprintCopiesThePageRangeAndLeavesTheCatalogueAlone) {
  write_listing("REPR", 4, "<S>");
  const std::vector<std::string> before = catalogue();
  const std::string out = dir + "reprint.prn";
  // The printer device is a pipe to cat, so each reprint lands in out.
  set_printer_device("|cat > '" + out + "'");
  struct Case {
    int first, last;
    std::string expected;
  };
  // A reprint sends the init first and ends every page, the last one too, with a form feed.
  const Case cases[] = {
      {2, 3, "<S>page 2\r\n\fpage 3\r\n\f"},
      {4, 4, "<S>page 4\r\n\f"},
      {1, 1, "<S>page 1\r\n\f"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(copy_pages(stored("REPR"), c.first, c.last));
    EXPECT_EQ(visible(slurp(out)), visible(c.expected)) << c.first << "-" << c.last;
  }
  EXPECT_EQ(catalogue(), before);
}

TEST_F(ListingTest, AReprintOfAMissingFileSaysSo) {
  write_listing("GONE", 1);
  // Removing the stored file leaves a catalogue entry with no file behind it.
  fs::remove(dir + "LISTE/GONE.LST");
  rt.make_public("ApelBat");
  H_SETBAT(true);
  EXPECT_FALSE(copy_pages(stored("GONE"), 1, 1));
  ASSERT_FALSE(batch_lines().empty());
  EXPECT_NE(batch_lines().back().find("GONE.LST nu exista"), std::string::npos);
  H_SETBAT(false);
}

// --- Print set-up -----------------------------------------------------------------------------

PrinterType text_printer(bool with_17 = true) {
  // Densities and init are hex pairs with commas. Without with_17 the type has no 17 cpi density.
  PrinterType t;
  t.code = "TXT";
  t.used = "U1";
  t.s6lpi = "1B,32,";
  t.s8lpi = "1B,30,";
  t.s10cpi = "1B,50,";
  if (with_17) t.s17cpi = "0F,";
  t.sini = "1B,40,";
  return t;
}

PaperType paper(int width, int len, bool faceback = false) {
  PaperType p;
  p.code = "P";
  p.used = "U1";
  p.width = width;
  p.len = len;
  p.faceback = faceback;
  return p;
}

// One column of width x's makes the page width equal to width. left sets both left margins and
// right both right margins.
Value job_of_width(int width, int page_len, int left = 0, int right = 0) {
  NewPrintArgs a;
  a.columns = Value::array({H_NEWPCOLUMN(Value(std::string(static_cast<size_t>(width), 'x')), Value())});
  a.page_len = Value::num(page_len);
  a.left_odd = a.left_even = Value::num(left);
  Value job = H_NEWPRINT("", "TEST", "Test", a);
  job_slot(job, PJ_RIGHTODD) = job_slot(job, PJ_RIGHTEVEN) = Value::num(right);
  return job;
}

TEST_F(PrintTest, ValidationChoosesDensityMarginsAndPageEnds) {
  struct Case {
    const char* name;
    int width, page_len, left, right, paper_width, paper_len;
    std::string refusal;
    int cpi, left_odd, right_odd;
    std::string eject;
  };
  // For 60 columns at 10 cpi on paper 80 wide, the margins become 14 and 6, since 14 + 60 + 6 =
  // 80. At 17 cpi the paper counts as 133, so 100 columns give 22 + 100 + 11, and 140 columns are
  // refused. A 30-line page fits twice on 72 lines.
  const Case cases[] = {
      {"fits at 10 cpi", 60, 60, 10, 0, 80, 66, "", 10, 14, 6, ".T."},
      {"100 columns take 17 cpi", 100, 60, 0, 0, 80, 66, "", 17, 22, 11, ".T."},
      {"140 columns are refused", 140, 60, 0, 0, 80, 66, "Lat.pagina:140 > lat.hartie:133", 0, 0, 0, ""},
      {"two pages a sheet", 60, 30, 10, 0, 80, 72, "", 10, 14, 6, "{.F.,.T.}"},
      {"endless paper", 60, 60, 10, 0, 80, 9999, "", 10, 14, 6, ".F."},
      {"too long a page", 60, 70, 10, 0, 80, 66, "Lg.pagina:  70 > lg.hartie:  66", 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Value job = job_of_width(c.width, c.page_len, c.left, c.right);
    PrintChoice choice;
    choice.printer_type = "TXT", choice.paper_type = "P", choice.dest = "DISC";
    const std::string msg = X_VALPRINT(job, choice, {text_printer()}, {paper(c.paper_width, c.paper_len)});
    EXPECT_EQ(msg, c.refusal);
    // A refused job has no settings to check.
    if (!msg.empty()) continue;
    EXPECT_EQ(print::as_int(print::at(job_slot(job, PJ_CPI), 1)), c.cpi);
    EXPECT_EQ(job_int(job, PJ_LEFTODD), c.left_odd);
    EXPECT_EQ(job_int(job, PJ_RIGHTODD), c.right_odd);
    // Margins and width fill the paper: its width at 10 cpi, 133 at 17 cpi.
    EXPECT_EQ(job_int(job, PJ_LEFTODD) + c.width + job_int(job, PJ_RIGHTODD),
              c.cpi == 17 ? 133 : c.paper_width);
    EXPECT_EQ(show(job_slot(job, PJ_EJECT)), c.eject);
    EXPECT_EQ(job_text(job, PJ_DEST), "D");
    // The init comes from the printer type's sini "1B,40,".
    EXPECT_EQ(job_text(job, PJ_INIT), "\x1B@");
  }
}

TEST_F(PrintTest, BothFacedPaperMirrorsTheMarginsAndTheScreenDropsThem) {
  Value job = job_of_width(60, 60, 4, 10);
  PrintChoice c;
  c.printer_type = "TXT", c.paper_type = "P", c.dest = "IMPRIMANTA";
  ASSERT_EQ(X_VALPRINT(job, c, {text_printer()}, {paper(80, 66, true)}), "");
  // On paper used on both faces, an even page takes the odd page's margins swapped.
  EXPECT_EQ(job_int(job, PJ_LEFTEVEN), job_int(job, PJ_RIGHTODD));
  EXPECT_EQ(job_int(job, PJ_RIGHTEVEN), job_int(job, PJ_LEFTODD));
  EXPECT_EQ(job_text(job, PJ_DEST), "P");

  Value screen = job_of_width(60, 60, 4, 10);
  // To the screen the code becomes ECRAN01, pages are not ejected, no init is sent and the margins
  // add to 0.
  c.dest = "ECRAN";
  ASSERT_EQ(X_VALPRINT(screen, c, {text_printer()}, {paper(80, 66)}), "");
  EXPECT_EQ(job_text(screen, PJ_LISTCODE), "ECRAN01");
  EXPECT_EQ(show(job_slot(screen, PJ_EJECT)), ".F.");
  EXPECT_EQ(job_text(screen, PJ_INIT), "");
  EXPECT_EQ(job_int(screen, PJ_LEFTODD) + job_int(screen, PJ_RIGHTEVEN), 0);
}

TEST_F(PrintTest, PreselectionPairsTypesOfTheSameUseValue) {
  PrinterType narrow = text_printer(false), wide = text_printer();
  narrow.code = "NARROW", narrow.used = "U1";
  wide.code = "WIDE", wide.used = "U2";
  PaperType a4 = paper(80, 66), a4b = paper(80, 66);
  a4.code = "A4", a4.used = "U1";
  a4b.code = "A4B", a4b.used = "U2";
  struct Case {
    int width;
    const char *printer, *paper, *want_printer, *want_paper;
  };
  // 60 columns fit NARROW and pair with A4 by U1. 100 need 17 cpi, which only WIDE has, and pair
  // with A4B by U2. 300 fit neither. A preset printer or paper brings in its partner by the same
  // USED value.
  const Case cases[] = {
      {60, "", "", "NARROW", "A4"},
      {100, "", "", "WIDE", "A4B"},
      {300, "", "", "", ""},
      {60, "WIDE", "", "WIDE", "A4B"},
      {60, "", "A4", "NARROW", "A4"},
  };
  for (const Case& c : cases) {
    Value job = job_of_width(c.width, 0);
    job_slot(job, PJ_PRINTERTYPE) = Value(c.printer);
    job_slot(job, PJ_PAPERTYPE) = Value(c.paper);
    PrintChoice choice;
    preselect(job, {narrow, wide}, {a4, a4b}, choice);
    EXPECT_EQ(choice.printer_type, c.want_printer) << c.width << c.printer << c.paper;
    EXPECT_EQ(choice.paper_type, c.want_paper) << c.width << c.printer << c.paper;
  }
}

// --- Listing from a browse ----------------------------------------------------------------------

class BrowseListingTest : public PrintTest {
 protected:
  // Four articles in groups G1 and G2, one printer type and paper 80 wide, then a browse over art
  // whose two columns carry the filters B001 and G2.
  void SetUp() override {
    add_articles({{"G1", "A001", "Surub", 1}, {"G1", "A002", "Piulita", 2}, {"G2", "B001", "Saiba", 3},
                  {"G2", "B002", "Diblu", 4}});
    add_rows("prts", {{{"CODE", Value("TXT")}, {"NAME", Value("Text")}, {"USED", Value("U1")},
                       {"S6LPI", Value("1B,32,")}, {"S10CPI", Value("1B,50,")}, {"S17CPI", Value("0F,")}}});
    add_rows("paps", {{{"CODE", Value("A4")}, {"NAME", Value("A4")}, {"USED", Value("U1")}, {"WIDTH", Value::num(80)},
                       {"LEN", Value::num(66)}}});
    (void)work_areas().select(catalog_entry("art"));
    // The filter passes the column value and its filter text to H_FEQNE; a missing or non-string
    // second argument counts as "".
    Value filter = native_block([](xb::Runtime&, std::span<Value> a) {
      return Value(H_FEQNE(a[0], a.size() > 1 && a[1].is_string() ? a[1].str() : std::string()));
    });
    Value cols = Value::array({H_NEWFCOLUMN(Value("Cod "), rt.eval("{|| ART->COD}"), {}, {}, filter, Value("B001")),
                               H_NEWFCOLUMN(Value("Gr"), rt.eval("{|| ART->GRUPA}"), {}, {}, filter, Value("G2"))});
    browse = H_NEWFILEWINDOW("", 3, 0, 20, 79, {}, {}, cols,
                             Value::array({Value("art"), Value::num(1), Value::num(1), Value::num(1)}));
  }
  Value columns() {
    return rt.eval("{H_NEWPCOLUMN(' Cod ', {|| ART->COD}), H_NEWPCOLUMN('Gr ', {|| ART->GRUPA})}");
  }
  Window browse;
};

TEST_F(BrowseListingTest, FilteredListingsAreMarkedAndKeepToTheBrowse) {
  // A previous filter with .OR. must not let other records in.
  dbf::Table* t = work_areas().table(catalog_entry("art"));
  // The table's own OR filter would let B002 of G2 in; the listing must still keep only what the
  // browse columns select.
  ASSERT_TRUE(t->set_filter("CANT > 100 .OR. GRUPA = 'G2'").ok());
  keys("\"DISC\" Enter");
  // The browse reaches X_SELLIST as the private X_WFILE.
  rt.make_private("X_WFILE", browse.value());
  EXPECT_TRUE(X_SELLIST(columns()));
  const std::string got = listing("ART_S");
  // The heading names both column filters, and only B001 of group G2 is listed.
  EXPECT_NE(got.find("Selectie: Cod=B001 si Gr=G2"), std::string::npos) << visible(got);
  EXPECT_NE(got.find(" B001 G2"), std::string::npos) << visible(got);
  EXPECT_EQ(got.find("B002"), std::string::npos) << visible(got);
  EXPECT_EQ(got.find("A001"), std::string::npos) << visible(got);
  EXPECT_EQ(t->filter_text(), "CANT > 100 .OR. GRUPA = 'G2'") << "the table's filter comes back";
  std::string shown;
  // The whole screen is gathered so the message naming the file is found wherever it shows.
  for (const std::string& r : rows(0, con::console().screen().max_row())) shown += r + "\n";
  EXPECT_NE(shown.find("Lista scrisa in " + dir + "LISTE/ART_S.LST"), std::string::npos)
      << "the user is told where the listing went\n" << shown;
}

// The file is shown in the text viewer and left with Esc.
TEST_F(BrowseListingTest, TheScreenShowsTheFileWrittenWhateverTheStationCode) {
  setenv("STATION", "a/", 1);
  rt.make_private("X_WFILE", browse.value());
  keys("\"ECRAN\" Enter");
  std::string shown;
  // At the first idle the screen is copied; every idle then pushes Esc to close the viewer.
  vt->set_idle_hook([&](con::VirtualBackend& b) {
    if (shown.empty())
      for (const std::string& r : rows(0, con::console().screen().max_row())) shown += r + "\n";
    b.push_script("Esc");
  });
  EXPECT_TRUE(X_SELLIST(columns()));
  // Cleared so it pushes no keys into later tests.
  vt->set_idle_hook(nullptr);
  setenv("STATION", "01", 1);
  // The station code is upper-cased with its slash made an underscore, so "a/" gives ECRANA_.LST.
  const std::string file = dir + "LISTE/ECRANA_.LST";
  ASSERT_TRUE(fs::exists(file));
  EXPECT_NE(slurp(file).find("B001 G2"), std::string::npos) << "no margins on the screen";
  EXPECT_NE(shown.find("B001 G2"), std::string::npos) << shown;
}

TEST_F(BrowseListingTest, TheDialogRefusesWrongValuesAndEscAbandons) {
  rt.make_private("X_WFILE", browse.value());
  // XYZ is not a destination the dialog takes. The two Esc then leave the dialog, and X_SELLIST
  // returns false with no file written.
  keys("\"XYZ\" Enter Wait 0.2 Esc Wait 0.5 Esc");
  EXPECT_FALSE(X_SELLIST(columns()));
  EXPECT_FALSE(fs::exists(dir + "LISTE/ART_S.LST"));
}

}  // namespace
}  // namespace vd::test

namespace vd::test {
namespace {

// --- The print utility (F8) ---------------------------------------------------------------------

class UtilityTest : public ListingTest {
 protected:
  // Each test starts from a fresh access state, application M in apl and a two-page listing UTIL.
  void SetUp() override {
    reset_access_state();
    add_table(schema::apl(), "");
    add_rows("apl", {{{"CODE", Value("M")}, {"NAME", Value("Gestiune")}}});
    write_listing("UTIL", 2);
  }
  void TearDown() override { reset_access_state(); }
};

TEST_F(UtilityTest, DeletingAStoredListingAsksFirst) {
  // The bar: Imprimare directa, Vizualizare, Stergere, Esc-revenire.
  keys("Wait 0.2 Snap Right Right Enter \"N\" Wait 0.2 Esc");
  // Answering N to the question keeps the entry and its file.
  EXPECT_TRUE(H_PRINT());
  EXPECT_EQ(catalogue().size(), 1u) << "N keeps the entry";
  EXPECT_TRUE(fs::exists(dir + "LISTE/UTIL.LST")) << "and the file";

  // The same path with D confirms: the record is marked deleted and the file removed.
  keys("Right Right Enter \"D\" Wait 0.2 Esc");
  EXPECT_TRUE(H_PRINT());
  ASSERT_EQ(catalogue().size(), 1u);
  EXPECT_NE(catalogue()[0].find("|deleted"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir + "LISTE/UTIL.LST"));
}

// With a journal folder the listings' catalogue changes inside short
// updates of its own: under a gate that refuses changes of shared tables
// outside updates a new entry, a rewritten one, a deletion and the entry
// brought back by the next print all go through, and no journal stays.
class GatedListingTest : public ListingTest {
 protected:
  void SetUp() override {
    fs::create_directories(dir + "JRN");
    catalog_append({"jrn", dir + "JRN/", dir + "JRN/JURMARFA", "Jurnal tranzactii",
                    std::vector<std::string>(kIndexSlots), "", "W", {}});
    {
      // The tables are laid out before the refusing policy is set below.
      const gate::Unjournaled seeding("the test lays out its tables");
      reset_access_state();
      add_table(schema::apl(), "");
      add_rows("apl", {{{"CODE", Value("M")}, {"NAME", Value("Gestiune")}}});
    }
    // From here an unjournaled change of a shared table is refused.
    gate::set_policy(gate::Policy::kRefuse);
  }
  void TearDown() override {
    gate::reset_policy();
    reset_access_state();
  }
  // The journal file for application M.
  bool journal_left() { return fs::exists(dir + "JRN/JUR_M.JUR"); }
};

TEST_F(GatedListingTest, PrintsAndADeletionChangeTheCatalogueInsideUpdates) {
  write_listing("STOC", 3);
  write_listing("STOC", 2);
  // Two prints of STOC still leave one entry.
  EXPECT_EQ(catalogue(), std::vector<std::string>({"M|STOC|Lista de test|2|10|0|0|TXT|3"}));
  keys("Wait 0.2 Snap Right Right Enter \"D\" Wait 0.2 Esc");
  EXPECT_TRUE(H_PRINT());
  ASSERT_EQ(catalogue().size(), 1u);
  EXPECT_NE(catalogue()[0].find("|deleted"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir + "LISTE/STOC.LST"));
  write_listing("STOC", 1);
  EXPECT_EQ(catalogue(), std::vector<std::string>({"M|STOC|Lista de test|1|10|0|0|TXT|1"}));
  EXPECT_TRUE(gate::unjournaled_changes().empty());
  EXPECT_FALSE(journal_left());
}

TEST_F(UtilityTest, DirectPrintReprintsTheChosenPages) {
  const std::string out = dir + "direct.prn";
  set_printer_device("|cat > '" + out + "'");
  // Enter picks direct printing; first and last page are both 2, so only page 2 is sent, with its
  // form feed and no init, since UTIL was written without one.
  keys("Enter \"2\" Enter \"2\" Enter Wait 0.2 Esc");
  EXPECT_TRUE(H_PRINT());
  EXPECT_EQ(visible(slurp(out)), visible("page 2\r\n\f"));
}

}  // namespace
}  // namespace vd::test
