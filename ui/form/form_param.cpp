// H_GETPARAM, the one-value input box, and the form helpers that act on a
// form's item list: revalidation, refresh and moving the fields.
#include <algorithm>

#include "framework/session/hend.h"
#include "platform/xbase/transform.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/form/form_internal.h"
#include "ui/form/kind_support.h"
#include "ui/window/palette.h"

namespace vd {
namespace {

// X_REVALID sets this while it runs, so a post block that calls X_REVALID again gets true at once
// instead of starting another pass over the fields.
bool g_revalidating = false;
// X_REFRESH uses this the same way, so an init block or a redraw that calls X_REFRESH again
// returns true without redrawing.
bool g_refreshing = false;

// A title or label may be left out (NIL) or given as text; any other type makes H_GETPARAM stop
// through H_END.
bool text_or_empty(const xb::Value& v) { return v.is_nil() || v.is_string(); }

// An empty expression counts as valid; otherwise the runtime's check must give back no value for
// the text to be accepted.
bool valid_expr(const std::string& text) {
  return text.empty() || !xb::Runtime::current().check(text).has_value();
}

// Evaluates text each time the block runs ("" gives .T.).
xb::Value expr_block(const std::string& text) {
  return native_block([text](xb::Runtime& rt, std::span<xb::Value>) {
    return text.empty() ? xb::Value(true) : rt.eval(text);
  }, "{|| " + (text.empty() ? std::string(".T.") : text) + "}");
}

// The field's width is the length of the value formatted through the picture, e.g. 3 for picture
// "999"; with no picture, or when the transform throws, it is 50.
int picture_width(const xb::Value& v, const std::string& picture) {
  if (picture.empty()) return 50;
  try {
    return static_cast<int>(xb::transform(v, picture, xb::Runtime::current().settings()).size());
  } catch (...) {
    return 50;
  }
}

}  // namespace

// The value lives in the private SPARAM for the life of the scope; the field's block reads and
// writes it, the popup runs, and SPARAM is copied back into value. Returns true only when the
// popup gives logical true.
bool H_GETPARAM(xb::Value& value, const xb::Value& title, const xb::Value& label,
                const std::string& help_expr, const std::string& valid_expr_text,
                const xb::Value& picture, Coord top, Coord left) {
  if (!text_or_empty(title)) H_END(1, "parametru titlu, functia: h_GParam()");
  if (!text_or_empty(label)) H_END(1, "parametru titlu cimp, functia: h_GParam()");
  if (!valid_expr(help_expr)) H_END(1, "parametru formula ajutor, functia: h_GParam()");
  if (!valid_expr(valid_expr_text)) H_END(1, "parametru formula validare, functia: h_GParam()");
  auto& rt = xb::Runtime::current();
  xb::Runtime::PrivateScope scope(rt);
  bool plain = value.is_string() || value.is_number() || value.is_date() || value.is_logical();
  // A value of any other type (NIL, array and so on) is replaced by 20 spaces, so the field always
  // edits something typed.
  rt.make_private("SPARAM", plain ? value : xb::Value(std::string(20, ' ')));
  const std::string pic = picture.is_string() ? picture.str() : "";
  const std::string ttl = title.is_string() ? title.str() : "";
  const std::string lbl = label.is_string() ? label.str().substr(0, 20) : "";
  // The label adds its length plus 6: picture "999" and label "Cod" give 3 + 5 + 3 + 1 = 12.
  int width = picture_width(*rt.var("SPARAM"), pic) + (lbl.empty() ? 0 : 5 + static_cast<int>(lbl.size()) + 1);
  // A title needs its length plus 4, and it also adds two rows to the height below.
  if (!ttl.empty()) width = std::max(width, static_cast<int>(ttl.size()) + 4);
  int height = ttl.empty() ? 5 : 7;
  // A missing top or left is worked out by H_WTOP/H_WLEFT from the box's height and width.
  int t = top.value_or(H_WTOP(height)), l = left.value_or(H_WLEFT(width));
  // A get/set block: a non-NIL argument is stored in SPARAM, and every call returns SPARAM's
  // current value.
  xb::Value block = native_block([](xb::Runtime& r, std::span<xb::Value> a) {
    if (!a.empty() && !a[0].is_nil()) r.assign("SPARAM", a[0]);
    return *r.var("SPARAM");
  });
  xb::Value f1 = help_expr.empty() ? xb::Value() : expr_block(help_expr);
  // Without a label the field starts at column 1; with label "Cod" it starts at column 6, after
  // the text "Cod:" placed at column 1.
  int col = lbl.empty() ? 1 : static_cast<int>(lbl.size()) + 3;
  xb::Value field = GETNEW(1, col, block, "sParam", pic, {}, expr_block(valid_expr_text), "", f1);
  xb::Value items = xb::Value::array({field});
  // The label item goes in front of the field, so the field is the second item in the list.
  if (!lbl.empty())
    items.arr().insert(items.arr().begin(), xb::Value::array({xb::Value::num(1), xb::Value::num(1),
                                                              constant_block(xb::Value(lbl + ":")), xb::Value()}));
  Window w = H_NEWGETWINDOW("O", t, l, t + height - 1, l + width - 1, ttl.empty() ? xb::Value() : xb::Value(ttl),
                            xb::Value(std::string("GET")), items);
  xb::Value r = H_POPUPWINDOW(w);
  // SPARAM is copied back whatever the popup returned, so an abandoned box can still change value.
  value = *rt.var("SPARAM");
  return r.is_logical() && r.logical();
}

// Re-runs the post block of each field that is validated or invalid; fields not yet validated and
// locked fields are skipped. The post block gets the value and .F. for "changed", and any
// non-logical result counts as valid. The active field is put back to what GETACTIVE returned.
bool X_REVALID(const std::vector<xb::Value>& fields) {
  if (g_revalidating) return true;
  g_revalidating = true;
  for (const xb::Value& f : fields) {
    if (!is_field(f) || form::status(f) == kNotValidated || form::status(f) == kLocked) continue;
    xb::Value saved = GETACTIVE(f);
    const xb::Value& post = form::field_slot(f, G_POSTBLOCK);
    xb::Value ok = post.is_nil() ? xb::Value(true) : eval_action(post, {field_value(f), xb::Value(false)});
    form::state().active = saved;
    H_SETGETSTATUS(f, !ok.is_logical() || ok.logical() ? kValidated : kInvalid);
  }
  g_revalidating = false;
  return true;
}

// The field is always marked validated. The memo window runs only when run is "D"; run then
// becomes "N" and the same field is named as the next one to edit.
bool X_RUNMEMOINGET(const Window& memo, std::string& run, const xb::Value& field) {
  H_SETGETSTATUS(field, kValidated, false, true);
  if (run != "D") return true;
  if (memo) H_EXECWINDOW(memo);
  run = "N";
  H_SETNEXTGET(field);
  return true;
}

// Uses the form's own window when it has one, else the current window; returns true without
// drawing when neither exists.
bool X_REFRESH(const std::vector<xb::Value>& items) {
  Window w = form::state().w ? form::state().w : current_window();
  if (g_refreshing || !w) return true;
  g_refreshing = true;
  for (const xb::Value& it : items) {
    if (is_say(it)) form::show_say(w, it);
    if (!is_field(it)) continue;
    // A field with an init block gets that block's result as its value before it is redrawn.
    const xb::Value& init = form::cargo(it).arr()[GC_INIT - 1];
    if (!init.is_nil()) set_field_value(it, eval_action(init));
    form::show_field(w, it);
  }
  g_refreshing = false;
  return true;
}

}  // namespace vd
