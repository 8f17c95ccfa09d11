// The posting of cash documents into the posting run's work table: the
// type's CONTARE sections over every validated collection and payment of
// the run's period; the documents not validated and the sheets not closed
// listed.
#include <cstdio>
#include <set>

#include "documents/accounts/formula.h"
#include "documents/journals/tjur.h"
#include "framework/session/batch.h"
#include "payments/inc/inc.h"
#include "payments/incv/inc_valid.h"
#include "payments/incv/inc_valid_internal.h"
#include "platform/xbase/text.h"
#include "receipts/tranv/posting_walk.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/input/keys.h"
#include "ui/window/messages.h"

namespace vd {

using namespace ref::detail;
using namespace incvalid;
using docvalid::posting_filter;
using docvalid::posting_line;
using docvalid::posting_progress;
using xb::Value;

namespace {


// Right-aligned in four columns: 7 prints as "   7".
std::string count_text(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%4d", n);
  return buf;
}

// dtos's eight digits become year, month and day separated by dots, matching the key of index
// order 5; a string of any other length comes back unchanged.
std::string dotted(xb::Date d) {
  const std::string s = d.dtos();
  return s.size() == 8 ? s.substr(0, 4) + "." + s.substr(4, 2) + "." + s.substr(6, 2) : s;
}

// True when the type has any of the three posting sections, though only "#INCEPUT" and "#SFIRSIT"
// are run below.
bool has_posting(const std::string& key, const Value& cache) {
  return TDOC_CNTEXISTS(key, "#INCEPUT", cache) || TDOC_CNTEXISTS(key, "#RIND", cache) ||
         TDOC_CNTEXISTS(key, "#SFIRSIT", cache);
}

// false when the settled document is missing: the run ends.
bool post_document(dbf::Table* inc, const Value& cache) {
  // Model "A" is always used here, not the record's own model.
  const std::string key = type_key(inc, 'A');
  if (!has_posting(key, cache)) return true;
  const uint32_t here = inc->recno();
  H_MESHLP(text_of(inc, "NRJUR") + " " + text_of(inc, "TIPDOC") + " " + text_of(inc, "NRDOC").substr(0, 14) + " " +
           dotted(fdate(inc, "DATA")));
  // Only the missing flag is used, and inc is put back on its record afterwards.
  bool missing = false;
  (void)find_settled(inc, &missing);
  (void)inc->go_to(here);
  // A missing settled document is listed and ends the whole run.
  if (missing) {
    posting_line("*** " + missing_text(inc));
    return false;
  }
  // The XI_ variables come from the record, then the cost centre and order number are set for the
  // sections, and X_SUBOP names the section that runs.
  INC_INCEPUT();
  (void)inc->go_to(here);
  set_var("CEXP_CENTRU", Value(text_of(inc, "CENTDOC")));
  set_var("CEXP_NRCMD", Value(text_of(inc, "NRCMD")));
  set_var("X_SUBOP", Value("MI-I"));
  (void)TDOC_CNTPROCESS(key, "#INCEPUT", cache);
  (void)inc->go_to(here);
  set_var("X_SUBOP", Value("MI-S"));
  (void)TDOC_CNTPROCESS(key, "#SFIRSIT", cache);
  (void)inc->go_to(here);
  return true;
}

}  // namespace

// Walks inc by date from `from`: documents that are not validated are counted and listed,
// validated ones are posted, and each sheet that is not closed is listed once; the summary lines
// follow even when the walk stopped early.
bool INC_CONTARE(xb::Date from) {
  dbf::Table* inc = table_of("inc");
  if (!inc) return true;
  xb::Runtime::PrivateScope scope(rt());
  H_MESHLP("Contare incasari/plati");
  if (batch_mode()) (void)H_MESBAT("*   Contare incasari/plati");
  const Value cache = Value::array();
  int not_validated = 0;
  std::set<std::string> open_sheets;
  posting::Walk w;
  w.filter = "INC_FILTER";
  w.order = 5;  // keyed by the date as "aaaa.ll.zz"
  w.start = Value(dotted(from));
  w.esc_line = "*   ESC apasat => Abandon";
  w.declare = declare_all;
  // Only collections ("I") and payments ("P") of journals that VF_TJUR accepts.
  w.eligible = [](dbf::Table* t) {
    const std::string kind = text_of(t, "TIPIP");
    return (kind == "I" || kind == "P") && VF_TJUR(text_of(t, "NRJUR"));
  };
  w.each = [&](dbf::Table* t, uint32_t here) {
    (void)t->go_to(here);
    const std::string journal = text_of(t, "NRJUR"), sheet = text_of(t, "NRFILA");
    if (text_of(t, "STARE").find('V') == std::string::npos) {
      ++not_validated;
      // The type tells a collection from a payment of the same number.
      posting_line("*   Incasarea/plata :" + journal + "/" + sheet + "/" + xb::text::trim(text_of(t, "TIPDOC")) + " " +
                   xb::text::trim(text_of(t, "NRDOC")) + " nu este validata");
    } else {
      posting_progress(t, "TIPDOC", "NRDOC", "DATA");
      // A false here stops the walk, and ok then carries the walk's result.
      if (!post_document(t, cache)) return false;
    }
    // A sheet found open is remembered, so it is listed and counted once; a closed sheet is asked
    // about again on each of its records.
    if (!open_sheets.count(journal + sheet) && !INC_EXSOLD(journal, sheet)) {
      open_sheets.insert(journal + sheet);
      posting_line("*   Fila            :" + journal + "/" + sheet + " nu este inchisa");
    }
    return true;
  };
  const bool ok = posting::walk(inc, w);
  if (not_validated > 0) posting_line("*   Inregistrari incasare/plata nevalidate:" + count_text(not_validated));
  if (!open_sheets.empty())
    posting_line("*   File neinchise                        :" + count_text(static_cast<int>(open_sheets.size())));
  return ok;
}

}  // namespace vd
