// Reading the layout rows of P_ and the pieces both layout outputs build
// from them.
#include "vdremt/jurlist/jur_columns.h"
#include "framework/session/hend.h"

#include <cctype>

#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "platform/dbf/table.h"
#include "platform/xbase/format.h"

namespace vd::vdremt::jurlist {

namespace {

using xb::Value;

// An unreadable field or a value other than string or number gives "". Numbers are written with
// width 10 and no decimals, then trimmed.
std::string text_of(dbf::Table& t, const char* field) {
  Value v;
  if (!t.get(field, &v).ok()) return "";
  const Value& d = v.deref();
  if (d.is_string()) return nl::rtrim(d.str());
  if (d.is_number()) return xb::text::trim(xb::str_number(d.n(), 10, 0));
  return "";
}

// 0 when the trimmed text is empty or does not start with a digit, so "-5" gives 0. atoi stops at
// the first non-digit, so "12a" gives 12.
int number_of(dbf::Table& t, const char* field) {
  const std::string s = nl::trim(text_of(t, field));
  if (s.empty() || !std::isdigit(static_cast<unsigned char>(s[0]))) return 0;
  return std::atoi(s.c_str());
}

// A flag is set only by "D", in either case, after trimming.
bool yes(dbf::Table& t, const char* field) { return nl::upper(nl::trim(text_of(t, field))) == "D"; }

bool word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

}  // namespace

// Replaces "Tx" in any letter case with field_prefix, but only where no letter, digit or
// underscore comes before it. With "ST2", "TX01+tx02*xTx" becomes "ST201+ST202*xTx"; the last "Tx"
// follows 'x' and stays.
std::string with_prefix(const std::string& expr, const std::string& field_prefix) {
  std::string out;
  for (size_t i = 0; i < expr.size(); ++i) {
    const bool starts = i + 1 < expr.size() && (expr[i] == 'T' || expr[i] == 't') &&
                        (expr[i + 1] == 'x' || expr[i + 1] == 'X') && (i == 0 || !word_char(expr[i - 1]));
    if (starts) {
      out += field_prefix;
      ++i;
    } else {
      out += expr[i];
    }
  }
  return out;
}

// An empty vector, meaning no matching rows, is a valid result; nullopt means P_ could not be
// opened.
std::optional<std::vector<LayoutColumn>> layout_rows(const JournalFile& j, const std::string& code, char layout) {
  const nl::AreaRestore area;
  const AliasGuard p({"p_"}, "SR");
  dbf::Table* t = p.ok() ? nl::areas().table(nl::areas().area_of("p_")) : nullptr;
  if (!t) return std::nullopt;
  (void)t->set_filter("");
  (void)t->set_order(t->order_count() >= 2 ? 2 : 0);
  // Layout '3' reads the flag field SP_C3.
  const std::string in_layout = std::string("SP_C") + layout;
  std::vector<LayoutColumn> out;
  // Every row is scanned. A failing skip ends the scan with the rows collected so far.
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    if (t->deleted() || nl::trim(text_of(*t, "SP_0201")) != code) continue;
    const std::string kind = nl::upper(nl::trim(text_of(*t, "SP_030")));
    // Only single-letter kinds C, N, D and S are kept; anything else is skipped.
    if (kind.size() != 1 || std::string("CNDS").find(kind[0]) == std::string::npos) continue;
    if (!yes(*t, "SP_C0") || !yes(*t, in_layout.c_str())) continue;
    LayoutColumn c;
    c.code = nl::trim(text_of(*t, "SP_03"));
    c.kind = kind[0];
    c.width = number_of(*t, "SP_A1");
    c.decimals = number_of(*t, "SP_A2");
    c.totalled = yes(*t, "SP_A3");
    c.expr = with_prefix(nl::trim(text_of(*t, "SP_B1")), j.field_prefix());
    c.head[0] = text_of(*t, "SP_0331");
    c.head[1] = text_of(*t, "SP_0332");
    c.head[2] = text_of(*t, "SP_0333");
    out.push_back(std::move(c));
  }
  return out;
}

bool valid_layout_args(const Value& journal, const Value& layout) {
  const Value& jr = journal.deref();
  const Value& l = layout.deref();
  if (!jr.is_string() || !l.is_string()) return false;
  const std::string code = jr.str();
  // The layout must be exactly one character found in "1234".
  return (code == "JC" || code == "JV") && l.str().size() == 1 && std::string("1234").find(l.str()) != std::string::npos;
}

// 'D' gives "@D" and every kind but 'N' gives "@X". For 'N', width 10 with 2 decimals gives 7
// nines, a point and 2 nines. Width 3 with 2 decimals leaves no integer digit, so it gives "999".
std::string column_picture(const LayoutColumn& c) {
  if (c.kind == 'D') return "@D";
  if (c.kind != 'N') return "@X";
  const int width = std::max(c.width, 1);
  if (c.decimals <= 0 || width - c.decimals - 1 < 1) return std::string(static_cast<size_t>(width), '9');
  return std::string(static_cast<size_t>(width - c.decimals - 1), '9') + "." +
         std::string(static_cast<size_t>(c.decimals), '9');
}

// Numbers use width 20 with 4 decimals, dates DTOS and logicals "T" or "F"; any other type gives
// "".
std::string key_text(const Value& v) {
  const Value& d = v.deref();
  if (d.is_string()) return d.str();
  if (d.is_number()) return xb::str_number(d.n(), 20, 4);
  if (d.is_date()) return d.date().dtos();
  if (d.is_logical()) return d.logical() ? "T" : "F";
  return "";
}

// The text form of each level is chosen from its value on the current record. Numbers use
// STR(e,20,4), dates DTOS and logicals IIF, while strings and failed evaluations go in as written.
// On T1 with one numeric level "ST1A" the key starts "ST100+STR(ST1A,20,4)".
std::string index_key(const JournalFile& j, const std::vector<std::string>& group_exprs) {
  auto& rt = xb::Runtime::current();
  std::string key = j.period_field();
  for (const std::string& e : group_exprs) {
    // The key is text throughout: each level in the form its values take.
    Value v;
    try {
      v = rt.eval(e).deref();
    } catch (const ProgramEnd&) {
      throw;  // the program is ending: never a value
    } catch (...) {
      v = Value("");
    }
    if (v.is_number()) key += "+STR(" + e + ",20,4)";
    else if (v.is_date()) key += "+DTOS(" + e + ")";
    else if (v.is_logical()) key += "+IIF(" + e + ",\"T\",\"F\")";
    else key += "+" + e;
  }
  const int area = nl::areas().area_of(j.alias);
  dbf::Table* t = area > 0 ? nl::areas().table(area) : nullptr;
  // The journal's first order is appended, inside STR unless it is of character type, so rows
  // equal on period and levels keep that order.
  if (t && t->order_count() >= 1) {
    const dbf::OrderInfo first = t->order_info(1);
    if (!first.key.empty()) key += "+" + (first.type == 'C' ? first.key : "STR(" + first.key + ")");
  }
  return key;
}

}  // namespace vd::vdremt::jurlist
