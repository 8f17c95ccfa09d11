// The firm's further bank accounts between its table fields (BANCA2,
// CONT3, CTVA4, MONEDA2 ...) and the buffer's arrays.
#include "reference/partners/firm_accounts.h"

#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"

namespace vd::ref::firm {

namespace {

using namespace detail;

// Account n sits at index n-2 of each array, so the loops below run n from 2 to kSlots+1, which is
// 4.
constexpr int kSlots = 3;  // accounts 2 to 4

struct PartNames {
  AccountPart part;
  const char* stem;
  const char* array;
};
// Each part pairs its table-field stem with its buffer array; this order is the order of
// account_arrays() and of both copy loops.
constexpr PartNames kParts[] = {{AccountPart::kBank, "BANCA", "FIRM_B123"},
                                {AccountPart::kAccount, "CONT", "FIRM_C123"},
                                {AccountPart::kVat, "CTVA", "FIRM_T123"},
                                {AccountPart::kCurrency, "MONEDA", "FIRM_M123"}};

// A part missing from kParts falls back to the first entry, the bank.
const PartNames& names_of(AccountPart part) {
  for (const PartNames& p : kParts)
    if (p.part == part) return p;
  return kParts[0];
}

bool table_has(const std::string& field) {
  dbf::Table* f = table_of("firm");
  return f && f->field_index(field) >= 0;
}

// The array's slot of account n, nullptr while the buffer has no such array.
xb::Value* slot_of(const char* array, int n) {
  xb::Value* v = rt().var(array);
  // The main account (n below 2) has no slot.
  if (!v || !v->deref().is_array() || n < 2) return nullptr;
  xb::Array& a = v->deref().arr();
  // The size test n-1 <= size lets n=4 through only with at least three elements, and it then
  // yields index 2.
  return static_cast<size_t>(n - 1) <= a.size() ? &a[static_cast<size_t>(n - 2)] : nullptr;
}

}  // namespace

std::vector<std::string> account_arrays() {
  std::vector<std::string> out;
  for (const PartNames& p : kParts) out.push_back(p.array);
  return out;
}

std::string account_field(AccountPart part, int n) {
  // An n of 1 or less gives the bare stem, so the main account is "CONT" and account 3 is "CONT3".
  return std::string(names_of(part).stem) + (n > 1 ? std::to_string(n) : std::string());
}

void accounts_into_arrays() {
  for (const PartNames& p : kParts) {
    // Every slot starts as "", and a field that is missing or nil leaves it so.
    xb::Array slots(kSlots, xb::Value(std::string()));
    for (int n = 2; n <= kSlots + 1; ++n) {
      const std::string var = "FIRM_" + account_field(p.part, n);
      const xb::Value* v = rt().var(var);
      if (!v || v->deref().is_nil()) continue;
      slots[static_cast<size_t>(n - 2)] = v->deref();
      (void)rt().release(var);
    }
    rt().assign(p.array, xb::Value::array(std::move(slots)));
  }
}

void arrays_into_accounts() {
  for (const PartNames& p : kParts)
    for (int n = 2; n <= kSlots + 1; ++n) {
      const std::string field = account_field(p.part, n);
      // A slot is written back only when the table has that field, so an absent CTVA3 is never
      // assigned.
      if (const xb::Value* slot = slot_of(p.array, n); slot && table_has(field))
        rt().assign("FIRM_" + field, slot->deref());
    }
}

xb::Value account_slot_block(AccountPart part, int n) {
  const char* array = names_of(part).array;
  return native_block(
      [array, n](xb::Runtime&, std::span<xb::Value> a) {
        // The slot is looked up again on each call, so an array reassigned later is still reached.
        // A non-nil argument is stored first, and the slot's value is returned either way. The
        // block's text names element n-1, the same slot counted from 1.
        xb::Value* slot = slot_of(array, n);
        if (!slot) return xb::Value();
        if (!a.empty() && !a[0].is_nil()) *slot = a[0];
        return slot->deref();
      },
      "{|x| " + std::string(array) + "[" + std::to_string(n - 1) + "]}");
}

}  // namespace vd::ref::firm
