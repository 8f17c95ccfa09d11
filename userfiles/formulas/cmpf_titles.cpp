// The titles of an export's columns: position n is titled by the export
// file's field whose calculation formula takes CIMP(n).
#include <cctype>

#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "platform/xbase/text.h"
#include "userfiles/formulas/cmpf.h"
#include "userfiles/formulas/cmpf_pack.h"
#include "userfiles/model/sal.h"

namespace vd::cmpf {

namespace {

using xb::Value;

bool word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The positions a formula takes by CIMP(n), "CIMP(" standing as a word;
// blanks do not count and case does not matter.
std::vector<int> positions_taken(std::string_view formula) {
  std::string s;
  for (char c : formula)
    if (c != ' ') s += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::vector<int> out;
  for (size_t at = s.find("CIMP("); at != std::string::npos; at = s.find("CIMP(", at + 1)) {
    if (at > 0 && word_char(s[at - 1])) continue;
    size_t i = at + 5;
    int n = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && n < 1000) n = n * 10 + (s[i++] - '0');
    if (i > at + 5 && i < s.size() && s[i] == ')') out.push_back(n);
  }
  return out;
}

// Whether a calculation formula of the export file serves the source
// file: its condition value is the source's prefix or any value.
bool serves(std::string_view tipf, std::string_view source) {
  const std::string v = nl::rtrim(tipf);
  return (!v.empty() && v[0] == '~') || (!source.empty() && v == source);
}

struct ExportField {
  std::string code, label, type;
  int width = 0, decimals = 0;
};

std::string title_of(const ExportField& f, bool with_type) {
  if (!with_type) return f.label;
  std::string t = f.label + " " + f.type + std::to_string(f.width);
  if (f.type == "N") t += "." + std::to_string(f.decimals);
  return t;
}

int number_of(dbf::Table* t, const char* field) {
  const Value v = nl::field_of(t, field);
  return v.is_number() ? xb::to_int(v.n()) : 0;
}

std::vector<ExportField> export_fields(dbf::Table* cmps, const std::string& prefix) {
  std::vector<ExportField> out;
  nl::keeping(cmps, [&] {
    (void)cmps->set_order(1);
    (void)cmps->seek(Value(prefix), true);
    for (; !cmps->eof() && text_of(cmps, "COMP").rfind(prefix, 0) == 0; vd::nl::disk_ok(cmps->skip(1))) {
      const Value open = nl::field_of(cmps, "DESCH");
      if (cmps->deleted() || (open.is_logical() && !open.logical())) continue;
      out.push_back({xb::text::padr(text_of(cmps, "COMP"), 6), nl::rtrim(text_of(cmps, "TG")),
                     nl::trim(text_of(cmps, "TIP")), number_of(cmps, "LGE"), number_of(cmps, "LGZ")});
    }
    return 0;
  });
  return out;
}

// The positions the field's formulas for the source take.
std::vector<int> taken_by(dbf::Table* t, const std::string& code6, const std::string& source) {
  std::vector<int> out;
  nl::keeping(t, [&] {
    (void)t->set_order(1);
    (void)t->seek(Value(code6 + "  "), true);
    for (; !t->eof() && row_group(t) == code6 + "  "; vd::nl::disk_ok(t->skip(1))) {
      if (t->deleted() || !serves(text_of(t, "TIPF"), source)) continue;
      for (int n : positions_taken(text_of(t, "FCALC"))) out.push_back(n);
    }
    return 0;
  });
  return out;
}

}  // namespace

std::vector<std::string> export_titles(std::string_view code, bool with_type) {
  std::vector<std::string> titles(sal::kExportPositions);
  const std::string e = nl::upper(nl::trim(code));
  if (e.size() < 2) return titles;
  AliasGuard open({"cmps", "cmpf"});
  dbf::Table* cmps = nl::table_of("cmps");
  dbf::Table* formulas = table();
  if (!open.ok() || !cmps || !formulas) return titles;
  const std::optional<sal::Kind> kind = sal::current_kind();
  const std::string source = kind ? kind->prefix : "";
  for (const ExportField& f : export_fields(cmps, "E" + e.substr(1, 1))) {
    for (int n : taken_by(formulas, f.code, source)) {
      if (n < 1 || n > static_cast<int>(titles.size())) continue;
      std::string& title = titles[static_cast<size_t>(n - 1)];
      if (title.empty()) title = title_of(f, with_type);
    }
  }
  return titles;
}

}  // namespace vd::cmpf
