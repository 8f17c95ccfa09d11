// The stock program library beyond the VAT-on-payment rules (tvai.h):
// cost centres and station limits, the dialogs of the document modules,
// evidence numbers, lot lookups, record grids and small utilities.  Each
// function is also registered for scripts under its name.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/xbase/runtime.h"

namespace vd {

// --- Cost centres and station limits (centre.cpp, station.cpp) ------------
// The dictionary rubric (12 characters) of a document kind's cost centres,
// from section [CENTRE] (default "Centru"), read once; reset forgets it.
// An unknown key ends the program.
std::string GET_CENTRU(const xb::Value& key, bool reset = false);
// Mode "s" remembers rubric and value; mode "q" gives the remembered value
// for the same rubric when value is empty, else "".
std::string CENT_HLPKEY(const xb::Value& rubric, const xb::Value& value, const xb::Value& mode);
// The cash-register receipts' document type of this station, padded to 5.
std::string GET_BONF(bool reset = false);
// In the simplified mode, whether the station may use a stock location or
// a journal + document type; elsewhere always true.
bool H_GESTALLOWED(const xb::Value& gest);
bool H_TDOCALLOWED(const xb::Value& doc);
void reset_station_limits();

// --- Dialogs (due_date.cpp, unpaid.cpp, issue_dialogs.cpp) -----------------
xb::Date CALC_SCADENTA(const std::string& kind, xb::Date ref, xb::Date due, int top = 6, int left = 24);
// The last validated payment ("R") or collection ("F") or document date.
xb::Date last_document_date(const std::string& kind);
bool GETDATATIPL(const std::string& kind, const std::string& title, xb::Date& date, std::string& type);
std::string DOC_PRINTW();
struct Payment {
  double cash = 0, card = 0, ticket = 0, change = 0;
};
bool DOC_TIPINC(const std::string& title, double total, Payment& p);

// --- Interval functions of the overdue listings (unpaid.cpp) ---------------
xb::Value FUNI_CITINT(const xb::Value& code);
void PUT_X_INT(const xb::Value& func, const xb::Value& rows, const xb::Value& arg, double v1, double v2);

// --- Evidence numbers (evidence.cpp) ----------------------------------------
bool H_ESTENREVID(const xb::Value& text);
bool H_VERIFNREVID(const xb::Value& nr, std::string* period, std::string* ctrl, std::string* msg);

// --- Lookups over receipts and lots (lots.cpp) -------------------------------
xb::Value GET_TRANDOC(const xb::Value& kind, const xb::Value& doc_no, const xb::Value& doc_date,
                      const xb::Value& partner);
double LOTM_PRET(const xb::Value& key, const xb::Value& cond, const xb::Value& mode, const xb::Value& value);

// --- Texts of the documents' script variables (doc_texts.cpp) ---------------
// Plain helpers the receipts' XR_ and the issues' XF_ variables share (not
// script functions).  The unit text of a lot: packing unit, " = ", the
// factor 10 wide with 3 decimals, " " and the unit; without a factor the
// unit followed by 17 blanks.
std::string packing_unit_text(const std::string& unit, const std::string& pack_unit, double factor);
// A quantity in packs: with a whole factor the packs, " ", the packing unit
// and " + " the rest when there is one ("" without a whole pack); with a
// fractional factor the quotient with 3 decimals, " " and the packing unit;
// "" without a factor.
std::string packing_quantity_text(double qty, const std::string& pack_unit, double factor);
// A field of the record keyed `key` (order 1) of an open user file; blanks
// of the width when the file is not open, lacks the field or the record.
// The file's order and position are given back.
xb::Value user_file_field(const char* alias, const std::string& key, const char* field, size_t width);
// The application's identity as the documents' scripts show it: the
// first element of H_APPLIDNT, " - ", the product's name, " ", its version.
std::string application_identity();
// The first `rows` lines of a free text, each cut and padded to `width`;
// "" for a blank line.
std::vector<std::string> free_text_rows(const std::string& text, int rows, size_t width);

// --- Record grids (grid.cpp) ------------------------------------------------
bool XGRID_SETPOS(const xb::Value& n, const xb::Value& alias, const xb::Value& cond);
bool XGRID_EMPTY(const xb::Value& alias, const xb::Value& cond);

// --- Small utilities (utils.cpp) --------------------------------------------
bool X_FX(const xb::Value& op, const xb::Value& key, const xb::Value& help, const xb::Value& block);
std::string H_PADI(const xb::Value& text, const xb::Value& sep);
std::string BLD_PICT(int width, int dec);
// The application "p"'s first access password.  Handed only to the caller:
// never shown, logged or kept in a script-visible variable.
std::string MARFP();
void reset_stock_caches();  // a new run (tests)

}  // namespace vd
