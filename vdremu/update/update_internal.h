// The pieces of an update run shared by its steps.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "vdremu/update/update.h"

namespace vd::vdremu::upd {

// One run of X_UPDATE: where the package came from and what it holds.
struct Run {
  std::string product;      // as reported ("VDREMA")
  std::string package;      // "VDREM8E.UPD"
  std::string link;         // the source the package was fetched from
  std::string file;         // the package in the temporary folder
  std::string digest;       // its SHA-256
  std::string db_version;   // the database's, from the applications record
  std::string db_name;      // the database folder's name
  std::string package_text;  // the whole text read from the package
  PackageText text;
  std::string log_file;     // full path
  std::string title() const { return "Update " + product + " " + text.version; }
};

// The source chosen (step 1); false when abandoned.
bool choose_source(Run& run);
// Fetched, read, checked (steps 2 to 5 with the site's rules); false when
// the update stops (its message shown).
bool prepare(Run& run);
// The applications table locked, the script run, the version written, the
// log and the note (steps 6 to 10).
void execute(Run& run);

// The UPDATE record the script sees.
xb::Value update_record(const Run& run, std::string_view raw_product);
// The note in the notes kind; "" or the message of a failure.
std::string add_note(const Run& run, bool error, const std::string& log_text);

}  // namespace vd::vdremu::upd
