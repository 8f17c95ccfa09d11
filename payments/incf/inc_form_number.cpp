// The numbering rule of cash-desk collections.  A collection split over
// several invoices is numbered base + "/01", "/02" ...; the base itself
// and its split numbers must not live side by side, and the split
// documents of one base belong to one sheet, kind, type and day.
#include "framework/data/disk_status.h"
#include "payments/incf/inc_form.h"
#include "payments/incf/inc_form_internal.h"

namespace vd {

using namespace incform;

namespace {

struct Doc {
  uint32_t recno;
  std::string journal, sheet, kind, type, number;
  xb::Date day, doc_day;
};

// The live documents whose order-2 key (type + number) starts with key,
// the record being edited left out.
std::vector<Doc> documents(dbf::Table* tb, const std::string& key, uint32_t skip) {
  std::vector<Doc> out;
  nl::keeping(tb, [&] {
    if (!tb->set_order(2).ok() || !tb->seek(xb::Value(key), true).ok()) return 0;
    for (; !tb->eof(); vd::nl::disk_ok(tb->skip(1))) {
      const std::string k = field_text(tb, "TIPDOC") + field_text(tb, "NRDOC");
      if (k.compare(0, key.size(), key) != 0) break;
      if (tb->deleted() || tb->recno() == skip) continue;
      out.push_back({tb->recno(), field_text(tb, "NRJUR"), field_text(tb, "NRFILA"), field_text(tb, "TIPIP"),
                     field_text(tb, "TIPDOC"), field_text(tb, "NRDOC"), field_date(tb, "DATA"),
                     field_date(tb, "DATADOC")});
    }
    return 0;
  });
  return out;
}

bool cash_desk(const Doc& d) { return d.journal.rfind("MIC", 0) == 0; }

bool same_day_and_sheet(const Doc& d) {
  return d.sheet == text("INC_NRFILA") && d.kind == text("INC_TIPIP") && d.type == text("INC_TIPDOC") &&
         d.day == date("INC_DATA") && d.doc_day == date("INC_DATADOC");
}

std::string check(bool add, const std::string& type, const std::string& nr, uint32_t skip, dbf::Table* tb) {
  const std::string t = xb::text::rtrim(nr);
  if (!is_split(nr)) {
    if (!documents(tb, type + pad(t, kNumberWidth), skip).empty()) return "exists";
    for (const Doc& d : documents(tb, type + t + "/", skip))
      if (cash_desk(d) && is_split(d.number) && xb::text::rtrim(d.number).size() == t.size() + 3)
        return "split exists";
    return "";
  }
  const std::string base = t.substr(0, t.size() - 3);
  if (!documents(tb, type + pad(base, kNumberWidth), skip).empty()) return "base exists";
  if (!add) return "";
  for (const Doc& d : documents(tb, type + base + "/", skip)) {
    if (!cash_desk(d) || !is_split(d.number) || xb::text::rtrim(d.number).size() != t.size()) continue;
    if (!same_day_and_sheet(d)) return "split elsewhere";
    if (xb::text::rtrim(d.number) == t) return "exists";
  }
  return "";
}

}  // namespace

bool INC_UNRDOC(bool add, const std::string& type_and_number, std::string* why) {
  dbf::Table* tb = table_of("inc");
  if (!tb) return false;
  // The record an edit works on does not compete with itself.
  const uint32_t skip = text("X_OPER") == "E" ? static_cast<uint32_t>(number("INC_RECNO")) : 0;
  const std::string type = pad(type_and_number.substr(0, std::min<size_t>(5, type_and_number.size())), 5);
  const std::string nr = type_and_number.size() > 5 ? type_and_number.substr(5) : "";
  const std::string r = check(add, type, nr, skip, tb);
  if (why) *why = r;
  return r.empty();
}

std::string INC_DENUM(const std::string& kind, const std::string& for_i, const std::string& for_p,
                      const std::string& for_s) {
  if (kind == "I") return for_i;
  if (kind == "P") return for_p;
  if (kind == "S") return for_s;
  return "";
}

}  // namespace vd
