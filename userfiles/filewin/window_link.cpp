// The file window's side of what record windows ask of it.
#include "userfiles/file_window_link.h"

#include "framework/data/netlib_util.h"
#include "ui/browse/browse.h"
#include "userfiles/filewin/filewin_window.h"

namespace vd::filewin {

namespace {

// Returns the browse's W_ITEMS array after deref, or nullptr when there is no browse or the slot
// is not an array; both filter functions do nothing on nullptr.
xb::Array* columns_of(const Window& browse) {
  if (!browse) return nullptr;
  const xb::Value& v = browse.slot(W_ITEMS).deref();
  return v.is_array() ? &v.arr() : nullptr;
}

// FC_FTEXT is 1-based, so a column needs at least FC_FTEXT elements and the text sits at index
// FC_FTEXT - 1; shorter or non-array columns give nullptr.
xb::Value* filter_slot(xb::Value& column) {
  xb::Value& c = column.deref();
  return c.is_array() && c.arr().size() >= FC_FTEXT ? &c.arr()[FC_FTEXT - 1] : nullptr;
}

}  // namespace

// The stored browse is returned only when a current kind exists and its prefix equals the stored
// prefix, which must not be empty; otherwise an empty Window.
Window calling_browse() {
  const FileWindowState& s = window_state();
  std::optional<sal::Kind> k = sal::current_kind();
  if (!k || s.prefix.empty() || s.prefix != k->prefix) return {};
  return s.browse;
}

// Gives one text per column, in column order, with an empty text where the slot is missing or not
// a string; the result is empty when there are no columns.
std::vector<std::string> browse_filter(const Window& browse) {
  std::vector<std::string> out;
  if (xb::Array* cols = columns_of(browse))
    for (xb::Value& c : *cols) {
      const xb::Value* f = filter_slot(c);
      out.push_back(f && f->deref().is_string() ? f->deref().str() : std::string());
    }
  return out;
}

void set_browse_filter(const Window& browse, const std::vector<std::string>& texts) {
  xb::Array* cols = columns_of(browse);
  if (!cols) return;
  for (size_t i = 0; i < cols->size(); ++i)
    if (xb::Value* f = filter_slot((*cols)[i])) *f = xb::Value(i < texts.size() ? texts[i] : std::string());
  browse.set(W_STABLE, xb::Value(false));
}

// Does nothing without a browse or a current table; otherwise it sets the browse's position to
// recno, then moves the table there, ignoring the move's result.
void browse_follow(const Window& browse, uint32_t recno) {
  dbf::Table* t = sal::current_table();
  if (!browse || !t) return;
  HF_REFRPOS(browse, recno, false);
  (void)t->go_to(recno);
}

void browse_to_last_row(const Window& browse, uint32_t recno) {
  dbf::Table* t = sal::current_table();
  if (!browse || !t) return;
  // End's line, kept for the record shown on it.
  HF_END(browse, false, true);
  // After HF_END, the browse and table are put on recno.
  browse_follow(browse, recno);
}

}  // namespace vd::filewin
