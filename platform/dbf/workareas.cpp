#include "platform/dbf/workareas.h"

#include <cstring>
#include <exception>

#include "platform/xbase/text.h"

namespace dbf {

namespace {

std::exception_ptr& pending() {
  static std::exception_ptr p;
  return p;
}

std::string upper_trim(std::string_view s) {
  size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  return a == std::string_view::npos ? std::string() : xb::upper_name(s.substr(a, b - a + 1));
}

std::string file_stem(const std::string& path) {
  std::string name = table_file_name(path, ".DBF");
  size_t slash = name.find_last_of('/');
  name = slash == std::string::npos ? name : name.substr(slash + 1);
  return name.substr(0, name.find('.'));
}

uint64_t next_scope_generation() {
  static uint64_t g = uint64_t(1) << 62;
  return ++g;
}

// While a table's own expression runs, its bare field names are its fields;
// everything else goes to the resolver that was installed.
class TableScope : public xb::FieldResolver {
 public:
  TableScope(xb::Runtime& rt, Table* t) : rt_(rt), t_(t), outer_(rt.fields()), gen_(next_scope_generation()) {
    rt_.set_fields(this);
  }
  ~TableScope() override { rt_.set_fields(outer_); }

  bool get_field(std::string_view alias, std::string_view name, xb::Value& out) override {
    int i = alias.empty() ? t_->field_index(name) : -1;
    if (i < 0) return outer_ && outer_->get_field(alias, name, out);
    Status s = t_->get(i, &out);
    if (!s.ok()) {
      xb::Error e;
      e.subsystem = "DBFNTX";
      e.gencode = xb::EG_CORRUPTION;
      e.description = s.message();
      throw xb::ScriptError(std::move(e));
    }
    return true;
  }
  bool put_field(std::string_view alias, std::string_view name, const xb::Value& v) override {
    return outer_ && outer_->put_field(alias, name, v);
  }
  bool with_alias(std::string_view alias, const std::function<void()>& fn) override {
    return outer_ && outer_->with_alias(alias, fn);
  }
  uint64_t generation() const override { return gen_; }
  xb::FieldResolver* outer() const { return outer_; }

 private:
  xb::Runtime& rt_;
  Table* t_;
  xb::FieldResolver* outer_;
  uint64_t gen_;
};

// Runs fn inside a table's scope; exceptions never cross the engine.
// The work areas whose runtime the installed expression compiler calls.
// The compiler is process-wide, the runtimes are not: a runtime that dies
// must take its compiler with it.
const WorkAreas* compiler_owner = nullptr;

// The area that holds the table now, 0 when none: the selected one first
// (where a table's filter and keys are usually set), else the numbered
// areas and the first ad hoc ones (a filter put back while another area is
// selected).
int area_holding_now(Table* t) {
  if (!compiler_owner) return 0;
  if (compiler_owner->table() == t) return compiler_owner->current();
  for (int n = 1; n < WorkAreas::kFirstAdHoc + 256; ++n)
    if (compiler_owner->table(n) == t) return n;
  return 0;
}

// Whether an expression asks a table function about "the" table (DELETED(),
// RECNO() ...): only such an expression needs its own area selected while
// it runs; the plain keys and filters of every write and skip do not pay for
// the switch.  A block without its text is taken as asking.
bool asks_the_table(const std::string& text) {
  static const char* const kAsking[] = {"DELETED", "RECNO", "EOF", "BOF", "FOUND", "RECCOUNT", "LASTREC",
                                        "ALIAS", "SELECT", "FIELDGET", "FIELDPOS", "FCOUNT", "INDEXORD",
                                        "INDEXKEY", "DBFILTER", "USED", "RLOCK", "FLOCK", "DBEVAL"};
  if (xb::text::trim(text).empty()) return true;
  const std::string upper = xb::text::upper_ascii(text);
  for (const char* name : kAsking) {
    for (size_t at = upper.find(name); at != std::string::npos; at = upper.find(name, at + 1)) {
      size_t after = at + std::strlen(name);
      while (after < upper.size() && upper[after] == ' ') ++after;
      if (after < upper.size() && upper[after] == '(') return true;
    }
  }
  return false;
}

int own_area(Table* t, const std::string& text) { return asks_the_table(text) ? area_holding_now(t) : 0; }

// While a table's own expression runs its area is the selected one, so
// that DELETED(), RECNO() and the like in a filter or key speak of its
// record even when the program moves it with another area selected.
class OwnAreaSelected {
 public:
  OwnAreaSelected(Table* t, int area) {
    auto* w = const_cast<WorkAreas*>(compiler_owner);
    if (!w || area == 0 || w->current() == area || w->table(area) != t) return;
    w_ = w;
    previous_ = w->current();
    (void)w->select(area);
  }
  ~OwnAreaSelected() {
    if (w_) (void)w_->select(previous_);
  }
  OwnAreaSelected(const OwnAreaSelected&) = delete;
  OwnAreaSelected& operator=(const OwnAreaSelected&) = delete;

