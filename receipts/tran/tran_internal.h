// What the receipts' record files share: buffer values, texts and the
// lookups of the type a receipt names.
#pragma once

#include <string>

#include "documents/family/buffer_vars.h"
#include "platform/dbf/table.h"
#include "platform/xbase/value.h"
#include "framework/data/tables.h"
#include "reference/pattern/refpattern_internal.h"
#include "framework/data/tables.h"
#include "reference/pattern/refpattern_internal.h"

namespace vd::tran {

using nl::rt;

using docbuf::contains;
using docbuf::date;
using docbuf::number;
using docbuf::pad;
using docbuf::set;
using docbuf::text;
using docbuf::trim;
double round_to(double v, int decimals);

// The supplier field's refusal, also the save's when the supplier is gone.
inline constexpr const char* kSupplierMissing = "Partener INEXISTENT !";

// The open tran (nullptr when not open).
dbf::Table* table();
// Width of a field of the open tran (fallback when absent).
int field_len(const std::string& field, int fallback);

// The type of journal + code + model with the family fallback: its
// descriptor memo and sender kind; ok false when there is none.
struct TypeInfo {
  bool ok = false;
  std::string descr;
  std::string exp;
};
TypeInfo find_type(const std::string& journal, const std::string& code, const std::string& model);
std::string submemo(const TypeInfo& t, const std::string& name);

// Display names of the partners, the location and the cost centre.
void note_names();

// Forgets the partners' VAT-on-collection flags kept by TRAN_LOPTVA.
void forget_classifications();

}  // namespace vd::tran
