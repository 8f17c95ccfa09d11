// ADD_EXTRE: another database's statement of the same structure merged
// into the current one, its rows marked as merged ("D").
#include <filesystem>

#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "platform/dbf/env/env.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/text.h"
#include "ui/window/messages.h"
#include "vdremt/statements/statements.h"
#include "vdremt/statements/statements_internal.h"

namespace vd::vdremt {

namespace {

using namespace stmt;
using xb::Value;

// The outside statement open exclusively under "extE" for the scope.
class Outside {
 public:
  explicit Outside(const std::string& file) {
    const nl::AreaRestore keep;
    area_ = H_NEWSELECT();
    if (!H_NETUSE(file, "E", kDefaultWait, "", "extE")) area_ = 0;
  }
  ~Outside() {
    if (area_ > 0) vd::nl::disk_ok(nl::areas().close(area_));
  }
  Outside(const Outside&) = delete;
  Outside& operator=(const Outside&) = delete;
  dbf::Table* table() const { return area_ > 0 ? nl::areas().table(area_) : nullptr; }

 private:
  int area_ = 0;
};

bool same_structure(dbf::Table* a, dbf::Table* b) {
  const std::vector<dbf::Field>& x = a->fields();
  const std::vector<dbf::Field>& y = b->fields();
  if (x.size() != y.size()) return false;
  for (size_t i = 0; i < x.size(); ++i)
    if (x[i].name != y[i].name) return false;
  return true;
}

// The first row, false when none.
bool top(dbf::Table* t) {
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1))
    if (!t->deleted()) return true;
  return false;
}

bool has_total(dbf::Table* t, const std::string& kind_field) {
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1))
    if (!t->deleted() && xb::text::trim(text_of(t, kind_field)) == "C") return true;
  return false;
}

// The checks of two statements that both have rows; "" when they agree.
std::string disagreement(const Statement& s, dbf::Table* out) {
  dbf::Table* t = s.table();
  const nl::KeepOrder keep(t);
  if (!top(t) || !top(out)) return "";
  if (date_of(out, s.field("081")) != date_of(t, s.field("081"))) return "Data sfisit diferita !";
  if (date_of(out, s.field("00P")) != date_of(t, s.field("00P"))) (void)H_MESWAR("Data preluarii diferita !", 0);
  if (!has_total(out, s.field("0"))) return "Fisierul extern nu este totalizat !";
  return "";
}

// A partner code of another database: firm codes mean nothing here.
std::string merged_partner(const std::string& code) {
  if (begins(code, "%")) return "%";
  if (begins(code, "P- ")) return "P-";
  return "";
}

bool copy_rows(const Statement& s, dbf::Table* out) {
  dbf::Table* t = s.table();
  const int kind_field = t->field_index(s.field("X1")), partner_field = t->field_index(s.field("11"));
  const size_t count = t->fields().size();
  for (dbf::Status st = out->go_top(); st.ok() && !out->eof(); st = out->skip(1)) {
    if (out->deleted()) continue;
    if (!t->append_blank(false).ok()) return false;
    for (size_t i = 0; i < count; ++i) {
      const int f = static_cast<int>(i);
      Value v;
      if (!out->get(f, &v).ok()) continue;
      if (f == kind_field) v = Value("D");
      else if (f == partner_field) v = Value(merged_partner(v.is_string() ? v.str() : std::string()));
      if (!vd::nl::disk_ok(t->put(f, v))) return false;
    }
  }
  return true;
}

}  // namespace

bool ADD_EXTRE(const std::string& file) {
  const std::unique_ptr<Statement> s = current_statement("add_extrE");
  if (!s) return false;
  std::error_code ec;
  // The file is opened by its name in any case, as another tool may have
  // written it: so it is looked for.
  const std::string path = dbf::Env::posix()->match_case(dbf::table_file_name(file, ".DBF"));
  if (xb::text::trim(file).empty() || !std::filesystem::is_regular_file(path, ec)) {
    (void)H_MESERR("Fisier extern inexistent: " + file, 0);
    return false;
  }
  bool ok = false;
  {
    const Outside outside(file);
    dbf::Table* out = outside.table();
    if (!out) return false;
    if (!same_structure(s->table(), out)) {
      (void)H_MESERR("Fisier extern cu structura diferita !", 0);
      return false;
    }
    if (const std::string refusal = disagreement(*s, out); !refusal.empty()) {
      (void)H_MESERR(refusal, 0);
      return false;
    }
    if (!s->lock()) return false;
    ok = copy_rows(*s, out);
    vd::nl::disk_committed(*s->table());
    s->unlock();
  }
  (void)nl::areas().select(s->area());
  (void)s->table()->go_top();
  if (!ok) (void)H_MESERR("Preluare nereusita !", 0);
  return ok;
}

}  // namespace vd::vdremt
