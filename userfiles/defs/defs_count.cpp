// TFL_REFR: the number of fields and the width of each file window,
// record window and list, counted from the field flags in cmps and kept
// in NCOL and LAT of the definitions so that the editor's browse shows
// them without reading every field.
#include <algorithm>
#include <array>

#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "framework/data/update.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/text.h"
#include "userfiles/defs/defs.h"

namespace vd::defs {

namespace {

constexpr int kNumbers = 20;

struct Tally {
  int count = 0;
  int width = 0;
};

// The counts by number (1-based, 1..20) of one kind of flags.
struct Counts {
  std::array<Tally, kNumbers + 1> file{}, record{}, list{};
};

std::string text(dbf::Table* t, const char* field) { return xb::text::rtrim(raw_text(*t, field)); }

int number(dbf::Table* t, const char* field) {
  xb::Value v;
  return t->get(field, &v).ok() && v.is_number() ? static_cast<int>(v.n()) : 0;
}

bool flagged(const std::string& flags, int n) { return sal::Field::flag_at(flags, n) != ' '; }

void add_field(dbf::Table* t, Counts& c) {
  const std::string type = text(t, "TIP");
  const int width = number(t, "LGE");
  const std::string file = text(t, "FF"), record = text(t, "FG"), list = text(t, "LL");
  const int title = static_cast<int>(text(t, "TF").size());
  int list_room = type == "T" ? std::min(width, 50) : width;
  for (const char* tl : {"TL1", "TL2", "TL3", "TL4"}) list_room = std::max(list_room, static_cast<int>(text(t, tl).size()));
  for (int n = 1; n <= kNumbers; ++n) {
    if (flagged(file, n)) {
      ++c.file[n].count;
      c.file[n].width += std::max(width, title);
    }
    if (flagged(record, n)) ++c.record[n].count;
    if (flagged(list, n)) {
      ++c.list[n].count;
      c.list[n].width += list_room;
    }
  }
}

// The open fields of the prefix, read from cmps.
Counts count_fields(const std::string& prefix) {
  Counts c;
  dbf::Table* t = nl::areas().table(nl::areas().area_of("cmps"));
  if (!t || prefix.empty()) return c;
  nl::KeepOrder keep(t);
  (void)t->set_order(1);
  (void)t->seek(xb::Value(prefix), true);
  for (; !t->eof(); vd::nl::disk_ok(t->skip(1))) {
    if (xb::text::trim(raw_text(*t, "COMP")).compare(0, prefix.size(), prefix) != 0) break;
    xb::Value open;
    if (t->get("DESCH", &open).ok() && open.is_logical() && !open.logical()) continue;
    add_field(t, c);
  }
  return c;
}

// What one definition shows; nullopt: the row is left as it is.
std::optional<Tally> shown(const sal::Definition& d, const Counts& c) {
  const int n = d.num();
  const bool in_range = n >= 1 && n <= kNumbers;
  switch (d.kind) {
    case '0':
    case '1': return Tally{};
    case '2':
      if (!in_range) return std::nullopt;
      return Tally{c.file[n].count, c.file[n].width ? c.file[n].width + c.file[n].count + 1 : 0};
    case '3':
      if (!in_range) return std::nullopt;
      return Tally{c.record[n].count, 0};
    case '5': {
      // Only lists 01-15 have a place in the fields' list flags.
      const std::string nr = xb::text::trim(d.number);
      if (nr.size() != 2 || n < 1 || n > 15) return std::nullopt;
      const bool cards = xb::text::trim(d.list_kind) == "E";
      const int w = c.list[n].width;
      return Tally{c.list[n].count, cards || w == 0 ? 0 : w + c.list[n].count + 11};
    }
    default: return std::nullopt;
  }
}

// The definitions whose counts differ from what they show, with the
// counts they take.
std::vector<std::pair<uint32_t, Tally>> stale(const std::string& prefix, const Counts& c) {
  std::vector<std::pair<uint32_t, Tally>> out;
  for (char kind : kinds())
    for (const sal::Definition& d : sal::definitions(prefix, kind)) {
      const std::optional<Tally> s = shown(d, c);
      if (s && (s->count != d.ncol || s->width != d.width)) out.emplace_back(static_cast<uint32_t>(d.recno), *s);
    }
  return out;
}

}  // namespace

// The browse recounts at every opening: an update (and its syncs) only
// when a count changed.  The counts are judged again under the lock.
bool TFL_REFR() {
  const std::string prefix = current_prefix();
  dbf::Table* t = tfl();
  if (prefix.empty() || !t) return false;
  const Counts c = count_fields(prefix);
  nl::AreaRestore keep_area;
  nl::KeepOrder keep(t);
  if (stale(prefix, c).empty()) return true;
  Update update("MODIFICARE");
  if (!update.ok() || !select_tfl() || !H_FILLOCK()) return false;
  UnlockGuard unlock;
  bool ok = true;
  for (const auto& [recno, s] : stale(prefix, c)) {
    ok = ok && t->go_to(recno).ok() && vd::nl::disk_ok(t->put("NCOL", xb::Value::num(s.count, 3, 0))) &&
         vd::nl::disk_ok(t->put("LAT", xb::Value::num(s.width, 4, 0)));
  }
  ok = vd::nl::disk_committed(*t) && ok;
  update.finish(ok);
  return ok;
}

}  // namespace vd::defs
