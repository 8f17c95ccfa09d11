// The add of a cash document and the allocation of its surplus over the
// partner's next open documents (inc_form_alloc*.cpp), with what the edit
// shares with it (inc_form_dialog.cpp).
//
//   A (typed) ─▶ question ─▶ " Acceptare suma ": saved ─▶ E
//                         └▶ " Repartizare " ─▶ R ─▶ g ─▶ g ... ─▶ X ─▶ e ─▶ E
//   g: one generated document per candidate ("Ignora " keeps its suffix
//      for the next); X: the rest without reference; e: the end of the
//      allocation, where fac and tran get their place back.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "payments/inc/inc_buffer_internal.h"
#include "payments/incf/inc_form_internal.h"

namespace vd::incform {

// The private variables of one operation; they end with it.
class OperationScope {
 public:
  explicit OperationScope(const std::string& letter);

 private:
  inc::BufferScope buffer_;
};

// A function of another module; false with "not available" when absent.
bool run_named(const char* name, std::vector<xb::Value> args);
bool is_final();
bool validated();
bool may_validate();
// The form over the buffer; true when accepted.
bool run_form(bool closed, bool final, const std::string& state);

// The part of a goods receipt a generated payment settles, by kind: "F"
// the supplier's document, "V" the customs, "C" the expenses document.
struct Receipt {
  std::string explanation, account;
};
// The part of the receipt nr (false: none); tran keeps its place.
bool receipt_part_of(const std::string& nr, const std::string& kind, Receipt* r);

// A document the allocation may settle: an invoice (kind "") or a part of
// a goods receipt.
struct Candidate {
  std::string nr, kind;
};
// The documents after the named one the partner still owes or is owed,
// in the order the allocation takes them.
std::vector<Candidate> invoice_candidates();
std::vector<Candidate> receipt_candidates();

// Lei and currency amounts still to spread.
struct Left {
  double lei = 0, currency = 0;
};

// One run of INC_ADD: the typed document, then the generated ones.
class Allocation {
 public:
  Allocation();
  ~Allocation();
  void start();

 private:
  enum class State { kTyped, kStart, kGenerated, kLast, kEndOfAllocation, kEnd };
  struct Places;

  State step(State s);
  bool balance_of_empty_journal();
  bool choose_type();
  bool run_resumed(const std::string& state);
  State typed_document();
  State begin();
  State generated(State s);
  State after_generated(State s, const std::string& chosen);
  State end_of_allocation();
  // What a save chose: "Validare", "Continuare", "Ignora", "Abandon";
  // "" when the save was refused (retype_ when for what was typed: the user
  // goes back to the form).
  std::string save_document(bool generated);
  bool next_number();
  void take_candidate(const Candidate& c);
  void take_rest();
  void undo_document();
  void warn_left();

  bool lei_ = true;
  Left left_;
  std::vector<Candidate> queue_;
  size_t next_ = 0;
  int counter_ = 0;
  bool ignored_ = false;
  bool started_ = false;  // " Repartizare " was chosen
  bool retype_ = false;   // the last save refused what was typed
  std::string resume_;    // the field it refused, where the form is typed again
  std::unique_ptr<Places> places_;
};

// The browse behind the form shows a saved document on its last line.
void show_in_browse(uint32_t recno);
// The table, and the browse behind the form, on the first document of a
// journal's sheet (or the next one after it).
void stand_on_sheet(const std::string& journal, const std::string& sheet);

}  // namespace vd::incform
