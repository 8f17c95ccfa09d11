// Texts the document modules' script variables share: a lot's packing
// unit and quantity in packs, a keyed field of a user file, the
// application's identity, the rows of a free text.
#include <cmath>
#include <cstdio>

#include "framework/data/netlib_util.h"
#include "goods/stock/stock.h"

namespace vd {

std::string packing_unit_text(const std::string& unit, const std::string& pack_unit, double factor) {
  // A zero factor means no packing: the unit is returned alone, followed by 17 spaces.
  if (factor == 0) return unit + std::string(17, ' ');
  char buf[32];
  std::snprintf(buf, sizeof buf, "%10.3f", factor);
  return pack_unit + " = " + buf + " " + unit;
}

// With a factor of 12 and a quantity of 30, this gives 2 full packs and 6 left over, "2 BAX + 6".
// A quantity of 5 gives "". A factor of 2.5 with a quantity of 10 gives "4.000 BAX".
std::string packing_quantity_text(double qty, const std::string& pack_unit, double factor) {
  if (factor == 0) return "";
  char buf[48];
  // Only a factor less than 0.0001 above a whole number counts as whole; 12.00005 is treated as
  // 12.
  if (std::fabs(factor - std::floor(factor)) < 0.0001) {
    const double whole = std::floor(factor);
    // The 1e-9 lets a quotient a hair below a whole count, such as 1.9999999999, still count 2
    // packs.
    const long long packs = static_cast<long long>(std::floor(qty / whole + 1e-9));
    if (packs < 1) return "";
    std::string s = std::to_string(packs) + " " + pack_unit;
    // The rest is rounded to thousandths, and %g drops its trailing zeros.
    const double rest = std::round((qty - static_cast<double>(packs) * whole) * 1000) / 1000;
    if (rest > 0) {
      std::snprintf(buf, sizeof buf, "%g", rest);
      s += " + " + std::string(buf);
    }
    return s;
  }
  std::snprintf(buf, sizeof buf, "%.3f", qty / factor);
  return std::string(buf) + " " + pack_unit;
}

// Blanks of the given width come back when the alias is not open, the field does not exist, the
// key is not found on order 1, or the field is not text.
xb::Value user_file_field(const char* alias, const std::string& key, const char* field, size_t width) {
  xb::Value out(std::string(width, ' '));
  const int area = nl::areas().area_of(alias);
  dbf::Table* u = area > 0 ? nl::areas().table(area) : nullptr;
  if (!u || u->field_index(field) < 0) return out;
  return nl::keeping(u, [&] {
    xb::Value v;
    if (u->set_order(1).ok() && u->seek(xb::Value(key), false).ok() && u->found() && !u->eof() &&
        u->get(field, &v).ok() && v.is_string())
      return v;
    return out;
  });
}

std::string application_identity() {
  const xb::Value* v = nl::var("H_APPLIDNT");
  // Indices start at 1, as in the script array. A missing or non-text element gives "", so the
  // result always contains " - ".
  auto el = [&](size_t i) {
    if (!v || !v->is_array() || v->arr().size() < i) return std::string();
    const xb::Value& e = v->arr()[i - 1].deref();
    return e.is_string() ? e.str() : std::string();
  };
  return el(1) + " - " + el(2) + " " + el(3);
}

// This always gives rows entries, each either "" or cut and padded to width. A CR before a LF is
// dropped. "A\r\nB" with 3 rows and width 4 gives "A   ", "B   ", "".
std::vector<std::string> free_text_rows(const std::string& text, int rows, size_t width) {
  std::vector<std::string> out;
  size_t pos = 0;
  for (int i = 0; i < rows; ++i) {
    std::string line;
    // Once the last line is taken, pos is past the end of the text, so every remaining row comes
    // out empty.
    if (pos <= text.size()) {
      size_t end = text.find('\n', pos);
      if (end == std::string::npos) end = text.size();
      line = text.substr(pos, end - pos);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      pos = end + 1;
    }
    if (nl::trim(line).empty()) out.emplace_back();
    else out.push_back(xb::text::padr(line.substr(0, width), width));
  }
  return out;
}

}  // namespace vd
