// The receipt's record operations: view, edit, add and delete, each in its
// own private scope with the record buffer, running header, free text and
// lines as one dialog.
#include <algorithm>

#include "documents/family/doc_form.h"
#include "documents/family/doc_buffer.h"
#include "framework/session/access.h"
#include "framework/data/recbuf.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/dbf/workareas.h"
#include "receipts/tranf/tran_form.h"
#include "receipts/tranf/tran_form_internal.h"
#include "ui/form/block.h"
#include "ui/form/kind_support.h"
#include "ui/window/menu.h"
#include "ui/window/messages.h"

namespace vd {

namespace {

using tranform::call;
using tranform::registered;
using tranform::rt;
using tranform::text;
using tranform::trim;

// Buffer variables beyond the table's fields.
const char* const kExtraBuffer[] = {"TRAN_FDOC",     "TRAN_FVAMA",     "TRAN_FCHEL",     "TRAN_CURS",
                                    "TRAN_FL",       "TRAN_LATXT",     "TRAN_CS",        "TRAN_ADDRIND",
                                    "PART_INITIALE", "FIRM_2INITIALE", "FIRM_3INITIALE", "GEST_DENUM",
                                    "CENTD_DENUM",   "PART_NB_UPD",    "FIRM_2NB_UPD",   "FIRM_3NB_UPD",
                                    "GEST_NB_UPD",   "TRAN_NRPROP",    "XR_LOPTVA",      "XR_LOPTVA0",
                                    "X_LOTREFRESH"};

// What a change of a validated receipt must leave alone for "Anulare".
const char* const kKeptForCancel[] = {"TRAN_MODEL",  "TRAN_FDOC",  "TRAN_FDSCAD", "TRAN_VDSCAD",
                                      "TRAN_CDSCAD", "TRAN_FCHEL", "TRAN_CENTDOC"};

dbf::Table* table_of(std::string_view alias) {
  auto& wa = dbf::WorkAreas::of(rt());
  const int area = wa.area_of(alias);
  return area > 0 ? wa.table(area) : nullptr;
}

// The private variables of one operation; they end with it.
class OperationScope : public docbuf::OperationScope {
 public:
  explicit OperationScope(const std::string& letter)
      : docbuf::OperationScope(letter, "tran", kExtraBuffer, "OP_LOTM") {}
};

bool succeeded(const xb::Value& v) { return !(v.is_logical() && !v.logical()); }

// The buffer of the current record, or of a new receipt; false when the
// add was abandoned or the functions are not in the program.
bool fill_buffer(const std::string& letter) {
  const char* fn = letter == "A" ? "TRAN_INIT" : "TRAN_READ";
  if (!function_available(fn)) return false;
  if (!tranform::select_tran()) return false;
  return succeeded(call(fn));
}

struct Snapshot {
  std::vector<xb::Value> values;
};

bool same_value(const xb::Value& a, const xb::Value& b) {
  if (a.is_string() && b.is_string()) return trim(a.str()) == trim(b.str());
  if (a.is_date() && b.is_date()) return a.date() == b.date();
  if (a.is_number() && b.is_number()) return a.n() == b.n();
  return a.is_nil() && b.is_nil();
}

Snapshot snapshot() {
  Snapshot s;
  for (const char* v : kKeptForCancel) {
    const xb::Value* x = rt().var(v);
    s.values.push_back(x ? x->deref() : xb::Value());
  }
  return s;
}

bool same(const Snapshot& a, const Snapshot& b) {
  for (size_t i = 0; i < a.values.size(); ++i)
    if (!same_value(a.values[i], b.values[i])) return false;
  return true;
}

// The dialog: header, optional free text, lines; the result of the run.
xb::Value run_dialog(const std::string& letter) {
  const int rows = con::console().screen().rows();
  const bool text_wanted = tranform::letters().text() || (letter != "A" && !trim(text("TRAN_TXTLIBER")).empty());
  // The lines take the bottom of the screen, three rows less with a text.
  Window lines = Window::from(call("LOTM_WFILE", {xb::Value::num(rows - (text_wanted ? 10 : 7))}));
  const int lines_top = lines ? lines.num(W_TOP) : rows - (text_wanted ? 10 : 7);
  const bool short_lines = lines && lines.num(W_BOTTOM) - lines.num(W_TOP) - 1 <= 4;
  const int top = short_lines ? 0 : 1;
  Window header = tranform::build_form(top, lines_top - (text_wanted ? 4 : 1), text_wanted);
  std::vector<Window> group{header};
  if (text_wanted) {
    const int from = header.num(W_BOTTOM) + 1;
    const int left = std::max(3, lines_top - from);
    const int height = std::clamp(left / 3, 3, 6);
    if (Window t = tran_text_window(from, from + height - 1)) group.push_back(t);
  }
  if (lines) group.push_back(lines);
  const tranform::Facts f = tranform::facts();
  // Receipts still open start on their lines, new and validated ones on the header.
  const bool on_lines = lines && (letter == "V" || (letter == "E" && !f.validated));
  return H_MULTIWINDOW(group, {}, on_lines ? static_cast<int>(group.size()) : 1);
}

// "VALIDARE / ANULARE": the choices TRAN_VALID is run with.
void validation_popup(bool validated) {
  std::vector<std::pair<std::string, std::string>> choices;
  if (validated) {
    choices = {{"Anulare", "   "}};
  } else {
    choices = {{"Validare finala  ", "V  "}, {"Calcul           ", "C  "}};
  }
  xb::Array cmds;
  for (const auto& c : choices) cmds.push_back(H_NEWPCMD(c.first));
  Window p = H_NEWPULLDOWN("", std::nullopt, std::nullopt, std::nullopt, xb::Value("VALIDARE / ANULARE"), {},
                           xb::Value::array(std::move(cmds)));
  kind::set_exit_key(p, con::K_ENTER, "Enter      - Selectare optiune", xb::Value(true));
  const xb::Value r = H_POPUPWINDOW(p).deref();
  const int n = r.is_logical() && r.logical() ? pulldown_choice(p) : 0;
  if (n < 1 || n > static_cast<int>(choices.size())) return;
  if (!registered("TRAN_VALID")) {
    H_MESERR("Validarea receptiilor nu este disponibila !", 0);
    return;
  }
  (void)call("TRAN_VALID", {xb::Value(choices[static_cast<size_t>(n - 1)].second)});
}

bool edit_or_add(const std::string& letter) {
  if (!tranform::select_tran()) return false;
  OperationScope scope(letter);
  if (!X_ACCESTEST(letter)) return true;
  if (!fill_buffer(letter)) return true;
  const bool validated = tranform::facts().validated;
  const Snapshot before = snapshot();
  const xb::Value result = run_dialog(letter);
  if (!(result.is_logical() && result.logical())) return true;
  if (text("TRAN_STARE").find('X') != std::string::npos) return true;
  if (letter == "E" && (!validated || same(before, snapshot()))) validation_popup(validated);
  // An add whose header was saved has become an edit.
  if (letter == "A" && text("X_OPER") == "E") validation_popup(false);
  return true;
}

bool has_transport_document() {
  dbf::Table* tb = table_of("f5");
  if (!tb) return false;
  const uint32_t at = tb->recno();
  const bool found = tb->seek(xb::Value(text("TRAN_TIPDCM") + text("TRAN_NRTRAN")), false).ok() && tb->found();
  (void)tb->go_to(at);
  return found;
}

// Why the receipt may not be deleted ("" when it may).
std::string delete_refusal() {
  if (tranform::facts().validated) return "Receptie validata ! STERGERE INTERZISA !";
  if (has_transport_document()) return "Documentul are document de transport atasat! Stergere interzisa";
  if (tranform::receipt_has_lines(text("TRAN_NRTRAN"))) return "Documentul are rinduri. STERGERE ABANDONATA !";
  return "";
}

}  // namespace

namespace tranform {

bool select_tran() {
  auto& wa = dbf::WorkAreas::of(rt());
  const int area = wa.area_of("tran");
  return area > 0 && wa.select(area).ok();
}

}  // namespace tranform

bool TRAN_VIEW() {
  if (!tranform::select_tran()) return false;
  OperationScope scope("V");
  if (!X_ACCESTEST("V")) return true;
  if (fill_buffer("V")) (void)run_dialog("V");
  return true;
}

bool TRAN_EDIT() { return edit_or_add("E"); }
bool TRAN_ADD() { return edit_or_add("A"); }

bool TRAN_DELETE() {
  if (!tranform::select_tran()) return false;
  OperationScope scope("D");
  if (!X_ACCESTEST("D")) return true;
  if (!fill_buffer("D")) return true;
  Window form = TRAN_GETS();
  H_BEGWINDOW(form);
  if (docform::confirm_delete(delete_refusal())) {
    if (registered("TRAN_RECOP")) (void)call("TRAN_RECOP");
  }
  H_ENDWINDOW(form);
  return true;
}

}  // namespace vd
