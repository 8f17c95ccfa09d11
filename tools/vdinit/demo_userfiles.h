// The demo's user files described once: for each kind its fields (what
// becomes rows of cmps, formulas of cmpf and the table's "S" columns), its
// windows and lists (rows of tfl), its indexes and its names.  The
// definition tables, the tables themselves and their catalogue entries are
// all made from these descriptions, so they cannot disagree.
#pragma once

#include <string>
#include <vector>

#include "framework/data/schema.h"
#include "tools/vdinit/demo_db.h"

namespace vdinit::uf {

// A calculation formula: the condition value ("" any) and the text.
struct Calc {
  std::string cond;
  std::string text;
};

// One field: a row of cmps.  Flags are one character per window or list
// number ("X", "M", "C" ...), blank where the field is not used.
struct Field {
  std::string code;  // "N6A4"
  std::string name;  // DENUM
  char type = 'C';   // C T F N D M
  int width = 0;
  int decimals = 0;   // memo: the window's height
  std::string ff{}, tf{};   // file windows: flags, column title
  std::string fg{}, tg{};   // record windows: flags, label
  std::string ll{};         // lists: flags
  std::vector<std::string> tl{};  // list title lines (up to four)
  std::string rubr{}, fisn{};     // dictionary rubric or referenced alias
  std::string fval{}, fini{};     // validation and initialisation formulas
  std::string cond{};             // condition field of the formulas
  std::vector<Calc> calc{};       // calculation formulas, in order
};

// One row of tfl.
struct Def {
  char ord = '2';           // ' ' start/end, '1' operation, '2' file window, '3' record window, '5' list
  std::string nr;           // "01"
  std::string name;
  std::string tipf{};       // letters
  std::string tipl{};       // list kind or record-window layout
  std::vector<std::string> oper{};  // OPER1..
  std::string filc{}, filv{}, filt{};
  std::string gr1{}, gr2{}, gr3{};
  std::string ff1{}, ff2{}, ff3{};
  int nflut = 0;
  std::vector<std::string> expl{};
};

struct Kind {
  std::string prefix;    // "N6"
  std::string user;      // list name
  std::string singular;  // USER_SG
  std::vector<Field> fields{};  // in code order
  std::vector<vd::schema::IndexLayout> indexes{};  // order 1 first: the key
  std::vector<Def> defs{};
  const vd::schema::TableLayout* layout = nullptr;  // a layout defined elsewhere (X2), else derived
};

// The demo's kinds, in catalogue order.
const std::vector<Kind>& kinds();
const Kind* kind(const std::string& prefix);

// The kinds with the operations that show the formula library at work.
std::vector<Kind> with_library_demo(std::vector<Kind> kinds);

// The kinds' descriptions, one function a family of them.
Kind x2_kind();
Kind u3_kind();
Kind u4_kind();
Kind u5_kind();
Kind j_kind();
Kind n5_kind();
Kind n6_kind();
Kind e1_kind();

// The table of a kind: "S" + code per field (T and F stored as C, memo as
// M), then NB_UPD; its indexes.
const vd::schema::TableLayout& layout_of(const Kind& k);
// Its catalogue record: alias in lower case, list and singular names, the
// key of order 1.
vd::schema::CatalogRecord catalogue_entry_of(const Kind& k);

// The rows of the three definition tables.
std::vector<Record> cmps_rows(const Kind& k);
std::vector<Record> cmpf_rows(const Kind& k);
std::vector<Record> tfl_rows(const Kind& k);

// The demo records of each kind.
std::vector<Record> x2_records();
std::vector<Record> u3_records();
std::vector<Record> u4_records();
std::vector<Record> u5_records();
std::vector<Record> j_records(xb::Date month);
std::vector<Record> n5_records();
std::vector<Record> n6_records(xb::Date month);
// The export of E1: its definition among N5's rows of tfl, the export
// formulas of N5's fields, and the catalogue entry of its outside file.
std::vector<Record> export_definition_rows();
std::vector<Record> export_formula_rows();
vd::schema::CatalogRecord export_outside_entry();
// Where the vehicles' spreadsheet list is written (N5X.XML).
vd::schema::CatalogRecord vehicles_sheet_entry();
// The dictionary terms the kinds' fields name.
std::vector<Record> dictionary_terms();

}  // namespace vdinit::uf
