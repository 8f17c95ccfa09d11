// The partner-card listings and period-end runs: what they share.
//
// Both work on the extracted cards of the work table (facf for clients,
// furf for suppliers).  A card is a run of rows with one card key: its
// opening row ("B3+"), its period rows ("C1+" invoice or receipt, "C1-"
// collection or payment, "C1r" revaluation) and its closing row ("D2 ").
// The criteria and grouping levels of the extraction are repeated in every
// row; the first row of the table is where they are read.
//
// The listings walk the rows the browse shows.  Only whole cards may be
// listed, so for the walk the browse's column filters are set aside, all
// but those that select whole cards (the invoice number with level F, the
// partner with levels D or E, the "#0" column); they come back afterwards.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/xbase/runtime.h"
#include "platform/xbase/value.h"

namespace vd::facfl {

// A field of the current record; empty, 0 or blank when the table has no
// such field or it holds another type.
std::string text(dbf::Table* t, const char* f);
double num(dbf::Table* t, const char* f);
xb::Date date(dbf::Table* t, const char* f);
std::string pad(const std::string& s, size_t n);

// The client side and the supplier side differ in names and texts only.
struct Side {
  bool supplier = false;
  std::string alias;        // "facf" / "furf"
  std::string prefix;       // "FACF" / "FURF"
  std::string vat_due;      // "INCTVA" / "PLATVA"
  std::string section;      // parameter section
};
const Side& client_side();
const Side& supplier_side();

// One row of a card, as the extraction wrote it.
struct Row {
  uint32_t recno = 0;
  std::string kind;  // TIPINR
  std::string filter, levels, order, journal, number, invoice_kind, cash_journal, sheet, doc_type, vat_op,
      doc_number, partner_kind, partner, name, account, currency, rs;
  xb::Date date, doc_date, due, vat_due_date;
  double rate = 0, cur_inv = 0, cur_paid = 0, lei_inv = 0, lei_paid = 0, vat = 0, vat_due = 0, pay_rate = 0,
         fav = 0, unfav = 0, rev2 = 0, prv2 = 0;
  bool opening() const { return kind == "B3+"; }
  bool closing() const { return kind == "D2 "; }
  bool invoice() const { return kind == "C1+"; }
  bool period() const { return kind.rfind("C1", 0) == 0; }
};

// The criteria of the extraction, from the FILTRU of a row.
struct Criteria {
  xb::Date start, end;
  char currency_kind = ' ';  // 'L', 'V' or blank
  bool by_doc_date = false;  // collections dated by their document date
  std::string grouping;      // GRUPARE as stored, blanks kept
  std::string levels;        // the level letters without blanks
  char last() const { return levels.empty() ? ' ' : levels.back(); }
  bool has(char level) const { return levels.find(level) != std::string::npos; }
};
Criteria criteria_of(const Row& first);

// Reads the current record of t.
Row read_row(const Side& side, dbf::Table* t);
dbf::Table* cards_table(const Side& side);

// The card key of a row for the levels (the fields of each level joined).
std::string card_key(const Row& r, const std::string& levels);
// The label of a level ("Cont", "Moneda", "Comanda", "Partener", "Factura")
// and a row's heading value: fields trimmed, "/" between levels and "-"
// within one.
std::string level_label(char level);
std::string level_value(const Row& r, char level, bool with_name);
std::string heading_value(const Row& r, const std::string& levels, bool with_name);

// The rows of the table the listing covers, in key order (order 1), with
// the browse's card-splitting column filters set aside; the first row of
// the whole table gives the criteria.  nullopt when the table is not open
// or empty.
struct Walk {
  Criteria criteria;
  std::vector<Row> rows;
};
std::optional<Walk> walk_cards(const Side& side);

// --- The printed page ------------------------------------------------------------------
// A column of a listing: two heading lines, a width, and whether the
// values are right-aligned amounts.
struct Column {
  std::string first, second;
  int width = 0;
};

// A listing in the making: its columns (boxed headings), the lines below
// them and where the margins are.  Lines are kept and printed at the end.
class Sheet {
 public:
  explicit Sheet(std::vector<Column> columns) : columns_(std::move(columns)) {}
  // A line of cells, one per column (padded or cut to the column's width).
  void cells(const std::vector<std::string>& values);
  // A free line (totals of groups, empty lines).
  void text(const std::string& line) { lines_.push_back(line); }
  // A group heading: repeated with " (continuare)" when its group goes on
  // past the end of a page.  An empty heading ends the repetition.
  void heading(const std::string& line);
  void end_heading();
  // A free text at the start of a line, then cells from column `from` on.
  void label_and_cells(const std::string& label, size_t from, const std::vector<std::string>& values);
  // A heading spread over the columns from `from` to the last, in a row of
  // the box above their own headings.
  void span_heading(size_t from, const std::string& text) { span_from_ = from, span_text_ = text; }
  std::vector<std::string> heading_box() const;
  const std::vector<std::string>& lines() const { return lines_; }
  size_t width() const;
  size_t offset_of(size_t column) const;

