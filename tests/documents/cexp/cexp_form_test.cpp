// Manual entries of the buffer: the form's checks and shown texts, what an
// added or edited entry stores, and the update counter against another
// station.
#include <gtest/gtest.h>

#include "tests/documents/cexp/cexp_fixture.h"
#include "tests/support/process.h"
#include "tests/support/source_dir.h"

namespace vd::reftest {
namespace {

const std::vector<const char*> kStored = {"AN",     "LUNA",   "NRJUR",  "CODDCM", "NRDOC", "REF",   "CONTDB",
                                          "UMDB",   "TITDB",  "CENTDB", "CONTCR", "TITCR", "VAL",   "NB_UPD"};

// From the explanation's next field to the end, and the save confirmed.
const char* const kToTheEnd = "Enter Enter Enter Enter Enter Enter Enter Enter";

class CexpForm : public CexpUiTest {
 protected:
  struct Fields {
    std::string journal = "MV", type = "FACT", db = "4111", umdb, centdb = "CC1", cr = "707", value = "250";
  };
  // The keys of a whole new entry, field by field; units only when the
  // chart has them.
  static std::string entry_keys(const Fields& f, bool units = true) {
    // A field typed full is left by itself.
    auto typed = [](const std::string& s, size_t width = 0) {
      if (s.empty()) return std::string("Enter");
      return "\"" + s + "\"" + (s.size() == width ? "" : " Enter");
    };
    return typed(f.journal) + " " + typed(f.type) + " \"200\" Enter \"150326\" Enter \"Nota manuala\" Enter " +
           typed(f.db) + " " + (units ? typed(f.umdb, 3) + " " : "") + typed(f.centdb) + " " + typed(f.cr) + " " +
           (units ? "Enter " : "") + "Enter " + typed(f.value);
  }

  // The buffer open shared (as another module would have it) with the
  // tables its form reads, on the entry of a document number.
  void stand_on(const std::string& number) {
    for (const char* a : {"cont", "tjur", "tdoc", "dict", "cexp"}) ASSERT_TRUE(H_USEALIAS(a, xb::Value(), "S"));
    dbf::Table* t = areas().table();
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      xb::Value v;
      (void)t->get("NRDOC", &v);
      if (xb::text::trim(v.str()) == number) return;
    }
    FAIL() << "no entry " << number;
  }

