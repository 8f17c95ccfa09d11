// The extraction dialog "EXTRAGERE" (FACF_EXTRAGE, FURF_EXTRAGE): the
// selection criteria and the grouping levels, their checks, and the run
// with its progress on the dialog's row 14.
#include <memory>

#include "cards/facf/facf_dialog.h"
#include "cards/facf/facf_extract.h"
#include "documents/journals/month.h"
#include "framework/commands/htools_dates.h"
#include "output/view/calendar.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/browse/browse.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/form/kind_support.h"
#include "ui/input/keys.h"
#include "ui/window/messages.h"
#include "ui/window/window.h"

namespace vd::facf {

namespace {

using namespace ref::detail;
using xb::Value;
using xb::text::trim;

// The progress line is written at offset 13 inside the 18-row window, padded to 60 characters.
constexpr int kHeight = 18, kWidth = 66, kProgressRow = 13;

// Edit buffers for the dialog's GETs. Text cells start padded to their field widths. Each level
// holds a full 17-character label, which store reduces to its first letter.
struct Cells {
  Value start, end, supplier_kind{" "}, kind{" "}, code{std::string(7, ' ')}, firm{std::string(10, ' ')},
      account{std::string(11, ' ')}, currency{" "}, journal{std::string(5, ' ')}, type{std::string(5, ' ')};
  Value level[4];
};
using CellsPtr = std::shared_ptr<Cells>;

// A getter/setter block: a nil or missing argument reads the cell, and anything else writes it
// first. Capturing owner keeps the Cells alive as long as the block, so the raw cell pointer stays
// valid.
Value bind(const CellsPtr& owner, Value* cell) {
  return native_block([owner, cell](xb::Runtime&, std::span<Value> a) {
    if (!a.empty() && !a[0].is_nil()) *cell = a[0];
    return *cell;
  });
}
// Display-only item: row, column, a block giving the text, and nil.
Value say(int row, int col, Value action) { return Value::array({Value::num(row), Value::num(col), action, Value()}); }
Value label(int row, int col, const char* text) { return say(row, col, constant_block(Value(text))); }
Value action(std::function<Value()> fn) {
  return native_block([fn = std::move(fn)](xb::Runtime&, std::span<Value>) { return fn(); });
}
std::string text(const Value& v) { return v.is_string() ? v.str() : std::string(); }

// Validates the first character of the cell against the allowed set. An empty cell counts as a
// blank, so a set containing a blank accepts it.
Value one_of(const CellsPtr& cp, Value* cell, const char* allowed, const char* message) {
  const std::string a = allowed;
  const std::string m = message;
  return action([cp, cell, a, m] {
    const std::string v = text(*cell).empty() ? " " : text(*cell).substr(0, 1);
    return Value(H_VALID(a.find(v) != std::string::npos, m));
  });
}

// A level's value: blank or one of the labels; a letter typed alone
// becomes its label.
Value level_valid(const CellsPtr& cp, Value* cell) {
  // A blank level is accepted. A lone letter is replaced by its full label, so "f" becomes "F-pe
  // facturi     ". Longer text must equal the label without regard to case. An unknown letter, or
  // text such as "fx", is refused.
  return action([cp, cell] {
    const std::string v = trim(text(*cell));
    if (v.empty()) return Value(true);
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(v[0])));
    const std::string lbl = level_label(letter);
    if (trim(lbl).empty() || (v.size() > 1 && upper(v) != upper(trim(lbl)))) return Value(H_VALID(false, "Valoare incorecta !"));
    *cell = Value(lbl);
    return Value(true);
  });
}

Value level_help() {
  return action([] {
    xb::Array list{Value::array({Value(std::string(17, ' ')), Value(std::string(17, ' ')), Value(), Value(" ")})};
    for (const Level& l : levels())
      list.push_back(Value::array({Value(l.label), Value(l.label), Value(), Value(std::string(1, char(l.letter + 32)))}));
    int chosen = 0;
    return Value(H_HLIST({}, {}, Value(), Value("CRITERII DE GRUPARE"), Value::array(std::move(list)), chosen));
  });
}

