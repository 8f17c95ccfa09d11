// The complete listings of countries (TARIPRINT) and localities
// (LOCPRINT): a block of lines per record with its observations at 50
// characters a line; a block a page breaks goes on under its name followed
// by " (continuare)".
#include "framework/data/disk_status.h"
#include "framework/session/access.h"
#include "output/print/lst.h"
#include "output/print/print.h"
#include "reference/pattern/geo.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"

namespace vd::ref::geo {

namespace {

using namespace detail;
using xb::Value;

constexpr int kMemoWidth = 50;
constexpr size_t kWidth = 80;

std::string trimmed(dbf::Table* t, std::string_view field) { return xb::text::trim(text_of(t, field)); }

// The observations at 50 characters a line, without empty lines at the end.
std::vector<std::string> memo_lines(std::string text, const std::string& indent) {
  std::vector<std::string> out;
  while (!text.empty()) out.push_back(indent + H_STRLINE(text, kMemoWidth));
  while (!out.empty() && rtrim(out.back()).empty()) out.pop_back();
  return out;
}

std::string offset_of(dbf::Table* t) {
  Value v = field_of(t, "DECORA");
  // An offset that is not a number prints as "0".
  return std::to_string(v.is_number() ? xb::to_int(v.n()) : 0);
}

void line(const Value& job, const std::string& text) {
  print_at(PROW() + 1, H_PGOFFSET(job));
  // Always advances one row, so empty text prints a blank line.
  if (!text.empty()) H_PDEVOUT(Value(text));
}

// The block's lines; a page break inside it repeats the heading first.
void print_block(const Value& job, const std::vector<std::string>& lines, const std::string& heading) {
  // Asks for room for up to nine lines before starting, so a short block starts on a fresh page
  // rather than being split.
  H_NEWPG(job, static_cast<int>(std::min<size_t>(lines.size(), 9)), true);
  for (size_t i = 0; i < lines.size(); ++i) {
    // A new page before any line after the first repeats the heading; on the first line the
    // block's own opening line serves instead.
    if (H_NEWPG(job, 1, true) && i > 0) line(job, heading + " (continuare)");
    line(job, lines[i]);
  }
}

// A record of another open table by its order-1 key: a field of it, or
// "???" when it is not there.
std::string looked_up(std::string_view alias, const std::string& key, std::string_view field) {
  dbf::Table* t = table_of(alias);
  if (!t) return "???";
  const uint32_t at = t->recno();
  const int order = t->order();
  (void)t->set_order(1);
  const bool found = t->seek(Value(key), false).ok() && t->found() && !t->deleted();
  std::string out = found ? trimmed(t, field) : "???";
  (void)t->set_order(order);
  (void)t->go_to(at);
  return out;
}

std::vector<std::string> country_block(dbf::Table* t) {
  std::vector<std::string> b = {padr(text_of(t, "COD"), 4) + trimmed(t, "DENUM"),
                                "    Prefix          : " + trimmed(t, "PREFIX"),
                                "    Decalaj orar    : " + offset_of(t)};
  for (std::string& m : memo_lines(text_of(t, "OBS"), "    ")) b.push_back(std::move(m));
  return b;
}

std::vector<std::string> locality_block(dbf::Table* t) {
  std::string first = padr(text_of(t, "DENUM"), 21) + padr(text_of(t, "PREFIX"), 6) + padr(text_of(t, "CODPOSTAL"), 8);
  const Value offset = field_of(t, "DECORA");
  if (offset.is_number() && offset.n() != 0) first += "Decalaj orar: " + offset_of(t);
  else first += "Judetul  : " + (rtrim(text_of(t, "JUD")).empty() ? std::string() : looked_up("jud", text_of(t, "JUD"), "DENUM"));
  std::vector<std::string> b = {first};
  for (std::string& m : memo_lines(text_of(t, "OBS"), "    ")) b.push_back(std::move(m));
  return b;
}

std::string country_heading(const std::string& code) {
  const std::string name = looked_up("tari", code, "DENUM");
  const std::string prefix = name == "???" ? "???" : looked_up("tari", code, "PREFIX");
  return "Tara: " + upper(name) + "  Prefix tara: " + prefix;
}

// Runs the listing job over the table: body prints the rows.
bool run_list(const RefTable& t, const char* code, std::function<void(const Value& job, dbf::Table*)> body) {
  if (!table_of(t.alias) || !select_alias(t.alias)) return false;
  xb::Runtime::PrivateScope scope(rt());
  make_private("X_OPER", Value("P"));
  if (!X_ACCESTEST("P")) return true;
  NewPrintArgs a;
  a.page_len = Value::num(0);
  Value job = H_NEWPRINT("", code, "", a);
  job_slot(job, PJ_WIDTH) = Value::num(static_cast<double>(kWidth));
  const std::string alias = t.alias;
  Value run = native_block([alias, body](xb::Runtime&, std::span<Value> args) {
    dbf::Table* tb = table_of(alias);
    if (args.empty() || !tb) return Value(false);
    H_STESCSECV();
    H_NEWPG(args[0], std::nullopt, true);
    // The listing body changes the order and moves the record, so both are restored after it.
    const uint32_t at = tb->recno();
    const int order = tb->order();
    body(args[0], tb);
    (void)tb->set_order(order);
    (void)tb->go_to(at);
    return Value(true);
  });
  const Value* w = rt().var("X_WFILE");
  // The value of X_WFILE is passed when that variable exists, otherwise an empty value.
  X_LIST(job, Value(), run, w ? w->deref() : Value());
  return true;
}

}  // namespace

bool tari_print(const RefTable& t, int kind) {
  // Any kind other than 2 falls back to the simple listing.
  if (kind != 2) return ref_print_simple(t);
  return run_list(t, "TARIPRINT", [](const Value& job, dbf::Table* tb) {
    long count = 0;
    (void)tb->set_order(1);
    for (vd::nl::disk_ok(tb->go_top()); !tb->eof(); vd::nl::disk_ok(tb->skip(1))) {
      if (tb->deleted()) continue;
      print_block(job, country_block(tb), padr(text_of(tb, "COD"), 4) + trimmed(tb, "DENUM"));
      ++count;
    }
    H_NEWPG(job, 1, true);
    line(job, " TOTAL TARI: " + std::to_string(count));
  });
}

bool loc_print(const RefTable& t, int kind) {
  if (kind != 2) return ref_print_simple(t);
  return run_list(t, "LOCPRINT", [](const Value& job, dbf::Table* tb) {
    long count = 0;
    std::string country;
    bool first = true;
    (void)tb->set_order(2);
    for (vd::nl::disk_ok(tb->go_top()); !tb->eof(); vd::nl::disk_ok(tb->skip(1))) {
      if (tb->deleted()) continue;
      // A heading block, opening with a blank line, starts whenever TARA differs from the previous
      // printed record's country.
      if (first || text_of(tb, "TARA") != country) {
        first = false;
        country = text_of(tb, "TARA");
        print_block(job, {"", country_heading(country)}, "");
      }
      print_block(job, locality_block(tb), trimmed(tb, "DENUM"));
      ++count;
    }
    H_NEWPG(job, 1, true);
    // Only records that are not deleted are counted.
    line(job, " TOTAL LOCALITATI: " + std::to_string(count));
  });
}

}  // namespace vd::ref::geo
