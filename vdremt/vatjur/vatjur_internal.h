// Shared pieces of the VAT journals' files.
#pragma once

#include <map>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/data/tables.h"
#include "platform/dbf/table.h"
#include "platform/xbase/value.h"
#include "ui/window/window.h"

namespace vd::vdremt::vatjur {

// The current period: its code and days (PERIOADA, DATA_INC, DATA_SF).
struct Period {
  std::string code;
  xb::Date first, last;
};
Period current_period();
// The tolerance of a base computed back from the VAT (X_1; 0 unset).
double tolerance();

double round2(double v);
bool begins(const std::string& s, const std::string& prefix);  // s begins with prefix
bool begins_any(const std::string& s, const char* letters);    // first character among letters

// The table open under an alias, nullptr when none.
using nl::table_of;

// Field readers of a table's current record.
std::string text(dbf::Table* t, std::string_view field);  // as stored
std::string trimmed(dbf::Table* t, std::string_view field);
double number(dbf::Table* t, std::string_view field);
xb::Date day(dbf::Table* t, std::string_view field);

// The standard and reduced rates in force on a day, and a VAT type's
// successor in force on it; both remembered for the run.
class Rates {
 public:
  std::pair<double, double> on(xb::Date d);
  std::string type_on(xb::Date d, const std::string& type);

 private:
  std::map<int32_t, std::pair<double, double>> rates_;
  std::map<std::pair<int32_t, std::string>, std::string> types_;
};

// A partner as a journal row shows it, remembered for the run.
struct PartnerInfo {
  std::string name, fiscal, cif_error;
};
class Partners {
 public:
  const PartnerInfo& of(const std::string& kind, const std::string& code);

 private:
  std::map<std::string, PartnerInfo> known_;
};

// A journal row being written: values by field code (without "S" and the
// prefix), written in the order given.
struct Row {
  std::vector<std::pair<std::string, xb::Value>> fields;
  void set(const std::string& code, xb::Value v) { fields.emplace_back(code, std::move(v)); }
};
// The journal's table, its prefix and the field numbers of the codes, for
// appending rows (fields the journal does not have are left out).
class Journal {
 public:
  explicit Journal(const std::string& alias);
  dbf::Table* table() const { return t_; }
  int area() const { return area_; }
  bool append(const Row& r);

 private:
  int field(const std::string& code);
  std::string prefix_;
  int area_ = 0;
  dbf::Table* t_ = nullptr;
  std::unordered_map<std::string, int> fields_;
};

// The row fields every extraction writes first: kind, marks, period and
// its rates.
void row_head(Row& r, const Period& p, std::pair<double, double> period_rates);
// The partner and the operation code's parts.
void row_partner(Row& r, Partners& partners, const std::string& kind, const std::string& code);
void row_code(Row& r, const std::string& code);

// The progress window: a title and two lines.
class Progress {
 public:
  explicit Progress(const std::string& title);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  void document(const std::string& line);
  void kind(const std::string& line);

 private:
  void put(int row, const std::string& line);
  Window w_;
  std::string shown_[2];
};

// "zz.ll.aaaa".
std::string shown_day(xb::Date d);

// The correspondence machinery of one journal kind.
enum class Book { kSales, kPurchases };
void corr_init(Book b, bool reset);
double corr_cit(Book b, const std::string& code, const std::string& column);
std::string corr_verif(Book b);
xb::Value corr_field(Book b, const std::string& code);
// The amounts' names ("BSt", "TSt", ...).
std::vector<std::string> amount_names(Book b);
// The alias of a journal of the kind when it is the current table, else "".
std::string current_journal(Book b);
// JV_EXTRAG / JC_EXTRAG over their arguments as a script passed them.
void journal_extrag(Book b, std::span<const xb::Value> args);

}  // namespace vd::vdremt::vatjur
