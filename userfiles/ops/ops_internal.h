// What the operations family's files share: the operation run and its
// per-record calculation, the export run with its per-field formulas, the
// consolidation and the outside files.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/data/netlib_util.h"
#include "platform/xbase/runtime.h"
#include "platform/xbase/value.h"
#include "framework/data/tables.h"
#include "reference/pattern/refpattern_internal.h"
#include "framework/data/tables.h"
#include "reference/pattern/refpattern_internal.h"
#include "userfiles/model/sal.h"
#include "userfiles/model/tfl_defs.h"
#include "userfiles/ops/opfilter.h"

namespace vd::sal {
// The filter itself (opfilter.cpp).
std::optional<OperationFilter>& operation_filter_slot();
}  // namespace vd::sal

namespace vd::salops {

using nl::rt;
using nl::var_text;
using nl::call_named;

// --- Operations ----------------------------------------------------------------
// SAL_OPERATIE: runs the initial ("I") or ordinary ("O") operation nr of
// the current kind (opened by the file window's opening).
bool SAL_OPERATIE(const std::string& letter, const std::string& nr, bool no_confirm);
// SAL_CALCN: OPER2-OPER5 of the running operation over the filtered file;
// progress: positions in sal::fields() shown while it runs.
bool SAL_CALCN(const std::vector<int>& progress);
// SAL_CALCA: operation nr on the current record.
bool SAL_CALCA(const std::string& nr, bool from_form);
// The operation running on the current kind (X_OPER "I"/"O", X_NROPER).
std::optional<sal::Definition> running_definition();
// A definition of the kind (tfl opened for the look-up when not open).
std::optional<sal::Definition> definition_of(const std::string& prefix, char kind, const std::string& nr);
// Whether a variable holds .T.
bool truthy(std::string_view name);
std::string two_digits(int n);

// The operation's filter as it was, given back when the scope ends: an
// export run inside an operation's start formula builds and drops its own.
class KeepOperationFilter {
 public:
  KeepOperationFilter();
  ~KeepOperationFilter();
  KeepOperationFilter(const KeepOperationFilter&) = delete;
  KeepOperationFilter& operator=(const KeepOperationFilter&) = delete;

 private:
  std::optional<sal::OperationFilter> saved_;
};

// --- Export run ------------------------------------------------------------------
struct ExportRequest {
  std::string code;        // export code, "" none
  xb::Value record_filter; // a logical formula's text or a key; NIL none
  int consolidation = 0;   // list number, 0 none
  std::string outside;     // outside kind, "" none
  xb::Value file;          // file name (text) or NIL
  xb::Value list;          // list number or code, NIL none
};
bool OPEXPORTSEL(const ExportRequest& r);
// Fills the current export file from the sources of its export number;
// false when the run was abandoned.
bool fill_export_file(const std::string& code, const xb::Value& record_filter);

// Per-field export: CIMP(n) and its state.
xb::Value CIMP(const xb::Value& n);
// The prefix whose current record the implicit lookups read ("" none).
std::string& walked_source();

// Thrown by CIMP to abandon the whole export.
struct ExportAbandoned {};
// Thrown by CIMP to skip the row being made.
struct RowSkipped {};

// --- Consolidation and keys --------------------------------------------------
bool X_CENTRALIZARE(const std::string& prefix, int list);
std::string XINDEXKEY(const std::vector<int>& positions);

// --- Outside files ---------------------------------------------------------------
bool X_EXTERN(const std::string& kind, const xb::Value& file, const xb::Value& list);
// The outside file's path: the catalogue entry's folder and name, a given
// name kept inside that folder; nullopt (after the message) when it cannot.
std::optional<std::string> outside_path(const std::string& prefix, const std::string& ext, const xb::Value& file);

}  // namespace vd::salops
