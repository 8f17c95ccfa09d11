// Expressions over a table's record: the installed compiler (the xBase
// evaluator), native C++ ones, and the plain-field fallback that works
// before any evaluator is installed.
#include "platform/dbf/table.h"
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

using xb::text::trim;

}  // namespace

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
  if (installed()) return installed()(table, text, out);
  return Status::Invalid("cannot evaluate \"" + text + "\" (no expression evaluator)");
}

}  // namespace dbf
