// A partner classified for the VAT declaration: its type, person kind,
// fiscal identification, country, county and address.
//
// A firm's fiscal code decides, in this order:
//
//   CODE                          TYPE       KIND  ALSO
//   VAT on receipt "D" (query)    1          J     flag "D"
//   "0"                           2          F     country, county, address
//   13 digits, a valid CNP        2          F     as for "0"
//   13 digits, not a CNP          3 / 4      J     (Romanian locality: "CNP incorect")
//   "RO" and digits, valid        1          J     flag from the query
//   Romanian locality, valid      2          J     as for "0"
//   foreign locality              3 / 4      J     country; 3 when it has an EU code
//
// A person is always type 2, kind F.  Departments and stock units get
// their name only.
#include <cstdio>
#include <memory>
#include <vector>

#include "framework/data/catalog.h"
#include "reference/partners/d394t.h"
#include "reference/partners/d394t_internal.h"
#include "reference/partners/part.h"
#include "reference/partners/part_internal.h"
#include "reference/pattern/valid.h"
#include "ui/window/messages.h"

namespace vd {

namespace d394t {

bool find_country(const std::string& code, std::string* name, std::string* eu_code) {
  std::string n;
  if (!part::lookup("VF_TARI", padr(trim(code), 3), &n)) return false;
  if (name) *name = trim(n);
  if (eu_code) *eu_code = trim(part::field_text("tari", "CODEU"));
  return true;
}

bool find_county(const std::string& code, std::string* number, std::string* name) {
  std::string n;
  if (!part::lookup("VF_JUD", padr(trim(code), 2), &n)) return false;
  if (name) *name = trim(n);
  if (number) {
    xb::Value v;
    dbf::Table* t = table_of("jud");
    char buf[32] = "  ";
    if (t && t->get("CODN_S", &v).ok() && v.is_number() && v.n() >= 0 && v.n() < 100)
      std::snprintf(buf, sizeof buf, "%02d", static_cast<int>(v.n()));
    *number = v.is_string() ? padr(v.str(), 2) : buf;
  }
  return true;
}

}  // namespace d394t

namespace {

using d394t::padr;
using d394t::trim;

bool starts_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

bool all_digits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return !s.empty();
}

bool fail(Part394& r, std::string message) {
  r.err = std::move(message);
  return false;
}

std::string joined(const std::string& a, const std::string& b) { return trim(trim(a) + " " + trim(b)); }

// Where a partner is: its locality's country and, in Romania, county.
struct Place {
  std::string country, country_name, eu_code;
  std::string county, county_num, county_name;
  bool romanian = false;
  bool county_known = false;
};

// The texts that name a partner whose locality is missing or unknown.
struct LocalityTexts {
  std::string missing, unknown_prefix;
};

// The locality must be set and known, its country too, and for Romania
// its county when county_needed (else it is taken when known).
bool find_place(const std::string& locality, const LocalityTexts& texts, bool county_needed, Place& pl,
                std::string& err) {
  const std::string name = trim(locality);
  auto refuse = [&](std::string m) {
    err = std::move(m);
    return false;
  };
  if (name.empty()) return refuse(texts.missing);
  if (!part::lookup("VF_LOC", padr(name, std::max<size_t>(d394t::width("loc", "DENUM"), 1))))
    return refuse(texts.unknown_prefix + name + " abs. din Localitati");
  pl.country = padr(part::field_text("loc", "TARA"), 3);
  pl.county = padr(part::field_text("loc", "JUD"), 2);
  pl.romanian = starts_with(pl.country, "RO");
  if (trim(pl.country).empty()) return refuse("Tara vida la localitatea " + name);
  if (!d394t::find_country(pl.country, &pl.country_name, &pl.eu_code))
    return refuse("Tara " + trim(pl.country) + " absenta din Tari");
  if (!pl.romanian) return true;
  const bool county_set = !trim(pl.county).empty();
  if (county_needed && !county_set) return refuse("Judet vid la localitatea " + name);
  pl.county_known = county_set && d394t::find_county(pl.county, &pl.county_num, &pl.county_name);
  if (county_needed && !pl.county_known) return refuse("Judet " + trim(pl.county) + " absent din Judete");
  return true;
}

void set_country(Part394& r, const Place& pl) {
  r.country = pl.country;
  r.country_name = pl.country_name;
}

// A Romanian partner without VAT code: country, county and address.
bool domestic(Part394& r, const Place& pl, const char* kind, const std::string& address) {
  r.type = "2";
  r.flag = " ";
  r.kind = kind;
  set_country(r, pl);
  if (pl.romanian && pl.county_known) {
    r.county = pl.county;
    r.county_num = pl.county_num;
    r.county_name = pl.county_name;
  }
  r.address = address;
  return true;
}

bool foreign(Part394& r, const Place& pl, std::optional<double> n) {
  r.type = pl.eu_code.empty() ? "4" : "3";
  r.flag = " ";
  r.kind = "J";
  set_country(r, pl);
  if (n && *n == 0) r.type = r.flag = r.kind = " ";
  return true;
}

// The fiscal code checked as a CIF; its attribute and digits are kept
// either way.
bool valid_cif(Part394& r) {
  std::string attribute, digits;
  bool ok = H_VALCIF(r.fiscal, &attribute, &digits);
  r.attribute = attribute;
  r.digits = digits;
  return ok;
}

// The partner's VAT-on-receipt flag from the status query, when the
// program has one; without it the query does not succeed.
struct VatStatus {
  bool ok = false;
  std::string flag = " ";
};

VatStatus vat_status(std::string_view partner, xb::Date date) {
  VatStatus s;
  xb::Runtime& rt = xb::Runtime::current();
  if (!rt.registry().find("GET_ANAFWSSTATUS")) return s;
  std::vector<xb::Ref> cells;
  std::vector<xb::Value> args{xb::Value(partner), xb::Value(date)};
  for (const char* start : {" ", " ", " ", ""}) {
    cells.push_back(std::make_shared<xb::Value>(start));
    args.emplace_back(cells.back());
  }
  cells.push_back(std::make_shared<xb::Value>(false));
  args.emplace_back(cells.back());
  xb::Value ok = rt.call("GET_ANAFWSSTATUS", args);
  s.ok = ok.is_logical() && ok.logical();
  if (cells[2]->is_string()) s.flag = cells[2]->str();
  return s;
}

bool classify_firm(std::string_view partner, const std::string& code, std::optional<double> n, xb::Date date,
                   Part394& r) {
  Partner p;
  if (!VF_PART("F-" + padr(code, std::max<size_t>(code.size(), 7)), &p))
    return fail(r, "Firma " + code + " negasita in Firme");
  r.name = trim(p.name);
  r.fiscal = trim(p.fiscal);
  r.locality = trim(p.locality);
  if (r.fiscal.empty()) return fail(r, "Firma " + code + " CIF necompletat");
  const bool ro_digits = starts_with(r.fiscal, "RO") && all_digits(r.fiscal.substr(2));
  const bool cnp_like = r.fiscal.size() == 13 && all_digits(r.fiscal);
  Place pl;
  const LocalityTexts texts{"Localitate necompletata in firma " + code, "Localit. "};
  if (!ro_digits && !find_place(p.locality, texts, !starts_with(r.fiscal, "RO"), pl, r.err)) return false;
  const std::string address = joined(p.addr1, p.addr2);
  VatStatus vat;
  if (r.fiscal != "0" && !cnp_like) {
    vat = vat_status(partner, date);
    if (vat.ok && vat.flag == "D") {
      valid_cif(r);
      r.type = "1";
      r.flag = "D";
      r.kind = "J";
      return true;
    }
  }
  if (r.fiscal == "0") return domestic(r, pl, "F", address);
  if (cnp_like) {
    if (H_VALCNP(r.fiscal, {}, xb::Runtime::current().settings().epoch)) return domestic(r, pl, "F", address);
    if (pl.romanian) return fail(r, "CNP incorect");
    valid_cif(r);
    return foreign(r, pl, n);
  }
  if (ro_digits) {
    if (!valid_cif(r)) return fail(r, "CIF incorect");
    r.type = "1";
    r.flag = vat.flag;
    r.kind = "J";
    return true;
  }
  if (pl.romanian) return valid_cif(r) ? domestic(r, pl, "J", address) : fail(r, "CIF incorect");
  valid_cif(r);
  return foreign(r, pl, n);
}

bool classify_person(const std::string& code, Part394& r) {
  Partner p;
  if (!VF_PART("P-" + code, &p)) return fail(r, "Marca " + code + " negasita in Persoane");
  r.name = trim(p.name);
  r.locality = trim(p.locality);
  Place pl;
  const LocalityTexts texts{"Localitate necompletata la persoana " + code, "Local."};
  if (!find_place(p.locality, texts, true, pl, r.err)) return false;
  return domestic(r, pl, "F", joined(p.addr1, p.addr2));
}

// The reference tables the classification reads, each opened for the call
// when catalogued; those found open get their positions back.
class Tables {
 public:
  Tables() {
    for (const char* alias : {"firm", "per", "loc", "tari", "jud"})
      if (catalog_entry(alias) > 0) guards_.push_back(std::make_unique<AliasGuard>(AliasList(alias), "S"));
  }

 private:
  std::vector<std::unique_ptr<AliasGuard>> guards_;
};

}  // namespace

bool tip_part394_refused(Part394& out) {
  out = Part394{};
  H_MESERR("Functia tip_part394() parametri incorecti!");
  return fail(out, "Functia tip_part394() parametri incorecti");
}

bool TIP_PART394(std::string_view partner, std::optional<double> n, xb::Date date, Part394& out) {
  out = Part394{};
  if (trim(partner).empty() || date.empty()) return tip_part394_refused(out);
  const char kind = partner[0];
  const std::string code = trim(partner.size() > 1 ? partner.substr(partner[1] == '-' ? 2 : 1) : "");
  Tables tables;
  if (d394t::by_command(partner)) return d394t::classify_by_command(partner, n, date, out);
  if (kind == 'F') return classify_firm(partner, code, n, date, out);
  if (kind == 'P') return classify_person(code, out);
  Partner p;
  if (VF_PART(partner, &p)) out.name = trim(p.name);
  return true;
}

}  // namespace vd
