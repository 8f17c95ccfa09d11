// HLP_N8: the pick list of formula terms; it opens on the term under the
// form's cursor and types the chosen term, followed by a blank, where the
// cursor is.
#include <cctype>

#include "framework/data/disk_status.h"
#include "framework/data/netlib_util.h"
#include "reference/pattern/refconfig.h"
#include "framework/data/tables.h"
#include "reference/pattern/refpattern.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/input/keys.h"
#include "ui/window/window.h"
#include "userfiles/pick/pick_internal.h"

namespace vd::sal {

namespace {

using namespace pick;

// Term characters: letters, digits, '_', '/' and ':'.
bool term_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '/' || c == ':';
}

// The run of term characters around the cursor of the active input.
std::string term_under_cursor() {
  const xb::Value f = GETACTIVE();
  if (!is_field(f)) return "";
  const xb::Value v = vd::field_value(f);
  const std::string text = v.is_string() ? v.str() : std::string();
  const xb::Value& col = f.arr()[G_COL - 1].deref();
  // Cursor column minus the input's column gives the offset in its text; outside the text it falls
  // back to the end of the right-trimmed text.
  int at = H_COL() - (col.is_number() ? xb::to_int(col.n()) : 0);
  if (at < 0 || at > static_cast<int>(text.size())) at = static_cast<int>(rtrim(text).size());
  size_t from = static_cast<size_t>(at), to = static_cast<size_t>(at);
  // A cursor just past a term takes that term: for "X+AB " with the cursor at 4 (the blank),
  // text[3] is 'B', so the scan starts at 3 and widens to "AB".
  if (from > 0 && (from == text.size() || !term_char(text[from])) && term_char(text[from - 1])) --from, --to;
  while (from > 0 && term_char(text[from - 1])) --from;
  while (to < text.size() && term_char(text[to])) ++to;
  return text.substr(from, to - from);
}

xb::Value group_help() {
  return native_block([](xb::Runtime&, std::span<xb::Value>) {
    // Without HELP_DICT, F1 on the groups column only beeps.
    if (!nl::registered("HELP_DICT")) return xb::Value(H_BEEPKEY());
    // Hands back the first argument HELP_DICT gives it, or "" when it gives none.
    const xb::Value back = native_block([](xb::Runtime&, std::span<xb::Value> a) { return a.empty() ? xb::Value("") : a[0]; });
    return nl::call_named("HELP_DICT", {xb::Value::array({xb::Value::num(5), xb::Value(), xb::Value::num(19), back,
                                                                    xb::Value("DU-Grupa    "), xb::Value(), xb::Value(true)})});
  }, "{|| HELP_DICT(...)}");
}

Layout terms(const std::string& term) {
  Layout l;
  // A field column when N8 has that descriptor, else a plain column over "S" plus the code; filter
  // and order are set either way.
  auto over = [](std::string_view code, ref::Filter filter, int order) {
    const Field* f = field(code);
    ref::Column c = f ? field_column(*f) : ref::column(std::string(code), "S" + std::string(code));
    c.filter = filter;
    c.order = order;
    return c;
  };
  l.columns = {over("N8A2", ref::Filter::kCode, 1), over("N8A23", ref::Filter::kCode, 0),
               over("N8B1", ref::Filter::kCode, 0), over("N8B31", ref::Filter::kName, 0)};
  l.columns[1].filter_help = group_help();
  // The chosen record's SN8B1 is what gets typed.
  l.key_field = "SN8B1";
  // The input is not emptied first: the term goes in at the cursor, followed by a blank.
  l.clear = false;
  l.after = " ";
  // Opens on the first record whose SN8B1 equals the term, scanning in the current order; without
  // a match, on the top.
  l.start = [term](dbf::Table* t) {
    (void)t->go_top();
    if (term.empty()) return;
    for (; !t->eof(); vd::nl::disk_ok(t->skip()))
      if (field_text(t, "SN8B1") == term) return;
    (void)t->go_top();
  };
  return l;
}

}  // namespace

bool HLP_N8(PickPlace place, bool enter) {
  Caller caller = caller_now();
  // Read before the list opens; only a form supplies a term.
  const std::string term = caller.form ? term_under_cursor() : std::string();
  return run_list("N8", place, enter, caller, [&]() -> std::optional<Layout> { return terms(term); });
}

}  // namespace vd::sal
