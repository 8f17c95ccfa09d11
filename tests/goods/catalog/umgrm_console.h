// The units', groups' and relations' database on the 25 x 80 virtual
// console: the stored rows as text and the record an operation starts on.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/xbase/format.h"
#include "tests/goods/catalog/umgrm_fixture.h"
#include "tests/reference/console_db_fixture.h"

namespace vd::umgrmtest {

// Fixture for the catalogue's console tests: open builds a fresh database and starts the program
// on it, rows reads a table straight from its file to check what was stored, and stand_on puts the
// program's record pointer where an operation begins.
class CatalogConsoleTest : public ConsoleDbTest {
 protected:
  // marks picks the group table with mark-ups (schema::grm) or plain_groups, nomm_index keeps or
  // drops the catalogue's index files, and furn, when given, takes the place of the standard
  // relations' layout. The builder captures the flags by value because open_program calls it with
  // the scratch directory.
  void open(bool marks, bool nomm_index, const schema::TableLayout* furn = nullptr) {
    ASSERT_NO_FATAL_FAILURE(open_program("/tmp/vdumgrm-XXXXXX", [marks, nomm_index, furn](const std::string& d) {
      return build_db(d, marks, nomm_index, furn);
    }));
    register_documents_functions(rt().registry());
    register_catalog_functions(rt().registry());
    // Account state is reset here and again in TearDown, so nothing is carried from one test to
    // the next.
    reset_account_state();
    H_MPRESENT(false);
  }
  void TearDown() override {
    reset_account_state();
    close_program();
  }
  // Used between the cases of one test: the screen text, the idle count and the idle hook are
  // cleared, so each case's checks of seen_ see only its own run.
  void restart() {
    seen_.clear();
    idles_ = 0;
    vb_->set_idle_hook(nullptr);
  }

  // The live records as "F1|F2|...|NB_UPD" lines; numbers with one decimal.
  std::string rows(const schema::TableLayout& l, std::vector<const char*> fields) {
    std::unique_ptr<dbf::Table> t;
    if (!dbf::Table::open(dir_ + l.file, {false, true}, &t).ok()) return "<none>";
    std::string out;
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      if (t->deleted()) continue;
      for (const char* f : fields) {
        V v;
        (void)t->get(f, &v);
        // A number is written 12 wide with one decimal and its leading blanks are cut, e.g. 15
        // gives "        15.0" and then "15.0". Text keeps its padding, as in "CURAT |BUC|0".
        if (v.is_number()) {
          std::string n = xb::str_number(v.n(), 12, 1);
          v = V(n.substr(n.find_first_not_of(' ')));
        }
        out += v.str() + "|";
      }
      V n;
      (void)t->get("NB_UPD", &n);
      out += std::to_string(static_cast<int>(n.n())) + "\n";
    }
    (void)t->close();
    return out;
  }

  void stand_on(const std::string& alias, const std::string& key) {
    ASSERT_TRUE(H_USEALIAS(alias));
    dbf::Table* t = areas().table();
    // Seeks in order 1 with the key padded as it is stored (e.g. "L  "), and stops the test when
    // the key is not found.
    ASSERT_TRUE(t->set_order(1).ok() && t->seek(V(key), false).ok() && t->found()) << key;
  }
};

}  // namespace vd::umgrmtest
