// The values a package gives, checked against the table fields they go
// into, before anything of their document is written.
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

#include "goods/packages/pac.h"
#include "platform/dbf/table.h"
#include "platform/xbase/text.h"
#include "framework/data/tables.h"
#include "reference/pattern/refpattern_internal.h"
#include "framework/data/tables.h"

namespace vd::pac {

namespace {

using xb::Value;
using xb::text::rtrim;
using xb::text::trim;

bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// A number as the script wrote it: the fewest digits that read back the same.
std::string number_text(double n) {
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, n, std::chars_format::fixed);
  return r.ec == std::errc() ? std::string(buf, r.ptr) : "?";
}

// A refused text may be a whole line of the source: the message keeps
// its start, enough to find it there.
constexpr size_t kShownText = 40;

// A control character, which the message could not show, shows as "?".
std::string cut(const std::string& text) {
  std::string out = text.size() <= kShownText ? text : text.substr(0, kShownText) + "...";
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return out;
}

// The value as the message shows it: texts between quotes.
std::string shown(const Value& v) {
  if (v.is_string()) return "\"" + cut(rtrim(v.str())) + "\"";
  if (v.is_number()) return number_text(v.n());
  if (v.is_date()) return v.date().dtos();
  if (v.is_logical()) return v.logical() ? ".T." : ".F.";
  return "(alt tip)";
}

// The value as a document name shows it: texts trimmed, no quotes, ""
// for an empty one.
std::string named(const Value& v) {
  if (v.is_string()) return cut(trim(v.str()));
  if (v.is_nil() || (v.is_date() && v.date().empty())) return "";
  return shown(v);
}

std::optional<double> parse_number(const std::string& text) {
  const std::string s = trim(text);
  size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
  bool digit = false, point = false;
  for (; i < s.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(s[i]))) digit = true;
    else if (s[i] == '.' && !point) point = true;
    else return std::nullopt;
  }
  if (!digit) return std::nullopt;
  // Read whatever the station's locale says of decimal points.
  const size_t from = s[0] == '+' ? 1 : 0;
  double n = 0;
  const auto r = std::from_chars(s.data() + from, s.data() + s.size(), n);
  if (r.ptr != s.data() + s.size()) return std::nullopt;
  // Too many digits for any number still is one: it only does not fit.
  if (r.ec == std::errc::result_out_of_range) {
    const std::string_view whole = std::string_view(s).substr(0, s.find('.'));
    n = whole.find_first_of("123456789") != std::string_view::npos ? (s[0] == '-' ? -HUGE_VAL : HUGE_VAL) : 0.0;
  } else if (r.ec != std::errc()) {
    return std::nullopt;
  }
  return n;
}

std::string number_misfit(const Value& v, const FieldShape& f) {
  std::optional<double> n;
  if (v.is_number()) n = v.n();
  else if (v.is_string()) n = parse_number(v.str());
  if (!n || std::isnan(*n)) return "nu este numar";
  // Written as the table writes it: rounded to the field's decimals.  An
  // overflowing one (VAL of hundreds of digits) fits no field either.
  char buf[400];
  const int written = std::isinf(*n) ? -1 : std::snprintf(buf, sizeof buf, "%.*f", f.dec, *n);
  if (written < 0 || written > f.len)
    return "nu incape in " + std::to_string(f.len) + "," + std::to_string(f.dec) + " pozitii";
  return "";
}

std::string date_misfit(const Value& v) {
  if (v.is_date()) return "";
  if (!v.is_string()) return "nu este data";
  const std::string s = trim(v.str());
  if (s.size() != 8 || s.find_first_not_of("0123456789") != std::string::npos) return "nu este data AAAALLZZ";
  return xb::Date::from_dtos(s).empty() ? "data inexistenta" : "";
}

std::optional<bool> parse_logical(const std::string& text) {
  const std::string s = trim(text);
  if (s == "T" || s == "t" || s == "Y" || s == "y") return true;
  if (s == "F" || s == "f" || s == "N" || s == "n") return false;
  return std::nullopt;
}

std::string logical_misfit(const Value& v) {
  if (v.is_logical()) return "";
  return v.is_string() && parse_logical(v.str()) ? "" : "nu este valoare logica";
}

std::string text_misfit(const Value& v, const FieldShape& f) {
  if (!v.is_string()) return "nu este text";
  if (f.type == 'C' && rtrim(v.str()).size() > static_cast<size_t>(f.len))
    return "mai lung de " + std::to_string(f.len) + " caractere";
  return "";
}

}  // namespace

std::string misfit(const Value& v, const FieldShape& f) {
  if (v.is_nil()) return "";
  if (f.type != 'C' && f.type != 'M' && v.is_string() && blank(v.str())) return "";
  switch (f.type) {
    case 'N':
    case 'F':
      return number_misfit(v, f);
    case 'D':
      return date_misfit(v);
    case 'L':
      return logical_misfit(v);
    case 'C':
    case 'M':
      return text_misfit(v, f);
    default:
      return "";
  }
}

void check_values(const std::string& document, const std::vector<FieldTarget>& fields) {
  for (const FieldTarget& t : fields) {
    dbf::Table* table = nl::table_of(t.alias);
    const int i = table ? table->field_index(t.column) : -1;
    if (i < 0) continue;
    const dbf::Field& f = table->fields()[static_cast<size_t>(i)];
    const Value v = PAC_READFLD(t.name);
    const std::string why = misfit(v, {f.type, static_cast<int>(f.len), static_cast<int>(f.dec)});
    if (!why.empty())
      refuse(document + ", campul " + t.name + ": valoare incorecta " + shown(v) + " (" + why + ") !");
  }
}

std::string document_name(const std::string& word, const std::vector<const char*>& fields) {
  std::string name = word;
  for (const char* f : fields) {
    const std::string part = named(PAC_READFLD(f));
    if (!part.empty()) name += " " + part;
  }
  return name;
}

std::optional<double> given_number(const std::string& name) {
  const Value v = PAC_READFLD(name);
  if (v.is_number()) return v.n();
  return v.is_string() ? parse_number(v.str()) : std::nullopt;
}

xb::Date field_date(const std::string& name) {
  const Value v = PAC_READFLD(name);
  if (v.is_date()) return v.date();
  return v.is_string() ? xb::Date::from_dtos(trim(v.str())) : xb::Date{};
}

double field_number(const std::string& name) { return given_number(name).value_or(0); }

}  // namespace vd::pac
