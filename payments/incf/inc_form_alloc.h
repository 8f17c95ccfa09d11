// The add of a cash document and the allocation of its surplus over the
// client's next open invoices (inc_form_alloc.cpp), with what the edit
// shares with it (inc_form_dialog.cpp).
#pragma once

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

// One run of INC_ADD: the typed document, then the generated ones.
class Allocation {
 public:
  void start();

 private:
  bool balance_of_empty_journal();
  bool choose_type();
  bool typed_document();
  // What a save chose: "Validare", "Continuare", "Ignora", "Abandon";
  // "" when the save was refused.
  std::string save_document(bool generated);
  void allocate();
  std::vector<std::string> candidates();
  bool next_number();
  void take_candidate(const std::string& nr);
  void take_rest();
  void warn_left();

  bool lei_ = true;
  double left_lei_ = 0, left_cur_ = 0;
  int counter_ = 0;
  bool ignored_ = false;
  bool started_ = false;  // " Repartizare " was chosen
};

}  // namespace vd::incform