 private:
  std::vector<Column> columns_;
  std::vector<std::string> lines_;
  size_t span_from_ = 0;
  std::string span_text_;
};

// The cards of a walk: each an opening row, its period rows and its
// closing row, all with one key, and the next card with another key.
// Stops at the first row that breaks that (broken set).
struct Card {
  const Row* opening = nullptr;
  const Row* closing = nullptr;
  std::vector<const Row*> period;
  std::string key;
};
std::vector<Card> cards_of(const Walk& w, bool* broken);

// Nested groups of a listing: each level has a key, a heading and a total
// line; amounts added go to every open group and to the listing total.
struct GroupLevel {
  std::function<std::string(const Row&)> key;
  std::function<std::string(const Row&)> heading;  // "" prints none
  std::function<std::string(const Row&)> total;    // the total line's label
  bool blank_after_heading = false, blank_after_total = false;
};
class Groups {
 public:
  // Totals are printed as cells from column `from` on by `cells`.
  using Cells = std::function<std::vector<std::string>(const std::vector<double>& sums, int depth)>;
  Groups(Sheet& sheet, std::vector<GroupLevel> levels, size_t amounts, size_t from, Cells cells)
      : sheet_(sheet), levels_(std::move(levels)), sums_(levels_.size() + 1, std::vector<double>(amounts, 0)),
        from_(from), cells_(std::move(cells)) {}
  // Closes the groups whose key changes with this row and opens new ones.
  void enter(const Row& r);
  void add(const std::vector<double>& amounts);
  // The sums of the innermost open group (the listing total without groups).
  const std::vector<double>& innermost() const { return sums_.back(); }
  // Closes every group and prints the listing total with its label.
  void finish(const std::string& total_label);
  bool silent_innermost = false;  // the innermost group prints no heading

 private:
  void close_from(size_t depth);
  Sheet& sheet_;
  std::vector<GroupLevel> levels_;
  std::vector<std::vector<double>> sums_;  // [0] listing total, [d + 1] level d
  std::vector<std::string> keys_;
  std::vector<Row> rows_;  // the first row of each open group
  size_t from_;
  Cells cells_;
};

// Days of penalty of a row: from the later of its date (the day before the
// period for opening and invoice rows) and the due date, to the later of
// the next row's date (the calculation date without one) and the due date;
// dates past the calculation date count as it.
long penalty_days(const Row& r, const Row* next, const xb::Date& due, const Criteria& c, const xb::Date& when);

// The browse screen the listing follows: 1 lei and currency, 2 lei,
// 3 currency, 4 VAT data; without a browse the one the currency kind of
// the extraction opens on.
int current_screen(const Side& side, const Criteria& c);

// Whether the narrow layout is asked (LATIME_A4 beginning with "D");
// nullopt when the parameter cannot be read (the listing stops).
std::optional<bool> narrow_layout(const Side& side);

// The criteria text of the extraction as the subtitle of a listing.
std::string selection_text(const Side& side);

// Dates and numbers as the listings print them.
std::string day_text(const xb::Date& d);                   // "dd/mm/yy" or blanks
std::string amount_text(double v, int width, int dec = 2);  // right-aligned
std::string blank_zero(double v, int width, int dec = 2);   // blanks for 0
std::string trim(const std::string& s);

// The text of the structure error, shown once per listing.
inline constexpr const char* kStructureError = "Eroare structura fisier fise. Reluati extragerea !";
inline constexpr const char* kStructureTotal = "Eroare de structura fisier fise !";
inline constexpr const char* kLastLevelF = "Ultimul criteriu de grupare trebuie sa fie: pe facturi !";

struct ListingSpec {
  std::string code, title, heading;  // list code, job title, page title line
  std::vector<std::string> extra_titles;
  int margin = 10;
};

// The access test "P", then the print dialog and the lines through the
// print engine; true when printed.
bool print_sheet(const Side& side, const ListingSpec& spec, const Sheet& sheet);

// Runs fn under the access test "P" with X_OPER "P"; false when refused.
bool with_print_access(const std::function<bool()>& fn);

// The opening every listing shares: the access test, the whole cards and the
// layout parameter, and for the invoice listings the last level F; fn prints
// with the cards and the narrow-layout flag.
bool with_cards(const Side& side, bool invoices_last, const std::function<bool(const Walk&, bool)>& fn);

// Error shown once per listing.
void structure_error();

}  // namespace vd::facfl
