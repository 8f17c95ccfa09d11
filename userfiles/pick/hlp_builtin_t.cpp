// The built-in pick list of T_, the journal of records: its columns start
// filtered on the calling record's codes, and the value it returns depends
// on the form input asking.
#include "framework/commands/htools_dates.h"
#include "platform/xbase/transform.h"
#include "userfiles/pick/pick_internal.h"

namespace vd::sal::pick {

namespace {

struct TColumn {
  const char* code;
  bool in_key;           // must occur as a whole word in order 1's key
  const char* filtered;  // the calling record's field suffix it starts filtered on
};

constexpr TColumn kColumns[] = {
    {"T_03", true, "03"},   {"T_04", true, "04"},   {"T_05", false, "05"},  {"T_053", false, nullptr},
    {"T_050", true, nullptr}, {"T_07X", true, nullptr}, {"T_07Y", true, nullptr}, {"T_08", true, nullptr},
    {"T_11", false, "E1"},  {"T_12", false, "E2"},  {"T_13", false, "E3"},  {"T_14", false, nullptr},
    {"T_A3", false, nullptr}, {"T_B1", true, nullptr},
};

int& last_line() {
  static int line = 4;
  return line;
}

std::string primary_key() {
  dbf::Table* t = current_table();
  return t && t->order_count() >= 1 ? t->order_info(1).key : std::string();
}

// The calling record's value of its own field with that suffix.
std::string calling_value(const Caller& caller, const char* suffix) {
  if (caller.prefix.empty() || !suffix) return "";
  const xb::Value v = buffer_value(caller.prefix + suffix);
  return v.is_string() ? rtrim(v.str()) : std::string();
}

std::optional<std::string> returned(const Caller& caller) {
  if (!caller.form) return std::nullopt;
  const std::string& in = caller.input;
  auto ends = [&](std::string_view s) { return in.size() >= s.size() && in.compare(in.size() - s.size(), s.size(), s) == 0; };
  dbf::Table* t = current_table();
  if (ends("050")) return field_text(t, "ST_050");
  if (ends("07X")) {
    const xb::Value d = field_of(t, "ST_08");
    return H_DTOC(d.is_date() ? d.date() : xb::Date{}, "zz/ll/aa");
  }
  if (ends("E4")) return field_text(t, "ST_14");
  const Field* mask = field("T_B1");
  if (ends("A0") && mask && mask->open)
    return xb::transform(field_of(t, "ST_B1"), SAL_PICTURE(*mask, '3'), xb::Runtime::current().settings());
  return std::nullopt;
}

}  // namespace

Layout journal_of_records(const Caller& caller) {
  Layout l;
  const std::string key = primary_key();
  bool filtered = false;
  for (const TColumn& c : kColumns) {
    const Field* f = field(c.code);
    if (!f || (c.in_key && !CMPS_FLDINCL(key, f->table_field()))) continue;
    ref::Column col = field_column(*f);
    if (c.code == std::string_view("T_A3")) col.filter = ref::Filter::kNumber, col.filter_text = ">0";
    const std::string start = calling_value(caller, c.filtered);
    if (!start.empty()) col.filter_text = start, filtered = true;
    l.columns.push_back(std::move(col));
  }
  l.active = 3;
  l.start = [](dbf::Table* t) { (void)t->go_top(); };
  l.start_line = filtered ? last_line() : 1;
  l.chosen_line = [](int line) {
    if (line > 0) last_line() = line;
  };
  l.returned = returned;
  return l;
}

}  // namespace vd::sal::pick
