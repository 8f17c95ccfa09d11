// The printer list of a Linux station: the file "PRINTR" + station code +
// ".TXT" in the temporary folder, written by the site, one printer per
// line with five fields separated by ";":
//
//   FIELD  MEANING
//   1      the printer's name, as the print dialog offers it
//   2      where its output goes: a device or file path, or "|" and a
//          command that takes the job on its standard input
//   3      kind ("LOCAL" ...)
//   4      free
//   5      "D" marks the default printer
//
// A missing or unreadable file, or any line with fewer than five fields,
// gives an empty list.  The list is read once per run.
#pragma once

#include <string>
#include <vector>

#include "platform/xbase/runtime.h"

namespace vd {

struct PrinterInfo {
  std::string name, device, kind, fourth;
  bool is_default = false;
};

const std::vector<PrinterInfo>& printer_list();
// Parses the file's text (the rules above).
std::vector<PrinterInfo> parse_printer_list(const std::string& text);
// The entry of that name (trailing blanks ignored), nullptr when absent.
const PrinterInfo* find_printer(const std::string& name);

// Names, or with details {name, second, kind, fourth} per printer; with
// local_only the printers whose kind is "LOCAL".
xb::Value GETPRINTERS(bool details = false, bool local_only = false);
std::string GETDEFAULTPRINTER();

// Forgets the list read (tests; a new run).
void reset_printer_list();

void register_printer_list_functions(xb::Registry& r);

}  // namespace vd
