// View, edit (also of the VAT type) and add of the document's lines (see
// facr_ops.h for the locks and the checks against the header).
#include <algorithm>

#include "documents/family/doc_form.h"
#include "documents/family/doc_lines.h"
#include "documents/family/doc_recheck.h"
#include "documents/family/doc_save.h"
#include "framework/data/disk_status.h"
#include "framework/session/access.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "issues/facr/facr_form.h"
#include "issues/facr/facr_ops.h"
#include "issues/facr/facr_ops_internal.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/esc_words.h"
#include "ui/input/keys.h"
#include "ui/window/messages.h"

namespace vd::facrops {

using namespace ref::detail;
using xb::Value;

namespace {

using docsave::kEditAbandoned;
using docsave::kEditRefused;
using docsave::kViewRefused;

bool access(const char* letter) { return select_lines() && X_ACCESTEST(letter); }

// The document's line next to recno (step +1 or -1), 0 when none.
uint32_t neighbour(uint32_t recno, int step) {
  const std::vector<uint32_t> all = document_lines(lines());
  const auto at = std::find(all.begin(), all.end(), recno);
  if (at == all.end()) return 0;
  if (step > 0) return at + 1 == all.end() ? 0 : *(at + 1);
  return at == all.begin() ? 0 : *(at - 1);
}

// Only a type whose validated lines keep editable centres may be edited
// from the browse, and not once an archive date closes the past.
bool editable_from_browse() {
  const Value* archive = nl::var("DATAARHIVA");
  const bool archived = archive && archive->is_date() && !archive->date().empty();
  return (layout_has('c') || layout_has('2')) && !archived;
}

bool vat_mode_allowed() {
  if (layout_has('t')) return true;
  (void)H_OPTIONBOX("Modificare TVA",
                    {"Poate fi executata doar pentru tipurile de documente ",
                     "pentru care este activata linia de TVA (\"t\" in Parametri)"},
                    {" Continuare "}, 1, "WARNING");
  return false;
}

bool save_confirmed() {
  std::string answer = "N";
  return H_MESQRY("Salvati ? [D/N] : ", "DN", answer) && answer == "D";
}

// The edit under the line's and the header's locks; the get of a field
// whose reference another station deleted meanwhile ("" when none): the
// form is typed again there.
std::string save_edit(uint32_t recno) {
  dbf::Table* t = lines();
  Update update("MODIFICARE", kLinesJournal);
  if (!update.ok()) return "";
  go_line(recno);
  if (!H_RECLOCK()) return "";
  const bool header_same = lock_header() && header_unchanged();
  go_line(recno);
  const bool same = header_same && !t->deleted() && record_counter(t) == buffer_counter();
  // Only what the edit changed: the locked line names what it kept.
  const docsave::GoneRef gone = same ? docsave::gone_reference(facr::line_references(), "facr", t) : docsave::GoneRef{};
  go_line(recno);
  bool saved = false;
  if (same && !gone.gone()) {
    nl::rt().assign("FACR_NB_UPD", Value::num(next_nb_upd(buffer_counter())));
    saved = logged_write(recno, nullptr);
  }
  finish(update, saved);
  go_line(recno);
  if (!same) refuse(kEditAbandoned);
  else if (gone.gone()) refuse(gone.message);
  // The event log refused its lock, or the write was refused: no save.
  else if (!saved) refuse("MODIFICARE ABANDONATA !");
  return gone.get;
}

// The return's invoice line chosen in its pick list, made a line of this
// document with the quantity given back; false on Esc.
bool pick_returned_line() {
  line_init();
  const Value r = call_named("HLP_FACRRET", {Value::num(5), Value::num(0), Value::num(20)}).deref();
  // The pick list copies the line onto this document, quantity negated.
  return r.is_logical() && r.logical();
}

enum class Saved { kDone, kHeaderChanged, kRetype, kEnded };

// The accepted form under the header's lock: the split or one line.
// One update for the line or the whole split, begun before the header's
// lock as every update is.  A reference of the line another station
// deleted since its field refuses it, `resume` set to the field's get.
Saved save_add(bool return_of_invoice, std::string* resume) {
  Update update("ADAUGARE", kLinesJournal);
  if (!update.ok()) return Saved::kDone;
  if (!lock_header()) {
    finish(update, true);
    refuse(kAddStopped);
    return Saved::kDone;
  }
  if (!header_unchanged()) {
    finish(update, true);
    refuse(kAddRefused);
    return Saved::kHeaderChanged;
  }
  if (const docsave::GoneRef gone = docsave::gone_reference(facr::line_references()); gone.gone()) {
    finish(update, true);
    refuse(gone.message);
    *resume = gone.get;
    return Saved::kRetype;
  }
  const bool added = !return_of_invoice && split_applies() ? split_line() : FACR_APPEND("");
  finish(update, added);
  return Saved::kDone;
}

}  // namespace

}  // namespace vd::facrops

