// The generic browser of the table in the current work area.  Editable
// columns are changed one record at a time through a one-line form laid
// over the line: the access test runs before each edit, the record is
// locked only while its new values are written, and a record that another
// station saved since the form opened (its update counter moved on) is
// not overwritten.  Every save goes through the event log and raises the
// update counter.
#include <algorithm>
#include <memory>

#include "framework/session/access.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "framework/data/update.h"
#include "platform/console/keys.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/text.h"
#include "ui/form/block.h"
#include "ui/browse/browse_internal.h"
#include "ui/form/form.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/window/messages.h"

namespace vd {

namespace {

constexpr const char* kNoTable = "h_FBrose -Nu este deschis nici un fisier in zona de lucru curenta !";
constexpr const char* kBadColumns = "h_FBrose() - eroare de structura in parametrul aColumns !";
constexpr const char* kChangedByOther = "Modificari de alt utilizator. MODIFICARE ABANDONATA !";

dbf::WorkAreas& areas() { return dbf::WorkAreas::of(xb::Runtime::current()); }

struct FbColumn {
  int field = -1;  // 0-based field of the table
  std::string heading;
  bool editable = false;
};

using xb::text::upper_ascii;

using xb::text::trim;

// One entry of aColumns: a field name, or {field, heading, mode}.
bool parse_column(const xb::Value& entry, dbf::Table& t, FbColumn& out) {
  const xb::Value& e = entry.deref();
  std::string name, mode = "V";
  if (e.is_string()) {
    name = e.str();
  } else if (e.is_array() && !e.arr().empty() && e.arr()[0].deref().is_string()) {
    const xb::Array& a = e.arr();
    name = a[0].deref().str();
    if (a.size() > 1 && !a[1].deref().is_nil() && !a[1].deref().is_string()) return false;
    if (a.size() > 1 && a[1].deref().is_string()) out.heading = a[1].deref().str();
    if (a.size() > 2 && !a[2].deref().is_nil() && !a[2].deref().is_string()) return false;
    if (a.size() > 2 && a[2].deref().is_string()) mode = upper_ascii(trim(a[2].deref().str()));
  } else {
    return false;
  }
  out.field = t.field_index(upper_ascii(trim(name)));
  if (out.field < 0 || (mode != "V" && mode != "E" && mode != "M")) return false;
  if (out.heading.empty()) out.heading = t.fields()[static_cast<size_t>(out.field)].name;
  out.editable = mode != "V";
  return true;
}

bool parse_columns(const xb::Value& spec, dbf::Table& t, std::vector<FbColumn>& out) {
  const xb::Value& s = spec.deref();
  if (s.is_nil()) {
    for (size_t f = 0; f < t.fields().size(); ++f) out.push_back({static_cast<int>(f), t.fields()[f].name, false});
    return !out.empty();
  }
  if (!s.is_array() || s.arr().empty()) return false;
  for (const xb::Value& e : s.arr()) {
    FbColumn c;
    if (!parse_column(e, t, c)) return false;
    out.push_back(c);
  }
  return true;
}

int display_width(const dbf::Field& f) { return f.type == 'M' ? 10 : f.len; }

// The heading centred over the larger of the field and the heading.
std::string centred(const std::string& heading, int width) {
  const int len = static_cast<int>(heading.size());
  if (len >= width) return heading;
  const int left = (width - len) / 2;
  return std::string(static_cast<size_t>(left), ' ') + heading + std::string(static_cast<size_t>(width - len - left), ' ');
}

xb::Value field_block(int area, int field) {
  return native_block([area, field](xb::Runtime&, std::span<xb::Value>) {
    xb::Value v;
    dbf::Table* t = areas().table(area);
    if (t) (void)t->get(field, &v);
    return v;
  });
}

xb::Value make_columns(const std::vector<FbColumn>& cols, dbf::Table& t, int area) {
  xb::Array out;
  for (const FbColumn& c : cols) {
    const dbf::Field& f = t.fields()[static_cast<size_t>(c.field)];
    out.push_back(H_NEWFCOLUMN(xb::Value(centred(c.heading, display_width(f))), field_block(area, c.field)));
  }
  return xb::Value::array(std::move(out));
}

int counter_of(dbf::Table& t) {
  xb::Value v;
  const int f = t.field_index("NB_UPD");
  if (f < 0 || !t.get(f, &v).ok() || !v.is_number()) return 0;
  return static_cast<int>(v.n());
}

struct Session {
  std::vector<FbColumn> cols;
  int area = 0;
};

// What the form edits: one cell per column, read from the record.
struct EditCells {
  std::vector<std::shared_ptr<xb::Value>> cells;
  uint32_t recno = 0;
  int nb_upd = 0;
};

xb::Value cell_block(const std::shared_ptr<xb::Value>& cell) {
  return native_block([cell](xb::Runtime&, std::span<xb::Value> a) {
    if (!a.empty() && !a[0].is_nil()) *cell = a[0];
    return *cell;
  });
}

// The one-line form over the current line: a field per column at its
// offset, locked where the column is only shown.
Window edit_form(const Window& w, const Session& s, EditCells& e) {
  xb::Array items;
  const xb::Array& cols = browse::columns(w);
  for (size_t i = 0; i < s.cols.size() && i < cols.size(); ++i) {
    xb::Value f = GETNEW(0, browse::num(cols[i], FC_POS), cell_block(e.cells[i]),
                         areas().table(s.area)->fields()[static_cast<size_t>(s.cols[i].field)].name);
    if (!s.cols[i].editable) H_SETGETSTATUS(f, kLocked, true);
    items.push_back(f);
  }
  const int row = w.num(W_ORIGINROW) + 1 + browse::pos(w, FP_LINE), left = w.num(W_ORIGINCOL);
  const int right = w.num(W_RIGHT) - (w.framed() ? 1 : 0);
  Window form = H_NEWGETWINDOW("", row, left, row, right, {}, w.slot(W_PALETTE), xb::Value::array(std::move(items)));
  form.set(W_FRAME, {});
  return form;
}

// The cells written into the record between the log's marks; the message
// to show, "" when written.
std::string write_cells(dbf::Table& t, const Session& s, const EditCells& e) {
  xb::Runtime::PrivateScope scope(xb::Runtime::current());
  xb::Runtime::current().make_private("X_OPER", xb::Value("E"));
  LogLock log;
  if (!log.ok()) return "-";
  H_LOG("<");
  std::string error;
  for (size_t i = 0; i < s.cols.size() && error.empty(); ++i) {
    if (!s.cols[i].editable) continue;
    const dbf::Status st = t.put(s.cols[i].field, *e.cells[i]);
    if (!st.ok()) error = st.to_string();
  }
  if (error.empty() && t.field_index("NB_UPD") >= 0) {
    const dbf::Status st = t.put("NB_UPD", xb::Value::num(next_nb_upd(e.nb_upd)));
    if (!st.ok()) error = st.to_string();
  }
  const dbf::Status committed = t.commit();
  if (error.empty() && !committed.ok()) error = committed.to_string();
  H_LOG(">");
  return error;
}

// One journaled update, begun before the record's lock and ended, on
// disk, before the lock goes: a station dying in the middle leaves the
// record and its index keys as they were, or as typed.  The message to
// show, "" when saved.
std::string save(dbf::Table& t, const Session& s, const EditCells& e) {
  if (!t.go_to(e.recno).ok()) return kChangedByOther;
  Update update("MODIFICARE");
  if (!update.ok() || !t.go_to(e.recno).ok() || !H_RECLOCK()) return "-";
  UnlockGuard unlock;
  if (!t.go_to(e.recno).ok() || t.deleted() || counter_of(t) != e.nb_upd) return kChangedByOther;
  const std::string error = write_cells(t, s, e);
  update.finish(error.empty());
  return error;
}

void edit_current(const Window& w, const Session& s) {
  const uint32_t recno = browse_recno(w);
  if (recno == 0) return H_BEEPKEY(), void();
  browse::AreaScope area(w, false);
  dbf::Table* t = area.table();
  if (!t || !t->go_to(recno).ok() || t->eof()) return H_BEEPKEY(), void();
  if (!X_ACCESTEST("E")) return;
  EditCells e;
  e.recno = recno;
  e.nb_upd = counter_of(*t);
  for (const FbColumn& c : s.cols) {
    auto cell = std::make_shared<xb::Value>();
    (void)t->get(c.field, cell.get());
    e.cells.push_back(cell);
  }
  const xb::Value accepted = H_POPUPWINDOW(edit_form(w, s, e));
  if (!accepted.is_logical() || !accepted.logical()) return;
  const std::string error = save(*t, s, e);
  if (!error.empty() && error != "-") H_MESERR(error);
  HF_REFRPOS(w, recno, true);
}

bool any_editable(const Session& s) {
  return std::any_of(s.cols.begin(), s.cols.end(), [](const FbColumn& c) { return c.editable; });
}

}  // namespace

bool H_FBROWSE(const std::string& type, Coord top, Coord left, Coord bottom, const xb::Value& title,
               const xb::Value& palette, const xb::Value& columns) {
  auto session = std::make_shared<Session>();
  session->area = areas().current();
  dbf::Table* t = areas().table();
  if (!t) return H_MESERR(kNoTable), false;
  if (!parse_columns(columns, *t, session->cols)) return H_MESERR(kBadColumns), false;
  const xb::Value pos = xb::Value::array({xb::Value::num(session->area), xb::Value::num(1), xb::Value::num(1), {}});
  Window w = H_NEWFILEWINDOW(type, top, left, bottom, std::nullopt, title, palette,
                             make_columns(session->cols, *t, session->area), pos);
  if (any_editable(*session)) {
    // Key actions get no window: the browse is the active one.
    auto action = [session](bool click) {
      return native_block([session, click](xb::Runtime&, std::span<xb::Value>) {
        const Window a = H_ACTWINDOW();
        if (a.kind() != 'f') return xb::Value();
        if (click && !browse_click_line(a)) return xb::Value();
        edit_current(a, *session);
        return xb::Value();
      });
    };
    kind::set_func_key_action(w, 13, "ENTER      - Modificare  ", action(false));
    kind::set_func_key_action(w, con::K_LDBLCLK, "DblClick   - Modificare  ", action(true));
  }
  H_POPUPWINDOW(w);
  return true;
}

bool H_DBFBROWSE(Coord top, Coord left, Coord bottom, const xb::Value& columns) {
  return H_FBROWSE("-O", top, left, bottom, {}, xb::Value("*"), columns);
}

}  // namespace vd
