// The layouts of the stock-card work table lotf.  A database uses one of
// them: the catalogue key of lotf beginning with CHEIE selects the keyed
// layout, anything else (or no catalogue entry) the simple one.
#pragma once

#include "framework/data/schema.h"

namespace vd::schema {

// Simple layout: one record per movement of a card.  Orders 1
// GEST+GRUPA+card+date, 2 CODMAT+card+date, 3 NRTRAN+CODMAT+GEST+date.
const TableLayout& lotf0();
// The simple layout of a database that defines the table without GRUPA.
const TableLayout& lotf0_plain();

// Keyed layout: order 1 CHEIE (card identity, flags, date, row kind,
// selection mark), order 2 CODMAT+CHEIE.
const TableLayout& lotf1();

// Widths of the card key's parts inside CHEIE.
inline constexpr int kCheieIdentity = 48;  // positions 1-48
inline constexpr int kCheieFlags = 4;      // positions 49-52
inline constexpr int kCheieCard = kCheieIdentity + kCheieFlags;

}  // namespace vd::schema
