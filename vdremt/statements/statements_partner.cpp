// The partner of a statement's total row: the firm found by its code or
// fiscal code, and its identification as letters show it.
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "platform/xbase/text.h"
#include "vdremt/statements/statements.h"
#include "vdremt/statements/statements_totals.h"

namespace vd::vdremt {

namespace stmt {

namespace {

using xb::Value;
using xb::text::padr;
using xb::text::rtrim;
using xb::text::trim;

// The order stays set after the call, so later skips follow it. The result is true only for a
// found key that did not leave the table at end of file.
bool seek(dbf::Table* t, int order, const std::string& key) {
  (void)t->set_order(order);
  return t->seek(Value(key), false).ok() && t->found() && !t->eof();
}

// A firm with that fiscal code (COD1), of type "P" when asked.
bool firm_by_fiscal(dbf::Table* firm, const std::string& code, bool type_p) {
  // Order 4 is sought with the code padded to 15. The walk then goes on from the first match for
  // as long as COD1 still equals the code, skipping deleted firms and, when type_p is set, firms
  // of any type other than "P". An empty code gives false without a seek.
  if (code.empty() || !seek(firm, 4, padr(code, 15))) return false;
  for (; !firm->eof() && trim(text_of(firm, "COD1")) == code; vd::nl::disk_ok(firm->skip(1)))
    if (!firm->deleted() && (!type_p || trim(text_of(firm, "TIP")) == "P")) return true;
  return false;
}

}  // namespace

bool find_firm(dbf::Table* firm, const GroupSums& g) {
  // A common firm code is sought only by order 1, padded to 7, with no fallback to the fiscal
  // codes. An empty code (the group's codes differ) and "%" both go to the fiscal codes.
  if (!g.code.empty() && g.code != "%") return seek(firm, 1, padr(g.code, 7));
  return firm_by_fiscal(firm, g.ro_fiscal, true) || firm_by_fiscal(firm, g.other_fiscal, true) ||
         firm_by_fiscal(firm, g.ro_fiscal, false) || firm_by_fiscal(firm, g.other_fiscal, false);
}

void write_partner(const Statement& s, dbf::Table* firm, dbf::Table* loc, dbf::Table* jud) {
  const std::string initials = text_of(firm, "INITIALE"), name = text_of(firm, "DENUM");
  s.put("12", Value(initials));
  // A firm with a blank name is shown by its initials.
  s.put("121", Value(trim(name).empty() ? initials : name));
  s.put("1221", Value(text_of(firm, "COD1")));
  s.put("123", Value(text_of(firm, "COD2")));
  s.put("131", Value(text_of(firm, "CODPOSTAL")));
  const std::string locality = text_of(firm, "LOCALITATE");
  s.put("132", Value(locality));
  // The locality is looked up trimmed and padded to 20. Only a locality that is found gives the
  // phone prefix and the county, which comes from its JUD in order 1 of jud.
  const bool known = !trim(locality).empty() && seek(loc, 1, padr(trim(locality), 20));
  const std::string prefix = known ? text_of(loc, "PREFIX") : std::string();
  const bool county = known && seek(jud, 1, text_of(loc, "JUD"));
  s.put("133", Value(county ? text_of(jud, "DENUM") : std::string()));
  // The first address part is trimmed before the space, and the second part is kept as stored.
  s.put("141", Value(trim(text_of(firm, "ADRS1")) + " " + text_of(firm, "ADRS2")));
  s.put("142", Value(trim(text_of(firm, "ADRP1")) + " " + text_of(firm, "ADRP2")));
  s.put("151", Value(phone_with_prefix(text_of(firm, "TEL1"), prefix, known)));
  s.put("152", Value(phone_with_prefix(text_of(firm, "TEL2"), prefix, known)));
  s.put("153", Value(phone_with_prefix(text_of(firm, "FAX"), prefix, known)));
  s.put("154", Value(text_of(firm, "TELEX")));
}

}  // namespace stmt

// Spaces, dashes and dots are removed from the number. A number with 6 or 7 digits left, in a
// known locality, gets the prefix. For example, "23-45-67" with prefix "0232  " gives "0232234567
// ": the prefix's trailing blanks move to the end. In every other case the stored text comes back
// unchanged, separators included.
std::string phone_with_prefix(const std::string& stored, const std::string& prefix, bool locality_known) {
  std::string number;
  for (char ch : stored)
    if (ch != ' ' && ch != '-' && ch != '.') number += ch;
  if (!locality_known || (number.size() != 6 && number.size() != 7)) return stored;
  const std::string kept = xb::text::rtrim(prefix);
  return kept + number + std::string(prefix.size() - kept.size(), ' ');
}

}  // namespace vd::vdremt
