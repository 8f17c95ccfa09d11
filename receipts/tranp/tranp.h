// The receipts' listings: the receipt list, the unpaid and overdue
// supplier documents, the user report forms and the purchase VAT journal
// with the allocation of each document over the VAT columns.
#pragma once

#include <functional>
#include <string>

#include "platform/xbase/runtime.h"
#include "receipts/tranp/vat_journal.h"

namespace vd {

bool TRAN_PRINT();
bool TRAN_PRPLA(bool lei);
bool TRAN_PRSCAD(bool lei);
bool TRAN_PRJUR(const std::string& kind);
bool TRAN_REPO();
// The allocation of a document (part "F", "V" or "C") of the current
// receipt: {total, exempt, standard base, standard VAT, reduced base,
// reduced VAT}; NIL when the journal's rates are not defined.
xb::Value TRAN_COTECALC(const std::string& part, const std::string& kind, double total, double base, double vat);

namespace tranp {

// The lots' values of a receipt by the VAT position of their articles.
struct LotSums {
  double exempt = 0, reduced = 0, standard = 0;
  bool any = false;  // the receipt has lots
};

// One document of a receipt as the journal passes it.
struct CoteInput {
  char part = 'F';  // 'F' supplier, 'V' customs, 'C' expenses
  double total = 0, base = 0, vat = 0;
  std::string receipt;         // its number, for the errors
  std::string codl;            // the receipt's list code
  bool customs_goods = false;  // FAC_EXT "N": the customs row carries the goods
  LotSums lots;
};

struct CoteRow {
  double total = 0, exempt = 0, base_s = 0, vat_s = 0, base_r = 0, vat_r = 0;
  bool blank_rates = false;  // "a" in the list code
};

// The allocation of one document over the exempt, standard-rate and
// reduced-rate columns; errors go to error.
CoteRow cote_calc(const CoteInput& in, const vatj::Rates& rates, double tolerance_percent,
                  const std::function<void(const std::string&)>& error);

// The lots of receipt number summed by position: supplier (part 'F') or
// customs (part 'V') values; lots of an unknown position are reported
// and left out.  Needs lotm and nomm open.
LotSums lot_sums(const std::string& receipt, char part, const std::function<void(const std::string&)>& error);

}  // namespace tranp

void register_tranp_functions(xb::Registry& r);

}  // namespace vd
