// What the revaluation and provision runs share.
#pragma once

#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cards/facf/facf_list.h"
#include "platform/dbf/table.h"
#include "platform/xbase/value.h"

namespace vd::facfl {

// The error list of a run: a text file of the temporary folder.
class ErrorList {
 public:
  explicit ErrorList(const Side& side);
  ~ErrorList();
  ErrorList(const ErrorList&) = delete;
  ErrorList& operator=(const ErrorList&) = delete;
  void line(const std::string& text);
  int count() const { return count_; }
  void show(const std::string& title);
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::ofstream out_;
  int count_ = 0;
};

// A selected card: its closing row with what the run needs of the rest.
struct Selected {
  Row closing;
  double cur_balance = 0, lei_balance = 0;
  double prev_rev2 = 0, prev_prv2 = 0;  // revaluation (method 2) and provision before the period
  double opening_cur = 0;       // currency balance at the opening
  std::string doc_number;       // the supplier's document number
  xb::Date doc_date, due;
  bool coherent = true;         // the closing row belongs to the last opening's card
};

// The cards of the whole extraction in key order, browse filters aside.
std::vector<Selected> all_cards(const Side& side, Criteria* criteria);

// The document of a card as the run writes it.
struct Document {
  std::string journal, sheet, type, tipip, codl, currency, obs1, obs2;
  double amount = 0, rev = 0, rev2 = 0, prv2 = 0;
  xb::Date day;
  std::string gcmd;          // the general command run before the write ("" none)
  const char* invoice_field = nullptr;  // VALREV, VALREV2 or VALPRV2
  double invoice_value = 0;             // the value the field takes
  bool add_to_invoice = false;          // VALREV grows instead of being set
  bool add_existing = false;            // method 1 adds the existing document's amounts
  std::string stop;                     // the message a failed write stops the run with
};

// The transaction, the invoice update, the command and the write of one
// document; "" when written, else the reason the run stops.
std::string write_document(const Side& side, const Selected& card, const Document& doc);

// Lookups of the verification.
std::string invoice_word(const Side& side);  // " Factura " / " Receptia "
bool invoice_exists(const Side& side, const std::string& number);
// The first journal beginning with prefix of this application whose cash
// records are in the currency ("" none).
std::string journal_for(const std::string& prefix, const std::string& currency);
// The sheet a journal's next period-end document goes on: the one after
// the last when the last record is a sheet balance, else the last one's.
// nullopt with the message when the journal has no record or the number
// cannot grow.
std::optional<std::string> next_sheet(const std::string& journal, std::string* why);
// The currency of a journal's last cash record ("" none).
std::string last_currency(const std::string& journal);
bool sheet_exists(const std::string& journal, const std::string& sheet);
// A validated cash document of the invoice dated after the day: its
// "journal-sheet-date-number" text.
std::string payment_after(const Side& side, const Row& card, const xb::Date& day);

// The common frame: confirmation, last level F (of the criteria c),
// access, locks; the run itself between.  box_title names the error list.
struct RunTexts {
  std::string box_title, log_text, abandoned, verifying, creating, done;
  std::vector<std::string> confirm;
};
// The verification of every card: lines into the error list, and for each
// card that passes the writer of its document.
using Writers = std::vector<std::function<std::string()>>;
using Verify = std::function<bool(ErrorList&, Writers&)>;
bool run_period_end(const Side& side, const Criteria& c, const RunTexts& texts, const Verify& verify);

// Numbers in the documents' texts: trimmed.
std::string num_text(double v, int dec);
std::string long_date(const xb::Date& d);  // "aaaa/ll/zz"
std::string dmy(const xb::Date& d);        // "zz/ll/aaaa"

}  // namespace vd::facfl
