/*
 * Builds the actions a document browse offers as native blocks that each hold a copy of this
 * object. Every action selects the alias's work area and moves the table to the browse's current
 * record. It then runs a named function or a general command, and finally redraws the browse
 * through refresh(). refresh() takes a record count read beforehand, so a record appended by the
 * action can be told apart from the current one.
 */
#include "ui/browse/browse_actions.h"

#include "framework/commands/gcmd.h"
#include "platform/dbf/workareas.h"
#include "ui/browse/browse.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"
#include "ui/window/menu.h"
#include "ui/window/messages.h"

namespace vd {

using xb::Value;

// Any area number of 0 or below means the alias is not open, and that gives a null table.
dbf::Table* BrowseActions::table() const {
  auto& wa = dbf::WorkAreas::of(xb::Runtime::current());
  const int area = wa.area_of(alias_);
  return area > 0 ? wa.table(area) : nullptr;
}

// Gives 0 both when there is no table and when lastrec fails, so callers cannot tell an empty
// table from a failure.
uint32_t BrowseActions::last_record() const {
  dbf::Table* t = table();
  uint32_t n = 0;
  return t && t->lastrec(&n).ok() ? n : 0;
}

// The area is selected before the record is read, so later calls act on this alias even when the
// browse is empty; the result of go_to is ignored.
bool BrowseActions::on_current() const {
  auto& wa = dbf::WorkAreas::of(xb::Runtime::current());
  dbf::Table* t = table();
  Window w = browse_();
  if (!t || !wa.select(wa.area_of(alias_)).ok()) return false;
  // A null browse window counts as an empty browse (record 0).
  const uint32_t r = w ? browse_recno(w) : 0;
  if (r) (void)t->go_to(r);
  return r != 0;
}

// For example, with before = 120 and the action leaving the table on a new record 121 that is
// neither at eof nor deleted, the browse is repositioned on 121. Any other case redraws the line
// that is current.
void BrowseActions::refresh(uint32_t before) const {
  auto& wa = dbf::WorkAreas::of(xb::Runtime::current());
  (void)wa.select(wa.area_of(alias_));
  dbf::Table* t = table();
  Window w = browse_();
  if (!w || !t) return;
  if (t->recno() > before && !t->eof() && !t->deleted()) HF_REFRPOS(w, t->recno(), false);
  else HF_REFRCURRENT(w, false);
}

// on_current() runs even when needs_row is false so that the table is still selected. The count is
// taken only after both checks pass, and the arguments are copied because call() takes a mutable
// span.
void BrowseActions::run_named(const std::string& function, const std::vector<Value>& args, bool needs_row) const {
  const bool row = on_current();
  if (needs_row && !row) return;
  if (!function_available(function)) return;
  const uint32_t before = last_record();
  std::vector<Value> a = args;
  (void)xb::Runtime::current().call(std::string_view(function), std::span<Value>(a));
  refresh(before);
}

// The block holds its own copy of this object, so it keeps working after the object that made it
// is gone.
Value BrowseActions::named_item(const std::string& function, std::vector<Value> args, bool needs_row) const {
  BrowseActions self = *this;
  return native_block([self, function, args, needs_row](xb::Runtime&, std::span<Value>) {
    self.run_named(function, args, needs_row);
    return Value(true);
  }, "{|| " + function + "()}");
}

Value BrowseActions::command_item(const std::string& code) const {
  BrowseActions self = *this;
  return native_block([self, code](xb::Runtime&, std::span<Value>) {
    (void)self.on_current();
    std::string result;
    (void)GCMD_EXEC(code, "", result);
    self.refresh(self.last_record());
    return Value(true);
  }, "{|| GCMD_EXEC('" + code + "')}");
}

Value beep_item(const std::string& text) {
  // The block's result is whatever H_BEEPKEY returns.
  return H_NEWPCMD(text, native_block([](xb::Runtime&, std::span<Value>) { return Value(H_BEEPKEY()); }));
}

// The left fill is the smaller half: for width 20 and a 6-character middle the fill is 7 and 7,
// and for width 21 it is 7 and 8.
std::string menu_rule(size_t width, const std::string& middle) {
  const size_t left = (width - middle.size()) / 2;
  return std::string(left, '\xC4') + middle + std::string(width - middle.size() - left, '\xC4');
}

}  // namespace vd
