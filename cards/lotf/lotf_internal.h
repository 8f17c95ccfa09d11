// What the stock-card files share: table access by alias, field reads and
// the layout of the open table.
#pragma once

#include <string>
#include <string_view>
#include <optional>

#include "cards/lotf/lotf.h"
#include "framework/data/disk_kept.h"
#include "framework/data/hlog.h"
#include "platform/dbf/table.h"

namespace vd::lotf {

dbf::Table* table(std::string_view alias);
bool select(std::string_view alias);
xb::Value field(dbf::Table* t, std::string_view name);
// Text as stored (padded), "" when missing.
std::string text(dbf::Table* t, std::string_view name);
double number(dbf::Table* t, std::string_view name);
xb::Date date(dbf::Table* t, std::string_view name);
// A field written; false when the table has no such field, or when the
// write was refused, which disk_ok tells (or keeps, see written_row).
bool put(dbf::Table* t, std::string_view name, const xb::Value& v);
bool has_field(dbf::Table* t, std::string_view name);
std::string pad(const std::string& s, size_t width);
std::string trim(const std::string& s);

// One row of a run: work() writes it; the first write refused in it is
// told once, and the run stops.
template <class Work>
bool written_row(Work work) {
  nl::KeptRefusal refusal;
  const bool done = work();
  const bool refused = refusal.refused();
  refusal.tell();
  return done && !refused;
}

// Seeks key in the table's order; the table stays on the found record.
bool seek_in(dbf::Table* t, int order, const std::string& key);

// Esc waiting in the keyboard buffer.
bool esc_pressed();

// The event log's entry of a long run: written under the log lock, which
// is then released so that other stations keep saving while the run
// goes on; completed at its end under the lock of this station's entry.
bool run_log_begin(const std::string& text, LogEntryMark* mark);
void run_log_end(const LogEntryMark& mark);

// A section key of FISE_MAGAZIE in S_PARAM; nullopt when missing.
std::optional<xb::Value> card_param(const char* key);

}  // namespace vd::lotf
