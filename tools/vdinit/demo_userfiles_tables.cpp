// The demo's user-file kinds turned into what the engine reads: their
// tables' layouts and catalogue entries, and their rows of cmps, cmpf and
// tfl, with the field counts and widths tfl keeps for each definition.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <utility>

#include "platform/xbase/text.h"
#include "tools/vdinit/demo_userfiles.h"
#include "userfiles/defs/defs.h"

namespace vdinit::uf {

namespace {

using xb::Value;

Value text(const std::string& s) { return Value(s); }
Value num(double v) { return Value::num(v); }

// Pads with the given character up to n and never cuts: padded("N5A0", 6) gives "N5A0" plus two
// blanks, while a code of seven characters comes back whole.
std::string padded(std::string s, size_t n, char with = ' ') {
  s.resize(std::max(s.size(), n), with);
  return s;
}

// Reads the flag at a 1-based position and gives a blank outside 1..size: for "X X", position 1 is
// 'X', while positions 2 and 4 are blanks. flagged counts any other character, so '=', 'T' or a
// digit marks a field as much as 'X' does.
char flag(const std::string& flags, int number) {
  return number >= 1 && static_cast<size_t>(number) <= flags.size() ? flags[static_cast<size_t>(number - 1)] : ' ';
}

bool flagged(const std::string& flags, int number) { return flag(flags, number) != ' '; }

// An explanation as its lines of tfl hold it: the lines as written when
// each fits, otherwise the whole text wrapped again at blanks, so that no
// line loses its end to the field's width.
std::vector<std::string> explanation_lines(const std::vector<std::string>& expl) {
  constexpr size_t kWidth = 50;
  // The lines come back untouched when all fit, an empty list included. One long line sends the
  // whole text through the rewrap below, which joins words across the given lines.
  if (std::all_of(expl.begin(), expl.end(), [](const std::string& l) { return l.size() <= kWidth; })) return expl;
  std::vector<std::string> out;
  std::string line;
  for (const std::string& given : expl) {
    std::istringstream words(given);
    for (std::string w; words >> w;) {
      // Flushes the line before a word whose separating blank would take it past 50; a word longer
      // than 50 starts a line of its own and stays uncut.
      if (!line.empty() && line.size() + 1 + w.size() > kWidth) out.push_back(std::exchange(line, std::string()));
      line += (line.empty() ? "" : " ") + w;
    }
  }
  // Without this the last, partial line would be lost.
  if (!line.empty()) out.push_back(line);
  return out;
}

vd::schema::TableLayout derive_layout(const Kind& k) {
  // The table name is the prefix in lower case, and the last member takes the first index's key,
  // or an empty string when the kind lists no index.
  vd::schema::TableLayout t{xb::text::lower_ascii(k.prefix), k.prefix, k.user, {}, k.indexes, k.indexes.empty() ? "" : k.indexes[0].key};
  for (const Field& f : k.fields) {
    // Columns are the field codes behind an S, which is how the rows of n5_records and n6_records
    // name them.
    const std::string name = "S" + f.code;
    // Memos get a fixed width of 10. Numbers keep their width and decimals and dates take 8. Every
    // other type, text and formula included, becomes a character column of the field's width.
    if (f.type == 'M') t.fields.push_back({name, 'M', 10, 0});
    else if (f.type == 'N' || f.type == 'D')
      t.fields.push_back({name, f.type, static_cast<uint16_t>(f.type == 'D' ? 8 : f.width), static_cast<uint8_t>(f.decimals)});
    else t.fields.push_back({name, 'C', static_cast<uint16_t>(f.width), 0});
  }
  // A 3-digit counter closes every derived table, and each row written here sets it to 0.
  t.fields.push_back({"NB_UPD", 'N', 3, 0});
  return t;
}

// What a field takes across a file-window or list column.
int column_width(const Field& f, bool list) {
  // Dates take 10 and list columns of text stop at 50. A file-window column widens to its single
  // title, a list column to its longest title line: N5A4, of width 5, gives 7 both ways, from
  // "l/100km".
  int w = f.type == 'D' ? 10 : f.width;
  if (list && f.type == 'T') w = std::min(w, 50);
  if (!list) return std::max<int>(w, static_cast<int>(f.tf.size()));
  for (const std::string& line : f.tl) w = std::max<int>(w, static_cast<int>(line.size()));
  return w;
}

// NCOL and LAT as the definitions' editor keeps them.
std::pair<int, int> counts(const Kind& k, const Def& d) {
  // The definition's number picks the flag position, so "01" gives 1. A number that atoi cannot
  // read gives 0, which flags no field.
  const int n = std::atoi(d.nr.c_str());
  int count = 0, width = 0;
  for (const Field& f : k.fields) {
    // File windows (ORD 2) read ff, record windows (ORD 3) read fg, and everything else reads ll.
    const std::string& flags = d.ord == '2' ? f.ff : d.ord == '3' ? f.fg : f.ll;
    if ((d.ord == '2' || d.ord == '3' || d.ord == '5') && flagged(flags, n)) {
      ++count;
      // Record windows count their fields but add no width.
      if (d.ord != '3') width += column_width(f, d.ord == '5');
    }
  }
  // Adds one separator per column plus one. N5's file window 01 has six columns of 16, 30, 5, 7, 4
  // and 5, so LAT is 67 + 6 + 1 = 74. A window with no column gets 0.
  if (d.ord == '2') return {count, width ? width + count + 1 : 0};
  if (d.ord == '3') return {count, 0};
  // Only lists 1 to 15 get a width, and type E lists get none. N5's list 01 has six columns of 13,
  // 30, 5, 7, 5 and 5, so LAT is 65 + 6 + 11 = 82.
  if (d.ord == '5' && n >= 1 && n <= 15) return {count, d.tipl == "E" || !width ? 0 : width + count + 11};
  return {0, 0};
}

// The condition value of a formula: any value is "~" over the condition
// field's width (30 when the field has none).
std::string condition_value(const Kind& k, const Field& f, const Calc& c) {
  // Without a condition field, the calculation's own condition is ignored.
  if (f.cond.empty()) return std::string(30, '~');
  int width = 30;
  // The last field with that code sets the width; if none is found it stays 30.
  for (const Field& other : k.fields)
    if (other.code == f.cond) width = other.width;
  // A formula's own condition wins. N6A8 depends on N6A7, of width 3, so its "ELE" formula keeps
  // "ELE" and its catch-all formula gets "~~~".
  return c.cond.empty() ? std::string(static_cast<size_t>(width), '~') : c.cond;
}

}  // namespace

const std::vector<Kind>& kinds() {
  // Built once on the first call and never changed afterwards, so the pointers kind() returns stay
  // valid.
  static const std::vector<Kind> all =
      with_library_demo({x2_kind(), u3_kind(), u4_kind(), u5_kind(), j_kind(), n5_kind(), n6_kind(), e1_kind()});
  return all;
}

const Kind* kind(const std::string& prefix) {
  // Exact, case-sensitive match on the prefix; the first match wins and nullptr means no kind has
  // it.
  for (const Kind& k : kinds())
    if (k.prefix == prefix) return &k;
  return nullptr;
}

const vd::schema::TableLayout& layout_of(const Kind& k) {
  // A kind's own layout wins (X2 brings one). Otherwise one layout is derived per prefix and kept,
  // and std::map keeps the returned reference valid across later insertions.
  if (k.layout) return *k.layout;
  static std::map<std::string, vd::schema::TableLayout> derived;
  auto it = derived.find(k.prefix);
  if (it == derived.end()) it = derived.emplace(k.prefix, derive_layout(k)).first;
  return it->second;
}

vd::schema::CatalogRecord catalogue_entry_of(const Kind& k) {
  vd::schema::CatalogRecord r = vd::schema::catalog_record(layout_of(k));
  // The catalogue's names come from the kind and replace whatever catalog_record set.
  r.user = k.user;
  r.user_sg = k.singular;
  return r;
}

std::vector<Record> cmps_rows(const Kind& k) {
  std::vector<Record> out;
  for (const Field& f : k.fields) {
    // One row per field, in field order. Codes are padded to 6 and flag strings copied as written,
    // so the COMP of "X2EPI" becomes "X2EPI" plus a blank.
    Record r = {{"COMP", text(padded(f.code, 6))}, {"DENUM", text(f.name)},   {"TIP", text(std::string(1, f.type))},
                {"LGE", num(f.width)},             {"LGZ", num(f.decimals)},  {"COND", text(f.cond)},
                {"RUBR", text(f.rubr)},            {"FISN", text(f.fisn)},    {"FVAL", text(f.fval)},
                {"FINI", text(f.fini)},            {"FF", text(f.ff)},        {"TF", text(f.tf)},
                {"FG", text(f.fg)},                {"TG", text(f.tg)},        {"LL", text(f.ll)},
                {"DESCH", Value(true)},            {"REZ", Value(false)},     {"REZL", Value(false)},
                {"NB_UPD", num(0)}};
    static const char* const titles[] = {"TL1", "TL2", "TL3", "TL4"};
    // At most four title lines are written; TL columns past a field's own lines are left out of
    // the row.
    for (size_t i = 0; i < f.tl.size() && i < 4; ++i) r.push_back({titles[i], text(f.tl[i])});
    out.push_back(std::move(r));
  }
  return out;
}

std::vector<Record> cmpf_rows(const Kind& k) {
  std::vector<Record> out;
  // One row per formula, in the field's order: N6A8 gives two rows, and a field without formulas
  // gives none.
  for (const Field& f : k.fields)
    for (const Calc& c : f.calc)
      out.push_back({{"COMP", text(padded(f.code, 6))},
                     {"FEXP", text("  ")},
                     {"TIPF", text(condition_value(k, f, c))},
                     {"FCALC", text(c.text)},
                     {"NB_UPD", num(0)}});
  return out;
}

std::vector<Record> tfl_rows(const Kind& k) {
  static const char* const opers[] = {"OPER1", "OPER2", "OPER3", "OPER4", "OPER5", "OPER6"};
  static const char* const expls[] = {"EXPL1", "EXPL2", "EXPL3", "EXPL4"};
  std::vector<Record> out;
  for (const Def& d : k.defs) {
    const auto [ncol, lat] = counts(k, d);
    // Empty FF1 to FF3 are written as "N".
    Record r = {{"FIS", text(k.prefix)}, {"ORD", text(std::string(1, d.ord))}, {"TIP", text(vd::defs::kind_name(d.ord))},
                {"NR", text(d.nr)},      {"DENUM", text(d.name)},             {"TIPF", text(d.tipf)},
                {"TIPL", text(d.tipl)},  {"FILC", text(d.filc)},              {"FILV", text(d.filv)},
                {"FILT", text(d.filt)},  {"GR1", text(d.gr1)},                {"GR2", text(d.gr2)},
                {"GR3", text(d.gr3)},    {"FF1", text(d.ff1.empty() ? "N" : d.ff1)},
                {"FF2", text(d.ff2.empty() ? "N" : d.ff2)},                   {"FF3", text(d.ff3.empty() ? "N" : d.ff3)},
                {"NFLUT", num(d.nflut)}, {"NCOL", num(ncol)},                 {"LAT", num(lat)},
                {"NB_UPD", num(0)}};
    // At most six operations and four explanation lines reach the row; any further ones are
    // dropped.
    for (size_t i = 0; i < d.oper.size() && i < 6; ++i) r.push_back({opers[i], text(d.oper[i])});
    const std::vector<std::string> expl = explanation_lines(d.expl);
    for (size_t i = 0; i < expl.size() && i < 4; ++i) r.push_back({expls[i], text(expl[i])});
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace vdinit::uf
