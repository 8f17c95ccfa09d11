// The sheets of a journal as the sheet print walks them, in order 1
// (journal + sheet + balance mark + date): a sheet's documents by date,
// its balance last, the previous sheet's balance just before it.
#include "framework/data/disk_status.h"
#include "framework/data/netlib_util.h"
#include "payments/inc/inc_internal.h"
#include "payments/incv/inc_pfila_internal.h"
#include "platform/xbase/format.h"
#include "framework/data/tables.h"

namespace vd::incpfila {

using inc::field_date;
using inc::field_text;
using inc::is_balance;
using inc::live;
using inc::sheet_key;
using nl::rt;
using xb::Value;

namespace {

// On the first live record of the sheet; false when it has none.
bool seek_sheet(dbf::Table* tb, const std::string& journal, const std::string& sheet) {
  // The seek alone proves nothing. The check after it confirms that a matching live record was
  // found.
  const std::string key = sheet_key(journal, sheet);
  (void)tb->seek(Value(key), true);
  return live(tb, 1) && field_text(tb, "NRJUR") + field_text(tb, "NRFILA") == key;
}

// dtos gives YYYYMMDD, so the first six characters compare year and month. An empty date never
// matches.
bool same_month(const xb::Date& a, const xb::Date& b) {
  return !a.empty() && !b.empty() && a.dtos().substr(0, 6) == b.dtos().substr(0, 6);
}

// Runs fn in order 1 with inc's record and order given back after.
template <class Fn>
auto in_order1(dbf::Table* tb, Fn fn) {
  // Every query switches to order 1 inside nl::keeping, so the caller's record and order come back
  // afterwards.
  return nl::keeping(tb, [&] {
    (void)tb->set_order(1);
    return fn();
  });
}

}  // namespace

// An unknown sheet returns with only its number set.
Sheet read_sheet(dbf::Table* tb, const std::string& journal, const std::string& sheet) {
  Sheet s;
  s.number = inc::pad(sheet, inc::kSheetWidth);
  in_order1(tb, [&] {
    if (!seek_sheet(tb, journal, sheet)) return false;
    const uint32_t first = tb->recno();
    const std::string key = sheet_key(journal, sheet);
    // The walk ends at the first record whose journal plus sheet differs from the key. Documents
    // come in index order, so first and last come from the first and last documents. If the sheet
    // has several balance records, the last one wins.
    for (; live(tb, 1) && field_text(tb, "NRJUR") + field_text(tb, "NRFILA") == key; vd::nl::disk_ok(tb->skip(1))) {
      if (is_balance(tb)) {
        s.balance = tb->recno();
        continue;
      }
      if (s.documents.empty()) s.first = field_date(tb, "DATA");
      s.last = field_date(tb, "DATA");
      s.documents.push_back(tb->recno());
    }
    (void)tb->go_to(first);
    // Steps back from the sheet's first record. That record is the opening balance only if it is
    // live, belongs to the same journal and is a balance record.
    vd::nl::disk_ok(tb->skip(-1));
    // The recno != first check covers a skip at the top of the file that stays on the same record.
    if (!tb->bof() && live(tb, -1) && tb->recno() != first && field_text(tb, "NRJUR") == inc::journal_key(journal) &&
        is_balance(tb))
      s.opening = tb->recno();
    return true;
  });
  return s;
}

bool has_records(dbf::Table* tb, const std::string& journal) {
  const std::string j = inc::journal_key(journal);
  // True only when the seek lands on a live record of this journal.
  return in_order1(tb, [&] {
    (void)tb->seek(Value(j), true);
    return live(tb, 1) && field_text(tb, "NRJUR") == j;
  });
}

bool sheet_exists(dbf::Table* tb, const std::string& journal, const std::string& sheet) {
  return in_order1(tb, [&] { return seek_sheet(tb, journal, sheet); });
}

std::string sheet_date_text(dbf::Table* tb, const std::string& journal, const std::string& sheet) {
  return in_order1(tb, [&] {
    return seek_sheet(tb, journal, sheet) ? xb::dtoc(field_date(tb, "DATA"), rt().settings()) : std::string("???");
  });
}

// Collects distinct sheet numbers from the first sheet's key onward. Records of one sheet are
// adjacent in order 1, so comparing with the last collected number is enough to drop duplicates.
std::vector<std::string> sheets_between(dbf::Table* tb, const std::string& journal, const std::string& first,
                                        const std::string& last) {
  std::vector<std::string> out;
  const std::string j = inc::journal_key(journal), to = inc::pad(last, inc::kSheetWidth);
  in_order1(tb, [&] {
    (void)tb->seek(Value(sheet_key(journal, first)), true);
    for (; live(tb, 1) && field_text(tb, "NRJUR") == j; vd::nl::disk_ok(tb->skip(1))) {
      const std::string sheet = field_text(tb, "NRFILA");
      // Sheet numbers compare as strings against last padded to the sheet width. The first higher
      // number ends the list, as does another journal.
      if (sheet > to) break;
      if (out.empty() || out.back() != sheet) out.push_back(sheet);
    }
    return true;
  });
  return out;
}

// Scans the whole journal, with no early exit. first and last are the sheets of the first and last
// records dated in day's month, in index order. Both stay empty when no record matches.
void month_sheets(dbf::Table* tb, const std::string& journal, const xb::Date& day, std::string& first,
                  std::string& last) {
  first.clear();
  last.clear();
  const std::string j = inc::journal_key(journal);
  in_order1(tb, [&] {
    (void)tb->seek(Value(j), true);
    for (; live(tb, 1) && field_text(tb, "NRJUR") == j; vd::nl::disk_ok(tb->skip(1))) {
      if (!same_month(field_date(tb, "DATA"), day)) continue;
      if (first.empty()) first = field_text(tb, "NRFILA");
      last = field_text(tb, "NRFILA");
    }
    return true;
  });
}

}  // namespace vd::incpfila
