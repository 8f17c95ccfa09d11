// The issue headers' tests and their second-station program: the
// receipts' demo database (working month March 2026, its invoices, return
// and notice, the payments table inc catalogued) with the issue functions
// registered and fac and facr open.
#pragma once

#include <string>

#include "framework/commands/gcmd.h"
#include "framework/data/journal_gate.h"
#include "framework/data/submemo.h"
#include "issues/fac/fac.h"
#include "issues/fac/fac_schema.h"
#include "issues/functions.h"
#include "tests/receipts/tran/tran_fixture.h"

namespace vd::factest {

using trantest::day;
using trantest::rt;
using xb::Value;

inline void start_issues(const std::string& dir) {
  trantest::start_receipts(dir);
  register_issues_functions(rt().registry());
}

inline bool open_issues() {
  return H_USEALIAS(AliasList{"tdoc", "tjur", "firm", "per", "gest", "dict", "lotm", "fac", "facr"}, Value(), "S");
}

// The numbering parameter IESIRI/VAL_NRDOC set to an expression ("NIL":
// script numbering).
inline bool set_numbering(const std::string& dir, const std::string& expr) {
  vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::open(dir + schema::stat().file, {true, false}, &t).ok() || !t->go_top().ok()) return false;
  Value memo;
  (void)t->get("DESCR", &memo);
  std::string descr = memo.is_string() ? memo.str() : std::string();
  std::string params = H_GETSUBMEMO(descr, "S_PARAM");
  const size_t at = params.find("VAL_NRDOC = ");
  if (at == std::string::npos) return false;
  params.replace(at, params.find_first_of("\r/", at) - at, "VAL_NRDOC = " + expr + " ");
  const bool ok = H_PUTSUBMEMO(descr, "S_PARAM", params) && t->put("DESCR", Value(descr)).ok();
  return t->close().ok() && ok;
}

// A new document of the journal and type, as the add begins it.
inline bool begin_document(const std::string& journal, const std::string& type) {
  rt().assign("FAC_NRJUR", Value(trantest::padr_text(journal, 5)));
  rt().assign("FAC_TIP", Value(trantest::padr_text(type, 5)));
  rt().assign("FAC_MODEL", Value("A"));
  return FAC_INIT();
}

// Adds a document numbered as a new one is, for a client; the numbers
// stored, or "" when refused.
inline std::string add_document(const std::string& journal, const std::string& type, const std::string& client) {
  if (!begin_document(journal, type)) return "";
  rt().assign("FAC_CODBENEF", Value(trantest::padr_text(client, 7)));
  rt().assign("X_OPER", Value("A"));
  if (!FAC_RECOP()) return "";
  const Value* n = rt().var("FAC_NRFAC");
  return n && n->is_string() ? n->str() : "";
}

// A fac record for the tests' own rows.
inline vdinit::Record doc_row(const char* journal, const char* type, const char* number, const char* nrrs = "") {
  return {{"NRJUR", Value(trantest::padr_text(journal, 5))}, {"TIP", Value(trantest::padr_text(type, 5))},
          {"NRFAC", Value(number)}, {"NRRS", Value(nrrs)}, {"DATAFAC", Value(day(2026, 3, 2))},
          {"TIPBENEF", Value("F")}, {"CODBENEF", Value("1001")}, {"STARE", Value("   ")},
          {"MODEL", Value("A")}, {"NB_UPD", Value::num(0)}};
}

}  // namespace vd::factest
