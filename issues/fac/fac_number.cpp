// The numbering of new issue documents: the numbering command begun for
// the document, the parameter that picks script or range numbering, and
// the script mode's sections with the special-regime number after them.
#include "framework/data/disk_status.h"
#include "framework/data/docnum.h"
#include "framework/commands/gcmd.h"
#include "framework/session/hend.h"
#include "framework/session/xparam.h"
#include "goods/stock/stock.h"
#include "issues/fac/fac.h"
#include "issues/fac/fac_internal.h"
#include "issues/fac/fac_number_internal.h"
#include "framework/data/tables.h"

namespace vd {

using namespace fac;

namespace {

// Shared by every issue-document module of the program run.
struct NumberingState {
  std::string begun;  // "NRD_MV", "NRD_MB" or "" when none is begun
  bool cached = false;
  xb::Value val_nrdoc;
  bool borrowed = false;  // the numbering sections are those of the current command
};

NumberingState& state() {
  static NumberingState s;
  return s;
}

void end_begun() {
  NumberingState& s = state();
  if (s.begun.empty() || s.borrowed) return;
  if (trim(GCMD_DESCR().code) == s.begun) GCMD_END();
  s.begun.clear();
}

const xb::Value& val_nrdoc() {
  NumberingState& s = state();
  if (!s.cached) {
    s.val_nrdoc = XPARAM_V("IESIRI", "VAL_NRDOC", xb::Value(true));
    s.cached = true;
  }
  return s.val_nrdoc;
}

// A section of the numbering command in the operation's context.  A
// command another module began and left current since, or an end that
// took ours away, must not run someone else's section: ours is begun
// again first.
bool run_section(const std::string& section) {
  const std::string& begun = state().begun;
  if (begun.empty()) return true;
  if (trim(GCMD_DESCR().code) != begun && !GCMD_BEGIN(begun)) return false;
  if (!GCMD_EXSECT(section)) return true;
  std::string result;
  return GCMD_RUN(section, result);
}

// The last live special-regime number of the series (order 6); "" none.
std::string last_of_series(const std::string& s) {
  dbf::Table* tb = table();
  if (!tb) return "";
  return nl::keeping(tb, [&] {
    if (!tb->set_order(6).ok() || !tb->seek(xb::Value(s), false, true).ok() || tb->eof()) return std::string();
    for (; !tb->bof(); vd::nl::disk_ok(tb->skip(-1))) {
      const std::string whole = pad(nl::text_of(tb, "NRRS"), kSeriesWidth + kNrrsWidth);
      if (whole.compare(0, kSeriesWidth, s) != 0) break;
      if (!tb->deleted() && !trim(whole.substr(kSeriesWidth)).empty()) return whole.substr(kSeriesWidth);
    }
    return std::string();
  });
}

void script_nrrs() {
  std::string number;
  bool open = false;
  if (contains(text("FAC_FL"), "#")) {
    open = true;
  } else if (!trim(series()).empty() && !fac_fiscal_receipt_type()) {
    const std::string last = last_of_series(series());
    if (last.empty()) open = true;
    else number = H_INCNRDOC(trim(last));
  }
  set("FAC_NRRS", xb::Value(pad(number, kNrrsWidth)));
  set("FAC_MODRS", xb::Value(open));
}

// The number the sections leave, offered as a new document's (see
// offered_number).
void offer_sections_number(const std::function<void()>& sections) {
  const std::string offered = offered_number(
      [&] {
        sections();
        return doc_number();
      },
      number_holder);
  set("FAC_NRFAC", xb::Value(offered));
}

void script_numbers(bool from_first) {
  offer_sections_number([&] {
    if (from_first) (void)run_section("NRD_MVFR1");
    (void)run_section("NRD_MVFR2");
    set("FAC_INTRS", xb::Value(series()));
  });
  script_nrrs();
}

}  // namespace

namespace fac {

bool number_taken(const std::string& n) {
  const std::string nr = pad(n, kNumberWidth);
  return key_used(1, type() + nr) || (series_journal(journal()) && key_used(5, journal() + nr));
}

NumberHolder number_holder(const std::string& n) {
  if (trim(n).empty()) return NumberHolder::None;
  const std::string nr = pad(n, kNumberWidth);
  if (series_journal(journal()) && key_used(5, journal() + nr)) return NumberHolder::Journal;
  return key_holder(table(), 1, type() + nr, journal());
}

bool nrrs_taken(const std::string& n) { return key_used(6, series() + pad(n, kNrrsWidth)); }

void note_proposal() {
  set("FAC_NRPROP", xb::Value(doc_number()));
  set("FAC_RSPROP", xb::Value(nrrs()));
}

const xb::Value& numbering_parameter() { return val_nrdoc(); }

}  // namespace fac

bool fac_fiscal_receipt_type() {
  const std::string bonf = trim(GET_BONF());
  return !bonf.empty() && bonf == trim(type());
}

bool fac_range_mode() { return !val_nrdoc().is_nil(); }

void FAC_GCMD_BEGIN(const std::string& phase) {
  NumberingState& s = state();
  if (phase != "<") {
    end_begun();
    forget_adjustments();
    s.cached = false;
    s.val_nrdoc = xb::Value();
    return;
  }
  s.cached = false;
  (void)val_nrdoc();
  if (s.borrowed) return;
  const std::string code = series_journal(journal()) && fac_fiscal_receipt_type() ? "NRD_MB" : "NRD_MV";
  if (s.begun == code && trim(GCMD_DESCR().code) == code) return;
  end_begun();
  if (!GCMD_BEGIN(code)) H_END(1, code + " -comanda generala inexistenta!");
  s.begun = code;
}

void fac_numbering_by_current_command(bool on) {
  NumberingState& s = state();
  if (on) {
    end_begun();
    s.begun = trim(GCMD_DESCR().code);
  } else if (s.borrowed) {
    s.begun.clear();
  }
  s.borrowed = on;
}

void fac_propose_numbers() {
  if (!series_journal(journal())) {
    offer_sections_number([] { (void)run_section("NRD_MVI"); });
    set("FAC_MODRS", xb::Value(false));
    note_proposal();
    return;
  }
  if (fac_range_mode()) range_numbers(true);
  else script_numbers(true);
  note_proposal();
}

bool VAL_INTRS() {
  if (!series_journal(journal())) return true;
  script_numbers(false);
  note_proposal();
  return true;
}

bool VAL_INTRSG() {
  if (!series_journal(journal())) return true;
  const bool served = range_numbers(false);
  note_proposal();
  return served;
}

}  // namespace vd
