// The issue lines' operations: the lines window under the document's
// header, and view, edit, add (with the lot split), the VAT-type change,
// delete and delete all of the lines of the document the FAC_ buffer holds.
//
// A line belongs to its document: every change is checked against the
// header the dialog read (FAC_TIP + FAC_NRFAC and FAC_NB_UPD) under the
// header record's lock, so a header changed or deleted by another station
// blocks its lines; the line's own NB_UPD guards edits and deletes.  The
// header counter is not raised by line changes.  No lock is held while the
// user types.
//
//   OPERATION      ACCESS  LOCKS (in order)              REFUSED WHEN
//   add            A       header record, new line       header changed; its article,
//                                                        location or lot gone
//   edit, VAT      E       line record, header record    line or header changed; a reference
//                                                        it changed gone
//   delete         D       header record, line records   header or line changed
//   delete all     D       header record, facr table     header changed
//
// The article, location and lot the line's fields checked are looked up
// again under the locks (another station may have deleted one since): a
// refusal names the field, and the form is typed again on it.
//
// A lot split writes one mark (field SPLIT) on every line it produces; a
// delete in split mode removes the lines bearing the current line's mark.
//
// The line buffer and form are reached by name (FACR_INIT, FACR_READ,
// FACR_WRITE, FACR_GETS); so are the work table of a client's earlier
// lines (FACRR_EXTCLIENT), the return pick list (HLP_FACRRET) and the
// browse FACR_ALL.
#pragma once

#include <string>

#include "platform/xbase/value.h"
#include "ui/window/window.h"

namespace vd {

// Opens the tables, checks access and runs "V", "A" (sub is the add mode,
// "R" a return line), "E", "t" (VAT type), "D", "d"; anything else the
// browse FACR_ALL.  The tables it opened are closed again.  Always true.
bool OP_FACR(const std::string& oper, const std::string& sub);

// The lines window of the document in the FAC_ buffer, from row top to
// the screen's last row but one.
Window FACR_WFILE(int top);

// The record operations on the current facr record (always true).
// from_browse: the header is read from the line's document first.
bool FACR_VIEW(bool from_browse = false);
bool FACR_EDIT(bool from_browse = false, const std::string& mode = "");
bool FACR_ADD(const std::string& mode = "");
bool FACR_DELETE();
bool FACR_DELETEA();

// Appends the FACR_ buffer as a new line with the given split mark
// ("" none), inside the event log's bracket; false (and no record left
// behind) when it could not be written.  The caller holds the header.
bool FACR_APPEND(const std::string& split_mark = "");

// Whether a line of document TIP + NRFAC (or a prefix) exists, in order
// 1.  With SET SOFTSEEK on facr stays on the nearest line, else it goes
// back.  A hit whose key does not match, or that is deleted, ends the
// program: the index is broken.  Order and work area are put back.
bool VF_FACR(const xb::Value& key);

}  // namespace vd
