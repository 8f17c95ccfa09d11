// Script adaptors of the user report forms.  The reading routines work on
// the form X_REPO keeps in SFRM while it runs.
#include "output/print/print.h"
#include "output/repo/repo.h"
#include "output/repo/repo_internal.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/runtime.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

std::string current_form() {
  const Value* v = xb::Runtime::current().var("SFRM");
  return v && v->deref().is_string() ? v->deref().str() : std::string();
}

Value s_repo(Args& a) { return Value(X_REPO(a.str(1, ""), a.str(2, ""), a.str(3, ""))); }
Value s_xtr(Args& a) { return Value(XTR(a[1])); }

Value s_word_2_num(Args& a) { return Value::num(a[1].is_string() ? frm::word_at(a[1].str(), 0) : 0); }

Value s_get_expr(Args& a) {
  const long long n = a.integer(1, -1);
  return Value(n < 0 || n > 65535 ? std::string() : frm::expression(current_form(), static_cast<unsigned>(n)));
}

// The column whose descriptor begins at byte nPos (1-based) of a sound
// form; its total slot joins aTotals.
Value s_get_field(Args& a) {
  const std::string bytes = current_form();
  const std::optional<frm::Form> f = frm::parse(bytes);
  const long long pos = a.integer(1, 0) - 1;
  const long long first = static_cast<long long>(frm::kFirstColumn), size = static_cast<long long>(frm::kColumnSize);
  if (!f || pos < first || (pos - first) % size != 0 || (pos - first) / size >= static_cast<long long>(f->columns.size()))
    return Value();
  const std::string alias = dbf::WorkAreas::of(xb::Runtime::current()).alias();
  const repo::FormColumn c =
      repo::form_column(frm::column_at(bytes, static_cast<size_t>(pos)), repo::variables_function(alias));
  if (c.value.is_nil()) return Value();
  if (a[2].is_array()) a[2].arr().push_back(c.total ? Value::num(0) : Value());
  xb::Array heading;
  for (const std::string& l : c.heading) heading.push_back(Value(l));
  return H_NEWPCOLUMN(Value::array(std::move(heading)), c.value, c.picture);
}

const xb::FunctionEntry kFunctions[] = {
    {"X_REPO", s_repo},         {"XTR", s_xtr},           {"WORD_2_NUM", s_word_2_num},
    {"GET_EXPR", s_get_expr},   {"GET_FIELD", s_get_field},
};

}  // namespace

XB_REGISTRATION void register_repo_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
