// The sheets of a cash journal: whether a sheet or the next one is closed,
// the frozen-sheet test other modules call, and the small sheet form.
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "payments/inc/inc.h"
#include "payments/inc/inc_internal.h"
#include "framework/data/tables.h"
#include "ui/form/form.h"

namespace vd {

using namespace inc;
using nl::catalogued;
using nl::text_of;
using xb::Value;

namespace {

// The first live record at or after key in order 1, when of the journal:
// its sheet, else "".
std::string sheet_at(dbf::Table* tb, const std::string& journal, const std::string& key) {
  (void)tb->seek(Value(key), true);
  if (!live(tb, 1) || text_of(tb, "NRJUR") != journal) return "";
  return field_text(tb, "NRFILA");
}

bool has_balance(dbf::Table* tb, const std::string& journal, const std::string& sheet) {
  const std::string key = sheet_key(journal, sheet) + "S";
  (void)tb->seek(Value(key), true);
  return live(tb, 1) && text_of(tb, "NRJUR") + text_of(tb, "NRFILA") == sheet_key(journal, sheet) && is_balance(tb);
}

template <class Fn>
bool on_registry(Fn fn) {
  dbf::Table* tb = table();
  if (!tb) return false;
  nl::AreaRestore area;
  return nl::keeping(tb, [&] { return tb->set_order(1).ok() && fn(tb); });
}

}  // namespace

bool INC_EXSOLD(const std::string& journal, const std::string& sheet) {
  const std::string j = journal_key(journal);
  return on_registry([&](dbf::Table* tb) {
    const std::string landed = sheet_at(tb, j, sheet_key(j, sheet) + "S");
    return !landed.empty() && has_balance(tb, j, landed);
  });
}

bool INC_EXURMSOLD(const std::string& journal, const std::string& sheet) {
  const std::string j = journal_key(journal);
  return on_registry([&](dbf::Table* tb) {
    // "T" sorts after the balance mark, so the seek passes every key of the sheet.
    const std::string next = sheet_at(tb, j, sheet_key(j, sheet) + "T");
    return !next.empty() && has_balance(tb, j, next);
  });
}

bool inc_sheet_closed(const std::string& journal, const std::string& sheet) {
  if (table()) return INC_EXSOLD(journal, sheet);
  if (!catalogued("inc")) return false;
  nl::AreaRestore area;
  AliasGuard open({"inc"}, "S");
  return open.ok() && INC_EXSOLD(journal, sheet);
}

bool INC_GETFILA(const std::string& title, std::string& sheet) {
  Value value(pad(sheet, kSheetWidth));
  const bool accepted = H_GETPARAM(value, Value(title), Value("Fila"), "", "", Value("@!"));
  if (accepted && value.is_string()) sheet = pad(value.str(), kSheetWidth);
  return accepted;
}

}  // namespace vd
