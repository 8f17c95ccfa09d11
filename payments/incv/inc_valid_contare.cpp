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

constexpr int kEsc = 27;

std::string count_text(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%4d", n);
  return buf;
}

std::string dotted(xb::Date d) {
  const std::string s = d.dtos();
  return s.size() == 8 ? s.substr(0, 4) + "." + s.substr(4, 2) + "." + s.substr(6, 2) : s;
}

bool has_posting(const std::string& key, const Value& cache) {
  return TDOC_CNTEXISTS(key, "#INCEPUT", cache) || TDOC_CNTEXISTS(key, "#RIND", cache) ||
         TDOC_CNTEXISTS(key, "#SFIRSIT", cache);
}

// false when the settled document is missing: the run ends.
bool post_document(dbf::Table* inc, const Value& cache) {
  const std::string key = type_key(inc, 'A');
  if (!has_posting(key, cache)) return true;
  const uint32_t here = inc->recno();
  H_MESHLP(text_of(inc, "NRJUR") + " " + text_of(inc, "TIPDOC") + " " + text_of(inc, "NRDOC").substr(0, 14) + " " +
           dotted(fdate(inc, "DATA")));
  bool missing = false;
  (void)find_settled(inc, &missing);
  (void)inc->go_to(here);
  if (missing) {
    posting_line("*** " + missing_text(inc));
    return false;
  }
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

bool INC_CONTARE(xb::Date from) {
  dbf::Table* inc = table_of("inc");
  if (!inc) return true;
  xb::Runtime::PrivateScope scope(rt());
  H_MESHLP("Contare incasari/plati");
  if (batch_mode()) (void)H_MESBAT("*   Contare incasari/plati");
  const Value cache = Value::array();
  int not_validated = 0;
  std::set<std::string> open_sheets;
  bool ok = true;
  const int order = inc->order();
  // Order 5 is keyed by the date as "aaaa.ll.zz".
  (void)inc->set_order(5);
  (void)inc->seek(Value(dotted(from)), true);
  while (!inc->eof() && posting_filter("INC_FILTER", "D")) {
    const uint32_t here = inc->recno();
    declare_all();
    if (H_INKEY() == kEsc) {
      posting_line("*   ESC apasat => Abandon");
      ok = false;
      break;
    }
    const std::string kind = text_of(inc, "TIPIP");
    const std::string journal = text_of(inc, "NRJUR"), sheet = text_of(inc, "NRFILA");
    if (!inc->deleted() && (kind == "I" || kind == "P") && VF_TJUR(journal) && posting_filter("INC_FILTER", "C")) {
      (void)inc->go_to(here);
      if (text_of(inc, "STARE").find('V') == std::string::npos) {
        ++not_validated;
        posting_line("*   Incasarea/plata :" + journal + "/" + sheet + "/" + xb::text::trim(text_of(inc, "NRDOC")) +
                     " nu este validata");
      } else {
        posting_progress(inc, "TIPDOC", "NRDOC", "DATA");
        if (!post_document(inc, cache)) {
          ok = false;
          break;
        }
      }
      if (!open_sheets.count(journal + sheet) && !INC_EXSOLD(journal, sheet)) {
        open_sheets.insert(journal + sheet);
        posting_line("*   Fila            :" + journal + "/" + sheet + " nu este inchisa");
      }
    }
    (void)inc->set_order(5);
    (void)inc->go_to(here);
    if (!inc->skip(1).ok()) break;
  }
  if (not_validated > 0) posting_line("*   Inregistrari incasare/plata nevalidate:" + count_text(not_validated));
  if (!open_sheets.empty())
    posting_line("*   File neinchise                        :" + count_text(static_cast<int>(open_sheets.size())));
  (void)inc->set_order(order);
  return ok;
}

}  // namespace vd
