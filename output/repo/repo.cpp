// "Liste utilizator": the forms of a browse's prefix offered in a list
// window, the chosen one loaded into a print job and listed.
#include "output/repo/repo.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "framework/commands/htools_dates.h"
#include "framework/data/catalog.h"
#include "framework/session/herror.h"
#include "output/print/lst.h"
#include "output/print/print.h"
#include "output/repo/repo_internal.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/format.h"
#include "platform/xbase/text.h"
#include "ui/browse/browse.h"
#include "ui/browse/list.h"
#include "ui/form/block.h"
#include "ui/form/kind_support.h"
#include "ui/window/messages.h"

namespace vd {

namespace fs = std::filesystem;
using xb::Value;

namespace repo {

namespace {

// The runtime of the calling thread, looked up on each call.
xb::Runtime& rt() { return xb::Runtime::current(); }

// X_REPO's own variables, set only while it runs.
void set_visible(const char* name, Value v) {
  // Writes only a variable that already exists, which X_REPO makes private while it runs. Outside
  // X_REPO, the call does nothing.
  if (Value* cell = rt().var(name)) *cell = std::move(v);
}

// The file's bytes, a byte past a form's size at most: anything longer is
// no form, and nothing more of it is wanted.
bool read_bytes(const std::string& path, std::string* out) {
  // Returns true for an empty file as well; load_form checks the size.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // Reads kSize+1 bytes at most: a longer file then has exactly kSize+1 bytes and fails sound's
  // exact-size check.
  out->assign(frm::kSize + 1, '\0');
  in.read(out->data(), static_cast<std::streamsize>(out->size()));
  out->resize(static_cast<size_t>(in.gcount()));
  return true;
}

// The table a browse shows (the current one without a browse).
std::string browse_alias(const Value& browse) {
  dbf::WorkAreas& wa = dbf::WorkAreas::of(rt());
  const Window w = Window::from(browse);
  if (!w) return wa.alias();
  const Value params = w.slot(W_PARAMS).deref();
  // The browse's work area slot: a string is an alias, a number is an area number, and anything
  // else falls back to the current alias.
  const Value a = params.is_array() && !params.arr().empty() ? params.arr()[FP_AREA - 1].deref() : Value();
  if (a.is_string()) return a.str();
  return a.is_number() ? wa.alias(static_cast<int>(a.n())) : wa.alias();
}

std::string upper(std::string_view s) { return xb::text::upper_ascii(s); }

struct Offered {
  FormFile file;
  std::string description;
};

Value text_block(std::shared_ptr<const std::vector<std::string>> rows) {
  return native_block(
      [rows](xb::Runtime&, std::span<Value> a) {
        // n is 1-based, as the list passes its row. A row outside 1..size, or a non-number, gives
        // "".
        const size_t n = !a.empty() && a[0].is_number() ? static_cast<size_t>(a[0].n()) : 0;
        return Value(n >= 1 && n <= rows->size() ? (*rows)[n - 1] : std::string());
      },
      "{|n| aRows[n]}");
}

// The list window of the forms; the chosen row, 0 after Esc.
int choose(const std::vector<Offered>& forms) {
  auto names = std::make_shared<std::vector<std::string>>();
  auto descs = std::make_shared<std::vector<std::string>>();
  // Minimum widths 9 and 16. Each name gets a leading blank, hence its +1.
  size_t name_width = 9, desc_width = 16;
  for (const Offered& f : forms) {
    names->push_back(" " + f.file.name);
    descs->push_back(f.description);
    name_width = std::max(name_width, f.file.name.size() + 1);
    desc_width = std::max(desc_width, f.description.size() + 1);
  }
  const int n = static_cast<int>(forms.size());
  const con::Screen& s = con::console().screen();
  // The window is five rows taller than the list, capped at the screen's rows minus 4, and
  // centred. Example: 3 forms on 25 rows give 8 rows, top 8 and bottom 15.
  const int rows = std::min(n + 5, s.rows() - 4), top = (s.rows() - rows) / 2;
  const Value columns = Value::array({H_NEWLCOLUMN(Value::num(static_cast<double>(name_width)), text_block(names)),
                                      H_NEWLCOLUMN(Value::num(1), constant_block(Value("-"))),
                                      H_NEWLCOLUMN(Value::num(static_cast<double>(desc_width)), text_block(descs))});
  Window w = H_NEWLISTWINDOW("", top, std::nullopt, top + rows - 1, Value("Liste utilizator"), Value("*"), columns,
                             Value::array({Value::num(1), Value::num(1), Value::num(n)}));
  // Enter ends the popup with true and Esc with false. Only true returns the list's current row,
  // which is 1-based.
  kind::set_exit_key(w, con::K_ENTER, "Enter      - Listare", Value(true));
  kind::set_exit_key(w, con::K_ESC, "Esc        - Revenire", Value(false));
  const Value result = H_POPUPWINDOW(w);
  return result.is_logical() && result.logical() ? list_pos(w).row : 0;
}

}  // namespace

std::string forms_folder() {
  const int entry = catalog_entry("frm");
  // A catalogue entry number of 0 means the catalogue has no forms folder.
  return entry ? catalog_path(entry) : std::string();
}

std::vector<FormFile> forms_of(const std::string& folder, const std::string& prefix) {
  std::string start = upper(xb::text::trim(prefix));
  // Matching is case-blind. Example: prefix " ab" becomes "AB__", so "ab__sales.frm" matches,
  // keeps its case and is offered as "ab__sales".
  if (start.size() < 4) start.resize(4, '_');
  std::vector<FormFile> out;
  std::error_code ec;
  // A directory error stops the walk, and the forms found so far are still returned.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string file = it->path().filename().string(), name = upper(file);
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".FRM") != 0 || name.rfind(start, 0) != 0) continue;
    if (!it->is_regular_file(ec)) continue;
    out.push_back({file.substr(0, file.size() - 4), it->path().string()});
  }
  // The sort compares bytes, so names differing only in case sort with upper case first.
  std::sort(out.begin(), out.end(), [](const FormFile& a, const FormFile& b) { return a.name < b.name; });
  return out;
}

