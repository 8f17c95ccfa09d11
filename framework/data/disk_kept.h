// A refusal of the disk that the caller tells in its own words.
#pragma once

#include "platform/dbf/table.h"

namespace vd::nl {

// While one lives, a refusal disk_ok meets is counted as always but kept
// here instead of told: the caller, which knows what the refused step
// leaves behind, tells it (a document that may stand all the same says
// so, a message the clerk would otherwise read first, cut at the row's
// end).  The first refusal is kept.  Scopes nest: the innermost keeps.
// What is kept is told only by tell() or by the caller itself.
class KeptRefusal {
 public:
  KeptRefusal();
  ~KeptRefusal();
  KeptRefusal(const KeptRefusal&) = delete;
  KeptRefusal& operator=(const KeptRefusal&) = delete;

  bool refused() const { return !status_.ok(); }
  const dbf::Status& status() const { return status_; }
  // Tells what was kept as disk_ok would have; nothing when nothing was.
  void tell();

  void keep(const dbf::Status& s);

 private:
  dbf::Status status_;
  KeptRefusal* outer_;
};

}  // namespace vd::nl
