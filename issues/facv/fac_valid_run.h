// One run of FAC_VALID, its steps spread over the fac_valid*.cpp files:
//
//   journal JURMARFA begun ─▶ locks ─▶ checks ─▶ (V/P) company and client
//   status ─▶ collections of an invoice / the invoice of a return ─▶
//   "#INCEPUT" ─▶ each line: its lot, "#RIND", the line rewritten, the
//   lot's stock ─▶ totals window ─▶ "#SFIRSIT", FAC_ES ─▶ the return's
//   invoice ─▶ VAT on collection ─▶ decision: header written and journal
//   ended, or everything rolled back
//
// A step that refuses gives its message (empty: already said, or a silent
// veto of the scripts); the message is shown once the tables are back, and
// so are the checks' warnings.  The journal comes before the locks, as in
// every update: no station waits for the journal while holding a lock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "issues/facr/facr_price.h"
#include "platform/dbf/table.h"
#include "platform/xbase/runtime.h"
#include "platform/xbase/value.h"
#include "ui/window/messages.h"

namespace vd::facvalid {

using Refusal = std::optional<std::string>;

// The state asked of the run going on ("" none): XF_INCASARE acts by it.
const std::string& requested_state();

class Validation {
 public:
  Validation(const std::string& state, const xb::Value& neg_stock);
  ~Validation();
  void run();

 private:
  // fac_valid.cpp: the frame of the run.
  void update();
  bool open_and_lock();
  void release();
  Refusal begin();
  void roll_back(const std::string& message);
  bool vetoed() const;

  // fac_valid_checks.cpp: what is looked at before anything is written,
  // and the VAT-on-collection rules at the end.
  Refusal check_document();
  Refusal check_company_and_client();
  void query_client();
  Refusal check_collections();
  Refusal check_return();
  Refusal vat_on_collection();

  // fac_valid_lines.cpp: the variables at the start, the lines and lots.
  void initial_values();
  Refusal run_lines();
  Refusal run_line(uint32_t line);
  void line_prices();
  Refusal rewrite_line(dbf::Table* lines);
  Refusal move_stock(dbf::Table* lot, const std::string& article);

  // fac_valid_totals.cpp
  Refusal totals_window();

  // fac_valid_write.cpp: the end of the run.
  Refusal closing_sections();
  Refusal return_effect();
  Refusal write_back();

  bool final() const { return state_ == "V  "; }
  bool proforma() const { return state_ == "P  "; }
  bool calculation() const { return state_ == "C  "; }
  bool cancel() const { return state_ == "   "; }
  bool was_final() const { return old_state_.find('V') != std::string::npos; }
  bool moves_stock() const { return final() || was_final(); }
  bool invoice() const { return journal_ == "MVF  "; }
  bool a_return() const { return journal_ == "MVR  "; }

  std::string state_;
  xb::Value neg_stock_;
  std::string previous_state_;  // requested_state() of an outer run

  dbf::Table* fac_ = nullptr;
  uint32_t recno_ = 0;
  std::string key_;        // the document's type
  std::string sections_;   // the type whose VALIDARE sections run
  std::string journal_;    // NRJUR
  std::string old_state_;  // STARE as found under the locks
  bool vat_ = false;       // FACTVA
  facr::Pricing pricing_;

  bool nested_ = false, began_ = false, released_ = false;
  unsigned long refusals_ = 0;  // the disk's, when the update began
  HeldWarnings held_;
  xb::Value save_ = xb::Value::array();
  bool locked_fac_ = false, locked_facr_ = false, locked_lotm_ = false, locked_inc_ = false;
  std::vector<std::pair<dbf::Table*, std::string>> filters_;  // lifted for the run
  xb::Value cache_ = xb::Value::array();

  bool queried_ = false;   // the client's status was asked for
  bool answered_ = false;  // and given
  bool payer_ = false;     // a VAT payer by the answer
  bool collected_ = false, collected_with_vat_ = false, collected_without_vat_ = false;
  uint32_t invoice_recno_ = 0;  // a return's invoice
};

}  // namespace vd::facvalid

namespace vd::facvalid {

// XF_INCASARE(cJur, @cSheet, @dDate, cDocType, @cDocNo, @dDocDate, @nSum):
// while validating V or P the invoice's cash document is created, while
// cancelling it is cancelled, while printing it is read; .T. when done.
xb::Value fn_xf_incasare(xb::Args& a);

}  // namespace vd::facvalid
