// The checks of the definition form's inputs, each giving its refusal ("" when the value passes).
#include "platform/xbase/text.h"
#include "userfiles/defs/defs_form.h"
#include "userfiles/model/sal.h"

namespace vd::defs {

namespace {

// The cmps row of a field code (trimmed, upper case) as (found, of the file).
struct FieldFound {
  // Set only when order 1 of cmps finds a row for the code padded to 6 characters and that row is
  // not deleted.
  bool exists = false;
  bool of_file = false;
};

// Both flags stay false when the cmps table is not open or the code is empty. of_file also needs
// the code to begin with the current prefix. For example, with prefix "AB", an existing "AB01"
// gives (true, true), while an existing "CD01" gives (true, false).
FieldFound find_field(const std::string& code) {
  FieldFound out;
  dbf::Table* t = nl::areas().table(nl::areas().area_of("cmps"));
  if (!t || code.empty()) return out;
  nl::keeping(t, [&] {
    (void)t->set_order(1);
    (void)t->seek(xb::Value(xb::text::padr(code, 6)), false);
    out.exists = t->found() && !t->deleted();
    return 0;
  });
  const std::string prefix = current_prefix();
  out.of_file = out.exists && code.compare(0, prefix.size(), prefix) == 0;
  return out;
}

}  // namespace

// A blank formula passes without a check. Any other formula is translated by sal::CMPS_EXPR,
// wrapped as the text of a code block "{|| ... }" and given to the runtime's check, and it passes
// when that check returns no value.
bool compiles(std::string_view formula) {
  const std::string text = xb::text::rtrim(formula);
  if (xb::text::trim(text).empty()) return true;
  return !rt().check("{|| " + sal::CMPS_EXPR(text, sal::Rule::kImplicit) + "}").has_value();
}

std::string formula_error(std::string_view formula) { return sal::saved_formula_error(formula); }

// The kind's allowed numbers are tested first, then duplicates. The search uses the normalised
// number, so a differently typed form of an existing number is still refused as existent.
std::string number_error(char kind, std::string_view nr) {
  if (!number_allowed(kind, nr)) return numbers_message(kind);
  if (sal::find_definition(current_prefix(), kind, normal_number(nr)))
    return kind_name(kind) + " / " + normal_number(nr) + " - existent !";
  return "";
}

// A blank code passes. Otherwise the field must exist and start with the current prefix, and a
// field of another file gets the same refusal as a missing one.
std::string filter_field_error(std::string_view code) {
  const std::string c = nl::upper(xb::text::trim(code));
  return c.empty() || find_field(c).of_file ? "" : "Cimp conditie inexistent !";
}

// Unlike the filter field, this check tells a missing field ("inexistent") apart from a field of
// another file ("eronat").
std::string group_field_error(std::string_view code) {
  const std::string c = nl::upper(xb::text::trim(code));
  if (c.empty()) return "";
  const FieldFound f = find_field(c);
  if (!f.exists) return "Cimp inexistent !";
  return f.of_file ? "" : "Cimp eronat !";
}

// Only the first letter counts, and an empty value counts as a blank.
std::string file_window_kind_error(std::string_view letters) {
  const char c = letters.empty() ? ' ' : letters[0];
  return c == 'H' || c == 'h' || c == ' ' ? "" : "Operatie eronata!";
}

std::string layout_error(std::string_view layout) {
  const char c = layout.empty() ? ' ' : layout[0];
  return c == ' ' || c == 'm' ? "" : "\" \"-coloane simple/duble in corespondenta cu inaltimea ferestrei, m-mixte";
}

bool document_mode() {
  const xb::Value* v = nl::var("TDOC_MODE");
  return v && v->deref().is_logical() && v->deref().logical();
}

// With a blank name, only a blank kind passes. With a name, a blank kind is refused and the kind
// must be one of the listed letters, where 'D' is accepted only in document mode.
std::string list_kind_error(std::string_view kind, std::string_view name) {
  const char c = kind.empty() ? ' ' : kind[0];
  if (xb::text::trim(name).empty()) return c == ' ' ? "" : "Valoare eronata !";
  const std::string allowed = document_mode() ? "LCEXDP" : "LCEXP";
  if (c != ' ' && allowed.find(c) != std::string::npos) return "";
  return document_mode() ? "Valoare eronata !  Introduceti: L,C,E,X,D sau P" : "Valoare eronata !  Introduceti: L,C,E,X sau P";
}

std::string density_error(std::string_view d) {
  const char c = d.empty() ? ' ' : d[0];
  return c == '6' || c == '8' || c == ' ' ? "" : "Tastati 6, 8 sau \" \" !";
}

std::string page_break_error(std::string_view f) {
  const char c = f.empty() ? ' ' : f[0];
  return c == 'D' || c == 'N' ? "" : "Valoare eronata !  Introduceti: D sau N";
}

// Same rule as the list kind: a blank name wants a blank kind, and a named export wants 'A' or
// 'C'.
std::string export_kind_error(std::string_view kind, std::string_view name) {
  const char c = kind.empty() ? ' ' : kind[0];
  if (xb::text::trim(name).empty()) return c == ' ' ? "" : "Valoare eronata !";
  return c == 'A' || c == 'C' ? "" : "Valoare eronata !  Introduceti: \"A\" - articol, sau \"C\" - cimp";
}

// Each ';'-separated piece must compile, and empty pieces pass because compiles accepts blanks.
// For "A;B", "A" is checked and erased with its ';', then "B" is checked; substr with npos takes
// the whole rest, and that last piece ends the loop.
std::string header_error(std::string_view headers) {
  std::string rest(headers);
  for (;;) {
    const size_t semi = rest.find(';');
    if (!compiles(rest.substr(0, semi))) return "Eroare de sintaxa !";
    if (semi == std::string::npos) return "";
    rest.erase(0, semi + 1);
  }
}

}  // namespace vd::defs
