// The keyed extraction's shared state: the run, its log, and the passes
// over the lots, the issue lines and the cards.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "cards/lotf/lotf_extract.h"
#include "cards/lotf/lotf_internal.h"
#include "platform/dbf/table.h"
#include "platform/xbase/file_rights.h"
#include "ui/window/messages.h"

namespace vd::lotf::keyed {

using xb::Value;

// Holds the log file of one run. open deletes any earlier file and fails when it cannot, so a run
// never appends to an older log. Lines end in CR LF, and show_ records whether any line was
// reported through shown().
class ExtractLog {
 public:
  bool open(const std::string& path) {
    path_ = path;
    std::error_code ec;
    std::filesystem::remove(path_, ec);
    // Removing a file that does not exist is not an error. Failure comes only from an error code
    // or from the file still being there.
    if (ec || std::filesystem::exists(path_)) return false;
    out_ = xb::rights::new_stream(path_);
    return out_.is_open();
  }
  void line(const std::string& s) { out_ << s << "\r\n"; }
  void shown(const std::string& s) { line(s); show_ = true; }
  bool show() const { return show_; }
  void close() { out_.close(); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::ofstream out_;
  bool show_ = false;
};

// True when the rule marks the card of the current lot (issue line) "CMPL".
bool cmpl_rule(const std::string& rule);
// An empty criterion admits every value, else the value begins with it.
bool admits(const std::string& criterion, const std::string& value);

struct CardSums;

// Holds the state all passes share. extract_keyed trims the criteria and pads the flags to four
// characters. It sets the stamp, the rule and the tolerance and opens cards, lots and receipts.
// docs and lines stay null until run_passes opens fac and facr.
struct Run {
  Criteria c;
  std::string mark, stamp, rule;
  double tolerance = 0.10;
  ExtractLog log;
  dbf::Table *cards = nullptr, *lots = nullptr, *receipts = nullptr, *docs = nullptr, *lines = nullptr;

  // The opening row is dated the day before the period starts. opening() seeks this same key, so
  // each card gets only one opening row.
  std::string opening_key(const std::string& card) const {
    return row_key(card, xb::Date{c.start.jd - 1}, "B3+", mark);
  }

  void fill_common(const std::string& key, const std::string& kind) {
    put(cards, "CHEIE", Value(key));
    put(cards, "EXTRASLA", Value(stamp));
    put(cards, "TIP", Value(kind));
  }

  // The card's opening row, appended when absent; the table stays on it.
  bool opening(const std::string& card, const std::string& cont, const std::string& gest,
               const std::string& grupa, const std::string& codmat, const std::string& nrtran, double price,
               const std::string& obs, bool cmpl) {
    const std::string key = opening_key(card);
    // An existing opening row is returned as it is, so several lots or issue lines of the same
    // card share it and its fields keep their first values.
    if (seek_in(cards, 1, key)) return true;
    if (!cards->append_blank().ok()) return false;
    fill_common(key, "B3+");
    put(cards, "CONT", Value(cont));
    put(cards, "GEST", Value(gest));
    put(cards, "GRUPA", Value(grupa));
    put(cards, "CODMAT", Value(codmat));
    put(cards, "OBS", Value(obs));
    // NRTRAN is kept only when grouping by lot, and PUSTOC only when grouping by price; otherwise
    // lots of one card would leave differing values on a shared row.
    put(cards, "NRTRAN", Value(by_lot(c.flags) ? nrtran : ""));
    put(cards, "CODDOC", Value("STOCP"));
    put(cards, "DATADOC", Value(xb::Date{c.start.jd - 1}));
    put(cards, "PUSTOC", Value::num(by_price(c.flags) ? price : 0, 4));
    put(cards, "METSTOC", Value(cmpl ? "CMPL" : ""));
    return true;
  }

  // Adds movements dated before the period to the current opening row. Without price grouping the
  // price becomes the running average, e.g. CANTI 10 and VALI 25.00 give 2.5, and a zero quantity
  // gives 0.
  void add_to_opening(double qty, double value, double price) {
    const double canti = r3(number(cards, "CANTI") + qty);
    const double vali = r2(number(cards, "VALI") + value);
    put(cards, "CANTI", Value::num(canti, 3));
    put(cards, "VALI", Value::num(vali, 2));
    const double pu = by_price(c.flags) ? price : (canti == 0 ? 0 : vali / canti);
    put(cards, "PUSTOC", Value::num(pu, 4));
  }

  // Returns false so that a pass can write "return stop(...)" to log, warn and end the run in one
  // step.
  bool stop(const std::string& message) {
    log.line(message);
    H_MESERR(message, 0);
    return false;
  }

  bool lot_pass();
  bool each_row(dbf::Table* t, int order, bool (Run::*work)());
  bool one_lot();
  bool issue_pass();
  bool one_line();
  bool closing_pass();
  bool close_card(const std::string& card, const CardSums& s);
};

}  // namespace vd::lotf::keyed
