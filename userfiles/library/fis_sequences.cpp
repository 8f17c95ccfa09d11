// Walks of the current user file in sequences: the checks of successive
// values of one key, and the distributed amounts of a journal file, whose
// last row of each formation takes the rounding rest.
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "framework/session/batch.h"
#include "ui/window/messages.h"
#include "userfiles/library/library.h"
#include "userfiles/library/library_script.h"
#include "userfiles/model/sal.h"
#include "userfiles/model/sal_internal.h"
#include "userfiles/ops/opfilter.h"

namespace vd::lib {

namespace {

using xb::Args;

// The walk's ground: the file locked when shared, its area selected, its
// order and record put back at the end.
class Walk {
 public:
  // The members are built in declaration order, so `area_` records the selected area before the
  // constructor selects the current file's area. Destruction runs the other way: the body's unlock
  // first, then `keep_` puts order and record back, then `area_` restores the area.
  explicit Walk(dbf::Table& t) : t_(t), keep_(&t) {
    (void)nl::areas().select(sal::X_FIL());
    // `ok_` stays false only when the file is shared and the file lock is refused; callers test
    // `ok()` and return false before touching a record.
    ok_ = t.exclusive() || H_FILLOCK();
  }
  ~Walk() {
    if (!t_.exclusive()) (void)t_.unlock();
  }
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;
  bool ok() const { return ok_; }
  // A row counts only when it is not at end of file, not deleted, and passes the operation filter.
  bool visible() const { return !t_.eof() && !t_.deleted() && sal::XOP_FILTER(); }

