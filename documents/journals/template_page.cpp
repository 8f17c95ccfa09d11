// The page-state array, the string sink and the wrapping of field texts.
#include <algorithm>

#include "documents/journals/template.h"

namespace vd {

// Slots are 1-based and filled with defaults: page, row and column 1, tab 4. The field-list array
// is stored in a slot, so use counters live in the field arrays themselves.
PageState PageState::create(const xb::Value& fields, int lines_per_page, int text_width) {
  xb::Value a = xb::Value::array(kPageSlots);
  PageState p(a);
  p.set(kPageUse, 0);
  p.set(kPageNumber, 1);
  p.set(kPageRow, 1);
  p.set(kPageColumn, 1);
  p.set(kPageWidth, 0);
  p.set(kPageLines, lines_per_page);
  p.set(kPageTextWidth, text_width);
  p.set(kPageBreaks, xb::Value(""));
  p.set(kPageFields, fields);
  p.set(kPageTab, 4);
  return p;
}

// Gives nullptr for an index outside 1..size or when the state is not an array. Callers treat that
// as 0 or skip the write.
xb::Value* PageState::slot(int i) const {
  if (!a_.is_array() || i < 1 || static_cast<size_t>(i) > a_.arr().size()) return nullptr;
  return &a_.arr()[i - 1];
}

// Dereferences the slot before reading it; a missing or non-numeric slot reads as 0.
int PageState::get(int i) const {
  const xb::Value* v = slot(i);
  return v && v->deref().is_number() ? static_cast<int>(v->deref().n()) : 0;
}

void PageState::set(int i, int v) { set(i, xb::Value::num(v)); }

void PageState::set(int i, xb::Value v) {
  if (xb::Value* s = slot(i)) *s = std::move(v);
}

namespace {

// field is a 0-based index into the field list. The counter is the kFieldUses-th element, 1-based,
// of that field's array, and nullptr is returned when that array is shorter.
xb::Value* use_slot(const xb::Value* fields, int field) {
  if (!fields || !fields->is_array() || field < 0) return nullptr;
  xb::Array& list = fields->arr();
  if (static_cast<size_t>(field) >= list.size() || !list[field].is_array()) return nullptr;
  xb::Array& f = list[field].arr();
  return f.size() >= kFieldUses ? &f[kFieldUses - 1] : nullptr;
}

}  // namespace

int PageState::uses(int field) const {
  const xb::Value* u = use_slot(slot(kPageFields), field);
  return u && u->is_number() ? static_cast<int>(u->n()) : 0;
}

void PageState::set_uses(int field, int n) {
  if (xb::Value* u = use_slot(slot(kPageFields), field)) *u = xb::Value::num(n);
}

void PageState::reset_uses() {
  const xb::Value* fields = slot(kPageFields);
  if (!fields || !fields->is_array()) return;
  for (size_t i = 0; i < fields->arr().size(); ++i) set_uses(static_cast<int>(i), 0);
}

// Every line, empty ones included, is followed by CRLF.
void StringSink::line(std::string_view s) {
  text += s;
  text += "\r\n";
}

std::pair<std::string, std::string> wrap_piece(std::string_view text, int width,
                                               std::string_view breaks) {
  // A width below 1 returns the whole text. A line end within the first width+1 characters ends
  // the piece, and the rest starts after it.
  if (width < 1) return {std::string(text), std::string()};
  const size_t w = static_cast<size_t>(width);
  // A line end right after the width still ends this piece, so the rest
  // does not start with an empty line.
  for (size_t i = 0; i <= w && i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    size_t skip = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
    return {std::string(text.substr(0, i)), std::string(text.substr(i + skip))};
  }
  // Otherwise the piece ends just after the last break character before the width, or is cut hard
  // at the width. ("abc def", 5, " ") finds the blank at index 3 and gives "abc " and "def".
  if (text.size() <= w) return {std::string(text), std::string()};
  size_t cut = w;
  for (size_t i = w; i-- > 0;) {
    if (breaks.find(text[i]) != std::string_view::npos) {
      cut = i + 1;
      break;
    }
  }
  return {std::string(text.substr(0, cut)), std::string(text.substr(cut))};
}

}  // namespace vd