Value named(const std::string& fn, std::function<std::vector<Value>()> args) {
  return action([fn, args] { return registered(fn) ? call_named(fn, args()) : Value(H_BEEPKEY()); });
}

void partner_items(xb::Array& it, const CellsPtr& cp, int row, const char* caption) {
  Cells& c = *cp;
  it.push_back(label(row, 2, caption));
  // Runs after the partner kind is edited. A blank kind also clears the code, and any kind other
  // than F clears the firm type, so stale values are not kept.
  auto kind_post = action([cp] {
    const std::string v = text(cp->kind).empty() ? " " : text(cp->kind).substr(0, 1);
    if (!H_VALID(std::string(" FPGS").find(v) != std::string::npos, "Tastati: F,P,G,S sau spatiu !")) return Value(false);
    if (v == " ") cp->code = Value(std::string(7, ' '));
    if (v != "F") cp->firm = Value(std::string(10, ' '));
    return Value(true);
  });
  it.push_back(GETNEW(row, 19, bind(cp, &c.kind), "GETN_TIPPART", "!", {}, kind_post,
                      "F-firme, P-Persoane, G-gestiuni, S-sectii"));
  it.push_back(label(row, 20, "-"));
  it.push_back(GETNEW(row, 21, bind(cp, &c.code), "GETN_PARTENER", "@!", {}, {}, "", action([cp] {
                        const std::string k = trim(text(cp->kind));
                        // The code list needs a kind to list from, so it refuses with a message
                        // while the kind is blank.
                        if (k.empty()) return Value(H_MESERR("Lista de valori numai pentru F,P,G,S in cimpul precedent !", 2));
                        return registered("HLP_PART") ? call_named("HLP_PART", {Value(), Value(), Value(), Value(true), Value(k)})
                                                      : Value(H_BEEPKEY());
                      })));
  it.push_back(label(row, 31, "Tip firma :"));
  // The firm type applies to firms only: for another kind it stays blank.
  it.push_back(GETNEW(row, 43, bind(cp, &c.firm), "GETN_TIPFIRMA", "@!", {}, action([cp] {
                        if (trim(text(cp->kind)) != "F") cp->firm = Value(std::string(10, ' '));
                        return Value(true);
                      }), "",
                      named("HELP_DICT", [] {
                        Value back = native_block([](xb::Runtime&, std::span<Value> a) { return a.empty() ? Value("") : a[0]; });
                        return std::vector<Value>{Value::array({Value::num(5), Value(), Value::num(19), back,
                                                                Value("Tip firma   "), Value(), Value(true)})};
                      })));
}

// Account and currency kind, journal and document type.
void document_items(xb::Array& it, const CellsPtr& cp, int row, bool client) {
  Cells& c = *cp;
  it.push_back(label(row, 2, client ? "Cont client    :" : "Cont furnizor  :"));
  // HLP_CONT is called with four nil arguments.
  it.push_back(GETNEW(row, 19, bind(cp, &c.account), "GETN_CONT", "@!", {}, {}, "",
                      named("HLP_CONT", [] { return std::vector<Value>(4); })));
  it.push_back(label(row, 31, "Tip moneda:"));
  it.push_back(GETNEW(row, 43, bind(cp, &c.currency), "GETN_TIPMON", "!", {},
                      one_of(cp, &c.currency, "VL ", "Tastati: L, V sau spatiu !"), "L-lei, V-valuta, ' '-toate"));
  ++row;
  it.push_back(label(row, 2, client ? "Jurnal facturi :" : "Jurnal receptie:"));
  it.push_back(GETNEW(row, 19, bind(cp, &c.journal), "GETN_NRJUR", "@!", {}, {}, "",
                      named("HLP_TJUR", [] { return std::vector<Value>{Value(), Value(), Value(), Value(true)}; })));
  it.push_back(label(row, 31, "Tip docum.:"));
  // The document-type list is narrowed by the journal as currently typed in the dialog, not as
  // stored.
  it.push_back(GETNEW(row, 43, bind(cp, &c.type), "GETN_TIPDOC", "@!", {}, {}, "", named("HLP_TDOC", [cp] {
                        return std::vector<Value>{Value(), Value(), Value(), Value(true), Value(),
                                                  Value(trim(text(cp->journal)))};
                      })));
}

