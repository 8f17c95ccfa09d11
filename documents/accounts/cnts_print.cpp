// The listing of the stock account functions: warehouse, group and article
// type, then the four accounts of financial and of management accounting,
// each group of four under its own spanning heading; " TOTAL:" and the
// count close it.
#include <memory>

#include "documents/accounts/account_internal.h"
#include "documents/accounts/cnts.h"
#include "framework/session/access.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"

namespace vd {

namespace {

using namespace ref::detail;

constexpr size_t kAccountColumn = 13;  // an account and two blanks
const std::string kRule(1, '\xC4');

std::string rule(size_t width) {
  std::string s;
  for (size_t i = 0; i < width; ++i) s += kRule;
  return s;
}

std::string centred(const std::string& text, size_t width) {
  if (text.size() >= width) return text.substr(0, width);
  const size_t left = (width - text.size()) / 2;
  return std::string(left, ' ') + text + std::string(width - text.size() - left, ' ');
}

// A column's heading lines: the rule, two lines of the spanning heading
// (its share of the span text and the span's rule), the column's own
// heading and the rule.
// The span's rule stops one short of its last column, so two spans side by
// side stay apart.
xb::Value heading(const std::string& span_part, bool spanned, const std::string& own, size_t width,
                  bool span_end = false) {
  const std::string span_rule = span_end ? rule(width - 1) + " " : rule(width);
  return xb::Value::array({xb::Value(rule(width)), xb::Value(acct::pad(span_part, width)),
                           xb::Value(spanned ? span_rule : std::string(width, ' ')),
                           xb::Value(centred(own, width)), xb::Value(rule(width))});
}

// Rows listed; a value read again for the same record counts once.
struct Counter {
  long rows = 0;
  uint32_t last = 0;
  void see(uint32_t recno) {
    if (recno != last) ++rows;
    last = recno;
  }
};

xb::Value column(const std::string& field, size_t width, const xb::Value& head, std::shared_ptr<Counter> count) {
  xb::Value value = native_block([field, width, count](xb::Runtime&, std::span<xb::Value>) {
    dbf::Table* t = table_of("cnts");
    if (count && t) count->see(t->recno());
    return xb::Value(acct::pad(text_of(t, field), width));
  });
  return call_named("H_NEWPCOLUMN", {head, value, xb::Value("")});
}

// The four account columns of one accounting under their span.
void account_columns(xb::Array& out, const char* span, size_t first, const char* const own[4]) {
  const std::string text = centred(span, 4 * kAccountColumn - 1) + " ";
  for (size_t i = 0; i < 4; ++i)
    out.push_back(column(kStockAccountFields[first + i], kAccountColumn,
                         heading(text.substr(i * kAccountColumn, kAccountColumn), true, own[i], kAccountColumn,
                                 i == 3),
                         nullptr));
}

xb::Value columns(std::shared_ptr<Counter> count) {
  xb::Array out;
  out.push_back(column("GEST", 5, heading("", false, "Gest", 5), count));
  out.push_back(column("GRUPA", 7, heading("", false, "Grupa", 7), nullptr));
  out.push_back(column("TIP", 9, heading("", false, "Tip art.", 9), nullptr));
  static const char* const financial[4] = {"Intrare/stoc", "Diferente", "Iesire/venit", "Descarcare"};
  static const char* const management[4] = {"Intrare/stoc", "Decontare", "Iesire/venit", "Descarcare"};
  account_columns(out, "Contabilitatea financiara", 0, financial);
  account_columns(out, "Contabilitatea de gestiune", 4, management);
  return xb::Value::array(std::move(out));
}

}  // namespace

bool cnts_print(const ref::RefTable& t, int) {
  if (!table_of(t.alias) || !select_alias(t.alias)) return false;
  xb::Runtime::PrivateScope scope(xb::Runtime::current());
  make_private("X_OPER", xb::Value("P"));
  if (!X_ACCESTEST("P")) return true;
  if (!registered("H_NEWPCOLUMN") || !registered("H_NEWGROUP") || !registered("X_SELLIST")) return true;
  auto count = std::make_shared<Counter>();
  xb::Value label = native_block([count](xb::Runtime&, std::span<xb::Value>) {
    std::string n = std::to_string(count->rows);
    if (n.size() < 4) n.insert(0, 4 - n.size(), ' ');
    return xb::Value(" TOTAL:" + n);
  });
  xb::Value group = call_named("H_NEWGROUP", {xb::Value(), label, constant_block(xb::Value(true))});
  call_named("X_SELLIST", {columns(count), xb::Value::array({group})});
  return true;
}

}  // namespace vd
