// The purchase (T1) and sales (T2) VAT journals of the current period:
// their extraction from the goods database, and the correspondences that
// send a journal row's amounts to the declaration's columns and rows.
//
//   tran + lotm ──JC_EXT──▶ T1 rows "F" supplier, "V" customs, "C" expenses
//   fac + facr  ──JV_EXT──▶ T2 rows, one per invoice
//
//   P1 "JV"/"JC" ──JV_INIT──▶ correspondence of the row's code, its amounts
//   pending ──JV_CIT(code, column)──▶ sum sent to a column, no longer pending
//   JV_EXTRAG: every "D" row of the journal into the declaration's rows;
//   what stays pending, or has no correspondence, becomes a message.
//
// The archives T3 (purchases) and T4 (sales) read like T1 and T2.
#pragma once

#include <string>
#include <vector>

#include "platform/xbase/value.h"

namespace vd::vdremt {

// false only when the goods tables (or the journal) cannot be opened.
bool JC_EXT();
bool JV_EXT();

// With reset, forget the correspondences; otherwise load them when needed
// and take the current journal row's amounts.
void JV_INIT(bool reset = false);
void JC_INIT(bool reset = false);
double JV_CIT(const std::string& code, const std::string& column);
double JC_CIT(const std::string& code, const std::string& column);
std::string JV_VERIF();
std::string JC_VERIF();
// The current row's field prefix + code on a sales (purchase) journal; NIL
// on another table.
xb::Value JVF(const std::string& code);
xb::Value JCF(const std::string& code);

// rows: the declaration's rows, columns {code, "D" split}, messages a list
// of texts; every one is filled in place.  Wrong arguments end the program.
void JV_EXTRAG(const xb::Value& rows, const xb::Value& columns, const xb::Value& messages);
void JC_EXTRAG(const xb::Value& rows, const xb::Value& columns, const xb::Value& messages);

// Sums of the declaration 300 rows whose code is one of codes (comma
// separated): field e3va, e3vb, e3vt.
double D_TOTF(const std::string& codes);
double D_TOTB(const std::string& codes);
double D_TOTT(const std::string& codes);

// The other validated receipts of the supplier with the same document
// number (and date, given as a date or "aaaa.ll.zz"); kind other than "F":
// none.
std::vector<std::string> GET_TRANDOC(const std::string& kind, const std::string& doc, const xb::Value& date,
                                     const std::string& partner);

// Whether a VAT rate takes effect after the earlier date and not after the
// later one.
bool DATA_TVA_IN(xb::Date d1, xb::Date d2);

}  // namespace vd::vdremt
