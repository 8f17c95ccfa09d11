// The state of one print run and the steps that produce its documents.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "documents/tdoc/tdoc.h"
#include "platform/dbf/table.h"
#include "platform/xbase/value.h"
#include "userfiles/model/tfl_defs.h"

namespace vd::vdremt::tdocprint {

// Thrown inside a document when it cannot go on; the run stops.
struct Abandoned {};

// A "#RIND/" section as the form names it.
struct LineSection {
  std::string name;    // the section's own name, digit included
  std::string prefix;  // the user file it draws its lines from
  int order = 0;       // 0: the file's primary key
};
// nullopt for a name that is not "#RIND/" + two capitals, digits or "_".
std::optional<LineSection> line_section(const std::string& name);

struct Run {
  std::string key;                      // journal (5) + code (5) + model (1)
  std::string prefix;                   // the printed user file
  int position = 0;                     // its place in the file list
  std::optional<sal::Definition> list;  // the list that groups its records
  PageFormat page;
  xb::Value cache = xb::Value::array();
  xb::Value opened = xb::Value::array();  // line files opened by the run
  bool file_mode = false;
  std::string work_file;
  std::FILE* out = nullptr;
  std::string text;  // produced and not yet written (the whole document in memory)
  bool head_and_end_only = false;

  Run() = default;
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;
  ~Run();
  dbf::Table* table() const;
  // The printed file current again (X_SETFIS and its work area).
  void select() const;
};

// The type key with its journal padded to five characters.
std::string type_key(const std::string& key);
// The station's work file in the temporary folder.
std::string station_work_file();
// Appends the produced text to the work file and empties it; abandons the
// document after "Eroare creare fisier manevra !".
void WRITE_FILE(Run& r);
// Produces a section into the run (with the page sections when paged).
void produce(Run& r, const std::string& section, bool paged = true);
void PROCESSSRIND(Run& r, const LineSection& s);
void PROCESSRIND(Run& r, const LineSection& s);
// Head, lines and end of the document starting at the current record; the
// table is left where the lines left it.  The work file is open in file
// mode.
void build_document(Run& r);
// One document with its copies, printed through the job; false when the
// run must stop.
bool PRINT_1DOC(Run& r, const xb::Value& job);
// The record's document built once: the file name in file mode, else the
// text; the table comes back to the record.  nullopt when abandoned.
std::optional<std::string> BLD_1DOC(Run& r, const std::string& file);
// The built document printed once per copy.
bool PRINT_EX(Run& r, const xb::Value& job, const std::string& built);

}  // namespace vd::vdremt::tdocprint
