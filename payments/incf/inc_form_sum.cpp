// INC_SUM: the total of a split collection or payment, the documents of
// one base number ("/01", "/02" ...) in the same sheet and day.
#include "framework/data/disk_status.h"
#include "payments/incf/inc_form.h"
#include "payments/incf/inc_form_internal.h"
#include "platform/xbase/format.h"
#include "ui/input/keys.h"
#include "ui/window/messages.h"

namespace vd {

using namespace incform;

namespace {

// What a document must share with the record under the pointer to count in its split total:
// journal, sheet, kind, type, base number and both days.
struct Key {
  std::string journal, sheet, kind, type, base;
  xb::Date day, doc_day;
};

// Counts a live record only when its trimmed number is the base plus exactly three characters
// forming a split suffix: base "125" takes "125/03" (6 = 3 + 3) but not "1250/03", whose length is
// 7.
bool same_split(dbf::Table* tb, const Key& k) {
  const std::string nr = field_text(tb, "NRDOC");
  const std::string t = xb::text::rtrim(nr);
  return !tb->deleted() && is_split(nr) && t.size() == k.base.size() + 3 && t.compare(0, k.base.size(), k.base) == 0 &&
         field_text(tb, "TIPIP") == k.kind && field_text(tb, "TIPDOC") == k.type && field_date(tb, "DATA") == k.day &&
         field_date(tb, "DATADOC") == k.doc_day;
}

std::string amount(double v) { return trim(xb::str_number(v, 15, 2)); }

}  // namespace

bool INC_SUM() {
  dbf::Table* tb = table_of("inc");
  // With no current record, or one whose number has no "/NN" suffix, there is nothing to total: a
  // beep, and still true.
  if (!tb || tb->eof() || !is_split(field_text(tb, "NRDOC"))) {
    H_BEEPERR();
    return true;
  }
  const std::string t = xb::text::rtrim(field_text(tb, "NRDOC"));
  const Key k{field_text(tb, "NRJUR"),  field_text(tb, "NRFILA"), field_text(tb, "TIPIP"),
              field_text(tb, "TIPDOC"), t.substr(0, t.size() - 3), field_date(tb, "DATA"),
              field_date(tb, "DATADOC")};
  const std::string currency = trim(field_text(tb, "MONEDA"));
  double lei = 0, cur = 0;
  nl::keeping(tb, [&] {
    // A soft seek on journal plus sheet lands on the first record at or after that key; the walk
    // stops at the first record of another journal or sheet.
    if (!tb->set_order(1).ok() || !tb->seek(xb::Value(k.journal + k.sheet), true).ok()) return 0;
    for (; !tb->eof() && field_text(tb, "NRJUR") == k.journal && field_text(tb, "NRFILA") == k.sheet;
         vd::nl::disk_ok(tb->skip(1)))
      if (same_split(tb, k)) {
        lei += field_number(tb, "SUMA");
        cur += field_number(tb, "SUMAVAL");
      }
    return 0;
  });
  // The currency total is shown only when the record under the pointer has a currency, as in
  // "150.00 EUR / 745.50 lei"; otherwise only the lei total appears.
  const std::string in_currency = currency.empty() ? "" : amount(cur) + " " + currency + " / ";
  (void)H_OPTIONBOX("", {"Suma totala   : " + in_currency + amount(lei) + " lei", "in documentele: " + k.base + "/.."},
                    {" Revenire "});
  return true;
}

}  // namespace vd
