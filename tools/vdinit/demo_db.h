// The demo and fixture database builder: a data directory with FILES.DBF
// and every table, index and memo file the framework defines, plus a small
// demo company, and the variants the start-up tests need.
//
// Layout of a built directory (relative to it):
//
//   FILES.DBF               the global catalogue
//   COMP, APL, STAT, HLOG,  company, applications, state (with its memo of
//   GCMD, DICT, PRTS, PAPS  parameters), event log, general commands,
//                           dictionary, printer and paper types (.DBF,
//                           .FPT and .NTX as their layouts say)
//   CULORI.DBF              the colour table named by the "M" record of APL
//   LISTE/LST.DBF           the listing catalogue and its folder
//   TMP/                    the temporary folder
//   JURNAL/JURMARFA.DBF     the goods programs' journal semaphore
//   VPLAX/                  the accounting product's database, with its own
//                           FILES.DBF (catalogued here as the entry "c")
//   CMPS, CMPF, TFL         the user files' fields, formulas and windows,
//   X2, U3, U4, U5, J_,     and the user files they describe (numbering
//   N5, N6                  ranges, tariff, CPV and UN/ECE codes, notes,
//                           vehicles, trip sheets)
//
// Everything is written through the table engine; nothing is kept open.
#pragma once

#include <string>
#include <vector>

#include "framework/data/schema.h"
#include "platform/dbf/table.h"
#include "platform/xbase/value.h"

namespace vdinit {

struct Options {
  // The application "M" record's database version (a wrong one makes the
  // programs refuse to start).
  std::string db_version = "V 8.E0.4";
  // The same for the reports program's "t" record (its own version line).
  std::string reports_db_version = "V 4.E0.4";
  // The working month (a date in it); empty: the state record's DATA is
  // left empty.  Default: the current month.
  xb::Date working_month = first_of_this_month();
  // Catalogue entries left out of FILES.DBF (aliases such as "comp", "tmp").
  std::vector<std::string> omit;
  // The state table's files made read-only (consultation-only stations).
  bool read_only_state = false;
  // A journal JURNAL/JURMARFA.JUR left behind by an interrupted update.
  bool pending_journal = false;
  // Overwrite a directory that already holds a catalogue.
  bool force = false;
  // The stock-card table in its simple layout instead of the keyed one.
  bool simple_cards = false;

  static xb::Date first_of_this_month();
};

// Builds the directory (created when missing).  Exists when it already
// holds FILES.DBF and force is off.
dbf::Status build(const std::string& dir, const Options& options = {});

// Parses the command line of `vdinit DIR [options]` into dir and options;
// false with a message for the user when it is wrong.
bool parse_args(const std::vector<std::string>& args, std::string* dir, Options* options,
                std::string* message);
std::string usage();

// What a subsystem adds to a built directory: its tables, each in its folder
// ("" the data directory itself, else a folder name ending in "/" left
// off), and a fill that writes its demo records once every table exists.
// A table not catalogued belongs to another application's database kept in
// that folder; entries are further catalogue records (folders, attached
// databases).
struct Placement {
  const vd::schema::TableLayout* layout;
  std::string folder;
  bool catalogued = true;
};
struct DemoPart {
  std::vector<Placement> tables;
  dbf::Status (*fill)(const std::string& dir, const Options& options) = nullptr;
  std::vector<vd::schema::CatalogRecord> entries{};
};

// While one lives, add_records refuses a text longer than its column: the
// demo fills its own tables so, and writes every name and code whole.
class WholeTexts {
 public:
  WholeTexts();
  ~WholeTexts();
  WholeTexts(const WholeTexts&) = delete;
  WholeTexts& operator=(const WholeTexts&) = delete;

 private:
  bool before_;
};

// Appends records (field name, value) to the table of a layout in folder
// (a path ending in "/"), keeping every index of the layout.
using Record = std::vector<std::pair<const char*, xb::Value>>;
dbf::Status add_records(const std::string& folder, const vd::schema::TableLayout& layout,
                        const std::vector<Record>& records);

// A stored general command (table gcmd) of the applications whose codes
// aplic lists; "" makes it every program's.
Record general_command(const std::string& code, const std::string& name, const std::string& script,
                       const std::string& aplic, const std::string& expl = "");

// Adds the layout's entry to the catalogue FILES.DBF in dir unless the
// alias is there already (fixtures that bring tables of their own).
dbf::Status add_catalogue_entry(const std::string& dir, const vd::schema::TableLayout& layout);

// Appends parameter sections ("[SECTION]" and "KEY = value" lines, CR LF
// ended) to the parameters of the database in dir.
dbf::Status append_parameters(const std::string& dir, const std::string& sections);

// The parts of the subsystems beyond the framework, in building order.
std::vector<DemoPart> demo_parts();

}  // namespace vdinit
