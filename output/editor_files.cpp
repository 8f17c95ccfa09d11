// The file commands: H_VIEWFILE shows a text file in the viewer with the
// external-view command, H_EDITFILE edits a text file and writes it back.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "framework/gcmd.h"
#include "framework/textfile.h"
#include "output/editor.h"
#include "output/viewer.h"
#include "platform/console/console.h"
#include "platform/dbf/workareas.h"
#include "ui/block.h"
#include "ui/keys.h"
#include "ui/kind_support.h"
#include "ui/menu.h"
#include "ui/messages.h"

namespace vd {

namespace {

// The limit, in bytes, on text H_EDITFILE writes back; longer text is refused with a message.
constexpr size_t kMaxText = 60000;

// The general command RUND: present in an open gcmd and visible to the
// running application.
bool rund_exists() {
  xb::Runtime& rt = xb::Runtime::current();
  // With no gcmd work area open there can be no RUND command.
  if (dbf::WorkAreas::of(rt).area_of("gcmd") == 0) return false;
  // Codes are compared with trailing spaces removed, so a padded "RUND    " matches.
  for (const GcmdListItem& i : GCMD_LIST("RUND"))
    if (i.code.substr(0, i.code.find_last_not_of(' ') + 1) == "RUND") return true;
  return false;
}

xb::Value run_rund(const std::string& file) {
  // When run, the block makes the file name private as X_1 in a fresh private scope, runs RUND,
  // discards its result and returns nil.
  return native_block([file](xb::Runtime& rt, std::span<xb::Value>) {
    xb::Runtime::PrivateScope scope(rt);
    rt.make_private("X_1", xb::Value(file));
    std::string result;
    GCMD_EXEC("RUND", "", result);
    return xb::Value();
  }, "{|| GCMD_EXEC('RUND')}");
}

// Writes through a new file that replaces the old one only when complete,
// so that a failed write leaves the file as it was.
bool write_back(const std::string& file, const std::string& text) {
  // The temporary file sits next to the target, so the rename stays within the same folder.
  const std::string tmp = file + ".$$$";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    // A write that returns zero or an error stops the loop, and the short count then fails the
    // check below.
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // fsync runs before close so the data is on disk before the rename replaces the old file.
  const bool ok = done == text.size() && ::fsync(fd) == 0;
  if (::close(fd) != 0 || !ok || std::rename(tmp.c_str(), file.c_str()) != 0) {
    // On any failure only the temporary file is removed, and the original stays untouched.
    std::remove(tmp.c_str());
    return false;
  }
  apply_file_mode(file);
  return true;
}

}  // namespace

// Opens a full-width text window from row 1 to the second-last screen row, with Enter to leave.
// Alt V (key 303) runs RUND on the file only when ops holds P, L or V and RUND exists. Returns
// what the popup returns.
xb::Value H_VIEWFILE(const std::string& file, const std::string& title, int width, int page_len,
                     const std::string& ops) {
  con::Screen& s = con::console().screen();
  xb::Value params = xb::Value::array({xb::Value("V"), xb::Value::num(4), xb::Value(false), xb::Value(),
                                       xb::Value::num(page_len), xb::Value::num(width)});
  Window w = H_NEWTEXTWINDOW("O", 1, 0, s.max_row() - 1, s.max_col(), xb::Value(title), xb::Value("FILE"),
                             xb::Value::array({xb::Value("file:" + file)}), params);
  kind::set_exit_key(w, 13, "Enter      - Terminare", xb::Value(true));
  if (ops.find_first_of("PLV") != std::string::npos && rund_exists())
    kind::set_func_key_action(w, 303, "Alt V      - Vizualizare", run_rund(file));
  return H_POPUPWINDOW(w);
}

// Returns false when the popup does not return logical true, when the text is too long, or when
// the write fails; ops is ignored.
bool H_EDITFILE(const std::string& file, const std::string& title, int width, int page_len,
                const std::string& ops) {
  (void)ops;
  con::Screen& s = con::console().screen();
  // A file that does not exist is edited as empty text, and saving creates it.
  const std::string text = ::access(file.c_str(), F_OK) == 0 ? H_MEMOREAD(file) : "";
  xb::Value params = xb::Value::array({xb::Value("E"), xb::Value::num(0), xb::Value(false), xb::Value(false),
                                       xb::Value::num(width), xb::Value::num(page_len)});
  Window w = H_NEWMEMO("O", 1, 0, s.max_row() - 1, s.max_col(), xb::Value(title), xb::Value("GET"),
                       xb::Value::array({xb::Value(text)}), params);
  const xb::Value r = H_POPUPWINDOW(w);
  if (!r.is_logical() || !r.logical()) return false;
  // The edited text is the first item of the window after the popup; if that item is not a string,
  // edited is empty and the file is written empty.
  const xb::Value& items = w.slot(W_ITEMS).deref();
  const std::string edited = items.is_array() && !items.arr().empty() && items.arr()[0].deref().is_string()
                                 ? items.arr()[0].deref().str() : "";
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
