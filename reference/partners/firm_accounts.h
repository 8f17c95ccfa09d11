// A firm's further bank accounts in its record buffer: the arrays
// FIRM_B123 (banks), FIRM_C123 (accounts), FIRM_T123 (VAT accounts) and
// FIRM_M123 (currencies), three slots each, slot 1 holding account 2.
// A slot of an account (or VAT account) the table lacks holds "".
#pragma once

#include <string>
#include <vector>

#include "platform/xbase/value.h"

namespace vd::ref::firm {

// What an account is made of: the table field's stem and its array.
enum class AccountPart { kBank, kAccount, kVat, kCurrency };

// The arrays' names.
std::vector<std::string> account_arrays();

// "BANCA3" for the bank of account 3; "CONT" for the main account.
std::string account_field(AccountPart part, int n);

// Moves the further accounts the buffer read or initialised as plain
// field variables into the arrays; those variables are emptied.
void accounts_into_arrays();
// Copies the arrays back into the field variables the write stores.
void arrays_into_accounts();

// A form field's data block over account n's slot (n from 2 to 4).
xb::Value account_slot_block(AccountPart part, int n);

}  // namespace vd::ref::firm
