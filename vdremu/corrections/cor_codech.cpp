// COR_CODECH: the equivalence codes renumbered 1, 2, 3... in their order,
// so the codes stay short and dense after articles were merged or removed.
#include <vector>

#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "platform/xbase/text.h"
#include "framework/data/tables.h"
#include "framework/data/update.h"
#include "vdremu/corrections/corrections.h"
#include "vdremu/corrections/corrections_internal.h"

namespace vd::vdremu {

namespace {

using nl::text_of;
using xb::Value;

constexpr int kEquivalenceOrder = 5;  // COD_ECH + COD

// The records of each group of equal non-blank codes, in the code's order.
std::vector<std::vector<uint32_t>> groups(dbf::Table* nomm) {
  std::vector<std::vector<uint32_t>> out;
  std::string previous;
  for (dbf::Status s = nomm->go_top(); s.ok() && !nomm->eof(); s = nomm->skip(1)) {
    if (nomm->deleted()) continue;
    const std::string code = text_of(nomm, "COD_ECH");
    if (xb::text::trim(code).empty()) continue;
    if (out.empty() || code != previous) out.emplace_back();
    out.back().push_back(nomm->recno());
    previous = code;
  }
  return out;
}

// Each group's records get their number; false when a write was refused.
bool renumber(dbf::Table* nomm, int field) {
  const size_t width = static_cast<size_t>(nomm->fields()[static_cast<size_t>(field)].len);
  const auto found = groups(nomm);
  for (size_t i = 0; i < found.size(); ++i) {
    std::string number = std::to_string(i + 1);
    if (number.size() < width) number.insert(0, width - number.size(), ' ');
    for (uint32_t recno : found[i])
      if (!nl::disk_ok(nomm->go_to(recno)) || !nl::disk_ok(nomm->put(field, Value(number)))) return false;
  }
  return nl::disk_committed(*nomm);
}

}  // namespace

bool COR_CODECH(bool interactive) {
  if (interactive && !cor::confirmed("Reordonare coduri echivalente", {})) return false;
  xb::Runtime::PrivateScope scope(nl::rt());
  nl::make_private("X_OPER", Value("O"));
  nl::AreaRestore area;
  // The run is one journaled update, begun before the table is taken
  // exclusively and ended before it is let go: a station that dies in it,
  // or a write the disk refuses, leaves every code as it was.
  Update update("CORECTIE");
  if (!update.ok()) return false;
  AliasGuard tables({"nomm"}, "E");
  if (!tables.ok()) return false;
  dbf::Table* nomm = nl::table_of("nomm");
  const int field = nomm ? nomm->field_index("COD_ECH") : -1;
  if (field < 0 || !nomm->set_order(kEquivalenceOrder).ok()) return false;
  cor::LogEntry log("Reordonare coduri echivalente");
  if (!log.ok()) return false;
  const bool done = renumber(nomm, field);
  update.finish(done);
  return done;
}

}  // namespace vd::vdremu
