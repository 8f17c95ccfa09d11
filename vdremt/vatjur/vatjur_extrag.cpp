// JV_EXTRAG / JC_EXTRAG: the journal's "D" rows summed into the
// declaration's rows, column by column through the correspondences, and
// the messages about what could not be placed.
//
// A declaration row is {row code, part, column, code, count, base, tax,
// flag} (purchases also {second code, second tax}); a column {code, "D"
// when split into base and tax}.
#include <algorithm>
#include <cmath>

#include "framework/data/netlib_util.h"
#include "framework/session/hend.h"
#include "platform/xbase/format.h"
#include "vdremt/vatjur/vatjur.h"
#include "vdremt/vatjur/vatjur_internal.h"

namespace vd::vdremt {

namespace {

using namespace vatjur;
using xb::Value;

// v must be an array exactly as long as types; 'C' asks for a string and any other letter for a
// number, each element read through its reference.
bool shaped(const Value& v, const char* types) {
  if (!v.is_array() || v.arr().size() != std::string_view(types).size()) return false;
  for (size_t i = 0; i < v.arr().size(); ++i) {
    const Value& x = v.arr()[i].deref();
    if (types[i] == 'C' ? !x.is_string() : !x.is_number()) return false;
  }
  return true;
}

// Sales rows have 8 elements, purchase rows 10, columns 2 strings; messages only has to be an
// array.
bool valid(Book b, const Value& rows, const Value& columns, const Value& messages) {
  if (!rows.is_array() || !columns.is_array() || !messages.is_array()) return false;
  const char* row_types = b == Book::kSales ? "CCCCNNNC" : "CCCCNNNCCN";
  for (const Value& r : rows.arr())
    if (!shaped(r.deref(), row_types)) return false;
  for (const Value& c : columns.arr())
    if (!shaped(c.deref(), "CC")) return false;
  return true;
}

std::string str(const Value& v) { return v.deref().is_string() ? v.deref().str() : std::string(); }

// The cell is rewritten with two decimals, the count included.
void add_to(Value& cell, double v) { cell = Value::num(cell.deref().n() + v, 2); }

// rows, columns and messages refer to the caller's arrays, so rows added and messages pushed reach
// the script.
struct Walk {
  Book book;
  xb::Array& rows;
  xb::Array& columns;
  xb::Array& messages;
  dbf::Table* t;
  std::string prefix;

  std::string field(const char* code) const { return text(t, "S" + prefix + code); }
  std::string trimmed_field(const char* code) const { return nl::trim(field(code)); }

  std::string document() const {
    const bool sales = book == Book::kSales;
    return trimmed_field("E") + " " + trimmed_field("B1") + " " + trimmed_field(sales ? "B2" : "A32") + "/" +
           shown_day(day(t, "S" + prefix + (sales ? "B3" : "A3"))) + " ";
  }

  // The first declaration row whose code, part and column begin with the journal row's TR, E1 and
  // column takes the amounts, so a blank TR or E1 matches any row. Purchases also add the tax to
  // the second tax when the row has a second code. Without a match, the message is followed by a
  // new row flagged "X", so later journal rows with the same triple add into it instead of
  // repeating the message.
  void place(const std::string& column, double count, double base, double tax) {
    const std::string tr = nl::trim(field("TR")), e1 = nl::trim(field("E1"));
    for (Value& rv : rows) {
      xb::Array& r = rv.deref().arr();
      if (!begins(str(r[0]), tr) || !begins(str(r[1]), e1) || !begins(str(r[2]), column)) continue;
      add_to(r[4], count), add_to(r[5], base), add_to(r[6], tax);
      if (book == Book::kPurchases && !nl::trim(str(r[8])).empty()) add_to(r[9], tax);
      return;
    }
    messages.push_back(Value("*** -" + document() + " " + tr + "/" + e1 + "/" + column +
                             " - descriere negasita in coresp.decont"));
    xb::Array r = {Value(tr), Value(e1), Value(column), Value(std::string(6, ' ')), Value::num(count, 0),
                   Value::num(base, 2), Value::num(tax, 2), Value("X")};
    if (book == Book::kPurchases) r.push_back(Value(std::string(6, ' '))), r.push_back(Value::num(0, 2));
    rows.push_back(Value::array(std::move(r)));
  }

  double amount(const char* code) const { return number(t, "S" + prefix + code); }