void level_items(xb::Array& it, const CellsPtr& cp, int row) {
  it.push_back(label(row++, 2, "CRITERII DE GRUPARE:"));
  for (int i = 0; i < 4; ++i, ++row) {
    it.push_back(label(row, 2, ("Nivelul " + std::to_string(i + 1) + ".:").c_str()));
    it.push_back(GETNEW(row, 14, bind(cp, &cp->level[i]), "GETN_NIVEL" + std::to_string(i + 1), "", {},
                        level_valid(cp, &cp->level[i]), "", level_help()));
  }
}

// Suppliers get an extra supplier-kind row, which pushes everything below down by one. The
// document items take two rows, so the levels begin three rows after them. For clients the
// grouping caption lands on row 6 and the four levels on rows 7-10; for suppliers, on rows 7 and
// 8-11.
Value items(const CellsPtr& cp, Side side) {
  Cells& c = *cp;
  const bool client = side == Side::kClient;
  xb::Array it;
  it.push_back(label(0, 2, "CRITERII DE SELECTARE:"));
  it.push_back(label(1, 2, "Perioada       :"));
  it.push_back(GETNEW(1, 19, bind(cp, &c.start), "GETN_DATAI", "", {}, action([] { return Value(H_VALDATE()); }), "",
                      date_field_calendar()));
  it.push_back(label(1, 29, "-"));
  it.push_back(GETNEW(1, 31, bind(cp, &c.end), "GETN_DATAS", "", {}, action([] { return Value(H_VALDATE()); }), "",
                      date_field_calendar()));
  int row = 2;
  if (!client) {
    it.push_back(label(row, 2, "Tip furnizor   :"));
    it.push_back(GETNEW(row, 19, bind(cp, &c.supplier_kind), "GETN_TIPFACT", "!", {},
                        one_of(cp, &c.supplier_kind, "FVC ", "Tastati: F,V,C sau spatiu !"),
                        "F-furnizor, V-vama, C-cheltuieli, ' '-toate"));
    ++row;
  }
  partner_items(it, cp, row++, client ? "Client         :" : "Furnizor       :");
  document_items(it, cp, row, client);
  level_items(it, cp, row + 3);
  return Value::array(std::move(it));
}

// Levels are loaded by position. Positions past the stored text get 17 blanks.
void load(Cells& c, const Criteria& k) {
  c.start = Value(k.start);
  c.end = Value(k.end);
  c.supplier_kind = Value(padr(k.supplier_kind, 1));
  c.kind = Value(padr(k.partner_kind, 1));
  c.code = Value(padr(k.partner_code, 7));
  c.firm = Value(padr(k.firm_type, 10));
  c.account = Value(padr(k.account, 11));
  c.currency = Value(padr(k.currency_kind, 1));
  c.journal = Value(padr(k.journal, 5));
  c.type = Value(padr(k.doc_type, 5));
  for (int i = 0; i < 4; ++i)
    c.level[i] = Value(level_label(i < static_cast<int>(k.levels.size()) ? k.levels[i] : ' '));
}

// A blank level stays a blank at its position, so labels for A, blank, blank, F give "A  F".
// Non-date cells become empty dates. by_doc_date cannot be edited here and is carried over from
// the caller.
Criteria store(const Cells& c, bool by_doc_date) {
  Criteria k;
  k.start = c.start.is_date() ? c.start.date() : xb::Date{};
  k.end = c.end.is_date() ? c.end.date() : xb::Date{};
  k.supplier_kind = trim(text(c.supplier_kind));
  k.partner_kind = trim(text(c.kind));
  k.partner_code = trim(text(c.code));
  k.firm_type = trim(text(c.firm));
  k.account = trim(text(c.account));
  k.currency_kind = trim(text(c.currency));
  k.journal = trim(text(c.journal));
  k.doc_type = trim(text(c.type));
  k.by_doc_date = by_doc_date;
  for (const Value& l : c.level) {
    const std::string v = trim(text(l));
    k.levels += v.empty() ? ' ' : v[0];
  }
  k.levels = xb::text::rtrim(k.levels);
  return k;
}

