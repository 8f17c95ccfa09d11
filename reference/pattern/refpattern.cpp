// The kept reference tables and the helpers the component's files share.
#include <algorithm>
#include <cctype>
#include <map>
#include <memory>

#include "framework/data/catalog.h"
#include "framework/data/recbuf.h"
#include "platform/dbf/workareas.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/window/messages.h"

namespace vd::ref {

namespace {

// Tables by upper-case code.  Kept behind shared pointers so references
// handed out stay valid when another table is added.
std::map<std::string, std::shared_ptr<RefTable>>& tables() {
  // Function-local statics, so each registry is built on its first use whatever the order in which
  // other files start up.
  static std::map<std::string, std::shared_ptr<RefTable>> all;
  return all;
}

// The running operations, innermost at the back; only OperationGuard pushes and pops them.
std::vector<Operation*>& operations() {
  static std::vector<Operation*> stack;
  return stack;
}

// Per-table state keyed by the upper-cased code: the browse that started an operation and the
// record number last added.
struct TableState {
  Window browse;
  uint32_t added = 0;
};

std::map<std::string, TableState>& states() {
  static std::map<std::string, TableState> all;
  return all;
}

}  // namespace

const RefTable* find_reference_table(std::string_view code) {
  auto it = tables().find(detail::upper(std::string(code)));
  return it == tables().end() ? nullptr : it->second.get();
}

// The code is upper-cased both as the map key and in the stored table, so the lookups of
// find_reference_table and states() by t.code agree; a second table with the same code replaces
// the first.
void keep_reference_table(RefTable table) {
  std::string code = detail::upper(table.code);
  table.code = code;
  tables()[code] = std::make_shared<RefTable>(std::move(table));
}

Operation* current_operation() { return operations().empty() ? nullptr : operations().back(); }

void reset_reference_tables() {
  tables().clear();
  states().clear();
  operations().clear();
}

namespace detail {

// Reads the <ALIAS>_<FIELD> variable through any reference; NIL when the variable does not exist.
xb::Value buffer(const RefTable& t, std::string_view field) {
  const xb::Value* v = rt().var(buffer_name(t.alias, field));
  return v ? v->deref() : xb::Value();
}

void set_buffer(const RefTable& t, std::string_view field, xb::Value v) {
  rt().assign(buffer_name(t.alias, field), std::move(v));
}

std::string buffer_text(const RefTable& t, std::string_view field) {
  xb::Value v = buffer(t, field);
  return v.is_string() ? v.str() : std::string();
}

// A non-number gives 0; a fraction is cut toward zero (3.7 gives 3).
int buffer_int(const RefTable& t, std::string_view field) {
  xb::Value v = buffer(t, field);
  return v.is_number() ? static_cast<int>(v.n()) : 0;
}

xb::Value buffer_key(const RefTable& t) {
  if (t.buffer_key) return t.buffer_key(t);
  return buffer(t, t.key_field);
}

// Push on construction and pop on destruction, so guards must nest strictly for
// current_operation() to name the innermost one.
OperationGuard::OperationGuard(Operation& op) { operations().push_back(&op); }
OperationGuard::~OperationGuard() { operations().pop_back(); }

void set_calling_browse(const RefTable* t, const Window& browse) {
  if (t) states()[t->code].browse = browse;
}

Window calling_browse(const RefTable& t) {
  auto it = states().find(t.code);
  return it == states().end() ? Window() : it->second.browse;
}

// 0 while the table has added nothing yet.
uint32_t last_added(const RefTable& t) {
  auto it = states().find(t.code);
  return it == states().end() ? 0 : it->second.added;
}

void set_last_added(const RefTable& t, uint32_t recno) { states()[t.code].added = recno; }

// The picker window is whatever X_WFILE holds; NIL when the variable is unset.
Window running_picker() {
  const xb::Value* v = rt().var("X_WFILE");
  return Window::from(v ? v->deref() : xb::Value());
}

void refuse(const std::string& text) { H_MESERR(text, 0); }

}  // namespace detail
}  // namespace vd::ref
