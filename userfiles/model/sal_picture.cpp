// Display masks of the fields: browse columns (use "2"), form fields and
// formatted values ("3"), listing columns ("5").
#include <algorithm>

#include "framework/data/netlib_util.h"
#include "reference/dict/dict.h"
#include "userfiles/model/sal.h"

namespace vd::sal {

namespace {

// Scroll prefix for a field wider than the room it is shown in.
std::string scroll(int room) { return "@S" + std::to_string(room) + " "; }

// A comma-separated list of terms of length len filling width: the width
// is a multiple of len + 1, or one less.
std::string term_list(int width, int len) {
  // Example: width 11, len 3: 11 % 4 is 3 but 12 % 4 is 0, so "XXX,XXX,XXX," is built and cut to
  // "XXX,XXX,XXX". Other widths give "", and text_mask falls back to the plain mask.
  if (len <= 0 || width <= 0 || (width % (len + 1) != 0 && (width + 1) % (len + 1) != 0)) return "";
  std::string mask;
  while (static_cast<int>(mask.size()) < width) mask += std::string(static_cast<size_t>(len), 'X') + ",";
  mask.resize(static_cast<size_t>(width));
  return mask;
}

std::string text_mask(const Field& f, char use, int room) {
  if (f.ref_kind == 'D') {
    const std::optional<Rubric> r = dict_rubric(f.ref_name);
    const std::string list = r ? term_list(f.width, r->width) : "";
    if (!list.empty()) return (f.width > room ? scroll(room) : "") + list;
  }
  // Only use "3" shows the full width, scrolling when it exceeds the room; other uses fill exactly
  // the room.
  if (use == '3') return (f.width > room ? scroll(room) : "") + std::string(static_cast<size_t>(f.width), 'X');
  return std::string(static_cast<size_t>(room), 'X');
}

std::string number_mask(const Field& f, char use, int room) {
  // Width 8 with 2 decimals gives "99999.99": one column goes to the point.
  std::string mask = f.decimals > 0 ? std::string(static_cast<size_t>(std::max(f.width - f.decimals - 1, 0)), '9') +
                                          "." + std::string(static_cast<size_t>(f.decimals), '9')
                                    : std::string(static_cast<size_t>(std::max(f.width, 0)), '9');
  if (use == '3') return (f.width > room ? scroll(room) : "") + mask;
  // For uses other than "3" the mask is padded with 9s on the left up to the room; a wider mask
  // stays as it is.
  if (static_cast<int>(mask.size()) < room) mask.insert(0, static_cast<size_t>(room) - mask.size(), '9');
  return mask;
}

}  // namespace

std::string SAL_PICTURE(const Field& given, char use, int room) {
  // No column is wider than a text field can be.
  constexpr int kWidest = 65535;
  Field f = given;
  // Decimals are kept within the width, and a room of 0 or less means the field's own width.
  f.width = std::clamp(f.width, 0, kWidest);
  f.decimals = std::clamp(f.decimals, 0, f.width);
  room = room <= 0 ? f.width : std::min(room, kWidest);
  switch (f.type) {
    case 'C':
      if (use == '3') return (f.width > room ? scroll(room) : "") + std::string(static_cast<size_t>(f.width), '!');
      return std::string(static_cast<size_t>(room), '!');
    case 'T':
    case 'F': return text_mask(f, use, room);
    case 'N': return number_mask(f, use, room);
    // Dates get the date mask whatever the use; unknown types get "".
    case 'D': return "@D";
    default: return "";
  }
}

std::string SAL_IFLD(std::string_view code) {
  const Field* f = field(code);
  if (!f) return "\"\"";
  // Builds script text that formats the field's table value with its use "3" mask; an unknown code
  // gives the literal text of an empty string.
  return "TRANSFORM(" + f->table_field() + ",\"" + SAL_PICTURE(*f, '3') + "\")";
}

}  // namespace vd::sal