  // corr_init takes the current journal row's amounts, then each column collects its share. A
  // split column reads base from column+"B" and tax from column+"T" and counts once when the base
  // is nonzero; a plain column counts only above 0.01. placed sums bases only.
  void row() {
    corr_init(book, false);
    const std::string code = field("E");
    double placed = 0;
    for (const Value& cv : columns) {
      const xb::Array& c = cv.deref().arr();
      const std::string column = nl::trim(str(c[0]));
      double base = 0, tax = 0, count = 0;
      if (nl::trim(str(c[1])) == "D") {
        base = corr_cit(book, code, column + "B"), tax = corr_cit(book, code, column + "T");
        count = base != 0 ? 1 : 0;
      } else {
        base = corr_cit(book, code, column);
        count = std::fabs(base) > 0.01 ? 1 : 0;
      }
      if (base != 0 || tax != 0) place(column, count, base, tax);
      placed += base;
    }
    report(corr_verif(book), placed);
  }

  // A row the journal marked: its reason, and the part of its base (of its
  // total when it has no base) that no column of the declaration took.
  std::string journal_error(double placed) const {
    // Example: J1 100 and placed 80 leave 20, so ", 20.00 nepreluat in decont" follows the reason;
    // a remainder under 0.01 adds nothing.
    const double whole = amount("J1") != 0 ? amount("J1") : amount("H3");
    const double left = round2(whole - placed);
    std::string out = " (" + trimmed_field("ZA") + ")";
    if (std::fabs(left) >= 0.01) out += ", " + nl::trim(xb::str_number(left, 15, 2)) + " nepreluat in decont";
    return out;
  }

  // "Jur" gets a single-star message; a slot's name means an amount still pending in a column the
  // declaration does not take; anything else is a code P1 lacks.
  void report(const std::string& mark, double placed) {
    if (mark.empty()) return;
    const std::vector<std::string> names = amount_names(book);
    if (mark == "Jur")
      messages.push_back(Value("*   -" + document() + " [" + mark + "] - eroare in jurnal TVA" + journal_error(placed)));
    else if (std::find(names.begin(), names.end(), mark) != names.end())
      messages.push_back(Value("*** -" + document() + " [" + mark + "] - coloana jurnal cu valoare este inchisa"));
    else
      messages.push_back(Value("*** -" + document() + " [" + mark + "] - OpTVA nedescris in corespondente TVA"));
  }
};

}  // namespace

namespace vatjur {

// Wrong arguments end the program before anything is read, and the reset makes P1 be read again
// for each extraction. Only t1 or t2 is walked, never an archive; if it is not open the arrays
// stay untouched.
void journal_extrag(Book b, std::span<const Value> args) {
  const bool sales = b == Book::kSales;
  const char* alias = sales ? "t2" : "t1";
  const char* fn = sales ? "jv_extrag()" : "jc_extrag()";
  if (args.size() != 3 || !valid(b, args[0].deref(), args[1].deref(), args[2].deref()))
    H_END(1, std::string("Functia ") + fn + " argument eronat");
  corr_init(b, true);
  const nl::AreaRestore area;
  const int journal = nl::areas().area_of(alias);
  dbf::Table* t = journal > 0 ? nl::areas().table(journal) : nullptr;
  if (!t) return;
  (void)nl::areas().select(journal);
  // The journal is selected so that corr_init finds it current; the record is put back afterwards,
  // and the area by area.
  const uint32_t here = t->recno();
  Walk w{b, args[0].deref().arr(), args[1].deref().arr(), args[2].deref().arr(), t, nl::upper(alias)};
  for (dbf::Status st = t->go_top(); st.ok() && !t->eof(); st = t->skip(1))
    if (!t->deleted() && nl::trim(w.field("TJ")) == "D") w.row();
  (void)t->go_to(here);
}

}  // namespace vatjur

// The three arguments go to journal_extrag as a span of three.
void JV_EXTRAG(const Value& rows, const Value& columns, const Value& messages) {
  const Value args[] = {rows, columns, messages};
  journal_extrag(Book::kSales, args);
}

void JC_EXTRAG(const Value& rows, const Value& columns, const Value& messages) {
  const Value args[] = {rows, columns, messages};
  journal_extrag(Book::kPurchases, args);
}

}  // namespace vd::vdremt
