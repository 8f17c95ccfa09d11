// The fiscal code of a partner judged together with its locality.
#include "framework/data/netlib.h"
#include "reference/partners/part.h"
#include "reference/partners/part_internal.h"
#include "reference/pattern/valid.h"

namespace vd {

namespace {

// Stores the message as the check's error and returns false, so a failing branch can end with a
// single return.
bool refuse(CifCheck& c, std::string message) {
  c.err = std::move(message);
  return false;
}

// substr clamps at the end of s, so a text shorter than the prefix compares whole and fails: "R"
// does not start with "RO".
bool starts_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
// Only ASCII A to Z count, so a code such as "ro123" is not taken for a foreign one.
bool upper(char c) { return c >= 'A' && c <= 'Z'; }

// A Romanian locality: a code of 13 characters is a personal code, any
// other a fiscal code without attribute.
bool romanian_code(const std::string& code, CifCheck& c) {
  // A 13-character code is checked as a personal code against the runtime's epoch setting; digits
  // keep the whole code and attribute stays empty.
  if (code.size() == 13) {
    c.digits = code;
    return H_VALCNP(code, {}, xb::Runtime::current().settings().epoch, &c.err);
  }
  if (!H_VALCIF(code, &c.attribute, &c.digits, &c.err)) return false;
  // Any attribute H_VALCIF reports for such a code is refused, e.g. "XY - atribut fiscal eronat".
  if (!c.attribute.empty()) return refuse(c, c.attribute + " - atribut fiscal eronat");
  return true;
}

}  // namespace

bool H_VALCIFCIF(std::string_view code_in, std::string_view locality, CifCheck* out) {
  CifCheck local;
  CifCheck& c = out ? *out : local;
  // The result is reset first, so a CifCheck reused by the caller keeps nothing from an earlier
  // call.
  c = CifCheck{};
  // Trimming lets a code with leading blanks still be recognised as "RO..." or as foreign.
  std::string code = part::trim(code_in);
  // This test must come before the two-letter test below, which "RO..." would also pass.
  if (starts_with(code, "RO")) {
    if (!H_VALCIF(code, &c.attribute, &c.digits, &c.err)) return false;
    if (c.attribute != "RO") return refuse(c, c.attribute + " - atribut fiscal eronat");
    return true;
  }
  // Example: "DE12345" gives attribute "DE" and digits "12345" and is valid without any locality
  // lookup.
  if (code.size() >= 2 && upper(code[0]) && upper(code[1])) {
    c.attribute = code.substr(0, 2);
    c.digits = code.substr(2);
    return true;
  }
  // The lookup places loc on the locality's record, and the TARA test below reads that record.
  if (!part::is_open("loc") || !part::lookup("VF_LOC", std::string(locality)))
    return refuse(c, part::trim(locality) + " - localitate inexistenta");
  // A locality of another country accepts the code as it is, with attribute and digits left empty.
  if (!starts_with(part::field_text("loc", "TARA"), "RO")) return true;
  return romanian_code(code, c);
}

bool H_VALCIFEXT(std::string_view firm, CifCheck* out) {
  CifCheck local;
  CifCheck& c = out ? *out : local;
  c = CifCheck{};
  std::string code(firm);
  if (!part::catalogued("firm") || !part::catalogued("loc"))
    return refuse(c, part::trim(code) + " - firma inexistenta !");
  // Opens both firm and loc for the firm lookup and for the nested H_VALCIFCIF, which needs loc
  // open.
  AliasGuard tables({"firm", "loc"}, "S");
  if (!tables.ok() || !part::lookup("VF_FIRM", code))
    return refuse(c, part::trim(code) + " - firma inexistenta !");
  std::string fiscal = part::field_text("firm", "COD1");
  std::string locality = part::field_text("firm", "LOCALITATE");
  return H_VALCIFCIF(fiscal, locality, &c);
}

bool FIRM_VALCIF(std::string_view firm, std::string* err) {
  auto fail = [&](std::string message) {
    if (err) *err = std::move(message);
    return false;
  };
  if (err) err->clear();
  std::string code(firm);
  // Only loc is opened here; VF_PART opens the firm table itself when needed.
  if (!part::catalogued("loc")) return fail("Fisierul Localitati nu poate fi accesat !");
  AliasGuard loc("loc", "S");
  if (!loc.ok()) return fail("Fisierul Localitati nu poate fi accesat !");
  Partner p;
  if (!VF_PART("F-" + code, &p)) return fail(code + " - firma inexistenta !");
  // A fiscal code of "0" passes without any check.
  if (part::trim(p.fiscal) == "0") return true;
  CifCheck c;
  if (H_VALCIFCIF(p.fiscal, p.locality, &c)) return true;
  // The validator's error is kept, prefixed with the firm's code, e.g. "Firma: K001234 ...".
  return fail("Firma: " + part::trim(code) + " " + c.err);
}

}  // namespace vd
