// The print utility (F8): the stored listings of the list catalogue in a
// browse under a menu bar, reprinted page by page, handed to the print
// commands, viewed or deleted.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "framework/data/disk_status.h"
#include "framework/session/access.h"
#include "framework/data/catalog.h"
#include "framework/commands/gcmd.h"
#include "framework/data/hlog.h"
#include "framework/commands/htools_dates.h"
#include "framework/commands/xsales.h"
#include "framework/data/netlib.h"
#include "output/print/lst.h"
#include "output/print/lst_internal.h"
#include "output/print/lst_reprint.h"
#include "output/print/print.h"
#include "output/print/print_internal.h"
#include "platform/console/console.h"
#include "platform/dbf/workareas.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"
#include "ui/window/menu.h"
#include "ui/window/messages.h"

namespace vd {

using xb::Value;
namespace fs = std::filesystem;

namespace {

// Blocks re-entry into H_PRINT; it is cleared when H_PRINT ends and by reset_listings.
bool& running() {
  static bool on = false;
  return on;
}

// Selects the lst area as a side effect, and later steps rely on that selection.
dbf::Table* lst_table() { return lst::select_alias("lst"); }

Value field_block(const char* name, int width) {
  std::string f = name;
  // Reads whichever table is current when the browse evaluates it. At end of file or on a failed
  // read it gives width blanks, and numbers are formatted with that width and no decimals.
  return native_block([f, width](xb::Runtime&, std::span<Value>) {
    dbf::Table* t = dbf::WorkAreas::of(print::rt()).table();
    Value v;
    if (!t || t->eof() || !t->get(f, &v).ok()) return Value(std::string(static_cast<size_t>(width), ' '));
    if (v.is_number()) return Value::num(v.n(), width, 0);
    return v;
  });
}

Value date_time_block() {
  return native_block([](xb::Runtime&, std::span<Value>) {
    dbf::Table* t = dbf::WorkAreas::of(print::rt()).table();
    // 14 blanks, the width of the "  Data - Ora  " column.
    if (!t || t->eof()) return Value(std::string(14, ' '));
    Value d;
    (void)t->get("LDATE", &d);
    return Value(H_DTOC(d.is_date() ? d.date() : xb::Date{}, "aa.ll.zz") + " " + lst::field_text(*t, "LTIME"));
  });
}

Value filter(const char* fn) {
  std::string name = fn;
  return native_block([name](xb::Runtime&, std::span<Value> a) {
    const std::string f = a.size() > 1 && a[1].deref().is_string() ? a[1].deref().str() : std::string();
    Value v = a.empty() ? Value() : a[0].deref();
    // H_FDATE always passes; other names are tested with H_FNUM or H_FEQNE, with argument 1 as the
    // pattern or empty when not a string.
    return Value(name == "H_FDATE" ? true : name == "H_FNUM" ? H_FNUM(v, f) : H_FEQNE(v, f));
  });
}

std::string appl_code() {
  const Value* v = print::rt().var("H_APPLCODE");
  return v ? print::as_text(*v) : std::string();
}

Value columns() {
  // Application code "u" gives the Ap column an empty value; any other code is passed as it
  // stands.
  const std::string own = appl_code() == "u" ? "" : appl_code();
  return Value::array({
      H_NEWFCOLUMN(Value("Ap"), field_block("APPL_CODE", 1), {}, {}, filter("H_FEQNE"), Value(own), Value::num(1)),
      H_NEWFCOLUMN(Value("Id.lista"), field_block("LISTCODE", 8), {}, {}, filter("H_FEQNE"), {}, Value::num(3)),
      H_NEWFCOLUMN(Value("       Nume lista        "), field_block("LISTNAME", 25)),
      H_NEWFCOLUMN(Value("  Data - Ora  "), date_time_block(), {}, {}, {}, {}, Value::num(2)),
      H_NEWFCOLUMN(Value("Imprimanta"), field_block("LPRT", 10)),
      H_NEWFCOLUMN(Value("Tip hartie"), field_block("LPAP", 10)),
      H_NEWFCOLUMN(Value("Npg"), field_block("PG_NB", 3), Value("999")),
  });
}

Window current_browse() {
  const Value* v = print::rt().var("X_WFILE");
  return v ? Window::from(v->deref()) : Window();
}

// The entry under the browse's cursor; false on an empty browse.
bool on_entry(StoredListing& e) {
  Window w = current_browse();
  dbf::Table* t = lst_table();
  // Moves the lst table to the browse's record; browse_recno 0 means the browse is empty.
  if (!w || !t || browse_recno(w) == 0 || !t->go_to(browse_recno(w)).ok() || t->eof()) return false;
  e = read_stored_listing(*t);
  return true;
}

Value command(bool (*fn)(const StoredListing&)) {
  // fn's result is ignored, and the current row is refreshed whether or not there was an entry.
  return native_block([fn](xb::Runtime&, std::span<Value>) {
    StoredListing e;
    if (on_entry(e)) fn(e);
    if (Window w = current_browse()) HF_REFRCURRENT(w, false);
    return Value(true);
  });
}

bool view_listing(const StoredListing& e) {
  if (!fs::exists(e.path)) return H_MESERR("Lista nu mai EXISTA pe disc !", 0), false;
  if (!print::rt().registry().find("H_VIEWFILE")) return false;
  std::vector<Value> args{Value(e.path), Value(e.name), Value::num(e.width + 2), Value::num(e.page_len),
                          Value(e.seq_len == 0 ? "P" : "")};
  print::rt().call("H_VIEWFILE", args);
  return true;
}

bool delete_listing(const StoredListing& e) {
  std::string answer = "N";
  // The default answer is N, and only D goes on.
  if (!H_MESQRY("Stergeti ? [D/N] : ", "DN", answer) || answer != "D") return false;
  // The update begins before the record lock, the order every update keeps. The log lock comes
  // last, and on its failure the update is undone, lst reselected and the record unlocked.
  lst::ListingUpdate update("STERGERE");
  dbf::Table* t = update.ok() ? lst_table() : nullptr;
  if (!t || !t->go_to(e.recno).ok() || !H_RECLOCK()) return false;
  bool deleted = false;
  {
    xb::Runtime::PrivateScope scope(print::rt());
    print::rt().make_private("X_OPER", Value("D"));
    LogLock log;
    if (!log.ok()) {
      update.finish(false);
      (void)lst_table();
      H_UNLOCK();
      return false;
    }
    H_LOG("<");
    // Counts as deleted only when both the mark and the commit succeed, and only then is the
    // listing's file erased.
    deleted = vd::nl::disk_ok(t->mark_deleted()) && vd::nl::disk_committed(*t);
    H_LOG(">");
  }
  update.finish(deleted);
  (void)lst_table();  // the update's end may leave another area selected
  H_UNLOCK();
  if (!deleted) return false;
  H_SAFEERASE(e.path);
  if (Window w = current_browse()) HF_STABILIZE(w, false);
  return true;
}

Value commands_item() {
  // One pull-down entry per PRINT command, named by its code when it has no name. An empty group
  // gives nil, and bar_commands then leaves the item out.
  std::vector<GcmdListItem> items = GCMD_LIST("PRINT");
  if (items.empty()) return Value();
  xb::Array pull;
  for (const GcmdListItem& it : items) {
    std::string code = it.code;
    pull.push_back(H_NEWPCMD(it.name.empty() ? code : it.name, native_block([code](xb::Runtime&, std::span<Value>) {
      StoredListing e;
      if (on_entry(e)) run_print_command(code, e);
      return Value(true);
    })));
  }
  return H_NEWBCMD("Utilitare ", Value::array(std::move(pull)));
}

Value bar_commands() {
  xb::Array cmds;
  cmds.push_back(H_NEWBCMD("Imprimare directa ", command([](const StoredListing& e) { return reprint_listing(e); })));
  if (Value c = commands_item(); !c.is_nil()) cmds.push_back(c);
  cmds.push_back(H_NEWBCMD("Vizualizare ", command(view_listing)));
  cmds.push_back(H_NEWBCMD("Stergere ", command(delete_listing)));
  cmds.push_back(H_NEWBCMD("Esc-revenire ", constant_block(Value(false))));
  return Value::array(std::move(cmds));
}

// Order 4 from order 2's first entry.
void position(dbf::Table& t) {
  (void)t.set_order(2);
  (void)t.go_top();
  // If order 2 has no first record, recno is 0 and the table stays where order 4 leaves it.
  const uint32_t first = t.recno();
  (void)t.set_order(4);
  if (first && !t.eof()) (void)t.go_to(first);
}

void browse_listings() {
  dbf::Table* t = lst_table();
  if (!t) return;
  position(*t);
  con::Screen& s = con::console().screen();
  Window browse = H_NEWFILEWINDOW("", 6, 0, s.rows() - 2, s.cols() - 1, {}, {}, columns(),
                                  Value::array({Value("lst"), Value::num(1), Value::num(1), Value::num(4)}));
  // The browse is made private as X_WFILE so the menu commands find it through current_browse.
  print::rt().make_private("X_WFILE", browse.value());
  Window bar = H_NEWMENUBAR("", 1, 0, s.cols() - 1, Value("Utilitar de imprimare"), {}, bar_commands());
  H_FILEMENU(browse, bar);
}

}  // namespace

bool H_PRINT() {
  // False only when already running or with no lst catalogue entry; otherwise true even if access
  // is refused and nothing is shown.
  if (running() || !catalog_entry("lst")) return false;
  running() = true;
  struct Done {
    ~Done() { running() = false; }
  } done;
  xb::Runtime::PrivateScope scope(print::rt());
  print::rt().make_private("H_DOCOPEL", Value("uimprim"));
  dbf::WorkAreas& wa = dbf::WorkAreas::of(print::rt());
  const int area = wa.current();
  {
    // Both guards close before the caller's area is selected again below.
    AliasGuard apl({"apl"}, "R");
    AliasGuard lst({"lst"}, "S");
    if (lst.ok() && lst_table() && X_ACCESTEST()) browse_listings();
  }
  (void)wa.select(area);
  return true;
}

bool listing_allowed() {
  // X_OPER is set to P in the current runtime's private scope before the access test.
  xb::Runtime::current().make_private("X_OPER", Value("P"));
  return X_ACCESTEST("P");
}

Value signature_lines(const std::string& layout) {
  const auto line = [](const Value& job, const std::string& text) {
    // H_NEWPG with 1 starts a new page first when needed, so each line lands on a page with room.
    H_NEWPG(job, 1, true);
    print_at(PROW() + 1, H_PGOFFSET(job));
    H_PDEVOUT(Value(text));
  };
  return native_block([layout, line](xb::Runtime&, std::span<Value> a) {
    if (a.empty() || layout.empty()) return Value(true);
    const int width = job_int(a[0], PJ_WIDTH);
    line(a[0], "");
    for (int n = 1; n <= 2; ++n) line(a[0], X_SEMNATURA(layout, width, n));
    return Value(true);
  });
}

void reset_listings() {
  // Clears the re-entry flag so H_PRINT can start again, and turns the header setting off.
  running() = false;
  X_LHEADERI(false);
}

}  // namespace vd
