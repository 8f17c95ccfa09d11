// The complete lists of firms (FIRMC) and persons (PERC): one block of
// lines per partner, the names and codes on the left and the contact
// details in an information column 50 characters wide, the observations
// under them.  A block a page breaks goes on under its name followed by
// " (continuare)".
#include "reference/partners/partner_print.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "framework/data/disk_status.h"
#include "framework/session/access.h"
#include "framework/data/netlib.h"
#include "output/print/lst.h"
#include "output/print/print.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"

namespace vd::ref {

namespace {

using xb::Value;
using namespace detail;

// Also sets the listing width: the info column start plus 50, which is 118 for firms and 102 for
// persons.
constexpr size_t kInfoWidth = 50;

// find_first_not_of returns npos on an all-blank field; clamping it to the size turns such a field
// into an empty string.
std::string trimmed(dbf::Table* t, std::string_view field) {
  std::string s = rtrim(text_of(t, field));
  s.erase(0, std::min(s.find_first_not_of(' '), s.size()));
  return s;
}

// Lines laid out at fixed columns.
class Block {
 public:
  // Grows the block to reach the line and pads it with blanks up to col, then overwrites as many
  // characters as the text has. Putting "xy" at column 2 of "ABCDEFG" gives "ABxyEFG".
  void put(size_t line, size_t col, const std::string& text) {
    if (lines_.size() <= line) lines_.resize(line + 1);
    std::string& l = lines_[line];
    if (l.size() < col) l.resize(col, ' ');
    l.replace(col, std::min(text.size(), l.size() - col), text);
  }
  size_t size() const { return lines_.size(); }
  const std::vector<std::string>& lines() const { return lines_; }
  // Adds empty lines until the block has n lines; it never shortens the block.
  void at_least(size_t n) {
    if (lines_.size() < n) lines_.resize(n);
  }

 private:
  std::vector<std::string> lines_;
};

// The information column: each text from the next free line, wrapped at
// the column's width (continuation lines under the text after its label).
class Info {
 public:
  Info(Block& b, size_t col, size_t line) : b_(b), col_(col), line_(line) {}
  // Example: an 11-character label with a 60-character text puts label and text up to 50
  // characters on one line, and the remaining 21 go on the next line at col+11, where each line
  // has room for 39.
  void add(const std::string& label, std::string text) {
    std::string first = label + text;
    if (first.size() <= kInfoWidth) return b_.put(line_++, col_, first);
    b_.put(line_++, col_, first.substr(0, kInfoWidth));
    text = first.substr(kInfoWidth);
    while (!text.empty()) {
      const size_t room = kInfoWidth - label.size();
      b_.put(line_++, col_ + label.size(), text.substr(0, room));
      text.erase(0, std::min(room, text.size()));
    }
  }
  // The observations at 50 characters a line, without empty lines at the end.
  void memo(std::string text) {
    // Each H_STRLINE call yields the next line of up to 50 characters from text. Blank trailing
    // lines are dropped so they do not lengthen the block.
    std::vector<std::string> out;
    while (!text.empty()) out.push_back(H_STRLINE(text, static_cast<int>(kInfoWidth)));
    while (!out.empty() && out.back().find_first_not_of(' ') == std::string::npos) out.pop_back();
    for (const std::string& l : out) b_.put(line_++, col_, l);
  }
  size_t line() const { return line_; }

 private:
  Block& b_;
  size_t col_, line_;
};

// A record of another open table found by its order-1 key; the table's
// place and order are put back at the end.
class Found {
 public:
  // The place and order are saved only when the table is open and the key is not empty. Otherwise
  // order_ stays -1, found_ stays false and the destructor restores nothing.
  Found(std::string_view alias, const std::string& key) : t_(table_of(alias)) {
    if (!t_ || key.empty()) return;
    at_ = t_->recno();
    order_ = t_->order();
    (void)t_->set_order(1);
    found_ = t_->seek(Value(key), false).ok() && t_->found();
  }
  ~Found() {
    if (!t_ || order_ < 0) return;
    (void)t_->set_order(order_);
    (void)t_->go_to(at_);
  }
  Found(const Found&) = delete;
  Found& operator=(const Found&) = delete;
  // Gives empty text when no record was found, so callers print blanks instead of another record's
  // fields.
  std::string text(std::string_view field) const { return found_ ? trimmed(t_, field) : std::string(); }
  bool found() const { return found_; }

