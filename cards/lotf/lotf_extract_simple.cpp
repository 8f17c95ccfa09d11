// The simple extraction: for each selected lot a receipt row and one issue
// row per issue line of a validated (or missing) document, grouped by the
// three-character code (location, group or account, lot).  The cards are
// derived, rebuilt by each run (marked for the journal's gate): no update.
#include "cards/lotf/lotf_extract.h"
#include "cards/lotf/lotf_internal.h"
#include "framework/data/disk_status.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "platform/console/console.h"
#include "ui/window/messages.h"

namespace vd::lotf {

using xb::Value;

namespace {

// Holds the simple run's state. with_group is set only when the cards table has a GRUPA column.
struct Simple {
  std::string code;
  dbf::Table *cards = nullptr, *lots = nullptr, *receipts = nullptr, *docs = nullptr, *lines = nullptr;
  bool with_group = false;

  // Positions past the end of the code read as blanks.
  char level(size_t i) const { return i < code.size() ? code[i] : ' '; }

  std::string group_text() {
    dbf::Table* articles = table("nomm");
    if (with_group && seek_in(articles, 1, text(lots, "CODMAT"))) return text(articles, "GRUPA");
    return "???";
  }

  // The card columns every row of the lot shares.
  void card_fields(const std::string& group) {
    // Code position 2 'L' keeps the lot. Position 1 chooses the group ('G') or the account ('C').
    // Position 0 'G' keeps the location. Any other character leaves the field blank.
    put(cards, "NRTRAN", Value(level(2) == 'L' ? text(lots, "NRTRAN") : ""));
    if (with_group)
      put(cards, "GRUPA", Value(level(1) == 'G' ? group : level(1) == 'C' ? text(lots, "CONT") : ""));
    put(cards, "CODMAT", field(lots, "CODMAT"));
    put(cards, "GEST", Value(level(0) == 'G' ? text(lots, "GEST") : ""));
  }

  bool receipt_row(const std::string& group) {
    if (!vd::nl::disk_ok(cards->append_blank())) return false;
    card_fields(group);
    if (seek_in(receipts, 1, text(lots, "NRTRAN"))) {
      put(cards, "NRJUR", field(receipts, "NRJUR"));
      put(cards, "CODDOC", field(receipts, "TIPDCM"));
      put(cards, "NRDOC", field(receipts, "NRTRAN"));
      put(cards, "DATADOC", field(receipts, "DATAINT"));
    } else {
      for (const char* f : {"NRJUR", "CODDOC", "NRDOC"}) put(cards, f, Value("???"));
    }
    put(cards, "CANTI", Value::num(number(lots, "STOCI"), 3));
    put(cards, "PUSTOC", Value::num(number(lots, "PCONT"), 2));
    return true;
  }

  bool issue_rows(const std::string& group) {
    const std::string key = text(lots, "CODMAT") + text(lots, "GEST") + text(lots, "NRTRAN");
    (void)lines->set_order(2);
    // A failed seek means the lot has no issue lines, which is not an error.
    if (!lines->seek(Value(key), false).ok()) return true;
    for (; lines->found() && !lines->eof(); vd::nl::disk_ok(lines->skip(1))) {
      if (text(lines, "CODMAT") + text(lines, "GEST") + text(lines, "NRTRAN") != key) break;
      if (lines->deleted()) continue;
      const bool doc = seek_in(docs, 1, text(lines, "TIP") + text(lines, "NRFAC"));
      if (doc && text(docs, "STARE").find('V') == std::string::npos) continue;
      if (!vd::nl::disk_ok(cards->append_blank())) return false;
      card_fields(group);
      if (doc) {
        put(cards, "NRJUR", field(docs, "NRJUR"));
        put(cards, "CODDOC", field(docs, "TIP"));
        put(cards, "NRDOC", field(docs, "NRFAC"));
        put(cards, "DATADOC", field(docs, "DATAFAC"));
      } else {
        for (const char* f : {"NRJUR", "CODDOC", "NRDOC"}) put(cards, f, Value("???"));
      }
      put(cards, "CANTE", Value::num(number(lines, "CANT"), 3));
      put(cards, "PUSTOC", Value::num(number(lines, "PUCONT"), 2));
    }
    return true;
  }

  bool run(const std::vector<uint32_t>& selected) {
    for (uint32_t r : selected) {
      if (esc_pressed()) {
        H_MESWAR("ESC apasat => Abandon", 0);
        return false;
      }
      // A selected record number that cannot be reached is skipped without a message.
      if (!lots->go_to(r).ok()) continue;
      const std::string group = group_text();
      // The receipt row and all issue rows of one lot go through a single written_row call.
      if (!written_row([&] { return receipt_row(group) && issue_rows(group); })) return false;
    }
    const bool committed = vd::nl::disk_committed(*cards);
    return committed;
  }
};

}  // namespace

// The code is padded to three characters so that level() reads blanks for missing positions. The
// cards are emptied again when the event bracket cannot start or the run fails. fac and facr are
// closed whether or not they opened.
bool extract_simple(const std::string& code, const std::vector<uint32_t>& selected) {
  Simple s;
  s.code = pad(code, 3);
  s.cards = table("lotf");
  s.lots = table("lotm");
  s.receipts = table("tran");
  if (!s.cards || !s.lots || !s.receipts) return false;
  s.with_group = has_field(s.cards, "GRUPA");
  H_MESHLP("Asteptati !");
  LogEntryMark mark;
  if (!run_log_begin("Extragere fise de magazie", &mark)) {
    if (select("lotf")) H_ZAP();
    return false;
  }
  (void)select("lotf");
  H_ZAP();
  bool ok = false;
  Value save = Value::array();
  if (H_USEALIAS({"fac", "facr"}, save, "SR")) {
    s.docs = table("fac");
    s.lines = table("facr");
    ok = s.run(selected);
  }
  H_CLOSEALIAS({"fac", "facr"}, save);
  if (!ok && select("lotf")) H_ZAP();
  run_log_end(mark);
  (void)select("lotf");
  (void)s.cards->set_order(1);
  (void)s.cards->go_top();
  con::console().clear_typeahead();
  return ok;
}

}  // namespace vd::lotf
