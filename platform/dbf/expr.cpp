// Expressions over a table's record: the installed compiler (the xBase
// evaluator), native C++ ones, and the plain-field fallback that works
// before any evaluator is installed.
#include <string_view>
#include <vector>

#include "platform/dbf/table_impl.h"
#include "platform/xbase/text.h"

namespace dbf {

namespace {

ExprCompiler& installed() {
  static ExprCompiler c;
  return c;
}

class NativeExpr : public Expr {
 public:
  NativeExpr(std::string text, std::function<xb::Value()> fn) : text_(std::move(text)), fn_(std::move(fn)) {}
  Status eval(xb::Value* out) override {
    *out = fn_();
    return Status::Ok();
  }
  const std::string& text() const override { return text_; }

 private:
  std::string text_;
  std::function<xb::Value()> fn_;
};

// A key or filter that is one field of the table.
class FieldExpr : public Expr {
 public:
  FieldExpr(Table* t, int field, std::string text) : table_(t), field_(field), text_(std::move(text)) {}
  Status eval(xb::Value* out) override { return table_->get(field_, out); }
  const std::string& text() const override { return text_; }
  int field() const override { return field_; }

 private:
  Table* table_;
  int field_;
  std::string text_;
};

// A key that is character fields joined by "+": the fields' bytes one
// after the other, as the evaluator gives them, without a scope and a frame
// for each of the keys every record write evaluates twice.
class JoinedFieldsExpr : public Expr {
 public:
  JoinedFieldsExpr(Table* t, std::vector<int> fields, std::string text)
      : table_(t), fields_(std::move(fields)), text_(std::move(text)) {}
  Status eval(xb::Value* out) override {
    std::string key;
    xb::Value part;
    for (int f : fields_) {
      Status s = table_->get(f, &part);
      if (!s.ok()) return s;
      key += part.str();
    }
    *out = xb::Value(std::move(key));
    return Status::Ok();
  }
  const std::string& text() const override { return text_; }
  const std::vector<int>& fields() const { return fields_; }

 private:
  Table* table_;
  std::vector<int> fields_;
  std::string text_;
};

using xb::text::trim;

// The character fields of "A+B+...", empty when the text is anything else.
std::vector<int> joined_fields(const Table& table, std::string_view text) {
  std::vector<int> fields;
  for (size_t from = 0;;) {
    const size_t plus = text.find('+', from);
    const std::string_view part = text.substr(from, plus == std::string_view::npos ? plus : plus - from);
    const int f = table.field_index(xb::text::trim_view(part));
    if (f < 0 || table.fields()[size_t(f)].type != 'C') return {};
    fields.push_back(f);
    if (plus == std::string_view::npos) return fields;
    from = plus + 1;
  }
}

}  // namespace

std::vector<int> fields_read(const Expr& e) {
  if (auto* joined = dynamic_cast<const JoinedFieldsExpr*>(&e)) return joined->fields();
  if (dynamic_cast<const FieldExpr*>(&e)) return {e.field()};
  return {};
}

ExprCompiler set_expr_compiler(ExprCompiler c) {
  ExprCompiler old = std::move(installed());
  installed() = std::move(c);
  return old;
}

ExprPtr native_expr(std::string text, std::function<xb::Value()> fn) {
  return std::make_shared<NativeExpr>(std::move(text), std::move(fn));
}

Status compile_expr(Table& table, const std::string& text, ExprPtr* out) {
  // A plain field name needs no evaluator, and is the fastest key there is.
  int field = table.field_index(trim(text));
  if (field >= 0) {
    *out = std::make_shared<FieldExpr>(&table, field, text);
    return Status::Ok();
  }
  std::vector<int> joined = joined_fields(table, text);
  if (joined.size() > 1) {
    *out = std::make_shared<JoinedFieldsExpr>(&table, std::move(joined), text);
    return Status::Ok();
  }
  if (installed()) return installed()(table, text, out);
  return Status::Invalid("cannot evaluate \"" + text + "\" (no expression evaluator)");
}

}  // namespace dbf
