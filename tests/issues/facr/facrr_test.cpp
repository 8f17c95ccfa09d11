// The client's earlier issue lines for returns: which lines the work
// table FACRR gathers under the two limits, its reuse and its removal, the
// two pick lists on the virtual console with the copy into the line
// buffer, and two programs of the same station sharing the data directory.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "tests/issues/facr/facr_regs_fixture.h"

namespace vd::facrtest {
namespace {

ino_t inode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

class FacrrTest : public FacrRegsTest {
 protected:
  bool extract(const char* phase = "<") {
    return rt().eval(std::string("FACRR_EXTCLIENT('") + phase + "')").logical();
  }

  // The work table's rows as "NRFAC/date" in entry order.
  std::vector<std::string> work_rows() {
    std::vector<std::string> out;
    dbf::Table* w = table("facrR");
    if (!w) return out;
    const int order = w->order();
    (void)w->set_order(0);
    for ((void)w->go_top(); !w->eof(); (void)w->skip(1)) {
      Value nr, date;
      (void)w->get("NRFAC", &nr);
      (void)w->get("X_DATAFAC", &date);
      out.push_back(nr.str() + "/" + date.date().dtos());
    }
    (void)w->set_order(order);
    return out;
  }
};

struct LimitCase {
  const char* name;
  int nrlot, nrluni;  // 0: the constant is empty
  std::vector<std::string> rows;
};

// Only validated documents of the invoice and return journals count; the
// limits stop the backward walk, an empty constant counting 3.
TEST_F(FacrrTest, TheWorkTableKeepsToTheLimitsAndTheJournals) {
  const LimitCase cases[] = {
      {"both empty: three lines, three months", 0, 0,
       {"000001/20300410", "000001/20300410", "000002/20300305"}},
      {"ten lines, three months back", 10, 3,
       {"000001/20300410", "000001/20300410", "000002/20300305", "000004/20300215", "000008/20300105"}},
      {"ten lines, four months back", 10, 4,
       {"000001/20300410", "000001/20300410", "000002/20300305", "000004/20300215", "000008/20300105",
        "000006/20291220"}},
      {"one line", 1, 0, {"000001/20300410"}},
      {"ten lines, one month back", 10, 1, {"000001/20300410", "000001/20300410", "000002/20300305"}},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.name);
    set_constants(c.nrlot, c.nrluni);
    facr_regs::reset_facrr_state();
    ASSERT_TRUE(extract());
    EXPECT_EQ(work_rows(), c.rows);
  }
}

// While client and article stay the same the table is not made again;
// another article rebuilds it; ">" closes and erases its files.
TEST_F(FacrrTest, ReusedForTheSameClientAndArticleAndErasedAtTheEnd) {
  ASSERT_TRUE(extract());
  dbf::Table* w = table("facrR");
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->go_top().ok() && w->put("NRFAC", Value("MARKED")).ok() && w->commit().ok());
  ASSERT_TRUE(extract());
  EXPECT_EQ(work_rows().front(), "MARKED/20300410");
  rt().assign("FACR_CODMAT", Value("B001"));
  ASSERT_TRUE(extract());
  EXPECT_EQ(work_rows(), std::vector<std::string>{"000001/20300410"});
  for (const char* digit : {"1", "2", "3"}) EXPECT_TRUE(std::filesystem::exists(work_path(".NTX", digit))) << digit;
  ASSERT_TRUE(extract(">"));
  EXPECT_EQ(table("facrR"), nullptr);
  EXPECT_FALSE(std::filesystem::exists(work_path(".DBF")));
  for (const char* digit : {"1", "2", "3"}) EXPECT_FALSE(std::filesystem::exists(work_path(".NTX", digit))) << digit;
}

