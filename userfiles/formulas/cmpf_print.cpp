// The formulas as the field lists print them: the calculation formulas of
// a field in the complete description and in the formulas list, and one
// export row with its two lists side by side.
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "platform/xbase/text.h"
#include "userfiles/formulas/cmpf.h"
#include "userfiles/formulas/cmpf_pack.h"

namespace vd::cmpf {

namespace {

using xb::Value;
using xb::text::padr;

// tipf is padded to kCondWidth, and fcalc is right-trimmed.
struct Row {
  std::string tipf, fcalc;
};

// The calculation formulas of a field, in cmpf order.
std::vector<Row> calculation_rows(std::string_view code) {
  std::vector<Row> out;
  AliasGuard open({"cmpf"});
  dbf::Table* t = table();
  // The result is empty when cmpf cannot be opened.
  if (!open.ok() || !t) return out;
  // The code is uppercased, trimmed and padded to six, then two blanks are added for an empty
  // export code, so only calculation rows match; "abc" gives "ABC" plus five blanks.
  const std::string group = padr(nl::upper(nl::trim(code)), 6) + "  ";
  nl::keeping(t, [&] {
    (void)t->set_order(1);
    (void)t->seek(Value(group), true);
    for (; !t->eof() && row_group(t) == group; vd::nl::disk_ok(t->skip(1)))
      if (!t->deleted()) out.push_back({padr(text_of(t, "TIPF"), kCondWidth), nl::rtrim(text_of(t, "FCALC"))});
    return 0;
  });
  return out;
}

std::string spaces(size_t n) { return std::string(n, ' '); }

}  // namespace

std::vector<std::string> complete_lines(std::string_view code) {
  std::vector<std::string> out;
  for (const Row& r : calculation_rows(code)) {
    // The head is padded to 60, and the formula follows in 50-character pieces indented by 10; an
    // empty formula still adds one line of ten blanks, because pieces returns one empty piece.
    out.push_back(padr("     CAL: " + r.tipf + " =", 60));
    for (const std::string& p : pieces(r.fcalc, 50)) out.push_back(spaces(10) + p);
  }
  return out;
}

std::vector<std::string> formulas_lines(std::string_view code) {
  std::vector<std::string> out;
  for (const Row& r : calculation_rows(code)) {
    // The first 72 characters follow the head. The rest go in 72-character pieces indented by the
    // head's length, which is 30 + 3 = 33.
    const std::string head = r.tipf + " = ";
    const std::string first = r.fcalc.substr(0, 72);
    out.push_back(head + first);
    const std::string rest = r.fcalc.size() > 72 ? r.fcalc.substr(72) : std::string();
    if (!rest.empty())
      for (const std::string& p : pieces(rest, 72)) out.push_back(spaces(head.size()) + p);
  }
  return out;
}

std::vector<std::string> export_lines(const std::vector<std::string>& titles, std::string_view packed) {
  const std::vector<std::string> one = sal::CMPE_GETOPER(packed, 1), two = sal::CMPE_GETOPER(packed, 2);
  std::vector<std::string> out;
  for (size_t i = 0; i < sal::kExportPositions; ++i) {
    const std::string a = nl::trim(one[i]), b = nl::trim(two[i]);
    // Positions where both lists are empty print nothing.
    if (a.empty() && b.empty()) continue;
    // The position takes as many lines as its longer piece list: an 80-character first formula
    // (36, 36, 8) beside a 20-character second gives 3 lines. The title appears only on the first
    // line, and rtrim drops the trailing blanks of the empty right side.
    const std::vector<std::string> pa = pieces(a, 36), pb = pieces(b, 36);
    const std::string title = i < titles.size() ? titles[i] : std::string();
    for (size_t k = 0; k < std::max(pa.size(), pb.size()); ++k) {
      const std::string left = k < pa.size() ? pa[k] : std::string();
      const std::string right = k < pb.size() ? pb[k] : std::string();
      out.push_back(nl::rtrim((k == 0 ? padr(title, 20) : spaces(20)) + " " + padr(left, 36) + " " + right));
    }
  }
  return out;
}

}  // namespace vd::cmpf
