// The file commands: H_VIEWFILE shows a text file in the viewer with the
// external-view command, H_EDITFILE edits a text file and writes it back.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "framework/commands/gcmd.h"
#include "framework/data/netlib.h"
#include "framework/data/schema.h"
#include "framework/data/textfile.h"
#include "framework/commands/xsales.h"
#include "output/view/editor.h"
#include "output/print/lst.h"
#include "output/print/print.h"
#include "output/view/viewer.h"
#include "platform/console/console.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/file_rights.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/window/menu.h"
#include "ui/window/messages.h"

namespace vd {

namespace {

// The longest edited text H_EDITFILE will write back; a longer text is refused with a message and
// the file stays as it was.
constexpr size_t kMaxText = 60000;

// The general command RUND: present in an open gcmd and visible to the
// running application.
bool rund_exists() {
  xb::Runtime& rt = xb::Runtime::current();
  // Without an open gcmd work area there is no command to find, so the listing is never asked for.
  if (dbf::WorkAreas::of(rt).area_of("gcmd") == 0) return false;
  for (const GcmdListItem& i : GCMD_LIST("RUND"))
    if (i.code.substr(0, i.code.find_last_not_of(' ') + 1) == "RUND") return true;
  return false;
}

// The block hands RUND the file name in a private X_1 that ends with the scope. It drops the
// command's result text and returns NIL. The second argument is the block's shown source.
xb::Value run_rund(const std::string& file) {
  return native_block([file](xb::Runtime& rt, std::span<xb::Value>) {
    xb::Runtime::PrivateScope scope(rt);
    rt.make_private("X_1", xb::Value(file));
    std::string result;
    GCMD_EXEC("RUND", "", result);
    return xb::Value();
  }, "{|| GCMD_EXEC('RUND')}");
}

// The printer-type, paper-type and list-catalogue tables are catalogued.
bool listing_tables() {
  xb::Runtime& rt = xb::Runtime::current();
  // A table counts as catalogued when FIL_ followed by its upper-cased alias holds a number; one
  // missing or non-numeric variable turns listing off.
  for (const schema::TableLayout* t : {&schema::prts(), &schema::paps(), &schema::lst()}) {
    const xb::Value* v = rt.var("FIL_" + xb::upper_name(t->alias));
    if (!v || !v->deref().is_number()) return false;
  }
  return true;
}

// i is 1-based. The result is an empty string when the variable is missing, is not an array or is
// shorter than i.
xb::Value element(const char* var, size_t i) {
  const xb::Value* v = xb::Runtime::current().var(var);
  if (!v || !v->deref().is_array() || v->deref().arr().size() < i) return xb::Value("");
  return v->deref().arr()[i - 1].deref();
}

// A listing through the print dialog: the body prints the text.
void list_text(const std::string& code, const std::string& title, const xb::Value& header, int width,
               int page_len, xb::Value body) {
  NewPrintArgs a;
  a.header = header;
  // The job's page length is two more than the page_len the caller gave.
  a.page_len = xb::Value::num(page_len + 2);
  a.left_odd = xb::Value::num(10);
  a.left_even = xb::Value::num(0);
  xb::Value job = H_NEWPRINT("", code, title, a);
  // The width goes into the job's PJ_WIDTH slot after the job is created.
  job_slot(job, PJ_WIDTH) = xb::Value::num(width);
  X_LIST(job, {}, body);
}

xb::Value view_listing(const std::string& title, int width, int page_len) {
  return native_block([=](xb::Runtime&, std::span<xb::Value>) {
    // The handle is read when the block runs, that is from the viewer that is active at Alt L. The
    // body returns false when it gets no argument or the handle is not positive.
    const int fd = viewer_handle(H_ACTWINDOW());
    const xb::Value body = native_block([fd, width](xb::Runtime&, std::span<xb::Value> a) {
      if (a.empty() || fd <= 0) return xb::Value(false);
      return xb::Value(H_PRINTTEXT(a[0], xb::Value("handle:" + std::to_string(fd)), 4, false, xb::Value::num(width)));
    });
    list_text("LISTA_" + H_STATID(), title, X_SOCDATA(), width, page_len, body);
    return xb::Value();
  }, "{|| H_VIEWFILE listing}");
}

xb::Value edit_listing(int width, int page_len) {
  return native_block([=](xb::Runtime&, std::span<xb::Value>) {
    Window w = H_ACTWINDOW();
    // The text is taken from the running editor when the listing starts, so unsaved edits are
    // listed. With no editor running the listing is empty.
    MemoText* t = running_memo();
    const std::string text = t ? t->text() : "";
    const xb::Value body = native_block([text, width](xb::Runtime&, std::span<xb::Value> a) {
      if (a.empty()) return xb::Value(false);
      return xb::Value(H_PRINTMEMO(a[0], text, 0, false, xb::Value::num(width)));
    });
    // Element 2 of H_APPLIDNT becomes the listing code when it is a string, and element 1 becomes
    // the header.
    const xb::Value product = element("H_APPLIDNT", 2);
    list_text(product.is_string() ? product.str() : "", kind::title_text(w ? w.slot(W_TITLE) : xb::Value()),
              element("H_APPLIDNT", 1), width, page_len, body);
    return xb::Value();
  }, "{|| H_EDITFILE listing}");
}

// F10: the pull-down "Operatii" of the given commands at row 4; Enter
// runs the chosen one.
void add_operations(const Window& w, const xb::Value& commands, int from_right) {
  // The menu's column counts from_right back from the screen's last column; for example, with
  // max_col 79 and 22 the menu starts at column 57.
  const int left = con::console().screen().max_col() - from_right;
  xb::Value menu = native_block([commands, left](xb::Runtime& rt, std::span<xb::Value>) {
    Window p = H_NEWPULLDOWN("", 4, left, std::nullopt, xb::Value("Operatii"), {}, commands);
    kind::set_exit_key(p, 13, "Enter      - Executare operatie", xb::Value(true));
    kind::set_exit_key(p, 27, "Esc        - Abandonare", xb::Value(false));
    const xb::Value r = H_POPUPWINDOW(p);
    const int chosen = pulldown_choice(p);
    // chosen is 1-based. A false or non-logical result, or no choice, runs nothing.
    if (!r.is_logical() || !r.logical() || chosen < 1) return xb::Value();
    const xb::Value& cmd = commands.deref().arr()[static_cast<size_t>(chosen) - 1].deref();
    const xb::Value& action = cmd.arr()[PC_ACTION - 1].deref();
    // The command's action is run with no arguments, and only when it is a block.
    if (action.is_block()) {
      std::vector<xb::Value> none;
      rt.call(action, std::span<xb::Value>(none));
    }
    return xb::Value();
  }, "{|| Operatii}");
  kind::set_func_key_action(w, -9, "F10        - Operatii", menu);
}

// Writes through a new file that replaces the old one only when complete,
// so that a failed write leaves the file as it was.
bool write_back(const std::string& file, const std::string& text) {
  // The temporary file sits beside the target, for example "a.txt" becomes "a.txt.$$$".
  const std::string tmp = file + ".$$$";
  const int fd = xb::rights::open_new(tmp, O_WRONLY | O_TRUNC);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    // A failed or zero-byte write stops the loop. A short write carries on from `done`.
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // fsync runs before the rename, so the new contents are on disk before they take the old file's
  // name.
  const bool ok = done == text.size() && ::fsync(fd) == 0;
  xb::rights::keep_rights(file, tmp);
  // close is called first, so it runs even when the write failed. Any failure removes the
  // temporary and leaves the original untouched.
  if (::close(fd) != 0 || !ok || std::rename(tmp.c_str(), file.c_str()) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  // The file mode is applied to the final name, after the rename.
  apply_file_mode(file);
  return true;
}

}  // namespace

xb::Value H_VIEWFILE(const std::string& file, const std::string& title, int width, int page_len,
                     const std::string& ops) {
  con::Screen& s = con::console().screen();
  xb::Value params = xb::Value::array({xb::Value("V"), xb::Value::num(4), xb::Value(false), xb::Value(),
                                       xb::Value::num(page_len), xb::Value::num(width)});
  // The viewer spans every column, from row 1 down to the row above the last.
  Window w = H_NEWTEXTWINDOW("O", 1, 0, s.max_row() - 1, s.max_col(), xb::Value(title), xb::Value("FILE"),
                             xb::Value::array({xb::Value("file:" + file)}), params);
  kind::set_exit_key(w, 13, "Enter      - Terminare", xb::Value(true));
  xb::Value commands = xb::Value::array();
  // Alt V (303) needs P, L or V in ops and a RUND command. The key and the menu entry each get
  // their own block.
  if (ops.find_first_of("PLV") != std::string::npos && rund_exists()) {
    kind::set_func_key_action(w, 303, "Alt V      - Vizualizare", run_rund(file));
    commands.arr().push_back(H_NEWPCMD("Vizualizare  Alt V", run_rund(file)));
  }
  // Alt L (294) needs P or L in ops and the three listing tables. The menu command carries the
  // same key.
  if (ops.find_first_of("PL") != std::string::npos && listing_tables()) {
    kind::set_func_key_action(w, 294, "Alt L      - Listare", view_listing(title, width, page_len));
    commands.arr().push_back(H_NEWPCMD("Listare      Alt L", view_listing(title, width, page_len), {}, 294));
  }
  // With neither command there is no F10 menu.
  if (!commands.arr().empty()) add_operations(w, commands, 22);
  return H_POPUPWINDOW(w);
}

bool H_EDITFILE(const std::string& file, const std::string& title, int width, int page_len,
                const std::string& ops) {
  con::Screen& s = con::console().screen();
  // A file that does not exist starts as empty text, so confirming the editor creates it.
  const std::string text = ::access(file.c_str(), F_OK) == 0 ? H_MEMOREAD(file) : "";
  xb::Value params = xb::Value::array({xb::Value("E"), xb::Value::num(0), xb::Value(false), xb::Value(false),
                                       xb::Value::num(width), xb::Value::num(page_len)});
  Window w = H_NEWMEMO("O", 1, 0, s.max_row() - 1, s.max_col(), xb::Value(title), xb::Value("GET"),
                       xb::Value::array({xb::Value(text)}), params);
  if (ops.find_first_of("LP") != std::string::npos) {
    kind::set_func_key_action(w, 294, "Alt L      - Listare", edit_listing(width, page_len));
    add_operations(w, xb::Value::array({H_NEWPCMD("Listare  Alt L", edit_listing(width, page_len), {}, 294)}), 21);
  }
  const xb::Value r = H_POPUPWINDOW(w);
  // Only a logical true result leads to a write; any other result returns false and leaves the
  // file as it was.
  if (!r.is_logical() || !r.logical()) return false;
  const xb::Value& items = w.slot(W_ITEMS).deref();
  // The edited text is read from the window's first item after the run.
  const std::string edited = items.is_array() && !items.arr().empty() && items.arr()[0].deref().is_string()
                                 ? items.arr()[0].deref().str() : "";
  // The length is checked before anything is written, so a text that is too long never touches the
  // file.
  if (edited.size() > kMaxText) {
    H_MESERR("Text prea lung, modificare nereusita !", 0);
    return false;
  }
  if (!write_back(file, edited)) {
    H_MESERR("Eroare scriere fisier, modificare nereusita !", 0);
    return false;
  }
  return true;
}

}  // namespace vd
