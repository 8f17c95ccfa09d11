// Periods and period files of the reports program.
//
// The program works month by month over the records of the period file
// L_ (code "aaaa.ll", name, the month's, quarter's and half-year's bounds
// and codes).  The current period lives in seven named variables that
// scripts read; DATAAPPL0 keeps the permanent one's while an operation
// works in another:
//
//   permanent period ──SCH_PER("?")──▶ temporary period, T1/T2/E3 switched
//        ▲                              to "JVC" tables in the tmp folder
//        └── after the menu action: DEL_FTMP, H_FILE0 entries back,
//            DATAAPPL0 back (the main module)
//
// The period initialisation (OP_STAT) moves the permanent period to the
// next record of L_ by running the x-files' initial operations "01"
// (closing check), "02" and "03".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/xbase/runtime.h"

namespace dbf {
class Table;
}

namespace vd::vdremt {

// --- Period variables --------------------------------------------------------------
// PERIOADA, NUMEPERIOADA, DATAAPPL, DATA_INC, DATA_SF, TRIMESTRU, SEMESTRU.
inline constexpr const char* kPeriodVars[7] = {"PERIOADA", "NUMEPERIOADA", "DATAAPPL", "DATA_INC",
                                               "DATA_SF",  "TRIMESTRU",    "SEMESTRU"};
std::vector<xb::Value> period_values();
void set_period_values(const std::vector<xb::Value>& values);
// The seven values of L_'s current record.
std::vector<xb::Value> period_of(dbf::Table& periods);
// The period of L_'s current record becomes current.
void set_period_from(dbf::Table& periods);
// Redraws the status line when the program has one (X_INFGEN).
void redraw_status();
void SAVE_DAPPL();

// L_ for a scope: the open table when the program has it open (its filter
// lifted meanwhile), else opened read-only and closed at the end.  The
// work area comes back.
class PeriodFile {
 public:
  PeriodFile();
  ~PeriodFile();
  PeriodFile(const PeriodFile&) = delete;
  PeriodFile& operator=(const PeriodFile&) = delete;
  dbf::Table* table() const { return table_; }
  // Order 1, exact seek of a code; false when absent.
  bool seek(const std::string& code);

 private:
  int area_ = 0;
  dbf::Table* table_ = nullptr;
  bool opened_ = false;
  std::string filter_;
};

// --- Period functions --------------------------------------------------------------
// The period code holding a date, by month, quarter or half-year bounds;
// flag " ", "<", ">", "=" or "?" (see period_find.cpp).
enum class Span { kMonth, kQuarter, kHalf };
std::string find_period(Span span, xb::Date d, std::string& flag);
std::string DATA_PER(xb::Date d, std::string& flag);
std::string DATA_TRIM(xb::Date d, std::string& flag);
std::string DATA_SEM(xb::Date d, std::string& flag);
xb::Date DATACURENTA();
bool T_PERIOD();
bool T_D394T(const std::string& code);
bool SCH_PERF(const std::string& direction);
bool ABANDONINIT(std::optional<bool> flag = std::nullopt);

// --- Small table functions ------------------------------------------------------------
bool M_ARHDATA(xb::Date& date);
bool T_JURDATA(xb::Date& date);
xb::Value B_MESERR(const std::string& message, const xb::Value& arg);
bool H_MULTIKEY(int order, const std::string& key);
bool NUME_PART(const std::string& partner, std::string& name, int& nb_upd);

// --- Temporary periods ---------------------------------------------------------------
void SALV_PER(const std::vector<std::string>& aliases);
bool SCH_PER(const std::string& mode = "", const std::string& filter = "");
bool DEL_FTMP();
// The files a temporary entry makes (table, memo, indexes), for DEL_FTMP.
std::vector<std::string> temporary_files(const xb::Value& entry);

// --- Windows -----------------------------------------------------------------------------
// A file window over L_ (rows 6 to 18, order 1, columns L_00 and L_01)
// with a hint; filter: an expression on L_'s fields ("" none); start: the
// code the window opens on.  The chosen record number, 0 when none (or
// when L_ lacks the columns: missing, when given, receives the code).
uint32_t choose_period(const std::string& hint, const std::string& filter, const std::string& start,
                       std::string* missing = nullptr);
bool HLP_L_(const std::string& value);

// --- Period initialisation ---------------------------------------------------------------
// The journal under which the period moves and the goods archive date
// rises, both or neither; the program's start offers to roll back one a
// dead station left.
inline constexpr const char* kPeriodJournal = "JURPER";
bool OP_STAT();
bool STAT_EDIT();
// Whether the permanent period this run works in is still the one the
// state record holds.  When another station has closed it meanwhile, the
// run takes the period now current (for its next action), says so naming
// both, and the answer is false: what was asked must not be done.
bool PERIOD_STILL_CURRENT();

}  // namespace vd::vdremt