namespace vd {

using namespace facrops;

bool FACR_VIEW(bool from_browse) {
  if (nothing_to_handle()) return true;
  LineScope scope("V");
  if (!access("V")) return true;
  if (from_browse) (void)header_of_current_line();
  const bool paging = from_lines_window();
  dbf::Table* t = lines();
  for (uint32_t recno = t->recno(); recno != 0;) {
    go_line(recno);
    if (t->deleted()) {
      refuse(kViewRefused);
      break;
    }
    line_read();
    (void)line_form("V");
    go_line(recno);
    const int key = paging ? con::console().lastkey() : 0;
    const uint32_t next = key == con::K_PGDN ? neighbour(recno, 1) : key == con::K_PGUP ? neighbour(recno, -1) : 0;
    if ((key == con::K_PGDN || key == con::K_PGUP) && next == 0) H_BEEPKEY();
    recno = next;
  }
  return true;
}

bool FACR_EDIT(bool from_browse, const std::string& mode) {
  if (nothing_to_handle()) return true;
  const bool vat = mode == "t";
  LineScope scope("E");
  if (!access("E")) return true;
  dbf::Table* t = lines();
  const uint32_t recno = t->recno();
  if (from_browse && (!header_of_current_line() || !editable_from_browse())) {
    H_BEEPKEY();
    return true;
  }
  if (vat && !vat_mode_allowed()) return true;
  go_line(recno);
  line_read();
  const bool header_same = header_unchanged();
  go_line(recno);
  if (t->deleted() || !header_same) {
    refuse(kEditRefused);
    return true;
  }
  // A reference another station deleted meanwhile sends the clerk back to
  // its field, the line as typed.
  for (std::string resume;;) {
    docform::ResumeOn on(resume);
    if (!line_form(vat ? "t" : "E") || (vat && !save_confirmed())) break;
    resume = save_edit(recno);
    go_line(recno);
    if (resume.empty()) break;
  }
  go_line(recno);
  return true;
}

// Esc ends a run of additions: what was saved stays.
constexpr const char* kLinesEnded = "ESC apasat => Sfirsit adaugare linii";

// The line's form typed and saved; a reference another station deleted
// since its field sends the clerk back to that field, the line as typed.
Saved typed_and_saved(const std::string& oper, bool return_of_invoice) {
  for (std::string resume;;) {
    docform::ResumeOn on(resume);
    if (!line_form(oper)) return Saved::kEnded;
    resume.clear();
    if (const Saved s = save_add(return_of_invoice, &resume); s != Saved::kRetype) return s;
  }
}

// Lines are added one after another until Esc, the window's filter lifted
// meanwhile.
void add_lines(dbf::Table* t, const std::string& mode) {
  nl::FilterLifted lifted(t);
  const bool return_of_invoice = nl::var("FAC_REF") && nl::var("FAC_REF")->is_logical() && nl::var("FAC_REF")->logical();
  for (;;) {
    (void)select_lines();
    if (return_of_invoice) {
      if (!pick_returned_line()) break;
    } else {
      line_init();
    }
    NextEscWords words(kLinesEnded);
    const Saved saved = typed_and_saved(mode == "R" ? "R" : "A", return_of_invoice);
    if (saved == Saved::kEnded || saved == Saved::kHeaderChanged) break;
    doclines::line_added();
  }
}

bool FACR_ADD(const std::string& mode) {
  LineScope scope("A");
  dbf::Table* t = lines();
  if (!t || !access("A")) return true;
  if (!header_unchanged()) {
    refuse(kAddRefused);
    return true;
  }
  (void)select_lines();
  add_lines(t, mode);
  if (nl::registered("FACRR_EXTCLIENT")) (void)call_named("FACRR_EXTCLIENT", {Value(">")});
  (void)select_lines();
  return true;
}

// Part of the update open (a save's, a script's), else one of its own: the
// append and the line's write are undone together.
bool FACR_APPEND(const std::string& split_mark) {
  dbf::Table* t = lines();
  if (!t) return false;
  Update update("ADAUGARE", kLinesJournal);
  if (!update.ok() || !select_lines() || !H_ADDREC()) return false;
  const uint32_t recno = t->recno();
  bool written = logged_write(recno, &split_mark);
  go_line(recno);
  // Inside an outer update the line goes at once; the outer one's end
  // decides the rest.
  if (!written) update.take_back(*t, recno);
  written = vd::nl::disk_committed(*t) && written;
  H_UNLOCK();
  update.finish(written);
  go_line(recno);
  if (!written) refuse(kAddStopped);  // the disk or the log refused it: no other station did
  return written;
}

}  // namespace vd