 private:
  nl::AreaRestore area_;
  dbf::Table& t_;
  nl::KeepOrder keep_;
  bool ok_ = false;
};

// --- Successive values ---------------------------------------------------------------

struct Check {
  std::string op, previous, current;
};

// Each entry must be an array of at least three strings, read as operator, previous-row formula
// and current-row formula; extra elements are ignored. Any malformed entry ends through `fail`,
// and an empty array yields no checks.
std::vector<Check> checks_of(const Value& v) {
  std::vector<Check> out;
  if (!v.is_array()) fail("lista de verificari incorecta pentru functia fis_valsuc() !");
  for (const Value& e : v.arr()) {
    const Value& c = e.deref();
    if (!c.is_array() || c.arr().size() < 3 || !c.arr()[0].deref().is_string() ||
        !c.arr()[1].deref().is_string() || !c.arr()[2].deref().is_string())
      fail("lista de verificari incorecta pentru functia fis_valsuc() !");
    out.push_back({c.arr()[0].deref().str(), c.arr()[1].deref().str(), c.arr()[2].deref().str()});
  }
  return out;
}

// previous op current, the values given to the comparison as variables.
bool check_holds(const Check& c, const Value& previous, const Value& current) {
  // The two privates exist only for this scope. Example: op "<=", previous 5, current 7 evaluates
  // "VALSUC_ANT <= VALSUC_CRT" to true; a non-logical result counts as failing.
  const xb::Runtime::PrivateScope scope(nl::rt());
  nl::rt().make_private("VALSUC_ANT", previous);
  nl::rt().make_private("VALSUC_CRT", current);
  return holds(nl::rt().eval("VALSUC_ANT " + c.op + " VALSUC_CRT"));
}

// Every field's buffer gets its empty value before the walk; the `KeepBuffer` opened with it puts
// the caller's values back afterwards.
void empty_buffer() {
  for (const sal::Field& f : sal::fields()) sal::set_buffer_value(f.code, sal::empty_value(f));
}

Value fis_valsuc(Args& a) {
  refuse_system_write(sal::X_FIL());
  if (!a[1].is_string() || nl::trim(a[1].str()).empty()) fail("parametru cheie din fis_valsuc() !");
  const std::string key = a[1].str();
  const std::vector<Check> checks = checks_of(a[2]);
  const sal::Field* mark = a[3].is_string() ? sal::field(a[3].str()) : nullptr;
  if (!mark) fail("parametru cimp marcaj din fis_valsuc() !");
  const Value mark_value = a[4];
  // Numeric and date mark fields are cleared with their field's empty value, any other type with
  // an empty string.
  const Value unmarked = mark->type == 'N' || mark->type == 'D' ? sal::empty_value(*mark) : Value(std::string());
  dbf::Table& t = current_for_writing();
  bool temporary = false;
  {
    const KeepBuffer buffer;
    const Walk walk(t);
    if (!walk.ok()) return Value(false);
    empty_buffer();
    // The key is looked up as an existing index order; when none matches, a temporary index is
    // built, and `temporary` tells the code after the block to erase it.
    const std::string rewritten = sal::CMPS_EXPR(key, sal::Rule::kTableField);
    const int order = H_GETINDORD(rewritten);
    if (order > 0) (void)t.set_order(order);
    else temporary = order_by_temporary(t, rewritten);
    Value previous_key;
    std::vector<Value> previous(checks.size());
    bool first = true;
    for (dbf::Status s = t.go_top(); s.ok() && !t.eof(); s = t.skip(1)) {
      if (!walk.visible() || !sal::SAL_READ()) continue;
      const Value k = run_code_formula(key);
      // A row repeats only when its key equals that of the previous visible, readable row, so the
      // first row of each key is never checked.
      const bool repeats = !first && same_value(k, previous_key);
      bool failed = false;
      for (size_t i = 0; i < checks.size(); ++i) {
        // Each check compares the value kept from the row before with this row's current formula.
        // `previous[i]` is refreshed on every row, so for keys A, A, A row 3 is checked against
        // row 2, not row 1.
        if (repeats && !check_holds(checks[i], previous[i], run_code_formula(checks[i].current))) failed = true;
        previous[i] = run_code_formula(checks[i].previous);
      }
      // Every visible row is written: marked when any check failed, otherwise given the unmarked
      // value, which clears marks left by an earlier run.
      sal::set_buffer_value(mark->code, repeats && failed ? mark_value : unmarked);
      if (!sal::SAL_WRITE()) break;  // told by the write; the update rolls back
      previous_key = k;
      first = false;
    }
  }
  // The index is erased only after the block has closed the walk, and after the reopen has let the
  // file release it.
  if (temporary) {
    reopen_current();
    (void)H_SAFEERASE(temporary_index());
  }
  return Value(true);
}

// --- Distributed amounts ---------------------------------------------------------------

double number_at(dbf::Table& t, const std::string& field) {
  // Yields 0 when the field cannot be read or holds no number.
  Value v;
  return t.get(field, &v).ok() && v.is_number() ? v.n() : 0;
}

Value value_at(dbf::Table& t, const std::string& field) {
  Value v;
  (void)t.get(field, &v);
  return v;
}

// One formation being walked.
struct Formation {
  bool open = false;
  // `expected` counts the formation's rows seen so far, including the one being handled, and `sum`
  // holds the shares of the rows already passed.
  int expected = 1;
  double sum = 0;
  Value id;  // its G60
};

// The message as it stands, in batch runs collected with the others.
void formation_error(const Formation& f) {
  const std::string message = "*** Eroare formatie: " + sal::detail::rtrim_text(f.id);
  if (batch_mode()) (void)H_MESBAT(message);
  else (void)H_MESERR(message, 0);
}

Value fis_corectie(Args&) {
  const std::string prefix = sal::detail::current_prefix();
  // Runs only on files whose prefix starts with 'T'; field names are then built as "S" + prefix +
  // the field code.
  if (prefix.empty() || prefix[0] != 'T') {
    (void)H_MESERR("Tip fisier eronat", 0);
    return Value(false);
  }
  dbf::Table& t = current_for_writing();
  const std::string f = "S" + prefix;
  hint_wait();
  const Walk walk(t);
  if (!walk.ok()) return Value(false);
  const sal::OperationFilter* filter = sal::operation_filter();
  (void)t.set_order(filter && filter->order > 0 ? filter->order : std::min(2, t.order_count()));
  // The first pass marks deleted every visible row whose kind field reads "T"; the second pass
  // skips them as deleted.
  for (dbf::Status s = t.go_top(); s.ok() && !t.eof(); s = t.skip(1))
    if (walk.visible() && nl::trim(sal::detail::rtrim_text(value_at(t, f))) == "T" && !vd::nl::disk_ok(t.mark_deleted()))
      return Value(false);
  Formation cur;
  for (dbf::Status s = t.go_top(); s.ok() && !t.eof(); s = t.skip(1)) {
    if (!walk.visible()) continue;
    const Value id = value_at(t, f + "G60");
    // When the G60 id changes while a formation is still open, that formation is reported and a
    // new one starts at count 1.
    if (cur.open && !same_value(id, cur.id)) formation_error(cur), cur.open = false;
    if (!cur.open) cur = Formation{true, 1, 0, id};
    const double share = number_at(t, f + "G35");
    // A row closes its formation when G34 equals the count so far. Example: G33 100, three rows of
    // share 33.33 each, G34 3 on each: rows 1 and 2 get G36 0, and row 3 gets 100 - (66.66 +
    // 33.33) = 0.01.
    const bool last = xb::to_int(number_at(t, f + "G34")) == cur.expected;
    const double rest = last ? number_at(t, f + "G33") - (cur.sum + share) : 0;
    if (!vd::nl::disk_ok(t.put(f + "G36", Value::num(rest)))) return Value(false);
    if (last) {
      cur.open = false;
    } else {
      cur.sum += share;
      ++cur.expected;
    }
  }
  // A formation still open at the end is reported, yet the function returns true.
  if (cur.open) formation_error(cur);
  return Value(true);
}

const xb::FunctionEntry kFunctions[] = {{"FIS_VALSUC", journaled<fis_valsuc>},
                                        {"FIS_CORECTIE", journaled<fis_corectie>}};

}  // namespace

XB_REGISTRATION void register_sequences(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd::lib
