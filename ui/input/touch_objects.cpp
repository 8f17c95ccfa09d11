// The objects of touch windows: their classes, initialisation from a
// descriptor row, texts and painting.  Keys sent to edit fields and grids
// are in touch_input.cpp.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/console/console.h"
#include "platform/dbf/workareas.h"
#include "ui/form/block.h"
#include "ui/form/kind_support.h"
#include "ui/window/palette.h"
#include "ui/input/touch_object.h"

namespace vd::touch {

using xb::Value;

// Non-strings, NIL included, give "", so a missing descriptor field reads as blank.
std::string text_of(const Value& v) { return v.deref().is_string() ? v.deref().str() : std::string(); }

double number_of(const Value& v) {
  const Value& d = v.deref();
  if (d.is_number()) return d.n();
  // Strings go through strtod after trimming: "12abc" gives 12, text that does not parse gives 0,
  // and any other type gives 0.
  return d.is_string() ? std::strtod(trim(d.str()).c_str(), nullptr) : 0.0;
}

// The cast cuts any fraction toward zero.
int TouchObject::num(const char* name) { return static_cast<int>(number_of(f(name))); }

con::Rect TouchObject::box() {
  // Coordinates are relative to the window contents origin that attach sets: origin (5, 10) with
  // SUS 2 and STANGA 3 puts the top left at (7, 13); before attach the origin is (0, 0).
  return {wrow1 + num("SUS"), wcol1 + num("STANGA"), wrow1 + num("JOS"), wcol1 + num("DREAPTA")};
}

con::Rect TouchObject::inner() {
  con::Rect r = box();
  // A frame takes one row or column off each side.
  if (framed()) r = {r.top + 1, r.left + 1, r.bottom - 1, r.right - 1};
  return r;
}

int TouchObject::colour(std::optional<int> given) {
  const int c = given ? *given : num("CULOARE");
  // A given colour overrides CULOARE; a value outside C_NORMAL..C_ERROR falls back to C_NORMAL.
  return c >= C_NORMAL && c <= C_ERROR ? c : C_NORMAL;
}

std::vector<std::string> TouchObject::lines() { return kind::texts_of(f("OTEXT")); }

TouchObject* object_of(const Value& v) {
  const Value& d = v.deref();
  // dynamic_cast, so a script object of any other class gives nullptr and callers skip it.
  return d.is_object() ? dynamic_cast<TouchObject*>(d.object().get()) : nullptr;
}

bool is_true(const Value& v) {
  const Value& d = v.deref();
  // Only a logical .T. counts; a block that returns a non-logical value is therefore taken as
  // false by callers that test with is_true.
  return d.is_logical() && d.logical();
}

Value run_expression(TouchObject& o, const char* which) {
  const Value& e = o.f(which).deref();
  if (!e.is_block()) return e.is_logical() ? e : Value(true);
  // A block gets the window stored by attach and the object itself, the wthis and othis of
  // compile_expression, and its result is returned unchanged.
  return eval_action(e, {o.f("PWIN"), o.self()});
}

namespace {

// --- Initialisation ----------------------------------------------------------------

Value read_field(const std::string& name) {
  xb::Runtime& rt = xb::Runtime::current();
  dbf::Table* t = dbf::WorkAreas::of(rt).table();
  Value v;
  // Reads the current row of the current work area; a missing table or field gives NIL, which
  // text_of and number_of turn into "" and 0.
  if (!t || !t->get(name, &v).ok()) return Value();
  return v;
}

bool d_or_blank(const Value& v) {
  const std::string t = trim(text_of(v));
  // Blank counts as yes: BLOCAT and CAROIAJ are true for "D" or an empty field and false for
  // anything else, such as "N".
  return t.empty() || t == "D";
}

// An expression of the descriptor as a block {|wthis, othis| ...}; empty:
// .T.; text that does not compile: a block that never allows or acts.
Value compile_expression(const std::string& text) {
  const std::string e = trim(text);
  if (e.empty()) return Value(true);
  xb::Runtime& rt = xb::Runtime::current();
  // The descriptor text becomes the block's body, so it can refer to wthis and othis.
  const std::string block = "{|wthis, othis| " + e + "}";
  if (rt.check(block)) return constant_block(Value(false));
  return rt.eval(block);
}

// Name, type, flags, colour, hot key and box.
void init_layout(TouchObject& o, const std::string& prefix) {
  auto field = [&](const char* suffix) { return read_field(prefix + suffix); };
  o.f("COMP") = Value(trim(text_of(field("07"))));
  o.f("DENUM") = Value(text_of(field("0701")));
  o.f("TIP") = Value(text_of(field("0702")));
  o.f("ORD") = Value::num(number_of(field("0703")));
  o.f("BLOCAT") = Value(d_or_blank(field("A2")));
  o.f("CAROIAJ") = Value(d_or_blank(field("A3")));
  o.f("CULOARE") = Value::num(number_of(field("A4")));
  const double key = number_of(field("A5"));
  o.f("CHEIE") = Value::num(key);
  const std::string help = text_of(field("A51")) + " - " + trim(text_of(field("A52")));
  // The help text "label - explanation" is kept only for objects that have a hot key.
  o.f("CHEIE_EXPLICATIE") = Value(key != 0 ? help : std::string());
  const char* box[] = {"SUS", "STANGA", "JOS", "DREAPTA"};
  const char* box_suffix[] = {"B11", "B12", "B13", "B14"};
  for (int i = 0; i < 4; ++i) o.f(box[i]) = Value::num(number_of(field(box_suffix[i])));
}

// Picture, expressions and texts.
void init_contents(TouchObject& o, const std::string& prefix) {
  auto field = [&](const char* suffix) { return read_field(prefix + suffix); };
  // Only edit fields with a non-blank picture replace the class default; it must be set before
  // settext below, which reads it to choose number or text.
  if (o.type == Type::Edit && !trim(text_of(field("0721"))).empty())
    o.f("FORMAT") = Value(trim(text_of(field("0721"))));
  o.f("ACCESARE") = compile_expression(text_of(field("C1")));
  o.f("ACTIUNE") = compile_expression(text_of(field("C2")));
  o.f("VALIDARE") = compile_expression(text_of(field("C3")));
  std::vector<std::string> texts;
  // Trimmed here; settext then drops trailing blank lines.
  for (const char* s : {"0711", "0712", "0713", "0714"}) texts.push_back(trim(text_of(field(s))));
  settext(o, kind::array_of(texts));
}

void init_grid(TouchObject& o) {
  const std::vector<std::string> l = o.lines();
  // The first descriptor text becomes the title, and otext is emptied so the grid starts with no
  // rows.
  o.f("STITLE") = Value(l.empty() ? std::string() : trim(l[0]));
  o.f("OTEXT") = Value::array();
  o.active_row = 0;
  o.first_row = 1;
  const int height = o.num("JOS") - o.num("SUS") + 1;
  // Lines left for rows: framed grids lose two frame lines, the title and the separator, unframed
  // ones only the title; SUS 2 and JOS 11 framed give 6.
  o.f("NNRLAFIS") = Value::num(std::max(0, height - (o.framed() ? 4 : 1)));
}

// --- Painting ------------------------------------------------------------------------

void paint_box(TouchObject& o, int colour) {
  con::Screen& s = con::console().screen();
  const con::Rect r = o.box();
  // The whole box, frame included, is cleared in the object's colour before the frame is drawn
  // over it.
  s.clear(r, palette_attr(colour));
  if (o.framed()) s.box(r, "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3", palette_attr(colour));
}

std::vector<std::string> shown_lines(TouchObject& o) {
  std::vector<std::string> l = o.lines();
  // Never more than ltext lines, which settext bounds by the box height.
  if (static_cast<int>(l.size()) > o.ltext) l.resize(static_cast<size_t>(std::max(0, o.ltext)));
  return l;
}

void paint_button(TouchObject& o, int colour) {
  paint_box(o, colour);
  const con::Rect r = o.inner();
  const std::vector<std::string> l = shown_lines(o);
  // Vertical centring: 2 lines in an inner height of 5 start one row down.
  const int top = r.top + std::max(0, (r.height() - static_cast<int>(l.size())) / 2);
  for (size_t i = 0; i < l.size() && top + static_cast<int>(i) <= r.bottom; ++i) {
    const std::string t = kind::fit(l[i], r.width());
    // Horizontal centring uses the trimmed length; the text is then cut to what remains of the row
    // from col.
    const int col = r.left + std::max(0, (r.width() - static_cast<int>(trim(l[i]).size())) / 2);
    kind::put(top + static_cast<int>(i), col, kind::fit(trim(t), r.right - col + 1), colour);
  }
}

void paint_label(TouchObject& o, int colour) {
  paint_box(o, colour);
  const con::Rect r = o.inner();
  const std::vector<std::string> l = shown_lines(o);
  // Labels start at the inner top left with no centring.
  for (size_t i = 0; i < l.size() && r.top + static_cast<int>(i) <= r.bottom; ++i)
    kind::put(r.top + static_cast<int>(i), r.left, kind::fit(l[i], r.width()), colour);
}

}  // namespace

// --- Grids ---------------------------------------------------------------------------

int grid_rows_top(TouchObject& o) { return o.inner().top + (o.framed() ? 2 : 1); }

void keep_current_visible(TouchObject& o) {
  const int shown = std::max(1, o.num("NNRLAFIS"));
  // Scrolls only as far as needed: with 5 lines shown, first_row 1 and active row 8, first_row
  // becomes 4; active row 0 brings first_row to 1.
  if (o.active_row < o.first_row) o.first_row = std::max(1, o.active_row);
  if (o.active_row >= o.first_row + shown) o.first_row = o.active_row - shown + 1;
}

namespace {

void paint_grid(TouchObject& o) {
  const int colour = o.colour({});
  paint_box(o, colour);
  const con::Rect r = o.inner();
  const std::string title = trim(text_of(o.f("STITLE")));
  const int pad = std::max(0, (r.width() - static_cast<int>(title.size())) / 2);
  // The title is centred by padding on the left and drawn in C_BRIGHT whatever the grid's colour.
  kind::put(r.top, r.left, kind::fit(std::string(static_cast<size_t>(pad), ' ') + title, r.width()), C_BRIGHT);
  if (o.framed())
    kind::put(r.top + 1, r.left - 1, "\xC3" + std::string(static_cast<size_t>(r.width()), '\xC4') + "\xB4", colour);
  // Recomputed at paint time, so first_row fits active_row even after a script changed rows or the
  // box.
  keep_current_visible(o);
  const std::vector<std::string> rows = o.lines();
  const int top = grid_rows_top(o);
  for (int i = 0; i < o.num("NNRLAFIS"); ++i) {
    const int n = o.first_row + i;
    // The loop stops after the last row; lines below it stay as paint_box cleared them.
    if (n > static_cast<int>(rows.size())) break;
    const int c = n == o.active_row ? C_SELECTED : colour;
    kind::put(top + i, r.left, kind::fit(rows[static_cast<size_t>(n - 1)], r.width()), c);
  }
}

void paint_edit(TouchObject& o) {
  const con::Rect r = o.inner();
  // Only the first inner row is drawn, with no clearing or frame; the normal colour is replaced by
  // C_SELECTED so the field stands out.
  kind::put(r.top, r.left, kind::fit(o.buffer, r.width()), o.colour({}) == C_NORMAL ? C_SELECTED : o.colour({}));
}

}  // namespace

// --- Texts ---------------------------------------------------------------------------

bool numeric_picture(const std::string& picture) {
  const std::string p = trim(picture);
  // "9..." and "@9..." pictures count as numeric, so the class default "@X" is text.
  return p.starts_with("9") || p.starts_with("@9");
}

void load_buffer(TouchObject& o) {
  const Value& v = o.f("OTEXT").deref();
  const int width = std::max(1, o.inner().width());
  std::string t = text_of(v);
  if (v.is_number()) {
    char n[64];
    // Numbers are written with up to 10 significant digits, so 12.5 becomes "12.5"; values of any
    // other type give an empty buffer.
    std::snprintf(n, sizeof n, "%.10g", v.n());
    t = n;
  }
  o.buffer = kind::fit(t, width);
}

void settext(TouchObject& o, const Value& lines) {
  std::vector<std::string> l = kind::texts_of(lines);
  while (!l.empty() && trim(l.back()).empty()) l.pop_back();
  // Lines that fit inside the frame: JOS - SUS + 1 = 3 framed leaves 1, so at most one line is
  // shown.
  const int height = o.num("JOS") - o.num("SUS") + 1 - (o.framed() ? 2 : 0);
  o.ltext = std::min(static_cast<int>(l.size()), std::max(0, height));
  // Buttons, labels and grids keep every line as an array; an edit field keeps only the first
  // line.
  if (o.type != Type::Edit) {
    o.f("OTEXT") = kind::array_of(l);
    return;
  }
  if (numeric_picture(text_of(o.f("FORMAT"))))
    o.f("OTEXT") = Value::num(l.empty() ? 0.0 : number_of(Value(l[0])));
  else
    o.f("OTEXT") = Value(kind::fit(l.empty() ? std::string() : l[0], std::max(1, o.inner().width())));
  // The buffer is rebuilt from the new otext, losing anything typed but not yet assigned.
  load_buffer(o);
}

void paint(TouchObject& o, std::optional<int> colour) {
  switch (o.type) {
    // Only buttons and labels take a given colour; grids and edit fields always use their own.
    case Type::Button: paint_button(o, o.colour(colour)); break;
    case Type::Label: paint_label(o, o.colour(colour)); break;
    case Type::Grid: paint_grid(o); break;
    case Type::Edit: paint_edit(o); break;
  }
}

void attach(TouchObject& o, const Window& w) {
  o.f("PWIN") = w.value();
  // The origin is read once here, so box() does not follow a window moved after attaching.
  o.wrow1 = w.num(W_ORIGINROW);
  o.wcol1 = w.num(W_ORIGINCOL);
}

void init(TouchObject& o, const std::string& prefix) {
  // Layout comes first because settext inside init_contents needs the box and frame, and init_grid
  // comes last because it takes the first text as title and empties otext.
  init_layout(o, prefix);
  init_contents(o, prefix);
  if (o.type == Type::Grid) init_grid(o);
}

// --- Classes -------------------------------------------------------------------------

namespace {

// The methods rely on the instance being a TouchObject, as new_object creates them.
TouchObject& self(xb::Instance& i) { return static_cast<TouchObject&>(i); }

// Argument 1 is the descriptor field prefix; like the other methods it returns the object so calls
// can be chained.
Value m_init(xb::Instance& i, xb::Args& a) { return init(self(i), a.str(1, "")), self(i).self(); }
Value m_paint(xb::Instance& i, xb::Args& a) {
  std::optional<int> c;
  if (a.has(1)) c = static_cast<int>(a.num(1));
  paint(self(i), c);
  return self(i).self();
}
Value m_settext(xb::Instance& i, xb::Args& a) { return settext(self(i), a[1]), self(i).self(); }
Value m_attach(xb::Instance& i, xb::Args& a) {
  attach(self(i), Window::from(a[1]));
  return self(i).self();
}
Value m_sendkey(xb::Instance& i, xb::Args& a) {
  const int key = static_cast<int>(a.num(1, 0));
  EditInput in{EditInput::Key, key};
  // The script's -1 and -2 become commands here and only here, so keys from C++ never turn into
  // commands.
  if (key == kTouchConfirm) in.kind = EditInput::Confirm;
  if (key == kTouchReload) in.kind = EditInput::Reload;
  sendkey(self(i), in);
  return self(i).self();
}
Value m_nactiv(xb::Instance& i, xb::Args&) { return Value::num(self(i).active_row); }
Value m_set_nactiv(xb::Instance& i, xb::Args& a) {
  set_active_row(self(i), static_cast<int>(a.num(1, 0)));
  // Returns the row after clamping, so a script can see where the grid actually landed.
  return Value::num(self(i).active_row);
}
Value m_initcursor(xb::Instance& i, xb::Args&) { return init_cursor(self(i)), self(i).self(); }

const xb::ClassPtr& base_class() {
  // Built once; BLOCAT and CAROIAJ default to .T. and each expression defaults to .T.
  static const xb::ClassPtr cls = xb::ClassDef::create("HT_OBJECT")
      ->data("comp", Value("")).data("denum", Value("")).data("tip", Value(""))
      .data("ord", Value::num(0)).data("otext", Value::array()).data("blocat", Value(true))
      .data("caroiaj", Value(true)).data("culoare", Value::num(0)).data("sus", Value::num(0))
      .data("stanga", Value::num(0)).data("jos", Value::num(0)).data("dreapta", Value::num(0))
      .data("cheie", Value::num(0)).data("cheie_explicatie", Value(""))
      .data("accesare", Value(true)).data("actiune", Value(true)).data("validare", Value(true))
      .data("cargo").data("pWin")
      .method("Init", m_init).method("paint", m_paint).method("settext", m_settext)
      .method("attachwindow", m_attach)
      .shared();
  return cls;
}

// Only grids and edit fields get sendkey; buttons and labels have just the base methods.
xb::ClassPtr make_class(Type t) {
  switch (t) {
    case Type::Button: return xb::ClassDef::create("HT_BUTON", base_class())->shared();
    case Type::Label: return xb::ClassDef::create("HT_LABEL", base_class())->shared();
    case Type::Grid:
      return xb::ClassDef::create("HT_GRID1", base_class())
          ->data("nNrLAfis", Value::num(0)).data("lWin").data("sTitle", Value(""))
          .method("sendkey", m_sendkey).method("nActiv", m_nactiv).method("_nActiv", m_set_nactiv)
          .shared();
    case Type::Edit:
      return xb::ClassDef::create("HT_EDIT", base_class())
          ->data("format", Value("@X"))
          .method("initcursor", m_initcursor).method("sendkey", m_sendkey)
          .shared();
  }
  return base_class();
}

const xb::ClassPtr& class_of(Type t) {
  // Indexed by the enum's value, so the order here must stay Button, Edit, Grid, Label.
  static const xb::ClassPtr classes[] = {make_class(Type::Button), make_class(Type::Edit),
                                         make_class(Type::Grid), make_class(Type::Label)};
  return classes[static_cast<int>(t)];
}

}  // namespace

std::optional<Type> type_named(const std::string& tip) {
  if (tip == "Buton") return Type::Button;
  // Matches exactly, trailing blank included; callers pass the descriptor text untrimmed.
  if (tip == "Edit ") return Type::Edit;
  if (tip == "Grid1") return Type::Grid;
  if (tip == "TextL") return Type::Label;
  return std::nullopt;
}

// The object lives in a shared_ptr because self() relies on shared_from_this.
Value new_object(Type t) { return std::make_shared<TouchObject>(class_of(t), t)->self(); }

}  // namespace vd::touch
