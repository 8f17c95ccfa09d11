// The pick lists of the reports program's code lists that have no pick-list
// window: periods (L_), journal columns (P_), declaration rows (N_, N1),
// groups (G_) and the journal of records (T_).
#include <algorithm>

#include "reference/pattern/refconfig.h"
#include "userfiles/pick/pick_internal.h"

namespace vd::sal::pick {

namespace {

// Width budget shared by a code column and the name column beside it; code_and_name gives the name
// column whatever the code heading leaves.
constexpr size_t kNameRoom = 76;

std::string title_of(std::string_view code) {
  const Field* f = field(code);
  return f ? f->col_title : std::string(code);
}

int width_of(std::string_view code) {
  const Field* f = field(code);
  return f ? f->width : 0;
}

ref::Column over(std::string heading, std::string_view code, ref::Filter filter = ref::Filter::kCode, int order = 0) {
  // The heading is padded to the wider of its own text and the field's width; a missing field
  // counts as width 0, so "Perioada" over an absent field stays 8 wide.
  const size_t w = std::max(heading.size(), static_cast<size_t>(std::max(width_of(code), 0)));
  return ref::column(padr(heading, w), "S" + std::string(code), filter, order);
}

// A code column over a name made of two fields, both fitting in 76 columns.
Layout code_and_name(const std::string& code, std::string name_title, const std::string& first,
                     const std::string& second) {
  Layout l;
  l.columns.push_back(over(title_of(code), code, ref::Filter::kCode, 1));
  const size_t used = l.columns.back().heading.size() + 1;
  // If the code heading and its gap already reach 76, the name still gets 10 columns; a 9-wide
  // heading leaves 76 - 10 = 66.
  const size_t room = kNameRoom > used ? kNameRoom - used : 10;
  // Both fields plus their joining space, at least 1, capped by the room: fields of 30 and 40 give
  // 71, cut to 66.
  const size_t width = std::min(static_cast<size_t>(std::max(width_of(first) + 1 + width_of(second), 1)), room);
  const std::string a = "S" + first, b = "S" + second;
  // The name is built per record from the current table, the two field texts joined by one space.
  l.columns.push_back(ref::column(padr(name_title, width), a, ref::Filter::kName, 0, [a, b] {
    dbf::Table* t = current_table();
    return xb::Value(field_text(t, a) + " " + field_text(t, b));
  }));
  l.key_field = "S" + code;
  return l;
}

Layout periods() {
  Layout l;
  l.columns = {over("Perioada", "L_00", ref::Filter::kCode, 1), over("Nume perioada", "L_01", ref::Filter::kName)};
  // The two extra period columns are added only when their fields are defined.
  for (const char* extra : {"L_08", "L_081"})
    if (const Field* f = field(extra)) l.columns.push_back(field_column(*f));
  l.key_field = "SL_00";
  return l;
}

Layout journal_columns() {
  std::string second = title_of("P_032");
  // Lowercasing the second title's first letter lets the two titles read as one heading.
  if (!second.empty()) second[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(second[0])));
  return code_and_name("P_03", title_of("P_031") + " " + second, "P_031", "P_032");
}

Layout groups() {
  Layout l;
  l.columns = {over(title_of("G_02"), "G_02", ref::Filter::kCode, 2), over(title_of("G_12"), "G_12", ref::Filter::kCode, 1),
               over(title_of("G_121"), "G_121", ref::Filter::kName)};
  l.key_field = "SG_12";
  return l;
}

}  // namespace

// Prefixes without a built-in list give nullopt; only T_ depends on the caller.
std::optional<Layout> builtin_layout(std::string_view prefix, const Caller& caller) {
  if (prefix == "L_") return periods();
  if (prefix == "P_") return journal_columns();
  if (prefix == "N_") return code_and_name("N_05", "Denumire", "N_051", "N_052");
  if (prefix == "N1") return code_and_name("N105", "Denumire", "N1051", "N1052");
  if (prefix == "G_") return groups();
  if (prefix == "T_") return journal_of_records(caller);
  return std::nullopt;
}

}  // namespace vd::sal::pick
