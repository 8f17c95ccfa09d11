// What refers to a field: other fields' descriptions, formulas and the
// kinds' definitions (operations, windows, lists).  A field so named
// cannot be deleted.
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "ui/window/messages.h"
#include "userfiles/fields/fields.h"
#include "userfiles/model/sal.h"

namespace vd::cmps {

namespace {

// The export condition columns "E1COND" to "E9COND", then "EACOND" to "EJCOND": 19 in all.
std::vector<std::string> export_conditions() {
  std::vector<std::string> out;
  for (const char* c = "123456789ABCDEFGHIJ"; *c; ++c) out.push_back(std::string("E") + *c + "COND");
  return out;
}

bool names(const std::string& text, const std::string& code) { return sal::CMPS_FLDINCL(text, code); }

// Another field whose condition, export conditions or formulas name the code.
std::string in_fields(const std::string& code) {
  std::string by;
  (void)each_row("cmps", "R", [&](dbf::Table& t) {
    const std::string other = nl::trim(column_text(t, "COMP"));
    // The field's own row is skipped: it cannot refer to itself.
    if (other == code) return true;
    bool hit = nl::trim(column_text(t, "COND")) == code;
    for (const std::string& c : export_conditions()) hit = hit || nl::trim(column_text(t, c)) == code;
    hit = hit || names(column_text(t, "FINI"), code) || names(column_text(t, "FVAL"), code);
    if (hit) by = other;
    // Returning false stops the walk at the first referring field, whose code stays in by.
    return !hit;
  });
  return by.empty() ? "" : code + " referit din descrierea cimpului " + by;
}

std::string in_formulas(const std::string& code) {
  std::string by;
  (void)each_row("cmpf", "R", [&](dbf::Table& t) {
    const std::string owner = nl::trim(column_text(t, "COMP"));
    // A formula row owned by the code counts as a reference too, so a field with formulas cannot
    // be deleted.
    const bool hit = owner == code || names(column_text(t, "FCALC"), code);
    if (hit) by = owner;
    return !hit;
  });
  return by.empty() ? "" : code + " referit din formulele asociate de cimpul " + by;
}

std::string in_definitions(const std::string& code) {
  std::string by;
  (void)each_row("tfl", "R", [&](dbf::Table& t) {
    bool hit = false;
    for (const char* c : {"OPER1", "OPER2", "OPER3", "OPER4", "OPER5", "OPER6", "FILV", "FILT", "FILC", "GR1", "GR2",
                          "GR3", "EXPL1", "EXPL2", "EXPL3", "EXPL4"})
      hit = hit || names(column_text(t, c), code);
    // The reference is reported as the definition's TIP and NR.
    if (hit) by = nl::trim(column_text(t, "TIP")) + " " + column_text(t, "NR");
    return !hit;
  });
  return by.empty() ? "" : code + " referit din " + by;
}

}  // namespace

bool each_row(std::string_view alias, std::string_view mode, const std::function<bool(dbf::Table&)>& fn) {
  // The current area and the table's order and filter are restored on return. Order 0 walks in
  // record order, deleted rows are skipped, and fn returning false stops the walk. The result is
  // false only when the table could not be opened.
  nl::AreaRestore keep_area;
  AliasGuard open({alias}, mode);
  dbf::Table* t = open.ok() ? open_table(alias) : nullptr;
  if (!t) return false;
  nl::KeepOrder keep(t);
  nl::FilterLifted unfiltered(t);
  (void)t->set_order(0);
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1))
    if (!t->deleted() && !fn(*t)) break;
  return true;
}

bool has_formulas(const std::string& code) {
  bool any = false;
  (void)each_row("cmpf", "R", [&](dbf::Table& t) {
    // The walk stops on the first match, so any ends true only when some row belongs to the code.
    any = nl::trim(column_text(t, "COMP")) == code;
    return !any;
  });
  return any;
}

// Searches field descriptions, then formulas, then definitions, stopping at the first reference.
// An empty result means nothing refers to the code. The message line is cleared at the end.
std::string CMPS_REFERIT(const std::string& code) {
  H_MESHLP("Se verifica daca este referit in descrierile de cimpuri.");
  std::string why = in_fields(code);
  if (why.empty()) {
    H_MESHLP("Se verifica daca este referit in formule.");
    why = in_formulas(code);
  }
  if (why.empty()) {
    H_MESHLP("Se verifica daca este referit in operatii/ferestre/liste");
    why = in_definitions(code);
  }
  H_MESHLP("");
  return why;
}

}  // namespace vd::cmps
