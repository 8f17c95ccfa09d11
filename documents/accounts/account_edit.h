// One account of the chart as the goods programs change it: the main
// record and its unit records read together, and the saves that keep the
// chart's hierarchy, the balance and the other stations' changes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vd {

// What the form shows and saves of an account (texts trimmed).
struct ChartAccount {
  std::string account;
  std::string title, function, card, types, dest;
  bool open = true;
  std::string units[2];        // "" no unit
  double prices[2] = {0, 0};
  int unit_records = 0;        // unit records found (more than 2 refuse edits)
};

// A record of the account as read: compared again under the table lock.
struct ChartStamp {
  uint32_t recno = 0;
  int nb_upd = 0;
  std::string unit;            // trimmed, "" the main record
};

struct ChartRead {
  ChartAccount values;
  std::vector<ChartStamp> stamps;  // main record first
};

// Reads the account of the open chart (the current record's when account
// is ""); false when it has no main record.  The chart's position stays.
bool cont_read(const std::string& account, ChartRead& out);
// The refusal of an account with more than two units ("" none).
std::string cont_units_refusal(const ChartRead& r);

// The refusal of a new account under the hierarchy rules ("" allowed);
// function receives the sibling's function when allowed.
std::string cont_new_refusal(const std::string& account, std::string* function = nullptr);
// The balance's refusal of removing the account's unit ("" the main
// record); "" when the balance has no row for it.
std::string cont_balance_refusal(const std::string& account, const std::string& unit);
// Whether a unit emptied or changed by an edit takes no balance row.
std::string cont_units_removed_refusal(const ChartRead& before, const ChartAccount& after);

// The saves, each under the chart's table lock; the refusal text, "" when
// saved.  The chart is left on the account's main record.
std::string cont_save_edit(const ChartRead& before, const ChartAccount& after);
std::string cont_save_add(const ChartAccount& values);
// Deletes the account with its unit records, after the hierarchy and
// balance checks.
std::string cont_delete(const std::string& account);

// The form "CONT" on the chart's current account: op "V" views (paging by
// account), "E" edits, "A" adds (sub "o": a copy of the current account).
// The caller has made the access test.  The chart is left on the account
// last shown or saved.
bool CONT_EDIT(const std::string& op, const std::string& sub = "");

}  // namespace vd
