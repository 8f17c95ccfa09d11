// The posting run over the demo month with every family registered: the
// run reaches each family's posting step by its registered name.  The
// demo's validated receipts (MRF 300001 and 300002) and its validated cash
// document (MIBRO OP 102/01) are posted; the receipt 300003, the invoices
// and the other cash documents, not validated, are listed in the run's log.
#pragma once

#include <set>
#include <sstream>

#include "documents/cexp/cexp_run.h"
#include "documents/cexp/cexp_schema.h"
#include "framework/data/netlib.h"
#include "payments/functions.h"
#include "platform/xbase/text.h"
#include "tests/support/demo_e2e.h"
#include "tests/support/golden.h"

namespace vdtest {

class CexpDemoTest : public DemoE2E {
 protected:
  void SetUp() override {
    DemoE2E::SetUp();
    vd::register_payments_functions(vd::reftest::rt().registry());
  }

  // January's run with the criteria; the buffer's browse, from which the
  // run starts, keeps the document types and the journals open.
  vd::cexprun::Outcome run_january(const std::string& journal, const std::string& type = "",
                                   const std::string& number = "", bool lock = false, int first_day = 1) {
    EXPECT_TRUE(vd::H_USEALIAS(vd::AliasList{"tdoc", "tjur", "dict"}));
    vd::cexprun::Criteria c;
    c.from = day(2030, 1, first_day);
    c.to = day(2030, 1, 31);
    c.journal = journal;
    c.type = type;
    c.number = number;
    c.lock = lock;
    return vd::cexprun::run(c);
  }

  // The journal families (two letters) of the buffer's entries.
  std::set<std::string> posted_families() {
    std::set<std::string> journals;
    for (const Row& r : stored(dir_, vd::schema::cexp())) journals.insert(text_of(r, "NRJUR").substr(0, 2));
    return journals;
  }

  // The buffer's documents: journal/number (trimmed), once each.
  std::set<std::string> posted_documents() {
    std::set<std::string> docs;
    for (const Row& r : stored(dir_, vd::schema::cexp()))
      docs.insert(xb::text::trim(text_of(r, "NRJUR")) + "/" + xb::text::trim(text_of(r, "NRDOC")));
    return docs;
  }

  // The documents the run's log lists as not validated: journal/number,
  // spaces left out.
  static std::set<std::string> reported(const std::string& log) {
    std::set<std::string> out;
    std::stringstream in(vd::test::slurp(log));
    for (std::string l; std::getline(in, l);) {
      const size_t end = l.find(" nu este validata"), begin = l.find(':');
      if (end == std::string::npos || begin > end) continue;
      std::string doc = l.substr(begin + 1, end - begin - 1);
      std::erase(doc, ' ');
      out.insert(doc);
    }
    return out;
  }


  // General commands added to the demo's (the run's hooks).
  void add_commands(const std::vector<std::pair<std::string, std::string>>& code_script) {
    std::vector<vdinit::Record> rows;
    for (const auto& [code, script] : code_script) rows.push_back(vdinit::general_command(code, code, script, ""));
    ASSERT_TRUE(vdinit::add_records(dir_, vd::schema::gcmd(), rows).ok());
  }
};

}  // namespace vdtest