 private:
  WorkAreas* w_ = nullptr;
  int previous_ = 0;
};

Status run_scoped(xb::Runtime& rt, Table* t, const std::string& text, const std::function<void()>& fn,
                  int area = 0) {
  try {
    OwnAreaSelected own(t, area);
    TableScope scope(rt, t);
    fn();
    return Status::Ok();
  } catch (const xb::ScriptError& e) {
    return Status::Invalid(text + ": " + e.what());
  } catch (...) {
    pending() = std::current_exception();
    return Status::Invalid(text + ": interrupted");
  }
}

class CompiledExpr : public Expr {
 public:
  CompiledExpr(xb::Runtime& rt, Table* t, xb::CompiledPtr code, std::string text)
      : rt_(rt), t_(t), area_(own_area(t, text)), code_(std::move(code)), text_(std::move(text)) {}
  Status eval(xb::Value* out) override {
    return run_scoped(rt_, t_, text_, [&] { *out = rt_.run(*code_); }, area_);
  }
  const std::string& text() const override { return text_; }

 private:
  xb::Runtime& rt_;
  Table* t_;
  int area_;
  xb::CompiledPtr code_;
  std::string text_;
};

class BlockExpr : public Expr {
 public:
  BlockExpr(xb::Runtime& rt, Table* t, xb::Value block, std::string text)
      : rt_(rt), t_(t), area_(own_area(t, text)), block_(std::move(block)), text_(std::move(text)) {}
  Status eval(xb::Value* out) override {
    return run_scoped(rt_, t_, text_, [&] { *out = rt_.call(block_, {}); }, area_);
  }
  const std::string& text() const override { return text_; }