 private:
  dbf::Table* t_;
  uint32_t at_ = 0;
  int order_ = -1;
  bool found_ = false;
};

// The telephone prefix of the country of a locality.
std::string country_prefix(const std::string& locality) {
  std::string country;
  {
    // The inner scope puts loc back before tari is searched. The prefix is empty when the locality
    // or its country is not found, or when either table is closed.
    Found loc("loc", locality);
    country = loc.text("TARA");
  }
  Found tari("tari", country);
  return tari.text("PREFIX");
}

// Empty parts are skipped with their separator: {"", "0264"} joined with "-" gives "0264", and
// {"40", "0264"} gives "40-0264".
std::string joined(const std::vector<std::string>& parts, const std::string& sep) {
  std::string out;
  for (const std::string& p : parts)
    if (!p.empty()) out += (out.empty() ? "" : sep) + p;
  return out;
}

std::string address(dbf::Table* t, const char* first, const char* second) {
  return joined({trimmed(t, first), trimmed(t, second)}, " ");
}

// "Adr.posta: 400001- Str. ...": the address on the same line when it is
// short, else on the next.
void postal(Info& info, const std::string& label, const std::string& code, const std::string& addr) {
  // A 30-character address fits on the label's line. A longer one goes on the next line, indented
  // by blanks as wide as the label and wrapped at 50 minus that width.
  if (addr.size() <= 30) return info.add(label, code + "- " + addr);
  info.add(label, code + "- ");
  info.add(std::string(label.size(), ' '), addr);
}

// --- Firms ---------------------------------------------------------------------------------

constexpr size_t kFirmCode = 31, kFirmLoc = 47, kFirmInfo = 68;

void person_of_firm(Block& b, dbf::Table* p) {
  // The person starts below everything already in the block. Its name is indented under the firm,
  // and its info column starts on the same line.
  const size_t top = b.size();
  b.put(top, 2, trimmed(p, "NUME"));
  b.put(top, kFirmLoc, trimmed(p, "LOCALITATE"));
  Info info(b, kFirmInfo, top);
  info.add("Functia  : ", trimmed(p, "FUNCTIA"));
  info.add("Tel.acasa: ", joined({country_prefix(trimmed(p, "LOCALITATE")), trimmed(p, "TEL")}, "-"));
  info.add("Personale: ", joined({trimmed(p, "TELF1"), trimmed(p, "TELF2"), trimmed(p, "TELF3")}, ", "));
  info.add("E-mail   : ", trimmed(p, "EMAIL"));
  postal(info, "Adresa   : ", trimmed(p, "CODPOSTAL"), address(p, "ADR1", "ADR2"));
  info.memo(text_of(p, "OBS"));
}

// The persons of the firm, in order 3 (by firm).
void firm_persons(Block& b, const std::string& code) {
  dbf::Table* p = table_of("per");
  if (!p || code.empty()) return;
  const uint32_t at = p->recno();
  const int order = p->order();
  // Order 3 is scanned from the firm's code while CODFIRMA still matches, skipping deleted
  // persons. Afterwards the per table gets its order and record back.
  if (p->set_order(3).ok() && p->seek(Value(code), false).ok())
    for (; p->found() && !p->eof() && trimmed(p, "CODFIRMA") == code; vd::nl::disk_ok(p->skip(1)))
      if (!p->deleted()) person_of_firm(b, p);
  (void)p->set_order(order);
  (void)p->go_to(at);
}

Block firm_block(dbf::Table* f, size_t width) {
  Block b;
  const std::string locality = trimmed(f, "LOCALITATE");
  b.put(0, 0, trimmed(f, "INITIALE"));
  b.put(0, kFirmCode, trimmed(f, "COD"));
  b.put(0, kFirmLoc, locality);
  std::string phone = joined({country_prefix(locality), trimmed(f, "TEL1")}, "-");
  if (!trimmed(f, "TEL2").empty()) phone += " sau " + trimmed(f, "TEL2");
  b.put(0, kFirmInfo, "Telefon  : " + phone);
  b.put(1, kFirmCode, trimmed(f, "COD1"));
  b.put(2, kFirmCode, trimmed(f, "COD2"));
  b.put(3, kFirmCode, trimmed(f, "TIP"));
  Info info(b, kFirmInfo, 1);
  info.add("Fax      : ", trimmed(f, "FAX"));
  if (!trimmed(f, "TELEX").empty()) info.add("E-mail   : ", trimmed(f, "TELEX"));
  if (!trimmed(f, "WEB").empty()) info.add("Web      : ", trimmed(f, "WEB"));
  info.add("Adr.sediu: ", trimmed(f, "ADRS1"));
  if (!trimmed(f, "ADRS2").empty()) info.add("           ", trimmed(f, "ADRS2"));
  postal(info, "Adr.posta: ", trimmed(f, "CODPOSTAL"), address(f, "ADRP1", "ADRP2"));
  if (!trimmed(f, "BANCA").empty()) {
    info.add("Banca    : ", trimmed(f, "BANCA"));
    info.add("Cont     : ", trimmed(f, "CONT"));
  }
  info.memo(text_of(f, "OBS"));
  b.at_least(9);
  firm_persons(b, trimmed(f, "COD"));
  // A separator line as wide as the listing closes each firm block after its persons.
  b.put(b.size(), 0, std::string(width, '\xC4'));
  return b;
}

// --- Persons -------------------------------------------------------------------------------

constexpr size_t kPerLoc = 31, kPerInfo = 52;

// The width is unused: person blocks have no separator line.
Block person_block(dbf::Table* p, size_t) {
  Block b;
  const std::string locality = trimmed(p, "LOCALITATE");
  b.put(0, 0, trimmed(p, "NUME"));
  b.put(0, kPerLoc, locality);
  // Reads the firm without moving it for good, because Found puts the firm table back when this
  // function returns.
  Found firm("firm", trimmed(p, "CODFIRMA"));
  b.put(1, 0, firm.text("INITIALE"));
  b.put(2, 0, "Functia: " + trimmed(p, "FUNCTIA"));
  Info info(b, kPerInfo, 0);
  info.add("Tel.acasa:   ", joined({country_prefix(locality), trimmed(p, "TEL")}, "-"));
  postal(info, "Adresa   : ", trimmed(p, "CODPOSTAL"), address(p, "ADR1", "ADR2"));
  if (firm.found()) {
    std::string phones = joined({country_prefix(firm.text("LOCALITATE")), firm.text("TEL1")}, "-");
    if (!firm.text("TEL2").empty()) phones += " sau  " + firm.text("TEL2");
    const std::string line = "Tel.firma:   " + phones;
    const std::string fax = firm.text("FAX");
    // The 5 is the length of " fax ". With a 30-character line, a 12-character fax gives 47 and
    // stays on the line; a 20-character fax gives 55 and gets its own line.
    if (fax.empty() || line.size() + 5 + fax.size() <= kInfoWidth) {
      info.add("Tel.firma:   ", phones + (fax.empty() ? "" : " fax " + fax));
    } else {
      info.add("Tel.firma:   ", phones);
      info.add("Fax      :   ", fax);
    }
  }
  info.add("Personale:   ", joined({trimmed(p, "TELF1"), trimmed(p, "TELF2"), trimmed(p, "TELF3")}, ", "));
  info.add("E-mail   : ", trimmed(p, "EMAIL"));
  info.memo(text_of(p, "OBS"));
  return b;
}

// --- The listing ------------------------------------------------------------------------------

using BlockOf = Block (*)(dbf::Table*, size_t);

// The block's lines; a page break inside it repeats the name first.
void print_block(const Value& job, const Block& b, const std::string& name) {
  // Asks first for up to 9 lines of room, so a block is less likely to split near its top.
  H_NEWPG(job, static_cast<int>(std::min<size_t>(b.size(), 9)), true);
  for (size_t i = 0; i < b.size(); ++i) {
    // When a page break comes before any line but the first, the partner's name with "
    // (continuare)" is printed first.
    if (H_NEWPG(job, 1, true) && i > 0) {
      print_at(PROW() + 1, H_PGOFFSET(job));
      H_PDEVOUT(Value(name + " (continuare)"));
    }
    print_at(PROW() + 1, H_PGOFFSET(job));
    // An empty line still advances the row, keeping the block's spacing.
    if (!b.lines()[i].empty()) H_PDEVOUT(Value(b.lines()[i]));
  }
}

bool complete_list(const RefTable& t, const char* code, size_t width, BlockOf block_of, const char* name_field) {
  // Returns false when the table is not open or cannot be selected. Denied access returns true
  // with nothing printed.
  if (!table_of(t.alias) || !select_alias(t.alias)) return false;
  xb::Runtime::PrivateScope scope(rt());
  make_private("X_OPER", Value("P"));
  if (!X_ACCESTEST("P")) return true;
  NewPrintArgs a;
  a.page_len = Value::num(0);
  Value job = H_NEWPRINT("", code, "", a);
  job_slot(job, PJ_WIDTH) = Value::num(static_cast<double>(width));
  const std::string alias = t.alias, field = name_field;
  // The printing body runs later inside X_LIST, so it captures alias, field, width and block_of by
  // value and finds the table again by alias.
  Value body = native_block([alias, field, width, block_of](xb::Runtime&, std::span<Value> args) {
    dbf::Table* tb = table_of(alias);
    if (args.empty() || !tb) return Value(false);
    H_STESCSECV();
    H_NEWPG(args[0], std::nullopt, true);
    long count = 0;
    // Every record that is not deleted is printed in the table's current order, from the top, and
    // counted for the TOTAL line.
    for (vd::nl::disk_ok(tb->go_top()); !tb->eof(); vd::nl::disk_ok(tb->skip(1))) {
      if (tb->deleted()) continue;
      print_block(args[0], block_of(tb, width), trimmed(tb, field));
      ++count;
    }
    H_NEWPG(args[0], 1, true);
    print_at(PROW() + 1, H_PGOFFSET(args[0]));
    H_PDEVOUT(Value(" TOTAL: " + std::to_string(count)));
    return Value(true);
  });
  const Value* w = rt().var("X_WFILE");
  // X_WFILE is optional; when it is absent, an empty value is passed.
  X_LIST(job, Value(), body, w ? w->deref() : Value());
  return true;
}

}  // namespace

bool firm_print(const RefTable& t, int kind) {
  if (kind != 2) return ref_print_simple(t);
  // The persons of each firm follow it when the persons table is there.
  std::optional<AliasGuard> persons;
  // The guard lives until the listing returns, keeping per open for firm_persons. Without a per
  // table, firm_persons finds no table and firms print without persons.
  if (catalogued("per")) persons.emplace(std::initializer_list<std::string_view>{"per"}, "S");
  return complete_list(t, "FIRMC", kFirmInfo + kInfoWidth, firm_block, "INITIALE");
}

bool per_print(const RefTable& t, int kind) {
  if (kind != 2) return ref_print_simple(t);
  // Opens no extra tables. When firm, loc or tari is closed, Found finds nothing and those details
  // print blank.
  return complete_list(t, "PERC", kPerInfo + kInfoWidth, person_block, "NUME");
}

}  // namespace vd::ref
