// What the transfer, the recalculations and the listings share: the walk
// over the selected lots, the lot's numbers and the article's fields, and
// the transfer's steps apart from its window.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/dbf/table.h"
#include "platform/xbase/value.h"

namespace vd::lotm_transf {

inline constexpr const char* kJournal = "JURMARFA";

double number_of(dbf::Table* t, const char* field);
int counter_of(dbf::Table* t);
// A field of the catalogue article (order 1 of the open nomm); nullopt
// when the article is missing.  nomm's place is kept.
std::optional<xb::Value> article_field(const std::string& codmat, const char* field);

// Calls each(lotm) on every selected lot in the browse's order, lotm
// selected and on the lot; the table's place is put back at the end.
void for_each_selected(const std::function<void(dbf::Table&)>& each);

// --- Transfer -------------------------------------------------------------------------

struct Transfer {
  uint32_t source = 0;
  std::string nrtran, codmat, gest, grupa;
  double received = 0, issued = 0;  // the source lot as read
  int counter = 0;
  std::string target;                // the location typed
  uint32_t target_recno = 0;         // 0: no lot there yet
  double target_received = 0, target_issued = 0;
  int target_counter = 0;
  double quantity = 0;

  double stock() const { return received - issued; }
  // Received quantities after the move (a lot received as 0 stays 0).
  double source_after() const;
  double target_after() const;
};

// The current lot of lotm as a transfer's source.
Transfer read_source();
// The target location: its refusal, "" when accepted (then the target
// lot's quantities are read and the quantity goes back to 0).
std::string check_target(Transfer& t, const std::string& gest);
// The quantity's refusal, "" when accepted.
std::string check_quantity(const Transfer& t, double quantity);
// Writes the transfer; its refusal, "" when done or abandoned by the user.
std::string save_transfer(const Transfer& t);

}  // namespace vd::lotm_transf
