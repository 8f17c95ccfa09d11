// Helpers the listing modules share.  Not for callers outside output/.
#pragma once

#include <optional>
#include <string>

#include "framework/data/catalog.h"
#include "framework/data/update.h"
#include "platform/dbf/table.h"
#include "platform/xbase/text.h"

namespace vd::lst {

using xb::text::trim;
inline std::string pad(std::string_view s, size_t n) { return xb::text::padr(s, n); }
// "Articole" -> "articole" (a capitalised word only).
std::string lower_first(const std::string& s);
// Selects the alias's work area; its table or nullptr when not open.
dbf::Table* select_alias(const std::string& alias);
std::string field_text(dbf::Table& t, const char* name);
double field_num(dbf::Table& t, const char* name);

// The listings' catalogue changes in a short journaled update of its own
// (a print inside an update joins that one): the journal is the program's
// user-file journal, which every program's start rolls back, so a listing
// printed from any program is covered.  Begun before the entry's lock,
// the order of every update.  A print started while its caller holds
// record locks of shared tables (a print command's script that marks the
// document) asks for the journal against that order: it waits only the
// usual time and gives way, named, the print going on without its entry,
// so that a station in the journal waiting for those records is not
// waited for in turn.  Empty when the database has no journal folder.
// ok() false: the update could not begin, which was said.
class ListingUpdate {
 public:
  explicit ListingUpdate(const char* word);
  bool ok() const { return !update_ || update_->ok(); }
  void finish(bool done) {
    if (update_) update_->finish(done);
  }

 private:
  std::optional<Update> update_;
};

// Selects again, when the scope ends, the work area that was current when
// it began: looking something up never moves the caller's table.
class KeepArea {
 public:
  KeepArea();
  ~KeepArea();
  KeepArea(const KeepArea&) = delete;
  KeepArea& operator=(const KeepArea&) = delete;

 private:
  int area_;
};

}  // namespace vd::lst