void progress_line(const std::string& line) {
  // Does nothing when no window is open.
  if (!current_window()) return;
  H_SETPOS(kProgressRow, 2);
  H_SCREENOUT(Value(padr(line, kWidth - 6)));
}

// 27 is the Esc key code, so extraction stops when Esc is pressed.
bool escape_pressed() { return H_INKEY() == 27; }

xb::Date working_month() {
  const Value* v = rt().var("DATAMARFA");
  // Uses DATAMARFA when it holds a date, otherwise the current date.
  return v && v->deref().is_date() ? v->deref().date() : DATACURENTA();
}

// The read-only view of the stored criteria.
void show_criteria(Side side, const Criteria& k) {
  // Reuses the edit layout but turns every field into a say of its getter, so the stored values
  // are shown without being editable until a key is pressed.
  auto cp = std::make_shared<Cells>();
  load(*cp, k);
  const int top = H_WTOP(kHeight), left = H_WLEFT(kWidth);
  Value all = items(cp, side);
  xb::Array says;
  for (const Value& v : all.arr()) says.push_back(is_field(v) ? say(static_cast<int>(v.arr()[G_ROW - 1].n()),
                                                                    static_cast<int>(v.arr()[G_COL - 1].n()),
                                                                    v.arr()[G_BLOCK - 1])
                                                              : v);
  Window w = H_NEWGETWINDOW("", top, left, top + kHeight - 1, left + kWidth - 1, Value("EXTRAGERE"), Value("WARNING"),
                            Value::array(std::move(says)));
  H_BEGWINDOW(w);
  (void)X_REFRESH({});
  H_MESHLP("Tastati orice pentru continuare");
  (void)H_INKEY(0);
  H_MESHLP("");
  H_ENDWINDOW(w);
}

}  // namespace

// "V" shows the stored criteria, "R" edits them again, and any other mode starts from the typical
// criteria for kind and letter. The result is true when the view was shown or an extraction ran,
// so callers rebuild only then. A cancelled read returns false.
bool extraction_dialog(Side side, const std::string& mode, const std::string& kind, const std::string& letter) {
  const std::string m = upper(trim(mode));
  Criteria k;
  const bool stored = stored_criteria(side, &k);
  if (m == "V") {
    if (!stored) return H_BEEPKEY();
    show_criteria(side, k);
    return true;
  }
  if (m == "R" && !stored) return H_BEEPKEY();
  if (m != "R") k = typical_criteria(side, kind.empty() ? ' ' : kind[0], letter.empty() ? ' ' : letter[0], working_month());
  auto cp = std::make_shared<Cells>();
  load(*cp, k);
  const int top = H_WTOP(kHeight), left = H_WLEFT(kWidth);
  Window w = H_NEWGETWINDOW("", top, left, top + kHeight - 1, left + kWidth - 1, Value("EXTRAGERE"), Value("WARNING"),
                            items(cp, side));
  H_BEGWINDOW(w);
  bool done = false;
  for (;;) {
    const Value r = H_READ(w).deref();
    // Anything other than a logical true from the read ends the dialog without extracting.
    if (!r.is_logical() || !r.logical()) break;
    const Criteria c = store(*cp, k.by_doc_date);
    const std::string refusal = check_criteria(c);
    // A refused entry shows its message and reads again, keeping what was typed.
    if (!refusal.empty()) {
      H_MESERR(refusal, 0);
      continue;
    }
    ExtractOptions o;
    o.progress = progress_line;
    o.stop = escape_pressed;
    (void)extract(side, c, o);
    done = true;
    break;
  }
  H_ENDWINDOW(w);
  return done;
}

}  // namespace vd::facf
