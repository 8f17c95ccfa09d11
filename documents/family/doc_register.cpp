// The line registers' shared bar items.
#include "documents/family/doc_register.h"

#include <algorithm>

#include "documents/family/doc_browse.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/browse/browse.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"
#include "ui/window/messages.h"

namespace vd::docregister {

using xb::Value;
using namespace ref::detail;

namespace {

// True only for a window that is set and whose browse record number is not 0; related_view always
// asks this, other_item only with `needs_row`, and a false answer makes either item return the
// beep key instead of running anything.
bool has_row(const Window& w) { return w && browse_recno(w) != 0; }

void refresh(const std::string& alias, const Window& w) {
  (void)select_alias(alias);
  // The alias is selected first, so the window's current row is redrawn after the work area is
  // back on `alias`.
  if (w) HF_REFRCURRENT(w, false);
}

// The key the fields "A+B" of the current record of `alias` make.
std::string key_of(const std::string& alias, const std::string& fields) {
  std::string key;
  // `at <= size` lets the text after the last '+' be read, and find's npos is clamped to the size;
  // for "A+B": at 0 gives "A", at 2 gives "B", then at 4 ends the loop.
  for (size_t at = 0; at <= fields.size();) {
    const size_t plus = std::min(fields.find('+', at), fields.size());
    key += text_of(table_of(alias), fields.substr(at, plus - at));
    at = plus + 1;
  }
  return key;
}

}  // namespace

bool call_other(const std::string& alias, const std::string& name, std::vector<Value> args) {
  // An unavailable function returns false before any work area is selected.
  if (!function_available(name)) return false;
  (void)select_alias(alias);
  call_named(name, std::move(args));
  (void)select_alias(alias);
  return true;
}

Value other_item(const std::string& alias, const std::string& name, std::vector<Value> args, bool needs_row) {
  // The lambda keeps its own copies of alias, name and args, since the block runs long after this
  // call returns.
  return native_block([alias, name, args, needs_row](xb::Runtime&, std::span<Value>) {
    Window w = docbrowse::current_browse();
    if (needs_row && !has_row(w)) return Value(H_BEEPKEY());
    // The result is not checked: a function that is not there still redraws the row and the item
    // still returns true.
    call_other(alias, name, args);
    refresh(alias, w);
    return Value(true);
  }, "{|| " + name + "()}");
}

Value related_view(const std::string& alias, const char* other, const char* key_fields, const char* missing,
                   const char* function, std::vector<Value> args) {
  return native_block([=](xb::Runtime&, std::span<Value>) {
    Window w = docbrowse::current_browse();
    if (!has_row(w)) return Value(H_BEEPKEY());
    // This is checked before the key is built, so a function that is not there ends the item
    // quietly, with no beep and no message.
    if (!function_available(function)) return Value(true);
    const std::string key = key_of(alias, key_fields);
    dbf::Table* t = table_of(other);
    // Order 1 is set and an exact, non-soft seek is made; a closed table, a failing order or seek,
    // or a key not found all give the same `missing` message.
    if (!t || !t->set_order(1).ok() || !t->seek(Value(key), false).ok() || !t->found()) {
      H_MESERR(missing, 0);
      return Value(true);
    }
    (void)select_alias(other);
    call_named(function, args);
    refresh(alias, w);
    return Value(true);
  }, std::string("{|| ") + function + "()}");
}

}  // namespace vd::docregister
