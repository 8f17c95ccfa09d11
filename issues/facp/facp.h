// The issue documents' listings: the invoice list, the uncollected and
// overdue invoices, the user report forms and the sales VAT journal with
// the classification of each document's lines over its columns.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/xbase/runtime.h"
#include "receipts/tranp/vat_journal.h"

namespace vd {

bool FAC_PRINT();
bool FAC_PRNEINC(bool lei);
bool FAC_PRSCAD(bool lei);
bool FAC_PRJUR(const std::string& kind);
bool FAC_REPO();
inline bool FAC_IES() { return true; }

namespace facp {

// A line of a document as the sales journal classifies it.
struct JurLine {
  std::string type;     // TVAPOZ
  std::string article;  // for the errors
  double base = 0, vat = 0, rate = 0;
};

struct JurDoc {
  std::string name;  // type + number, for the errors
  std::string codl;
  bool currency = false;
  double total = 0, vat = 0;  // VALINC, VALICM
  std::vector<JurLine> lines;
};

// The sums of one document over the journal's columns.
struct JurSums {
  double total = 0;
  double exempt_ded = 0;    // column 6: exempt with right of deduction
  double exempt_noded = 0;  // column 7: exempt without it
  double base_s = 0, vat_s = 0, base_r = 0, vat_r = 0;
  double base_a = 0, vat_a = 0;  // "a" in the list code
  double base_c1 = 0;
  double vat_later = 0;  // "b": VAT to collect later
};

JurSums classify(const JurDoc& d, const vatj::Rates& rates, double tolerance_percent,
                 const std::function<void(const std::string&)>& error);

}  // namespace facp

void register_facp_functions(xb::Registry& r);

}  // namespace vd