  std::string last_record() {
    std::vector<std::string> all = records(kStored);
    return all.empty() ? "" : all.back();
  }
};

TEST_F(CexpForm, AnAddedEntryTakesTheBuffersMonthAndTheChartsTitles) {
  ASSERT_NO_FATAL_FAILURE(open_cexp());
  run("A", entry_keys({}), {"Enter"});
  EXPECT_TRUE(seen("INREGISTRARE CONTABILA / LUNA: martie 2026")) << seen_;
  EXPECT_TRUE(seen("--> Jurnal MV")) << seen_;
  EXPECT_TRUE(seen("Cont/Centru      Um  Titlu")) << seen_;
  EXPECT_TRUE(seen("CC1                  Centru vinzari")) << seen_;
  EXPECT_TRUE(seen("Valoare:            250.00")) << seen_;
  EXPECT_EQ(last_record(), "26|03|MV|FACT|200|Nota manuala|4111||Clienti|CC1|707|Venituri din vinzarea marfurilor|"
                           "        250.000|  0");
  EXPECT_EQ(records(kStored).size(), march_entries().size() + 1);
}

// The journal, the type and the centre: a warning waits for a key and
// keeps the value, a refusal keeps the user in the field (the entry is
// then abandoned with Esc).
TEST_F(CexpForm, TheChecksOfTheJournalTypeAndCentre) {
  ASSERT_NO_FATAL_FAILURE(open_cexp());
  const std::string after_type = "\"200\" Enter \"150326\" Enter \"Nota manuala\" Enter \"4111\" Enter Enter Enter "
                                 "\"707\" Enter Enter Enter \"250\" Enter Enter";
  struct Case {
    std::string up_to, message, rest;
    const char* saved;  // the start of the last record afterwards
  };
  const Case cases[] = {
      // The type of another journal is not found either: a second warning.
      {"\"MX\" Enter", "Jurnal contabil INEXISTENT !", "Enter \"FACT\" Enter Enter " + after_type,
       "26|03|MX|FACT|200|"},
      {"\"MV\" Enter \"BON\" Enter", "Tip document INEXISTENT !", "Enter " + after_type, "26|03|MV|BON|200|"},
      {"\"MZ\" Enter", "Jurnalul nu poate fi importat in vPLAX !", "Esc", "26|03|MV|BON|200|"},
      {"\"MV\" Enter \"FACT\" Enter \"200\" Enter Enter Enter \"4111\" Enter Enter \"ZZ\" Enter",
       "Termen inexistent !", "Esc", "26|03|MV|BON|200|"},
  };
  for (const Case& c : cases) {
    run("A", c.up_to, {c.rest});
    EXPECT_TRUE(kept(1).find(c.message) != std::string::npos) << c.message << "\n" << kept(1);
    EXPECT_EQ(last_record().rfind(c.saved, 0), 0u) << c.message << " " << last_record();
  }
}

// A unit makes the value a quantity; a chart without units has no unit
// field and a stored title shows in brackets when the chart lacks it.
TEST_F(CexpForm, UnitsMakeTheValueAQuantity) {
  ASSERT_NO_FATAL_FAILURE(open_cexp());
  Fields f;
  f.db = "371";
  f.umdb = "BUC";
  f.value = "1.5";
  run("A", entry_keys(f), {"Enter"});
  EXPECT_TRUE(seen("DB: 371              BUC Marfuri in bucati")) << seen_;
  EXPECT_TRUE(seen("Cantitate:           1.500")) << seen_;
  EXPECT_EQ(last_record(), "26|03|MV|FACT|200|Nota manuala|371|BUC|Marfuri in bucati|CC1|707|"
                           "Venituri din vinzarea marfurilor|          1.500|  0");
  close_program();

  std::vector<Entry> entries = march_entries();
  ASSERT_NO_FATAL_FAILURE(open_cexp(false, entries));
  run("A", entry_keys({}, false), {"Enter"});
  EXPECT_EQ(last_record(), "26|03|MV|FACT|200|Nota manuala|4111||Clienti|CC1|707|Venituri din vinzarea marfurilor|"
                           "        250.000|  0");
  ASSERT_NO_FATAL_FAILURE(stand_on("000007"));
  seen_.clear();
  idles_ = 0;
  then({});
  EXPECT_TRUE(rt().eval("CEXP_VIEW()").logical());
  EXPECT_TRUE(seen("VIZUALIZARE") || seen("INREGISTRARE CONTABILA")) << seen_;
  EXPECT_FALSE(seen("BUC")) << seen_;
  EXPECT_TRUE(seen("Cantitate:")) << seen_;
  EXPECT_TRUE(seen("CR: 401                  ()")) << seen_;
}

// An edit raises the counter; another station's save in between refuses
// this one's edit and delete, and while the buffer's entry runs no other
// station opens the buffer.
TEST_F(CexpForm, TheCounterAndTheExclusiveBuffer) {
  ASSERT_NO_FATAL_FAILURE(open_cexp());
  stand_on("000102");
  keys(std::string("Enter Enter Enter Enter Ctrl-Y \"Corectat\" Enter ") + kToTheEnd);
  then({});
  EXPECT_TRUE(rt().eval("CEXP_EDIT()").logical());
  EXPECT_EQ(records(kStored)[4], "26|03|MV|FACT|000102|Corectat|4111||Clienti||707|Venituri din vinzarea marfurilor|"
                                 "        500.000|  1");
#ifdef CEXP_STATION
  vdtest::CommandStation other(CEXP_STATION);
  ASSERT_EQ(other("begin " + dir_), "OK");
  H_CLOSEALIAS();

  struct Case {
    const char* call;
    const char* keys;
    const char* refusal;
  };
  const Case cases[] = {
      {"CEXP_EDIT()", "Enter Enter Enter Enter Ctrl-Y \"Al doilea\" Enter Enter Enter Enter Enter Enter Enter Enter Enter",
       "Modificari de alt utilizator. MODIFICARE ABANDONATA !"},
      {"CEXP_DELETE()", "\"D\"", "Modificari de alt Utilizator. STERGERE ABANDONATA !"},
  };
  for (const Case& c : cases) {
    stand_on("000102");
    seen_.clear();
    idles_ = 0;
    std::string keys_left = c.keys;
    vb_->set_idle_hook([&](con::VirtualBackend& vb) {
      seen_ += screen();
      if (!keys_left.empty()) {
        EXPECT_EQ(other("bump 000102"), "OK");  // while the form is open
        vb.push_script(keys_left);
        keys_left.clear();
      } else if (++idles_ < 10) {
        vb.push_script("Esc");
      }
    });
    EXPECT_TRUE(rt().eval(c.call).logical());
    EXPECT_TRUE(seen(c.refusal)) << c.call << "\n" << seen_;
    EXPECT_EQ(records({"REF"})[4], "Schimbat de alta statie") << c.call;
    H_CLOSEALIAS();
  }

  // The entry holds the buffer exclusively while it runs.
  std::string answer;
  vb_->set_idle_hook([&](con::VirtualBackend& vb) {
    if (answer.empty()) answer = other("open");
    vb.push_script("Esc");
  });
  EXPECT_TRUE(rt().eval("OP_CEXP()").logical());
  EXPECT_EQ(answer, "ERR busy");
  EXPECT_EQ(other("open"), "OK");
#endif
}

}  // namespace
}  // namespace vd::reftest
