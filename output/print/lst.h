// Listings: the listing of a table from its browse (filters, print dialog,
// grouped report), the list catalogue `lst` of every listing written to
// disk, and the print utility (F8) that reprints, hands over, views or
// deletes stored listings.
//
// A listing file is the list code with ".LST" in the lists folder (entry
// lst): the start sequence (LSEQ bytes) followed by the printed text, with
// form feeds between pages.
#pragma once

#include <optional>
#include <string>

#include "platform/xbase/runtime.h"
#include "ui/window/window.h"

namespace vd {

// The full path of a listing file of the lists folder.
std::string listing_path(const std::string& list_code);

// Registers or updates the catalogue entry of a job's listing file.
bool INLIST(const xb::Value& job);

// Lists the current table (through the browse w_file when given): the
// browse's filters, the print dialog, then body(job) or H_REPORT.  true
// when printed.  X_HFLIST leaves the filters to a body that walks the
// browse itself.
bool X_LIST(const xb::Value& job, const xb::Value& w_print = {}, const xb::Value& body = {},
            const xb::Value& w_file = {});
bool X_HFLIST(const xb::Value& job, const xb::Value& w_print = {}, const xb::Value& body = {},
              const xb::Value& w_file = {});
bool X_SELLIST(const xb::Value& columns, const xb::Value& groups = {}, const xb::Value& body = {},
               const xb::Value& left_odd = {}, const xb::Value& left_even = {});
bool X_HFSELLIST(const xb::Value& columns, const xb::Value& groups = {}, const xb::Value& body = {},
                 const xb::Value& left_odd = {}, const xb::Value& left_even = {});

// Marks a filtered listing: code, title and the "Selectie: " line.
void X_PRINTTITLE(const xb::Value& job, const xb::Value& w_file);
// The page header lines from the company data.
xb::Value X_CHEADER(int width);
bool X_LHEADERI(std::optional<bool> on = std::nullopt);

// The access test of a listing: operation "P", X_OPER made private in the
// caller's scope; false when refused.
bool listing_allowed();

// The block for a job's "after": an empty line and the two signature
// lines of a signature layout (X_SEMNATURA) at the job's width; an empty
// layout prints nothing.
xb::Value signature_lines(const std::string& layout);

// The print utility (F8).
bool H_PRINT();

// Forgets the module state (tests).
void reset_listings();

void register_listing_functions(xb::Registry& r);

}  // namespace vd
