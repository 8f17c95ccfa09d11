// Units, groups and article relations on a throw-away database: the
// catalogue tables they read (firms, the goods catalogue nomm, the stock
// account functions cnts, the chart cont) with a few records, the program
// started with the catalogue's and the documents' functions.  The other
// station of the two-station tests starts the same way.
#pragma once

#include <string>
#include <vector>

#include "documents/accounts/account.h"
#include "documents/functions.h"
#include "goods/catalog/functions.h"
#include "goods/catalog/nomm_schema.h"
#include "goods/catalog/umgrm_schema.h"
#include "tests/reference/refpattern_fixture.h"

namespace vd::umgrmtest {

using namespace vd::reftest;
using V = xb::Value;
using Row = std::vector<std::pair<const char*, V>>;

// The group table of an older database: no mark-ups.
inline const schema::TableLayout& plain_groups() {
  static const schema::TableLayout t{"grm", "GRM", "Grupe de articole",
                                     {{"COD", 'C', 6, 0}, {"DENUM", 'C', 30, 0}, {"UM", 'C', 3, 0},
                                      {"CONTV", 'C', 11, 0}, {"NB_UPD", 'N', 3, 0}},
                                     {{"GRM", "COD"}}, "COD"};
  return t;
}

inline Row unit(const char* code, const char* name) { return {{"COD", V(code)}, {"DENUM", V(name)}}; }
inline Row group(const char* code, const char* name, const char* um) {
  return {{"COD", V(code)}, {"DENUM", V(name)}, {"UM", V(um)}};
}
inline Row article(const char* code, const char* name, const char* group, const char* um) {
  return {{"COD", V(code)}, {"DENUM", V(name)}, {"GRUPA", V(group)}, {"UM", V(um)}};
}

// dir ends in "/".  Without nomm_index the goods catalogue has no index
// file, so the usage checks cannot lean on one.
// furn: the relations' layout when not the standard one.
inline dbf::Status build_db(const std::string& dir, bool marks = true, bool nomm_index = false,
                            const schema::TableLayout* furn = nullptr) {
  schema::TableLayout articles = schema::nomm();
  if (!nomm_index) articles.indexes.clear();
  const schema::TableLayout& groups = marks ? schema::grm() : plain_groups();
  std::vector<const schema::TableLayout*> layouts = {
      &schema::comp(), &schema::apl(), &schema::lst(),  &schema::hlog(), &schema::stat(), &schema::dict(),
      &schema::firm(), &schema::um(),  &groups,         furn ? furn : &schema::furn(), &schema::clie(), &articles,
      &schema::cnts(), &schema::cont()};
  dbf::Status s = build_layouts(dir, layouts);
  if (s.ok()) s = append(dir, schema::apl(), {{{"CODE", V("M")}, {"NAME", V("Gestiune marfa")}}});
  if (s.ok()) s = append(dir, schema::stat(), {{{"STARE", V("")}}});
  if (s.ok()) s = append(dir, schema::firm(), {{{"COD", V("1001")}, {"INITIALE", V("ALFA COM")}},
                                               {{"COD", V("1002")}, {"INITIALE", V("BETA IMPEX")}}});
  if (s.ok()) s = append(dir, schema::um(), {unit("BUC", "bucata"), unit("KG", "kilogram"), unit("L", "litru"),
                                             unit("ORA", "ora")});
  if (s.ok()) s = append(dir, groups, {group("ALIM", "Alimentare", "KG"), group("BAUT", "Bauturi", "L"),
                                       group("BIRO", "Papetarie", "BUC"), group("SERV", "Servicii", "ORA")});
  if (s.ok()) s = append(dir, articles, {article("ALIM001", "Faina alba", "ALIM", "KG"),
                                         article("BIRO001", "Hartie A4", "BIRO", "BUC")});
  if (s.ok()) s = append(dir, schema::cnts(), {{{"GEST", V("D1")}, {"GRUPA", V("BAUT")}, {"TIP", V("MF")}}});
  if (s.ok()) s = append(dir, furn ? *furn : schema::furn(), {{{"FURN", V("1002")}, {"GRUPA", V("ALIM")}, {"MARFA", V("ALIM001")},
                                                {"OBS1", V("Livrare marti")}}});
  return s;
}

inline void start(const std::string& dir) {
  start_program(dir);
  register_documents_functions(rt().registry());
  register_catalog_functions(rt().registry());
  reset_account_state();
}

}  // namespace vd::umgrmtest
