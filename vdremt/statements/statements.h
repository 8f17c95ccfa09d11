// The customer (C...) and supplier (F...) statements: the open invoices of
// every partner at a date, with one total row per fiscal code carrying the
// partner's identification for letters and confirmations.
//
//   facf / furf (partner card) ──PREL_FISAF──▶ document rows "F"
//   fac / tran ──PREL_FISAS──▶ documents' details and current balance
//   another database's statement ──ADD_EXTRE──▶ rows marked "D"
//   firm, loc, jud ──PREL_FISAT──▶ one total row "C" per fiscal code
//
// Each works on the current table, whose alias must begin with "C" or "F";
// another table is refused with a message and false.
#pragma once

#include <string>

namespace vd::vdremt {

// The card is checked (grouping by partner and invoice, currency "L")
// before the statement is emptied, so a refused take-over leaves the
// previous statement whole; false on a refusal or a failure.
bool PREL_FISAF();
bool PREL_FISAS();
bool ADD_EXTRE(const std::string& file);
// false when the totals had to be abandoned.
bool PREL_FISAT();

// A phone number as a statement shows it: without blanks, "-" and ".";
// a local number (6 or 7 characters) of a known locality gets the
// locality's prefix in front; anything else stays as stored.
std::string phone_with_prefix(const std::string& stored, const std::string& prefix, bool locality_known);

}  // namespace vd::vdremt
