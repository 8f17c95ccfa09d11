// The issue document's record operations: view, edit, add and delete,
// each in its own private scope with the record buffer, running header,
// free text and lines as one dialog, and the "VALIDARE / ANULARE" choice
// once an edit or an add ends well.
#include <algorithm>

#include "documents/family/doc_form.h"
#include "documents/family/doc_buffer.h"
#include "documents/journals/month.h"
#include "documents/journals/tjur.h"
#include "documents/tdoc/tdoc_ui.h"
#include "framework/data/disk_status.h"
#include "framework/session/access.h"
#include "framework/data/netlib_util.h"
#include "framework/data/recbuf.h"
#include "goods/taxes/optva.h"
#include "issues/fac/fac_form.h"
#include "issues/fac/fac_form_internal.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "ui/form/block.h"
#include "ui/form/kind_support.h"
#include "ui/window/menu.h"
#include "ui/window/messages.h"

namespace vd {

namespace {

using facform::call;
using facform::call_ok;
using facform::pad;
using facform::registered;
using facform::rt;
using facform::text;
using facform::trim;

// Buffer and working variables beyond the table's fields.
const char* const kExtraBuffer[] = {
    "FAC_INTRS",   "FAC_VALRAB",   "FAC_CS",      "FAC_FL",       "FAC_LATXT",   "FAC_REF",      "FAC_MODRS",
    "FAC_ADDRIND", "PART_INITIALE", "PART_LOC",   "PART_CODFIS",  "FIRM_BANCA",  "FIRM_CONT",    "PART_NB_UPD",
    "CENTD_DENUM", "XF_LOPTVA",    "XF_LOPTVA0",  "XF_FILTLOT",   "XF_FILTLOT0", "XF_FILTLOT2",
    "FAC_NRPROP",  "FAC_RSPROP"};

// What a change of a validated document must leave alone for "Anulare".
const char* const kKeptForCancel[] = {"FAC_NRCMD", "FAC_DSCAD", "FAC_MODEL", "FAC_INCCURS", "FAC_CENTDOC"};

// The private variables of one operation; they end with it.
class OperationScope : public docbuf::OperationScope {
 public:
  // The letter is the operation (V, E, A or D) the scope is opened for.
  explicit OperationScope(const std::string& letter)
      : docbuf::OperationScope(letter, "fac", kExtraBuffer, "OP_FACR") {}
};

// Anything but a logical false counts as success, a nil result included.
bool succeeded(const xb::Value& v) { return !(v.is_logical() && !v.logical()); }

bool fill_buffer(const std::string& letter) {
  // An add starts a new buffer; every other operation reads the current record.
  const char* fn = letter == "A" ? "FAC_INIT" : "FAC_READ";
  if (!function_available(fn) || !facform::select_fac()) return false;
  return succeeded(call(fn));
}

void run_if_registered(const char* name) {
  if (registered(name)) (void)call(name);
}

// Strings compare without surrounding blanks; values of different types always differ.
bool same_value(const xb::Value& a, const xb::Value& b) {
  if (a.is_string() && b.is_string()) return trim(a.str()) == trim(b.str());
  if (a.is_date() && b.is_date()) return a.date() == b.date();
  if (a.is_number() && b.is_number()) return a.n() == b.n();
  return a.type() == b.type();
}

// A missing variable is recorded as an empty value, so it still lines up with kKeptForCancel.
std::vector<xb::Value> snapshot() {
  std::vector<xb::Value> s;
  for (const char* v : kKeptForCancel) {
    const xb::Value* x = nl::var(v);
    s.push_back(x ? *x : xb::Value());
  }
  return s;
}

// Both vectors come from snapshot(), so they have the same length.
bool same(const std::vector<xb::Value>& a, const std::vector<xb::Value>& b) {
  for (size_t i = 0; i < a.size(); ++i)
    if (!same_value(a[i], b[i])) return false;
  return true;
}

// The dialog: header, optional free text, lines; the result of the run.
xb::Value run_dialog(const std::string& letter) {
  const bool with_text = facform::text_wanted(letter);
  Window header = facform::build_form(1, docform::header_limit(with_text), with_text);
  std::vector<Window> group{header};
  int row = header.num(W_BOTTOM) + 1;
  // The free-text and lines windows are added only when created, so the group may hold one to
  // three windows.
  if (Window t = FAC_WTXT(row)) group.push_back(t);
  Window lines = Window::from(call("FACR_WFILE", {xb::Value::num(row)}));
  if (lines) group.push_back(lines);
  // Documents still open start on their lines, new and validated ones on the header.
  const bool blank = trim(text("FAC_STARE")).empty();
  // Focus is 1-based: the last window (the lines) for a view or for an edit of a blank-state
  // document, otherwise the header.
  const bool on_lines = lines && (letter == "V" || (letter == "E" && blank));
  return H_MULTIWINDOW(group, {}, on_lines ? static_cast<int>(group.size()) : 1);
}

struct Choice {
  const char *text, *mode;
};

// The choices depend on the journal and the state. An add or a blank-state document may be
// validated finally or calculated, and in the invoices journal also validated as proforma. An
// invoice whose state holds P may be validated finally or cancelled; any other only cancelled.
std::vector<Choice> choices(const std::string& letter) {
  const bool mvf = pad(text("FAC_NRJUR"), 5) == facform::kInvoices;
  const std::string state = text("FAC_STARE");
  if (letter == "A") {
    if (mvf) return {{"Validare finala  ", "V  "}, {"Validare proforma", "P  "}, {"Calcul           ", "C  "}};
    return {{"Validare finala", "V  "}, {"Calcul           ", "C  "}};
  }
  if (trim(state).empty()) {
    if (mvf) return {{"Validare finala  ", "V  "}, {"Validare proforma", "P  "}, {"Calcul           ", "C  "}};
    return {{"Validare finala", "V  "}, {"Calcul         ", "C  "}};
  }
  if (mvf && state.find('P') != std::string::npos) return {{"Validare finala", "V  "}, {"Anulare        ", "   "}};
  return {{"Anulare", "   "}};
}

// "VALIDARE / ANULARE": the choices FAC_VALID is run with.
void validation_pulldown(const std::string& letter) {
  const std::vector<Choice> c = choices(letter);
  xb::Array cmds;
  for (const Choice& x : c) cmds.push_back(H_NEWPCMD(x.text));
  Window p = H_NEWPULLDOWN("", std::nullopt, std::nullopt, std::nullopt, xb::Value("VALIDARE / ANULARE"), {},
                           xb::Value::array(std::move(cmds)));
  kind::set_exit_key(p, con::K_ENTER, "Enter      - Selectare optiune", xb::Value(true));
  const xb::Value r = H_POPUPWINDOW(p).deref();
  // A closed pulldown gives choice 0; the range check below also rejects anything past the list.
  const int n = r.is_logical() && r.logical() ? pulldown_choice(p) : 0;
  if (n < 1 || n > static_cast<int>(c.size())) return;
  if (!function_available("FAC_VALID")) return;
  (void)call("FAC_VALID", {xb::Value(c[static_cast<size_t>(n - 1)].mode)});
}

// The type's initialisation and the lists it leaves for the scripts.
void prepare(const std::string& letter) {
  run_if_registered("FAC_INITIALIZARE");
  const xb::Value* list = nl::var("XF_LOPTVA");
  // The list as initialisation left it is kept in XF_LOPTVA0 before anything below can change
  // FAC_OPTVA.
  facform::set("XF_LOPTVA0", list ? *list : xb::Value());
  // Only a new document of the invoices journal gets a proposed VAT operation.
  if (letter == "A" && pad(text("FAC_NRJUR"), 5) == facform::kInvoices && list && list->is_array()) {
    bool on_collection = false;
    for (const xb::Value& c : list->arr())
      if (c.deref().is_string() && (c.deref().str().find("Iz") != std::string::npos ||
                                    c.deref().str().find("Ix") != std::string::npos))
        on_collection = true;
    // An entry containing "Iz" or "Ix" makes FAC_LOPTVA choose through a reference to FAC_OPTVA;
    // otherwise the operation comes from READ_1OPTVA("E").
    if (on_collection) {
      (void)call("FAC_LOPTVA", {xb::Value(true), xb::Value(rt().var_ref("FAC_OPTVA"))});
    } else {
      facform::set("FAC_OPTVA", xb::Value(taxes::READ_1OPTVA("E")));
    }
  }
  run_if_registered("FAC_LOTMFILT");
}

bool edit() {
  OperationScope scope("E");
  // Every outcome returns true; a refused access or failed read simply ends the operation.
  if (!X_ACCESTEST("E")) return true;
  if (!fill_buffer("E")) return true;
  // Only a validated or proforma document is checked against the archive's date limit.
  if (text("FAC_STARE").find_first_of("VP") != std::string::npos) {
    if (const std::string refusal = archived_change_refusal(facform::date("FAC_DATAFAC")); !refusal.empty()) {
      H_MESERR(refusal, 0);
      return true;
    }
  }
  prepare("E");
  // Taken before the dialog, since the dialog may change the state.
  const bool blank = trim(text("FAC_STARE")).empty();
  const std::vector<xb::Value> before = snapshot();
  const xb::Value result = run_dialog("E");
  const bool confirmed = result.is_logical() && result.logical();
  // The pulldown comes only after a confirmed dialog, with no X in the state, and for a validated
  // document only when the kept fields are unchanged.
  if (confirmed && text("FAC_STARE").find('X') == std::string::npos && (blank || same(before, snapshot())))
    validation_pulldown("E");
  run_if_registered("FAC_TERMINARE");
  return true;
}

// The journal, type and model of a new document: the types of every
// journal of family "MV".  A type kept on the family itself names no
// journal a document could go to.
bool choose_type() {
  // The current record's type and model, when there is one, are where the type list starts.
  dbf::Table* current = facform::table_of("fac");
  const std::string start = current && !current->eof()
                                ? pad(facform::text_field(current, "TIP"), 5) + pad(facform::text_field(current, "MODEL"), 1)
                                : "";
  if (!HLP_TDOCADD(std::nullopt, std::nullopt, std::nullopt, "MV", false, start)) return false;
  dbf::Table* t = facform::table_of("tdoc");
  if (!t) return false;
  // The type's journal must be one of the last level.
  if (!TJUR_UNIVEL(facform::text_field(t, "NRJUR"))) {
    H_MESERR("Tipul ales nu este al unui jurnal de ultim nivel !");
    return false;
  }
  facform::set("FAC_NRJUR", xb::Value(pad(facform::text_field(t, "NRJUR"), 5)));
  facform::set("FAC_TIP", xb::Value(pad(facform::text_field(t, "COD"), 5)));
  facform::set("FAC_MODEL", xb::Value(pad(facform::text_field(t, "MODEL"), 1)));
  return true;
}

// The next special-regime number of the series is already used.
bool later_regime_number() {
  // Blank series or number means there is nothing to check.
  const std::string series = text("FAC_INTRS"), nr = text("FAC_NRRS");
  if (trim(series).empty() || trim(nr).empty()) return false;
  dbf::Table* tb = facform::table_of("fac");
  if (!tb) return false;
  // The key is the series at width 3 followed by the number at width 12: series "AB" and number
  // "123" give "AB " then "123" padded to 12.
  const std::string key = pad(series, 3) + pad(xb::text::rtrim(nr), 12);
  return nl::keeping(tb, [&] {
    // Soft seek, then skips the records of this number; a record still in the same series after
    // them means a later number exists.
    if (!(tb->set_order(6).ok() && tb->seek(xb::Value(key), true).ok())) return false;
    while (!tb->eof() && facform::text_field(tb, "NRRS") == key) vd::nl::disk_ok(tb->skip(1));
    return !tb->eof() && facform::text_field(tb, "NRRS").substr(0, 3) == pad(series, 3);
  });
}

// The seek uses the c5 table's current order, keyed by type at width 5 and number at width 6.
bool has_transport_document() {
  dbf::Table* tb = facform::table_of("c5");
  if (!tb) return false;
  const std::string key = pad(text("FAC_TIP"), 5) + pad(text("FAC_NRFAC"), 6);
  return nl::keeping(tb, [&] { return tb->seek(xb::Value(key), false).ok() && tb->found(); });
}

bool has_lines() {
  const std::string key = pad(text("FAC_TIP"), 5) + pad(text("FAC_NRFAC"), 6);
  // A registered VF_FACR script answers first; otherwise the built-in check is used.
  if (registered("VF_FACR")) return call_ok("VF_FACR", {xb::Value(key)});
  return facform::document_has_lines(text("FAC_TIP"), text("FAC_NRFAC"));
}

// Why the document may not be deleted ("" when it may), in this order.
std::string delete_refusal() {
  const std::string state = text("FAC_STARE");
  if (state.find('V') != std::string::npos || state.find('P') != std::string::npos)
    return "Factura/doc.iesire validat ! Stergere interzisa";
  if (has_transport_document()) return "Documentul are document de transport atasat! Stergere interzisa";
  if (later_regime_number()) return "Numai ultimul document \"regim special\" poate fi sters !";
  if (has_lines()) return "Factura/doc.iesire are rinduri. STERGERE ABANDONATA !";
  return "";
}

}  // namespace

bool FAC_VIEW() {
  if (!facform::select_fac()) return false;
  OperationScope scope("V");
  if (!X_ACCESTEST("V")) return true;
  if (fill_buffer("V")) (void)run_dialog("V");
  return true;
}

bool FAC_EDIT() {
  if (!facform::select_fac()) return false;
  return edit();
}

bool FAC_ADD() {
  if (!facform::select_fac()) return false;
  // The numbering and the uniqueness checks see every document.
  nl::FilterLifted lifted(facform::table_of("fac"));
  OperationScope scope("A");
  if (!X_ACCESTEST("A")) return true;
  if (!choose_type()) return true;
  (void)facform::select_fac();
  if (!fill_buffer("A")) return true;
  prepare("A");
  const xb::Value result = run_dialog("A");
  // Only an add whose header was saved (it has become an edit) is offered.
  if (result.is_logical() && result.logical() && text("X_OPER") == "E" &&
      text("FAC_STARE").find('X') == std::string::npos)
    validation_pulldown("A");
  run_if_registered("FAC_TERMINARE");
  return true;
}

bool FAC_DELETE() {
  if (!facform::select_fac()) return false;
  OperationScope scope("D");
  if (!X_ACCESTEST("D")) return true;
  if (!fill_buffer("D")) return true;
  // The form stays shown while the user confirms or reads the refusal.
  Window form = FAC_GETS();
  H_BEGWINDOW(form);
  if (docform::confirm_delete(delete_refusal())) {
    // X_OPER is set to "D" before FAC_RECOP, so the record operation runs as a delete.
    facform::set("X_OPER", xb::Value("D"));
    if (function_available("FAC_RECOP")) (void)call("FAC_RECOP");
  }
  H_ENDWINDOW(form);
  return true;
}

}  // namespace vd
