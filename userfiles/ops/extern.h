// The fields and records an outside file takes, and the walk over them.
#pragma once

#include <string>
#include <vector>

#include "userfiles/ops/ops_internal.h"

namespace vd::salops {

struct Selection {
  std::string prefix;
  std::string title;                     // the list's name (hidden marks off) or the kind's
  int list = 0;                          // 0: every field
  std::vector<const sal::Field*> fields;
  xb::Value filter;                      // the list's FILT over table fields, NIL none
};

// The fields of the list (every one without a list); nullopt (after the
// message) when the list is not defined.
std::optional<Selection> selection(const std::string& prefix, const xb::Value& list);
// Whether the current record passes the operation's filter and the list's.
bool record_selected(const Selection& s);
// The walk of the current kind over the selected records (XOP_EOF ends it).
void walk_first(const Selection& s);
void walk_next(const Selection& s);

// The delimited text of kind "DEL...".
bool write_delimited(const Selection& s, const std::string& path, const std::string& kind);

}  // namespace vd::salops