 private:
  xb::Runtime& rt_;
  Table* t_;
  int area_;
  xb::Value block_;
  std::string text_;
};

}  // namespace

ExprPtr block_expr(xb::Runtime& rt, Table* table, xb::Value block, std::string text) {
  return std::make_shared<BlockExpr>(rt, table, std::move(block), std::move(text));
}

void rethrow_pending() {
  if (!pending()) return;
  std::exception_ptr p = pending();
  pending() = nullptr;
  std::rethrow_exception(p);
}


ExprCompiler evaluator_compiler(xb::Runtime& rt) {
  return [&rt](Table& t, const std::string& text, ExprPtr* out) {
    if (auto err = rt.check(text)) return Status::Invalid("syntax error in \"" + text + "\": " + err->message);
    xb::CompiledPtr code;
    Status s = run_scoped(rt, &t, text, [&] { code = rt.compile(text); });
    if (s.ok()) *out = std::make_shared<CompiledExpr>(rt, &t, code, text);
    return s;
  };
}


WorkAreas::WorkAreas(xb::Runtime& rt, Env* env) : rt_(rt), env_(env ? env : Env::posix()) {}

WorkAreas::~WorkAreas() {
  // Nobody is left to tell: the programs close their tables before.
  (void)close_all();
  if (compiler_owner == this) {
    set_expr_compiler(nullptr);
    compiler_owner = nullptr;
  }
  if (rt_.fields() == this) rt_.set_fields(nullptr);
}

WorkAreas& WorkAreas::of(xb::Runtime& rt) {
  // Every table function comes here: when these areas are still the ones
  // installed (resolver and compiler), there is nothing to do.
  xb::FieldResolver* f = rt.fields();
  if (f && f == compiler_owner) return *static_cast<WorkAreas*>(f);
  // Inside a table's own expression the resolver is that table's scope: the
  // areas are the ones around it, left installed as they are.
  if (dynamic_cast<TableScope*>(f)) {
    while (auto* inner = dynamic_cast<TableScope*>(f)) f = inner->outer();
    if (auto* wa = dynamic_cast<WorkAreas*>(f)) return *wa;
  }
  if (auto* wa = dynamic_cast<WorkAreas*>(f)) {
    wa->install();
    return *wa;
  }
  // The work areas live as long as their runtime, never longer: a later
  // runtime at the same address must not inherit them.
  static const char kKey = 0;
  std::shared_ptr<void>& slot = rt.attachment(&kKey);
  if (!slot) slot = std::make_shared<WorkAreas>(rt);
  auto* wa = static_cast<WorkAreas*>(slot.get());
  wa->install();
  return *wa;
}

void WorkAreas::install() {
  rt_.set_fields(this);
  set_expr_compiler(evaluator_compiler(rt_));
  compiler_owner = this;
}

Status WorkAreas::select(int area) {
  if (area == 0) area = first_free(1);
  if (area < 1 || area > kMaxArea) return Status::Invalid("no work area " + std::to_string(area));
  current_ = area;
  ++generation_;
  return Status::Ok();
}

int WorkAreas::area_of(std::string_view alias) const {
  // Asked for every table a validation line reads: no copy of the alias.
  const std::string_view a = xb::text::trim_view(alias);
  if (a.empty()) return 0;
  if (a.find_first_not_of("0123456789") == std::string::npos) {
    const int n = a.size() <= 5 ? std::stoi(std::string(a)) : 0;
    return n <= kMaxArea ? n : 0;
  }
  for (const auto& [n, area] : areas_)
    if (area.table && same_name_but_case(area.alias, a)) return n;
  return 0;
}

int WorkAreas::first_free(int from) const {
  for (int n = from; n <= kMaxArea; ++n)
    if (!used(n)) return n;
  return 0;
}

Table* WorkAreas::table(int area) const {
  auto it = areas_.find(area == 0 ? current_ : area);
  return it == areas_.end() ? nullptr : it->second.table.get();
}

std::string WorkAreas::alias(int area) const {
  auto it = areas_.find(area == 0 ? current_ : area);
  return it == areas_.end() || !it->second.table ? std::string() : it->second.alias;
}

Status WorkAreas::use(int area, const std::string& path, const std::string& alias, TableMode mode) {
  if (area == 0) area = current_;
  if (area < 1 || area > kMaxArea) return Status::Invalid("no work area " + std::to_string(area));
  std::string name = upper_trim(alias.empty() ? file_stem(path) : alias);
  int other = area_of(name);
  if (other != 0 && other != area && used(other)) return Status::Exists("alias " + name + " is already in use");
  Status s = close(area);
  std::unique_ptr<Table> t;
  if (s.ok()) s = Table::open(path, mode, &t, env_);
  if (!s.ok()) return s;
  t->set_hide_deleted(&rt_.settings().deleted);
  areas_[area] = Area{std::move(t), name};
  ++generation_;
  return Status::Ok();
}

Status WorkAreas::close(int area) {
  auto it = areas_.find(area == 0 ? current_ : area);
  if (it == areas_.end()) return Status::Ok();
  Status s = it->second.table ? it->second.table->close() : Status::Ok();
  areas_.erase(it);
  ++generation_;
  return s;
}

Status WorkAreas::close_all() {
  Status s;
  while (!areas_.empty()) {
    Status c = close(areas_.begin()->first);
    if (s.ok()) s = c;
  }
  return s;
}

std::vector<int> WorkAreas::used_areas() const {
  std::vector<int> out;
  for (const auto& [n, area] : areas_)
    if (area.table) out.push_back(n);
  return out;
}

Status WorkAreas::commit_all() {
  Status s;
  for (auto& [n, area] : areas_) {
    Status c = area.table ? area.table->commit() : Status::Ok();
    if (s.ok()) s = c;
  }
  return s;
}

int WorkAreas::resolve(std::string_view alias) const {
  std::string a = upper_trim(alias);
  if (a.empty() || a == "FIELD" || a == "_FIELD") return current_;
  if (a == "M" || a == "MEMVAR") return -1;
  return area_of(a);
}

bool WorkAreas::get_field(std::string_view alias, std::string_view name, xb::Value& out) {
  int a = resolve(alias);
  Table* t = a > 0 ? table(a) : nullptr;
  int i = t ? t->field_index(name) : -1;
  if (i < 0) return false;
  Status s = t->get(i, &out);
  if (!s.ok()) out = raise(s, xb::EG_CORRUPTION, name, t->path());
  return true;
}

bool WorkAreas::put_field(std::string_view alias, std::string_view name, const xb::Value& v) {
  int a = resolve(alias);
  Table* t = a > 0 ? table(a) : nullptr;
  int i = t ? t->field_index(name) : -1;
  if (i < 0) return false;
  if (t->eof()) return true;  // the phantom record takes no values
  int code = xb::EG_WRITE;
  if (t->read_only()) code = xb::EG_READONLY;
  else if (!t->exclusive() && !t->table_locked() && !t->record_locked(t->recno())) code = xb::EG_UNLOCKED;
  Status s = code == xb::EG_WRITE ? t->put(i, v) : Status::Invalid("record not writable");
  if (s.ok()) return true;
  if (s.code() == Status::kInvalid && code == xb::EG_WRITE)
    code = s.message().find("type mismatch") != std::string::npos ? xb::EG_DATATYPE : xb::EG_DATAWIDTH;
  raise(s, code, name, t->path());
  return true;
}

bool WorkAreas::with_alias(std::string_view alias, const std::function<void()>& fn) {
  int a = area_of(alias);
  if (a == 0 || (!used(a) && upper_trim(alias).find_first_not_of("0123456789") != std::string::npos))
    return false;
  struct Restore {
    WorkAreas& w;
    int area;
    ~Restore() {
      w.current_ = area;
      ++w.generation_;
    }
  } restore{*this, current_};
  current_ = a;
  ++generation_;
  fn();
  return true;
}

xb::Value WorkAreas::raise(const Status& s, int gencode, std::string_view operation, const std::string& file) {
  rethrow_pending();
  xb::Error e;
  e.subsystem = "DBFNTX";
  e.gencode = gencode;
  e.subcode = 1000 + gencode;
  e.description = xb::gencode_description(gencode);
  if (!s.message().empty()) e.description += " (" + s.message() + ")";
  e.operation = std::string(operation);
  e.filename = file;
  e.oscode = s.os_error();
  e.can_default = true;
  return rt_.raise(std::move(e));
}

}  // namespace dbf
