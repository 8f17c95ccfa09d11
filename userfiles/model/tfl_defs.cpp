/*
 * Reads tfl rows into Definition values and answers lookups by a key built as the prefix padded to
 * two characters, then the kind character, then the two-character number. Both lookups go through
 * scan, which seeks that key in order 1 and reads forward while each row's rebuilt key still
 * begins with it; KeepOrder puts tfl's order and record back afterwards. TFL_ISGRUPEUTIL and
 * offered then decide which definitions a menu may show, against the user's H_GRUPEUTIL groups.
 */
#include "userfiles/model/tfl_defs.h"

#include <algorithm>
#include <cctype>

#include "framework/data/disk_status.h"
#include "framework/data/netlib_util.h"
#include "userfiles/model/sal_internal.h"

namespace vd::sal {

namespace {

using xb::Value;

using detail::raw_text;
using detail::number;

// Copies the current tfl record. Prefix, groups, filter field and group fields are trimmed on both
// sides; names, letters, operations and filters only on the right; NR, TIPL, EXPL and FF stay raw.
// An empty ORD becomes ' '.
Definition read(dbf::Table& t) {
  Definition d;
  d.recno = static_cast<int>(t.recno());
  d.prefix = nl::trim(raw_text(t, "FIS"));
  const std::string ord = raw_text(t, "ORD");
  d.kind = ord.empty() ? ' ' : ord[0];
  d.number = raw_text(t, "NR");
  d.name = nl::rtrim(raw_text(t, "DENUM"));
  d.groups_yes = nl::trim(raw_text(t, "GRUT_DA"));
  d.groups_no = nl::trim(raw_text(t, "GRUT_NU"));
  d.letters = nl::rtrim(raw_text(t, "TIPF"));
  d.list_kind = raw_text(t, "TIPL");
  for (int i = 0; i < 6; ++i) d.oper[i] = nl::rtrim(raw_text(t, "OPER" + std::to_string(i + 1)));
  for (int i = 0; i < 4; ++i) d.expl[i] = raw_text(t, "EXPL" + std::to_string(i + 1));
  d.filter_field = nl::trim(raw_text(t, "FILC"));
  d.filter_value = nl::rtrim(raw_text(t, "FILV"));
  d.filter = nl::rtrim(raw_text(t, "FILT"));
  for (int i = 0; i < 3; ++i) {
    d.group[i] = nl::trim(raw_text(t, "GR" + std::to_string(i + 1)));
    d.page_break[i] = raw_text(t, "FF" + std::to_string(i + 1));
  }
  d.nflut = number(t, "NFLUT");
  d.ncol = number(t, "NCOL");
  d.width = number(t, "LAT");
  d.nb_upd = number(t, "NB_UPD");
  return d;
}

// When this is null, scan returns no definitions rather than failing.
dbf::Table* tfl_table() { return nl::areas().table(nl::areas().area_of("tfl")); }

// "1" and " 1" mean "01".
std::string number_key(std::string_view number) {
  std::string n = nl::trim(number);
  // " 1" trims to "1" and becomes "01"; "12" is left as it is; a blank number pads to two blanks.
  if (n.size() == 1 && std::isdigit(static_cast<unsigned char>(n[0]))) n = "0" + n;
  return xb::text::padr(n, 2);
}

// The definitions from the seek of key on while the key matches; tfl keeps
// its order and record.
std::vector<Definition> scan(const std::string& key, bool only_first) {
  std::vector<Definition> out;
  dbf::Table* t = tfl_table();
  if (!t) return out;
  // Order and record come back when keep goes out of scope, on every return.
  nl::KeepOrder keep(t);
  (void)t->set_order(1);
  (void)t->seek(Value(key), false);
  for (; !t->eof(); vd::nl::disk_ok(t->skip(1))) {
    Definition d = read(*t);
    // The seek can stop on a row past the key, so the key is rebuilt from each row and compared
    // with what was sought. Searching "AB101" needs "AB"+'1'+"01"; definitions() seeks only "AB1",
    // so every number of that kind matches.
    if ((xb::text::padr(d.prefix, 2) + d.kind + d.number).compare(0, key.size(), key) != 0) break;
    out.push_back(std::move(d));
    if (only_first) break;
  }
  return out;
}

bool has_letter(const std::string& letters, char c) { return letters.find(c) != std::string::npos; }

}  // namespace

// " 7" gives 7; "7A" and a blank number both give 0, so 0 cannot tell a bad number from a missing
// one.
int Definition::num() const {
  const std::string n = nl::trim(number);
  if (n.empty()) return 0;
  for (char c : n)
    if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
  return std::stoi(n);
}

bool Definition::hidden() const { return nl::trim(name).empty() || nl::trim(name)[0] == '<'; }

bool Definition::has(char letter) const { return has_letter(letters, letter); }

std::optional<Definition> find_definition(std::string_view prefix, char kind, std::string_view number) {
  std::vector<Definition> found =
      scan(xb::text::padr(nl::trim(prefix), 2) + std::string(1, kind) + number_key(number), true);
  if (found.empty()) return std::nullopt;
  return std::move(found.front());
}

std::vector<Definition> definitions(std::string_view prefix, char kind) {
  return scan(xb::text::padr(nl::trim(prefix), 2) + std::string(1, kind), false);
}

// With groups "AC", yes blank and no "A": A fails because the no field names it, C passes, so the
// result is true. With no groups and yes "A", the blank group is not in "A", so the result is
// false.
bool TFL_ISGRUPEUTIL(std::string_view groups_yes, std::string_view groups_no) {
  std::string groups = nl::trim(nl::var_text("H_GRUPEUTIL"));
  // Without groups the user counts as the single blank group, and empty
  // fields count as a single blank: only definitions open to all are offered.
  if (groups.empty()) groups = " ";
  std::string yes = nl::trim(groups_yes), no = nl::trim(groups_no);
  if (yes.empty()) yes = " ";
  if (no.empty()) no = " ";
  // A group passes when the yes field is open or names it, and the no
  // field is open or leaves it out.
  return std::any_of(groups.begin(), groups.end(), [&](char g) {
    return (yes == " " || has_letter(yes, g)) && (no == " " || !has_letter(no, g));
  });
}

// The group test runs only for names that are not hidden.
bool offered(const Definition& d) { return !d.hidden() && TFL_ISGRUPEUTIL(d.groups_yes, d.groups_no); }

}  // namespace vd::sal