// The error's message without the lines of a general command around it.
std::string error_text(const std::vector<std::string>& lines) {
  // Expects at least one line; X_REPO calls it only when the stop collected some. The result
  // starts with a blank, to follow the caller's ':'.
  for (const std::string& l : lines)
    if (l.rfind("EROARE: ", 0) == 0) return " " + xb::text::trim(l.substr(8));
  return " " + xb::text::trim(lines.front());
}

Value load_form(const FormFile& form, const Value& browse) {
  std::string bytes;
  if (!read_bytes(form.path, &bytes) || bytes.empty()) {
    H_MESERR("Eroare la citire fisier " + form.name + ".FRM", 0);
    return Value();
  }
  const std::optional<frm::Form> f = frm::parse(bytes);
  // job is NIL both for bytes that fail parse and for a form with an expression that does not
  // compile; one message covers both.
  Value job = f ? form_job(*f, browse, browse_alias(browse)) : Value();
  if (job.is_nil()) {
    H_MESERR("Fisier .FRM eronat", 0);
    return Value();
  }
  // The form's bytes stay in SFRM for the script routines. CSUM and LX_VAR tell whether any column
  // is totalled or begins with the variables call.
  set_visible("SFRM", Value(bytes));
  const std::string fn = variables_function(browse_alias(browse));
  bool totals = false, variables = false;
  for (const frm::Column& c : f->columns) {
    totals = totals || c.total;
    variables = variables || without_call(c.contents, fn).has_value();
  }
  set_visible("CSUM", Value(totals));
  set_visible("LX_VAR", Value(variables));
  return job;
}

std::string form_description(const Value& job) {
  const Value titles = job_slot(job, PJ_TITLES).deref();
  // title_actions starts with an empty line and turns the selection line into NIL, so both are
  // passed over here.
  if (titles.is_array())
    for (const Value& t : titles.arr())
      if (t.deref().is_string() && !xb::text::trim(t.deref().str()).empty()) return xb::text::trim(t.deref().str());
  return "???";
}

}  // namespace repo

bool X_REPO(const std::string& prefix, const std::string& list_code, const std::string& title) {
  xb::Runtime& rt = xb::Runtime::current();
  // The scope's private variables hold SFRM, CSUM, LX_VAR and X_OPRINT for this run only.
  xb::Runtime::PrivateScope scope(rt);
  for (const char* name : {"X_OPRINT", "SFRM", "CSUM"}) rt.make_private(name);
  rt.make_private("LX_VAR", Value(false));
  const std::string folder = repo::forms_folder();
  if (folder.empty()) {
    H_MESERR("Catalogul formularelor de liste utilizator nu este definit !", 0);
    return true;
  }
  const Value* w = rt.var("X_WFILE");
  const Value browse = w ? w->deref() : Value();
  // Descriptions are cut to the screen width less 17 columns, and to at least one character.
  const size_t cut = static_cast<size_t>(std::max(con::console().screen().cols() - 17, 1));
  std::vector<repo::Offered> offered;
  // Each form is loaded once here, which reports any bad one and leaves it out of the list. The
  // chosen form is loaded again after the choice, so SFRM and the flags hold its values.
  for (const repo::FormFile& f : repo::forms_of(folder, prefix)) {
    const Value job = repo::load_form(f, browse);
    if (!job.is_nil()) offered.push_back({f, repo::form_description(job).substr(0, cut)});
  }
  if (offered.empty()) return true;
  const int chosen = repo::choose(offered);
  if (chosen < 1) return true;
  // chosen is the list's 1-based row, so row 1 is offered[0].
  Value job = repo::load_form(offered[static_cast<size_t>(chosen - 1)].file, browse);
  if (job.is_nil()) return true;
  job_slot(job, PJ_LISTCODE) = Value(list_code);
  job_slot(job, PJ_TITLE) = Value(title);
  rt.assign("X_OPRINT", job);
  // A form made for another table fails on its first record: the listing
  // stops there and names the form, the program goes on.
  ErrorsStopOperation stop(ErrorsStopOperation::kBreak);
  (void)X_LIST(job, Value(), Value(), browse);
  if (!stop.lines().empty())
    H_MESERR("Lista utilizator " + offered[static_cast<size_t>(chosen - 1)].file.name + " eronata:" +
                 repo::error_text(stop.lines()),
             0);
  return true;
}

// A value that is neither text, number, date nor logical gives "".
std::string XTR(const Value& value) {
  const Value& v = value.deref();
  if (v.is_string()) return xb::text::rtrim(v.str());
  // The number is displayed with the runtime's settings, then trimmed on both sides.
  if (v.is_number()) return xb::text::trim(xb::display(v, xb::Runtime::current().settings()));
  if (v.is_date()) return H_DTOC(v.date(), "aaaa.ll.zz");
  if (v.is_logical()) return v.logical() ? "DA" : "NU";
  return "";
}

}  // namespace vd