// A line add ends by erasing the work table its return lines were picked
// from, whether or not a line was added.
TEST_F(FacrrTest, ALineAddErasesTheWorkTableAtItsEnd) {
  ASSERT_TRUE(extract());
  ASSERT_TRUE(std::filesystem::exists(work_path(".DBF")));
  for (const auto& [name, v] : std::vector<std::pair<const char*, Value>>{
           {"FAC_TIP", Value("FACT ")}, {"FAC_NRFAC", Value("000003")}, {"FAC_NRJUR", Value("MVF  ")},
           {"FAC_NB_UPD", Value::num(0)}, {"FAC_STARE", Value("   ")}, {"FAC_FL", Value("v")},
           {"FAC_REF", Value(false)}, {"X_OPER", Value("E")}}) {
    rt().make_public(name);
    rt().assign(name, v);
  }
  then({});  // Esc in the line form
  EXPECT_TRUE(rt().eval("FACR_ADD('')").logical());
  EXPECT_TRUE(seen_.find("ADAUGARE LOT DE IESIRE") != std::string::npos) << seen_;
  EXPECT_EQ(table("facrR"), nullptr);
  EXPECT_FALSE(std::filesystem::exists(work_path(".DBF")));
}

// Without the documents to read the extraction fails, says so and leaves
// the table empty.
TEST_F(FacrrTest, AFailedExtractionEmptiesTheTableAndSaysSo) {
  ASSERT_TRUE(extract());
  ASSERT_FALSE(work_rows().empty());
  H_CLOSEALIAS("facr");
  rt().assign("FACR_CODMAT", Value("B001"));
  then({});
  EXPECT_FALSE(extract());
  EXPECT_NE(screen().find("Extragere nereusita Loturi de iesire Client !"), std::string::npos) << screen();
  vb_->set_idle_hook(nullptr);
  EXPECT_TRUE(work_rows().empty());
}

struct PickCase {
  const char* name;
  const char* start_key;
  std::vector<std::string> keys;
  bool chosen;
  const char* nrfac;   // of the line copied
  const char* nrtran;
  double cant;
};

// The chosen line becomes a return line of the current document: its type
// and number, the quantity negated, a new line's counter.
TEST_F(FacrrTest, TheEarlierLinesPickListCopiesTheChosenLine) {
  set_constants(10, 3);
  const PickCase cases[] = {
      {"no start key: on the last date", "", {"Enter"}, true, "000001", "R00003", -1},
      {"one line up", "", {"Up", "Enter"}, true, "000001", "R00001", -2},
      {"start on a location and receipt", "M1  R00001", {"Enter"}, true, "000002", "R00001", -4},
      {"Esc chooses nothing", "", {"Esc"}, false, "", "", 0},
  };
  for (const PickCase& c : cases) {
    SCOPED_TRACE(c.name);
    declare_buffers();
    facr_regs::reset_facrr_state();
    ASSERT_TRUE(extract());
    then(c.keys);
    EXPECT_EQ(rt().eval(std::string("HLP_FACRR(2, 0, 20, '") + c.start_key + "')").logical(), c.chosen);
    vb_->set_idle_hook(nullptr);
    const std::string s = screen_titled("Loturi de iesire pentru: F-1001/A001");
    ASSERT_FALSE(s.empty()) << seen_;
    for (const char* h : {" Tip ", "NrFac ", "   Data   ", "Gest", "Nr.rec", "  Cantitate ", " PU livrare ", " PU vinzare "})
      EXPECT_NE(s.find(h), std::string::npos) << h << "\n" << s;
    EXPECT_EQ(s.find("Grupa "), std::string::npos) << s;
    if (!c.chosen) {
      EXPECT_EQ(var_text("FACR_TIP"), "");
      EXPECT_EQ(var_number("FACR_NB_UPD"), 7);
      continue;
    }
    EXPECT_EQ(var_text("FACR_TIP"), "RET  ");
    EXPECT_EQ(var_text("FACR_NRFAC"), "000099");
    EXPECT_EQ(var_text("FACR_NRTRAN"), c.nrtran);
    EXPECT_EQ(var_number("FACR_CANT"), c.cant);
    EXPECT_EQ(var_number("FACR_NB_UPD"), 0);
    EXPECT_EQ(var_text("FACR_CODMAT").substr(0, 4), "A001");
  }
}

