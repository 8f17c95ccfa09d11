// The extractions that rebuild the stock cards.  Both start from the
// open tables of their entry (lotf, lotm, tran, nomm ...) and open fac and
// facr themselves.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/xbase/value.h"

namespace vd::lotf {

// Simple layout: code is the three-character grouping code, lots the
// record numbers of the selected lots in the selection's order.  false
// when stopped (then the table is empty).
bool extract_simple(const std::string& code, const std::vector<uint32_t>& lots);

// Keyed layout: the period, the selection criteria (empty admits all) and
// the four grouping flags.  false when stopped; kept tells whether the
// previous cards are still there (the log file could not be erased).
struct Criteria {
  xb::Date start, end;
  std::string cont, gest, grupa;
  std::string flags = "DDD ";
};
bool extract_keyed(const Criteria& c, bool* kept = nullptr);

// The keyed extraction's dialog: mode 1 the working month (locked), 2 a
// period typed; nullopt when left without confirming.
std::optional<Criteria> extraction_dialog(int mode);

// The extraction log of this station: "LOTFEX" + station + ".TXT" in the
// temporary folder.
std::string extraction_log_path();

}  // namespace vd::lotf
