// The envelope list plic: one record per envelope to print, added for a
// person or a firm (PER_PLIC, FIRM_PLIC).
#pragma once

#include <string>

#include "framework/data/schema.h"

namespace vd::ref::plic {

// The layout of plic (for the catalogue and test databases).
const schema::TableLayout& layout();

struct Envelope {
  std::string initiale;  // the firm's short name
  std::string nume;      // the person's name
  std::string codpostal;
  std::string localitate;
  std::string adr1, adr2;
};

// Appends the envelope to plic, open in the current work area (TIP "D";
// JUD and TARA from the locality when it is known; loc must be open).
// false when the append failed: nothing is written then.
bool append(const Envelope& e);

}  // namespace vd::ref::plic
