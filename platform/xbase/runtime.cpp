// Named variables, the call stack, native calls and recovery points.
#include "platform/xbase/runtime.h"

namespace xb {

Runtime& Runtime::current() {
  static Runtime instance;
  return instance;
}

bool Settings::century() const {
  return date_format.find("yyyy") != std::string::npos ||
         date_format.find("YYYY") != std::string::npos;
}

void Settings::set_century(bool on) {
  if (on == century()) return;
  auto yy = date_format.find_first_of("yY");
  if (yy == std::string::npos) return;
  auto end = date_format.find_first_not_of("yY", yy);
  if (end == std::string::npos) end = date_format.size();
  date_format.replace(yy, end - yy, on ? "yyyy" : "yy");
}

// --- Variables ------------------------------------------------------------

namespace {

// The cell a name shows now: the newest private, else the public.  Scripts
// and validations look variables up by the thousand: the name is
// upper-cased once and the cell's owner count left alone.
template <class Names, class Publics>
const Ref* visible(const Names& names, const Publics& publics, std::string_view name) {
  const std::string upper = upper_name(name);
  auto it = names.find(upper);
  if (it != names.end() && !it->second.empty()) return &it->second.back();
  auto pub = publics.find(upper);
  return pub == publics.end() ? nullptr : &pub->second;
}

}  // namespace

Value* Runtime::var(std::string_view name) {
  const Ref* r = visible(names_, publics_, name);
  return r ? r->get() : nullptr;
}

Ref Runtime::var_ref(std::string_view name) {
  const Ref* r = visible(names_, publics_, name);
  return r ? *r : nullptr;
}

void Runtime::make_public(std::string_view name) {
  auto key = upper_name(name);
  if (publics_.count(key)) return;
  publics_[key] = std::make_shared<Value>(false);
  ++var_generation_;
}

void Runtime::make_private(std::string_view name, Value v) {
  auto key = upper_name(name);
  auto cell = std::make_shared<Value>(std::move(v));
  names_[key].push_back(cell);
  privates_.push_back(VarCell{key, cell, false});
  ++var_generation_;
}

void Runtime::assign(std::string_view name, Value v) {
  if (Value* p = var(name)) {
    *p = std::move(v);
    return;
  }
  make_private(name, std::move(v));
}

bool Runtime::release(std::string_view name) {
  // RELEASE in xBase empties the visible variable; it stays declared until
  // its creator returns.  A PUBLIC is the exception: released for good.
  auto key = upper_name(name);
  auto it = names_.find(key);
  if (it != names_.end() && !it->second.empty()) {
    *it->second.back() = Value();
    return true;
  }
  if (publics_.erase(key) == 0) return false;
  ++var_generation_;
  return true;
}

bool Runtime::is_public(std::string_view name) const {
  auto key = upper_name(name);
  auto it = names_.find(key);
  if (it != names_.end() && !it->second.empty()) return false;
  return publics_.count(key) != 0;
}

Runtime::PrivateScope::PrivateScope(Runtime& rt) : rt_(rt), mark_(rt.privates_.size()) {}

Runtime::PrivateScope::~PrivateScope() {
  if (rt_.privates_.size() > mark_) ++rt_.var_generation_;
  while (rt_.privates_.size() > mark_) {
    auto& top = rt_.privates_.back();
    auto it = rt_.names_.find(top.name);
    if (it != rt_.names_.end()) {
      if (!it->second.empty()) it->second.pop_back();
      if (it->second.empty()) rt_.names_.erase(it);
    }
    rt_.privates_.pop_back();
  }
}

// --- Call stack -----------------------------------------------------------

void Runtime::grow_frames() { frames_.emplace_back(); }

std::string Runtime::procname(int level) const {
  if (level < 0 || static_cast<size_t>(level) >= depth_) return "";
  return std::string(frames_[depth_ - 1 - static_cast<size_t>(level)].name);
}

int Runtime::procline(int level) const {
  if (level < 0 || static_cast<size_t>(level) >= depth_) return 0;
  return frames_[depth_ - 1 - static_cast<size_t>(level)].line;
}

// --- Calls ----------------------------------------------------------------

Value Runtime::call(std::string_view function, std::span<Value> args) {
  NativeFn fn = registry_.find(function);
  if (!fn) {
    Error e;
    e.gencode = EG_NOFUNC;
    e.subcode = 1001;
    e.description = gencode_description(EG_NOFUNC);
    e.operation = upper_name(function);
    for (const auto& v : args) e.args.push_back(v.deref());
    e.can_substitute = true;
    return raise(std::move(e));
  }
  return call(fn, upper_name(function), args);
}

Value Runtime::arg_error(int gencode, std::string_view name, std::span<Value> args) {
  Error e;
  e.gencode = gencode;
  e.description = gencode_description(gencode);
  e.operation = std::string(name);
  for (const auto& v : args) e.args.push_back(v.deref());
  e.can_substitute = true;
  return raise(std::move(e));
}

void Runtime::sequence(const std::function<void()>& body,
                       const std::function<void(const Value&)>& recover) {
  try {
    body();
  } catch (BreakSignal& b) {
    if (recover) recover(b.value);
  }
}

}  // namespace xb
