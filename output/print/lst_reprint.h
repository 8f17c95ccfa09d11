// A stored listing of the list catalogue and what the print utility does
// with it: reprint a page range on the printer, or hand it to a print
// command.  Not for callers outside output/lst*.cpp.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dbf/table.h"
#include "platform/xbase/value.h"

namespace vd {

struct StoredListing {
  uint32_t recno = 0;
  std::string appl, code, name, time, printer_type, paper_type, path;
  xb::Date date;
  int width = 0, page_len = 0, pages = 0, seq_len = 0;
};

// The catalogue's current row.
StoredListing read_stored_listing(dbf::Table& t);

// Asks for the page range and prints it raw on the printer.
bool reprint_listing(const StoredListing& e);
// Prints pages first..last of a listing file through a begun job ("P").
bool copy_pages(const StoredListing& e, int first, int last);

// A general command of the PRINT group run on the listing.
bool run_print_command(const std::string& code, const StoredListing& e);

}  // namespace vd
