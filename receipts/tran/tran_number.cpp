// The numbering of new receipts: numbers are unique over the whole table,
// and each journal continues its own last number (order 5, NRJUR+NRTRAN).
#include <cstdio>

#include "framework/data/disk_status.h"
#include "framework/data/netlib_util.h"
#include "framework/data/docnum.h"
#include "receipts/tran/tran.h"
#include "receipts/tran/tran_internal.h"

namespace vd {

using namespace tran;
using nl::text_of;

namespace {

constexpr size_t kWidth = 6;

using nl::keeping;

// The journal's last live number ("" when the journal has none).
std::string last_of_journal(dbf::Table* tb, const std::string& journal) {
  const std::string key = pad(journal, 5);
  return keeping(tb, [&] {
    if (!tb->set_order(5).ok() || !tb->seek(xb::Value(key), false, true).ok() || tb->eof()) return std::string();
    for (; !tb->bof() && text_of(tb, "NRJUR") == key; vd::nl::disk_ok(tb->skip(-1)))
      if (!tb->deleted()) return text_of(tb, "NRTRAN");
    return std::string();
  });
}

std::string first_of_year(const xb::Date& date) {
  int y = 0, m = 0, d = 0;
  date.to_ymd(y, m, d);
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", ((y % 100) + 100) % 100);
  return std::string(buf) + "0001";
}

// The number after the journal's last one (its first one for a new journal).
std::string following(dbf::Table* tb, const std::string& journal, const xb::Date& date) {
  const std::string last = last_of_journal(tb, journal);
  return pad(last.empty() ? first_of_year(date) : H_INCNRDOC(last), kWidth);
}

}  // namespace

bool tran_number_taken(const std::string& number) {
  dbf::Table* tb = table();
  if (!tb || trim(number).empty()) return false;
  const std::string key = pad(number, kWidth);
  return keeping(tb, [&] {
    if (!tb->set_order(1).ok() || !tb->seek(xb::Value(key), false).ok()) return false;
    for (; !tb->eof() && text_of(tb, "NRTRAN") == key; vd::nl::disk_ok(tb->skip(1)))
      if (!tb->deleted()) return true;
    return false;
  });
}

std::string tran_new_number(const std::string& journal, const xb::Date& date) {
  dbf::Table* tb = table();
  if (!tb) return std::string(kWidth, ' ');
  const auto holder = [&](const std::string& n) {
    return trim(n).empty() ? NumberHolder::None : key_holder(tb, 1, pad(n, kWidth), pad(journal, 5));
  };
  return offered_number([&] { return following(tb, journal, date); }, holder);
}

// Numbers taken by other journals are stepped over; a counter that wraps
// around to where it started gives up.
std::string tran_next_free_number(const std::string& journal, const xb::Date& date) {
  dbf::Table* tb = table();
  if (!tb) return std::string(kWidth, ' ');
  std::string n = following(tb, journal, date);
  const std::string start = n;
  while (tran_number_taken(n)) {
    n = pad(H_INCNRDOC(n), kWidth);
    if (n == start || trim(n).empty()) return std::string(kWidth, ' ');
  }
  return n;
}

}  // namespace vd
