// INC_SUMAMULTIFACTURA: the whole of a split cash document ("123/01",
// "123/02" ... of one sheet, kind, type and day) for the templates.
#include <cctype>

#include "framework/data/disk_status.h"
#include "framework/data/netlib_util.h"
#include "payments/incf/inc_form_internal.h"
#include "payments/incio/inc_io.h"
#include "payments/incio/inc_io_internal.h"
#include "platform/dbf/workareas.h"
#include "framework/data/tables.h"

namespace vd {

using namespace incio;
using nl::field_of;
using nl::table_of;
using nl::text_of;

namespace {

// A SUMA that is not a number counts as 0.
double amount(dbf::Table* t) {
  const xb::Value v = field_of(t, "SUMA");
  return v.is_number() ? v.n() : 0;
}

xb::Date day(dbf::Table* t, const char* field) {
  const xb::Value v = field_of(t, field);
  return v.is_date() ? v.date() : xb::Date{};
}

// A part is the base followed by '/' and exactly two digits. Base "123" accepts "123/01" but not
// "123/1" or "123/01a".
bool part_of(const std::string& number, const std::string& base) {
  return number.size() == base.size() + 3 && number.compare(0, base.size(), base) == 0 && number[base.size()] == '/' &&
         std::isdigit(static_cast<unsigned char>(number[base.size() + 1])) &&
         std::isdigit(static_cast<unsigned char>(number[base.size() + 2]));
}

// The parts of the split document the current record belongs to.
void add_parts(dbf::Table* t, SplitTotal& out) {
  const std::string journal = text_of(t, "NRJUR"), sheet = text_of(t, "NRFILA"), kind = text_of(t, "TIPIP"),
                    type = text_of(t, "TIPDOC");
  const xb::Date date = day(t, "DATA"), doc_date = day(t, "DATADOC");
  const bool cash_desk = kind == "I" && journal.rfind("MIC", 0) == 0;
  (void)t->set_order(1);
  (void)t->seek(xb::Value(pad(journal, 5) + pad(sheet, 6)), true);
  // The scan ends at the first record of another journal or sheet. Records of another kind or type
  // within the sheet are skipped.
  for (; !t->eof() && text_of(t, "NRJUR") == journal && text_of(t, "NRFILA") == sheet; vd::nl::disk_ok(t->skip(1))) {
    const std::string number = rtrim(text_of(t, "NRDOC"));
    if (t->deleted() || text_of(t, "TIPIP") != kind || text_of(t, "TIPDOC") != type || !part_of(number, out.number))
      continue;
    if (day(t, "DATA") == date && day(t, "DATADOC") == doc_date) {
      out.sum += amount(t);
      // Only parts whose STARE contains V add their trimmed explanation. A part without V and with
      // a nonzero amount is still summed, but sets the first error.
      if (text_of(t, "STARE").find('V') != std::string::npos) {
        const std::string expl = xb::text::trim(text_of(t, "OBS1FAC"));
        out.explanation += (out.explanation.empty() ? "" : ", ") + expl;
      } else if (amount(t) != 0 && out.err.empty()) {
        out.err = number + " este nevalidat";
      }
    } else if (cash_desk && out.err.empty()) {
      out.err = number + " este incasare in casa pe alta data/partener";
    }
  }
}

}  // namespace

bool INC_SUMAMULTIFACTURA(SplitTotal& out) {
  out = SplitTotal{};
  auto& areas = dbf::WorkAreas::of(xb::Runtime::current());
  dbf::Table* t = table_of("inc");
  // inc must be the current work area, not merely open.
  if (!t || areas.current() != areas.area_of("inc")) {
    out.err = "xI_SumaMultiIP - fisierul activ nu este Incasari/Plati";
    return false;
  }
  const std::string number = rtrim(text_of(t, "NRDOC"));
  // A number that is not split is a whole document on its own.
  if (!incform::is_split(number)) {
    out.number = number;
    out.sum = amount(t);
    out.explanation = rtrim(text_of(t, "OBS1FAC"));
    return true;
  }
  // The base drops the trailing "/nn".
  out.number = number.substr(0, number.size() - 3);
  nl::keeping(t, [&] {
    add_parts(t, out);
    return 0;
  });
  // Rounds half away from zero to cents: 12.345 gives 12.35, and -12.345 gives -12.35.
  out.sum = static_cast<double>(static_cast<long long>(out.sum * 100 + (out.sum < 0 ? -0.5 : 0.5))) / 100;
  // On an error, out still holds the base, sum and explanation; fn_sumamulti relies on this to
  // fill its references.
  return out.err.empty();
}

}  // namespace vd
