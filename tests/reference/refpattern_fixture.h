// A program started on a throw-away database holding the reference tables
// (with a few records), the framework's tables and a stock-lot table that
// names stock units; a virtual console of 25 x 80 takes scripted keys.
// The second-station program of the multi-station tests starts the same
// way on a directory a test built.
#pragma once

#include <algorithm>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/data/journal_gate.h"
#include "framework/session/access.h"
#include "framework/data/catalog.h"
#include "framework/functions.h"
#include "framework/session/hend.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "framework/data/schema.h"
#include "framework/session/vsolbeg.h"
#include "platform/console/console.h"
#include "platform/console/functions.h"
#include "platform/console/virtual_backend.h"
#include "platform/dbf/functions.h"
#include "platform/dbf/workareas.h"
#include "output/functions.h"
#include "reference/functions.h"
#include "reference/pattern/ref_schema.h"
#include "reference/pattern/refpattern.h"
#include "tests/framework/data/colour_table.h"
#include "ui/functions.h"
#include "ui/input/keys.h"
#include "ui/window/messages.h"
#include "ui/input/mouse.h"
#include "ui/window/palette.h"
#include "ui/window/window.h"

namespace vd::reftest {

inline xb::Runtime& rt() { return xb::Runtime::current(); }
inline std::string padr_text(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}
inline dbf::WorkAreas& areas() { return dbf::WorkAreas::of(rt()); }

// Stock lots: the one related table of the tests that names a stock unit.
inline const schema::TableLayout& lots() {
  static const schema::TableLayout t{"lotm", "LOTM", "Loturi", {{"GEST", 'C', 4, 0}, {"NB_UPD", 'N', 3, 0}}, {}, ""};
  return t;
}

inline dbf::Status append(const std::string& dir, const schema::TableLayout& l,
                          const std::vector<std::vector<std::pair<const char*, xb::Value>>>& rows) {
                            vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
  std::unique_ptr<dbf::Table> t;
  dbf::Status s = dbf::Table::open(dir + l.file, {true, false}, &t);
  for (const auto& ix : l.indexes)
    if (s.ok()) s = t->attach_index(dir + ix.file);
  for (const auto& row : rows) {
    if (s.ok()) s = t->append_blank();
    for (const auto& [f, v] : row)
      if (s.ok()) s = t->put(f, v);
  }
  if (s.ok()) s = t->close();
  return s;
}

// The common start of a test database in dir (ending in "/"): the catalogue
// of the layouts plus the temporary folder's entry, their empty tables and
// the temporary folder.
inline dbf::Status build_layouts(const std::string& dir, std::vector<const schema::TableLayout*> layouts) {
  (void)dbf::WorkAreas::of(rt());  // index keys need the evaluator
  // Every save is a journaled update.
  if (std::find(layouts.begin(), layouts.end(), &schema::journal_semaphore()) == layouts.end())
    layouts.push_back(&schema::journal_semaphore());
  std::vector<schema::CatalogRecord> cat;
  for (const auto* l : layouts) cat.push_back(schema::catalog_record(*l));
  cat.push_back({"tmp", "", "tmp", "Temporare", "", {}, ""});
  dbf::Status s = schema::write_catalog(dir, cat);
  for (const auto* l : layouts)
    if (s.ok()) s = schema::create_table(*l, dir);
  std::filesystem::create_directories(dir + "tmp");
  return s;
}

// Builds the database in dir (ending in "/").
inline dbf::Status build_db(const std::string& dir) {
  (void)dbf::WorkAreas::of(rt());  // index keys need the evaluator
  std::vector<const schema::TableLayout*> layouts = {&schema::comp(), &schema::apl(), &schema::lst(),
                                                     &schema::hlog(), &schema::stat(),
                                                     &schema::journal_semaphore()};  // every save is journaled
  for (const auto* l : schema::reference_tables()) layouts.push_back(l);
  std::vector<schema::CatalogRecord> cat;
  for (const auto* l : layouts) cat.push_back(schema::catalog_record(*l));
  cat.push_back({"tmp", "", "tmp", "Temporare", "", {}, ""});
  cat.push_back(schema::catalog_record(lots()));
  dbf::Status s = schema::write_catalog(dir, cat);
  for (const auto* l : layouts)
    if (s.ok()) s = schema::create_table(*l, dir);
  if (s.ok()) s = schema::create_table(lots(), dir);
  std::filesystem::create_directories(dir + "tmp");
  using V = xb::Value;
  if (s.ok()) s = append(dir, schema::apl(), {{{"CODE", V("M")}, {"NAME", V("Gestiune marfa")}}});
  if (s.ok()) s = append(dir, schema::gest(), {{{"COD", V("D1")}, {"DENUM", V("Depozit")}},
                                               {{"COD", V("M1")}, {"DENUM", V("Magazin")}}});
  if (s.ok()) s = append(dir, lots(), {{{"GEST", V("D1")}}});
  if (s.ok()) s = append(dir, schema::loc(), {{{"DENUM", V("Bucuresti")}, {"TARA", V("RO ")}, {"JUD", V("B ")}}});
  if (s.ok()) s = append(dir, schema::firm(), {{{"COD", V("1001")}, {"INITIALE", V("ALFA")}, {"LOCALITATE", V("Bucuresti")}}});
  if (s.ok()) s = append(dir, schema::per(), {
      {{"MARCA", V("P1")}, {"NUME", V("Popescu Ion")}, {"CODFIRMA", V("1001")}, {"LOCALITATE", V("Bucuresti")}},
      {{"MARCA", V("P2")}, {"NUME", V("Ionescu Ana")}}});
  return s;
}

// Registers everything and starts the program on dir; the fatal end only
// unwinds afterwards (ProgramEnd) instead of waiting on the screen.
inline void start_program(const std::string& dir) {
  register_framework_functions(rt().registry());
  dbf::register_table_functions(rt().registry());
  con::register_console_functions(rt().registry());
  register_ui_functions(rt().registry());
  register_output_functions(rt().registry());
  register_reference_functions(rt().registry());
  test::colours_from_the_table_if_any(dir);
  rt().make_public("H_APPLCODE");
  rt().assign("H_APPLCODE", xb::Value("M"));
  rt().make_public("ApelBat");
  rt().assign("ApelBat", xb::Value(false));
  H_BEGIN(dir);
  reset_start_state();
  rt().error_block() = xb::Value();
  Palette p;
  for (size_t i = 0; i < 12; ++i) p.colours[i] = "7/0";
  set_palettes({p, p, p, p});
}

inline void stop_program() {
  (void)areas().close_all();
  (void)areas().select(1);
  reset_windows();
  reset_keys();
  reset_mouse();
  reset_netlib_state();
  reset_log_state();
  reset_access_state();
  catalog_reset();
  reset_start_state();
  set_load_colors_hook(nullptr);
}

// A field of the record with this key (order 1) of a catalogued table,
// read straight from its files.
inline xb::Value stored(const std::string& dir, const schema::TableLayout& l, const std::string& key,
                        const char* field, bool* deleted = nullptr) {
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::open(dir + l.file, {false, true}, &t).ok()) return {};
  xb::Value v;
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    xb::Value k;
    (void)t->get(l.fields[0].name, &k);
    if (k.is_string() && k.str().rfind(key, 0) == 0 && (!t->deleted() || deleted)) {
      if (deleted) *deleted = t->deleted();
      (void)t->get(field, &v);
      if (!t->deleted()) break;
    }
  }
  (void)t->close();
  return v;
}

}  // namespace vd::reftest