TEST_F(FacrrTest, TheGroupColumnOnlyOnScreensWiderThan82) {
  const std::pair<int, bool> cases[] = {{82, false}, {83, true}};
  for (const auto& [cols, shown] : cases) {
    use_screen(cols);
    ASSERT_TRUE(extract());
    then({"Esc"});
    (void)rt().eval("HLP_FACRR(2, 0, 20, '')");
    vb_->set_idle_hook(nullptr);
    EXPECT_EQ(screen_titled("Loturi de iesire pentru:").find("Grupa ") != std::string::npos, shown) << cols;
  }
}

// The lines of the invoice a return refers to, the quantity negated.
TEST_F(FacrrTest, TheReferencedInvoicesLinesPickList) {
  struct Case {
    const char* name;
    const char* invoice;
    std::vector<std::string> keys;
    bool chosen;
    const char* codmat;
    double cant;
  } cases[] = {
      {"the second line", "000001", {"Down", "Enter"}, true, "B001", -1},
      {"the first line", "000001", {"Enter"}, true, "A001", -2},
      {"Esc", "000001", {"Esc"}, false, "A001", 0},
      {"an invoice that is not there", "000055", {}, false, "A001", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    declare_buffers();
    rt().assign("FAC_NRSEC", Value(c.invoice));
    then(c.keys);
    EXPECT_EQ(rt().eval("HLP_FACRRET(2, 0, 20)").logical(), c.chosen);
    vb_->set_idle_hook(nullptr);
    EXPECT_EQ(var_text("FACR_CODMAT").substr(0, 4), c.codmat);
    EXPECT_EQ(var_number("FACR_CANT"), c.cant);
    if (!c.chosen) continue;
    const std::string s = screen_titled("Factura: FACT 000001");
    ASSERT_FALSE(s.empty()) << seen_;
    // Only the invoice's own lines are offered.
    EXPECT_EQ(s.find("000002"), std::string::npos) << s;
    EXPECT_EQ(var_text("FACR_TIP"), "RET  ");
    EXPECT_EQ(var_text("FACR_NRFAC"), "000099");
  }
  // The lines table is left where it was.
  EXPECT_EQ(table("facr")->order(), 1);
}

// A second program with the same station code finds the work table in use:
// it is told so and neither empties nor erases it; the first keeps its
// rows.  Once the first has ended the second builds its own.
TEST_F(FacrrTest, TwoProgramsOfOneStationDoNotDestroyEachOthersWorkTable) {
  int ready[2], go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int code = 1;
    try {
      if (extract()) {
        const size_t rows = work_rows().size();
        const ino_t file = inode(work_path(".DBF"));
        char c = 'R';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(go[0], &c, 1);
        // Still its rows, in the very file on disk.
        code = rows == 3 && work_rows().size() == rows && inode(work_path(".DBF")) == file ? 0 : 2;
        (void)extract(">");
      }
    } catch (...) {
      code = 3;
    }
    ::_exit(code);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  then({});
  EXPECT_FALSE(extract());
  EXPECT_NE(screen().find("Loturi de iesire Client folosit de alt program !"), std::string::npos) << screen();
  EXPECT_EQ(table("facrR"), nullptr);
  EXPECT_TRUE(extract(">"));
  EXPECT_TRUE(std::filesystem::exists(work_path(".DBF")));
  c = 'G';
  ASSERT_EQ(::write(go[1], &c, 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  vb_->set_idle_hook(nullptr);
  EXPECT_TRUE(extract());
  EXPECT_EQ(work_rows().size(), 3u);
  for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
}

}  // namespace
}  // namespace vd::facrtest
