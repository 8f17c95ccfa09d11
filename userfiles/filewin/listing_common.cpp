// What the kinds of listing share: formatted values, the header lines,
// the job run, the journal code of the document kind.
#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "framework/session/prompts.h"
#include "framework/data/netlib_util.h"
#include "output/print/lst.h"
#include "output/print/print.h"
#include "platform/xbase/format.h"
#include "userfiles/filewin/listing.h"

namespace vd::filewin {

namespace {

using xb::Value;

// The list being printed, for SAL_BLDANTET.
std::optional<sal::Definition>& current_list() {
  // One function-local value is shared by every caller; set_current_list replaces it.
  static std::optional<sal::Definition> d;
  return d;
}

// A blank date gives the empty mask. Otherwise the YYYYMMDD text from dtos is reordered into
// DD/MM/YYYY.
std::string date_text(const xb::Date& d) {
  const std::string s = d.dtos();
  if (s.find_first_not_of(' ') == std::string::npos) return "  /  /    ";
  return s.substr(6, 2) + "/" + s.substr(4, 2) + "/" + s.substr(0, 4);
}

std::string text_of(const Value& v) {
  const Value& d = v.deref();
  if (d.is_string()) return d.str();
  // Numbers get two decimals with the padding trimmed, so 5 gives "5.00".
  if (d.is_number()) return xb::text::trim(xb::str_number(d.n(), 20, 2));
  if (d.is_date()) return date_text(d.date());
  if (d.is_logical()) return d.logical() ? "T" : "F";
  return "";
}

}  // namespace

void set_current_list(const std::optional<sal::Definition>& d) { current_list() = d; }

// Numbers use the field's own width and decimals, and a value that is not a number prints as 0.
// plain trims the padding. Memo text is returned as it is, even when plain is set.
std::string formatted(const sal::Field& f, bool plain) {
  dbf::Table* t = sal::current_table();
  Value v;
  if (!t || !t->get(f.table_field(), &v).ok()) return "";
  switch (f.type) {
    case 'N': {
      const double n = v.is_number() ? v.n() : 0;
      const std::string s = xb::str_number(n, f.width, f.decimals);
      return plain ? xb::text::trim(s) : s;
    }
    case 'D': return v.is_date() ? date_text(v.date()) : std::string();
    case 'M': return v.is_string() ? v.str() : std::string();
    default: return plain ? xb::text::rtrim(text_of(v)) : text_of(v);
  }
}

std::string period_name() { return nl::var_text("NUMEPERIOADA"); }

// For example, prefix "ABC" and number "03" give "abcl03".
std::string list_code(const sal::Definition& d) { return nl::lower(prefix()) + "l" + d.number; }

void set_density(const Value& job, const sal::Definition& d) {
  // Only the first character of OPER2 is checked; a leading '8' sets the job's lines-per-inch slot
  // to {8, ""}.
  if (!d.oper[1].empty() && d.oper[1][0] == '8') job_slot(job, PJ_LPI) = Value::array({Value::num(8), Value("")});
}

bool run_job(const Value& job, const Value& body) {
  // X_OPRINT is private only for the job's run and goes away when the scope ends.
  xb::Runtime::PrivateScope scope(rt());
  rt().make_private("X_OPRINT", job);
  return X_LIST(job, {}, body, Value());
}

std::vector<std::string> SAL_BLDANTET() {
  std::vector<std::string> out;
  const std::optional<sal::Definition>& d = current_list();
  if (!d || d->oper[0].empty()) return out;
  std::string text = d->oper[0];
  // OPER1 is split on ';'. Each part is trimmed and run as a formula, and an empty part gives an
  // empty line so the line positions stay in place: "A;;B" gives three lines with the middle one
  // blank.
  for (size_t from = 0;;) {
    const size_t cut = text.find(';', from);
    const std::string part = xb::text::trim(text.substr(from, cut == std::string::npos ? std::string::npos : cut - from));
    out.push_back(part.empty() ? std::string() : text_of(sal::run_formula(sal::compile_formula(part))));
    if (cut == std::string::npos) break;
    from = cut + 1;
  }
  // The loop always pushes at least once, so out[0] exists. The company text is put in front of
  // the first line.
  out[0] = text_of(call_named("X_SOCDATA", {})) + out[0];
  return out;
}

bool SAL_CODJRN(std::string& code) {
  // A found code is cached for all later calls. A failed search is not cached, so it runs again,
  // with its error, on the next call.
  static std::string cached;
  static bool known = false;
  if (!known) {
    const std::string app = nl::var_text("H_APPLCODE");
    Value save = Value::array();
    if (catalog_entry("tjur") > 0 && H_USEALIAS("tjur", save, "SR")) {
      dbf::Table* t = nl::areas().table();
      if (t) (void)t->go_top();
      for (; t && !t->eof(); vd::nl::disk_ok(t->skip(1)))
        if (!t->deleted() && !app.empty() && nl::text_field(*t, "APLIC").find(app) != std::string::npos) {
          cached = nl::text_field(*t, "NRJUR");
          known = true;
          break;
        }
    }
    // Runs whether or not the table was opened.
    H_CLOSEALIAS({}, save);
  }
  if (!known) {
    prompt::error("Aplicatia nu are tip jurnal asociat !", 0.0);
    return false;
  }
  code = cached;
  return true;
}

}  // namespace vd::filewin
