// Numbered work areas, each holding at most one open table under an alias,
// and the evaluator's view of their fields.
//
// Areas are numbered from 1; the catalogue's entry n always opens in area
// n, ad-hoc tables take the first free area from kFirstAdHoc.  One area is
// current ("selected").  As the evaluator's FieldResolver, a WorkAreas
// answers `alias->field`, bare field names of the current area and
// `alias->(expr)`.
//
// Installing a WorkAreas into a Runtime also installs the expression
// compiler the engine uses for index keys and filters: bare field names in
// those expressions are the fields of the table that owns them.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dbf/table.h"
#include "platform/xbase/runtime.h"

namespace dbf {

class WorkAreas : public xb::FieldResolver {
 public:
  static constexpr int kFirstAdHoc = 201;
  static constexpr int kMaxArea = 65535;

  explicit WorkAreas(xb::Runtime& rt, Env* env = nullptr);
  ~WorkAreas() override;
  WorkAreas(const WorkAreas&) = delete;
  WorkAreas& operator=(const WorkAreas&) = delete;

  // The WorkAreas installed in rt, installing a new one (owned by the
  // process) when rt has none.
  static WorkAreas& of(xb::Runtime& rt);
  // Makes this the resolver of its runtime, with the expression compiler.
  void install();

  xb::Runtime& runtime() const { return rt_; }
  Env* env() const { return env_; }

  // --- Selection -----------------------------------------------------------
  int current() const { return current_; }
  // area 0: the first free area.  Out of range: Invalid.
  Status select(int area);
  // An alias (any case) or the digits of an area number; 0 when unknown.
  int area_of(std::string_view alias) const;
  int first_free(int from = 1) const;

  // --- Tables ----------------------------------------------------------------
  // Opens path in area (0: the current one), closing what was there.  The
  // alias defaults to the file name; an alias open in another area: Exists.
  [[nodiscard]] Status use(int area, const std::string& path, const std::string& alias, TableMode mode);
  [[nodiscard]] Status close(int area = 0);
  [[nodiscard]] Status close_all();
  [[nodiscard]] Status commit_all();
  Table* table(int area = 0) const;  // nullptr when the area is unused
  std::string alias(int area = 0) const;  // "" when unused
  bool used(int area = 0) const { return table(area) != nullptr; }
  // The areas that hold a table, in order.
  std::vector<int> used_areas() const;

  // NETERR(): set when an open or an append was refused by another station.
  bool neterr = false;
  // The sharing used when an open does not say (SET EXCLUSIVE).
  bool default_exclusive = false;

  // --- FieldResolver ---------------------------------------------------------
  bool get_field(std::string_view alias, std::string_view name, xb::Value& out) override;
  bool put_field(std::string_view alias, std::string_view name, const xb::Value& v) override;
  bool with_alias(std::string_view alias, const std::function<void()>& fn) override;
  uint64_t generation() const override { return generation_; }

  // Raises the xBase error for a failed engine call (subsystem DBFNTX);
  // returns what the handler substituted.
  xb::Value raise(const Status& s, int gencode, std::string_view operation, const std::string& file);

 private:
  struct Area {
    std::unique_ptr<Table> table;
    std::string alias;
  };
  int resolve(std::string_view alias) const;  // area for a field reference
  xb::Runtime& rt_;
  Env* env_;
  int current_ = 1;
  uint64_t generation_ = 1;
  std::map<int, Area> areas_;
};

// Compiles expressions for tables through rt's evaluator (see set_expr_compiler).
ExprCompiler evaluator_compiler(xb::Runtime& rt);
// A code block as a table expression (DBSETFILTER, DBCREATEINDEX); text is
// what filter_text() and the index header show.
ExprPtr block_expr(xb::Runtime& rt, Table* table, xb::Value block, std::string text);

// An exception (a BREAK, a script error) caught inside an expression the
// engine evaluated is kept here and rethrown by the caller once the table
// is back in a sound state.
void rethrow_pending();

}  // namespace dbf
