// The run's company and application context: read once at start from the
// company table (comp: record 1 the program's owner, record 2 - or record 1
// again - the company whose books the database keeps), the applications
// record and the state record; then answered from memory.
//
// The company object is a list of {field name, value} pairs of the data
// company's record, texts trimmed, so scripts can ask for any field.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/runtime.h"

namespace vd {

// What the start reads from the state record.
struct StateRecord {
  xb::Date working_date;  // DATA: a date in the working month
  xb::Date archive_date;  // ARHDATA
  std::string state;      // STARE
  std::string config;     // CONFIG
};

// The start's reading of company, applications and state.  learn_mode
// (the no-mode flag not false): the state table's access mode becomes the
// program's (read-only makes the whole program consultation-only).  false
// when a table cannot be opened, the application has no record or the
// database version does not match the program's (after a message); the
// caller then ends the program.  On success the event log is switched on.
bool X_CITESTE(StateRecord& out, bool learn_mode = true);

// The database version.  reread: read options and version again from the
// application's record; a failure leaves its text in *error
// (H_APPLCODE + " -aplicatie nedefinita in Aplicatii!" or "Fisierul
// Aplicatii nu poate fi deschis!") and gives "".
std::string X_VERDB(bool reread = false, std::string* error = nullptr);
// Whether a database version fits a program version: it begins with the
// program version's first five characters ("V 8.E").
bool version_matches(std::string_view program, std::string_view database);

std::string X_SOCPROG();
// A field of the data company ("" when unknown).  LOCALITATE while the
// variable EF_APEL is true gives "SECTOR" + the digits of SECTOR when set.
xb::Value X_SOCDATA(std::string_view field = "SH_NAME");
// The data company's address fitted into the width (absent: 999; below
// 20: 20).
std::string X_SOCADRESA(std::optional<double> width = std::nullopt);
// The company object of the comp work area's current record.
xb::Value BLD_XSOCOBJ();
// Replaces a piece of context: "xSocProg" (owner name), "xSocObj" (company
// object), "xSocFunctii" (signatories {{title, name} x 3}).
void X_WRITE_XS(std::string_view key, const xb::Value& value);
// One line (0, 1 or 2) of the signature block of a listing; layout letters
// "1" "2" "3" (signatories), "V" (checked by), "I" (made with the product).
std::string X_SEMNATURA(std::string_view layout, int width, int line);

// Locates the application record whose CODE begins with code (seek on the
// index when the table has one); found: its EXE_FILE and NB_UPD, else
// blanks, 0 and the record pointer back where it was.
bool VF_APL(std::string_view code, std::string* exe_file = nullptr, int* nb_upd = nullptr);

// One row of the applications pick list.
struct AplRow {
  std::string color, code, exe_file;
};
// The rows HLP_APL offers (undeleted records in table order).
std::vector<AplRow> apl_rows();
// The keys HLP_APL types into the calling form field for a chosen code:
// clear the field (Ctrl Y), the code, and Enter when asked.
std::vector<int> apl_choice_keys(std::string_view code, bool enter);
// Forgets the context (tests; a new program run in the same process).
void reset_sales_context();

void register_xsales_functions(xb::Registry& r);

}  // namespace vd
