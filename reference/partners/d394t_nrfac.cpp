// Document numbers as the declaration wants them: a series and a number
// found through the numbering range of the journal, series and date.
#include "framework/data/docnum.h"
#include "reference/partners/d394t.h"
#include "reference/partners/d394t_internal.h"

namespace vd {

namespace {

using d394t::padr;
using d394t::trim;
using xb::Value;

// The range: valid on the date (an empty last day leaves it open), of a
// journal beginning with the one asked, of the series, holding the number.
bool range_holds(dbf::Table* t, const std::string& journal, xb::Date date, const std::string& series,
                 const std::string& number) {
  const xb::Date last = d394t::date(t, "SX2A2");
  if (date < d394t::date(t, "SX2A1") || (!last.empty() && date > last)) return false;
  if (d394t::text(t, "SX2B1").compare(0, journal.size(), journal) != 0) return false;
  if (padr(d394t::text(t, "SX2D0"), 3) != series) return false;
  if (compare_doc_numbers(number, trim(d394t::text(t, "SX2E1"))) < 0) return false;
  const std::string upto = trim(d394t::text(t, "SX2E2"));
  return upto.empty() || compare_doc_numbers(number, upto) <= 0;
}

// A stored formula's failure must not end the caller's operation: it is
// evaluated with the error handler off and judged by its result.
class HandlerOff {
 public:
  explicit HandlerOff(xb::Runtime& rt) : rt_(rt), saved_(rt.error_block()) { rt.error_block() = Value(); }
  ~HandlerOff() { rt_.error_block() = saved_; }
  HandlerOff(const HandlerOff&) = delete;
  HandlerOff& operator=(const HandlerOff&) = delete;

 private:
  xb::Runtime& rt_;
  Value saved_;
};

// The formula's text; nullopt when it fails or gives anything else.
std::optional<std::string> formula_text(const std::string& formula) {
  xb::Runtime& rt = xb::Runtime::current();
  if (rt.check(formula)) return std::nullopt;
  HandlerOff off(rt);
  try {
    Value v = rt.eval(formula).deref();
    if (v.is_string()) return v.str();
  } catch (const xb::ScriptError&) {
  } catch (const xb::ArgError&) {
  } catch (const xb::BreakSignal&) {
  }
  return std::nullopt;
}

bool fail(NrFac394& out, std::string message) {
  out.err = std::move(message);
  return false;
}

bool apply_range(dbf::Table* t, const std::string& nr_reg_sp, const std::string& nr_fac, NrFac394& out) {
  xb::Runtime& rt = xb::Runtime::current();
  xb::Runtime::PrivateScope scope(rt);
  rt.make_private("xF_NrRegSp", Value(nr_reg_sp));
  rt.make_private("xF_NrFac", Value(nr_fac));
  const std::string series_formula = trim(d394t::text(t, "SX2F1"));
  const std::string number_formula = trim(d394t::text(t, "SX2F2"));
  std::optional<std::string> series = series_formula.empty() ? std::string() : formula_text(series_formula);
  std::optional<std::string> number = number_formula.empty() ? nr_fac : formula_text(number_formula);
  if (!series || !number) return fail(out, "Eroare formule in Numerotare documente!");
  out.series = *series;
  out.number = *number;
  return true;
}

}  // namespace

bool H_TRSFNRFAC(const std::string& journal, xb::Date date, const std::string& nr_reg_sp_in,
                 const std::string& nr_fac_in, NrFac394& out) {
  out = NrFac394{};
  if (date.empty() || nr_reg_sp_in.size() > 15 || nr_fac_in.size() > 6 || trim(nr_fac_in).empty())
    return fail(out, kTrsfNrFacRefused);
  const std::string nr_reg_sp = padr(nr_reg_sp_in, 15);
  const std::string nr_fac = padr(nr_fac_in, 6);
  d394t::UserFile x2("x2");
  dbf::Table* t = x2.table();
  if (!t) return fail(out, "Eroare deschidere fisier Numerotare documente!");
  const std::string wanted_journal = trim(journal);
  const std::string number = trim(nr_fac);
  bool found = false;
  d394t::each_record(t, [&] {
    found = range_holds(t, wanted_journal, date, nr_reg_sp.substr(0, 3), number);
    return !found;
  });
  if (!found) {
    out.number = nr_fac;
    return true;
  }
  return apply_range(t, nr_reg_sp, nr_fac, out);
}

}  // namespace vd
