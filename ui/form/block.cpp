#include "ui/form/block.h"

#include <utility>

namespace vd {

namespace {

class NativeBlock final : public xb::Block {
 public:
  NativeBlock(NativeAction fn, std::string text) : fn_(std::move(fn)), text_(std::move(text)) {}
  xb::Value call(xb::Runtime& rt, std::span<xb::Value> args) override { return fn_(rt, args); }
  std::string text() const override { return text_; }

 private:
  NativeAction fn_;
  std::string text_;
};

}  // namespace

xb::Value native_block(NativeAction fn, std::string text) {
  return xb::Value(xb::BlockPtr(std::make_shared<NativeBlock>(std::move(fn), std::move(text))));
}

xb::Value constant_block(xb::Value v) {
  return native_block([v](xb::Runtime&, std::span<xb::Value>) { return v; });
}

xb::Value variable_block(const std::string& var) {
  return native_block([var](xb::Runtime& r, std::span<xb::Value> a) {
    if (!a.empty() && !a[0].is_nil()) r.assign(var, a[0]);
    const xb::Value* v = r.var(var);
    return v ? v->deref() : xb::Value();
  }, "{|x| " + var + "}");
}

xb::Value eval_action(const xb::Value& action, std::vector<xb::Value> args) {
  if (!action.deref().is_block()) return {};
  return xb::Runtime::current().call(action.deref(), std::span<xb::Value>(args));
}

std::optional<xb::Value> call_if_present(std::string_view name, std::vector<xb::Value> args) {
  xb::Runtime& rt = xb::Runtime::current();
  if (!rt.registry().find(name)) return std::nullopt;
  return rt.call(name, std::span<xb::Value>(args));
}

xb::Value late_action(std::string name, std::vector<xb::Value> args, xb::Value inert) {
  std::string text = "{|| " + name + "(...)}";
  return native_block(
      [name = std::move(name), args = std::move(args), inert](xb::Runtime&, std::span<xb::Value>) {
        std::optional<xb::Value> r = call_if_present(name, args);
        return r ? *r : inert;
      },
      std::move(text));
}

xb::Value plain_block(bool (*fn)(), const char* text) {
  return native_block([fn](xb::Runtime&, std::span<xb::Value>) { return xb::Value(fn()); }, text);
}

}  // namespace vd
