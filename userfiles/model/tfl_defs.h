// The definitions of tfl as the engine reads them: one row per start or
// end formula, operation, file window, record window, list or export of a
// user-file kind, and the user-group test every menu built from them passes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vd::sal {

struct Definition {
  int recno = 0;          // record number in tfl
  std::string prefix;     // FIS
  char kind = ' ';        // ORD: ' ' start/end, '0' initial, '1' operation, '2' file window,
                          //      '3' record window, '5' list, '7' export
  std::string number;     // NR, two characters
  std::string name;       // DENUM, right-trimmed
  std::string groups_yes, groups_no;  // GRUT_DA, GRUT_NU
  std::string letters;    // TIPF, right-trimmed
  std::string list_kind;  // TIPL
  std::string oper[6];    // OPER1..OPER6, right-trimmed
  std::string expl[4];    // EXPL1..EXPL4
  std::string filter_field;  // FILC, trimmed
  std::string filter_value;  // FILV, right-trimmed
  std::string filter;        // FILT, right-trimmed
  std::string group[3];      // GR1..GR3, trimmed
  std::string page_break[3];  // FF1..FF3
  int nflut = 0, ncol = 0, width = 0;
  int nb_upd = 0;

  int num() const;             // NR as a number (0 when not digits)
  bool hidden() const;         // empty name or one beginning with "<"
  bool has(char letter) const;  // letter among TIPF
};

// The definition of a kind by its key; tfl must be open (its order and
// record are left as they were).  nullopt when absent.
std::optional<Definition> find_definition(std::string_view prefix, char kind, std::string_view number);
// Every definition of one kind of a prefix, in key order.
std::vector<Definition> definitions(std::string_view prefix, char kind);

// TFL_ISGRUPEUTIL: whether the user's groups (H_GRUPEUTIL, absent = none)
// allow a definition with these group fields.  The fields are compared
// trimmed; groups only filter what menus offer, they grant nothing.
bool TFL_ISGRUPEUTIL(std::string_view groups_yes, std::string_view groups_no);
// A definition offered in menus: named, not hidden, allowed for the groups.
bool offered(const Definition& d);

}  // namespace vd::sal
