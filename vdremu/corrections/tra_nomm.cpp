// TRA_NOMM: the form asking which article code becomes which, the two
// articles side by side, the confirmations, then the recode; the form is
// offered again for the next pair until Esc.
#include "platform/xbase/format.h"
#include "platform/xbase/text.h"
#include "framework/data/tables.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/window/messages.h"
#include "ui/window/window.h"
#include "vdremu/corrections/corrections.h"
#include "vdremu/corrections/tra_nomm_internal.h"

namespace vd::vdremu {

namespace {

using xb::Value;

constexpr int kCodeWidth = 15;

Value say(int row, int col, const std::string& text) {
  return Value::array({Value::num(row), Value::num(col), constant_block(Value(text)), Value()});
}

Value bind(Value* cell) {
  return native_block([cell](xb::Runtime&, std::span<Value> a) {
    if (!a.empty() && !a[0].is_nil()) *cell = a[0];
    return *cell;
  });
}

std::string text(const Value& v) { return v.is_string() ? v.str() : std::string(); }

Value check(std::function<std::string()> refusal) {
  return native_block([refusal](xb::Runtime&, std::span<Value>) {
    const std::string why = refusal();
    return Value(H_VALID(why.empty(), why));
  });
}

// The form's window, wide and tall enough for the two articles compared
// under the codes.
Window form_window(Value* old_code, Value* new_code) {
  const Value items = Value::array(
      {say(1, 2, "   V E C H I         N O U"),
       GETNEW(2, 2, bind(old_code), "GETN_CODV", "", {}, check([old_code] {
                return tranomm::exists(text(*old_code)) ? "" : "Articol INEXISTENT !";
              })),
       GETNEW(2, 4 + kCodeWidth, bind(new_code), "GETN_CODN", "", {},
              check([old_code, new_code] { return tranomm::refusal(text(*old_code), text(*new_code)); }))});
  return H_NEWGETWINDOW("", 1, 5, 20, 74, Value("MODIFICARI CODURI NOMENCLATOR ARTICOLE"), {}, items);
}

// The codes read in the shown form; false on Esc.
bool ask(const Window& form) {
  const Value r = H_READ(form).deref();
  return r.is_logical() && r.logical();
}

const char* const kCompared[][2] = {{"DENUM", "Denumire"}, {"DESCR", "Descriere"},   {"UM", "UM"},
                                    {"GRUPA", "Grupa"},    {"VAMAPOZ", "Poz.vama"}, {"VAMA", "Taxa vama"},
                                    {"TVAPOZ", "Tip TVA"}, {"TVA", "TVA"},           {"ACCPOZ", "Poz.acciza"},
                                    {"ACC", "Acciza"},     {"PVINV", "Pret valuta"}, {"PVIN", "Pret lei"}};

std::string shown_value(const Value& v) {
  if (v.is_number()) return xb::text::trim(xb::str_number(v.n(), 15, 3));
  return xb::text::trim(text(v));
}

// The two articles' values, each new one marked "= " or "# "; *differ
// tells whether any differs.
std::vector<std::string> compared(const std::string& old_code, const std::string& new_code, bool* differ) {
  std::vector<Value> before, after;
  dbf::Table* nomm = nl::table_of("nomm");
  for (auto* side : {&before, &after}) {
    if (!tranomm::exists(side == &before ? old_code : new_code)) return {};
    for (const auto& f : kCompared) side->push_back(nl::field_of(nomm, f[0]));
  }
  std::vector<std::string> lines;
  for (size_t i = 0; i < std::size(kCompared); ++i) {
    const std::string a = shown_value(before[i]), b = shown_value(after[i]);
    *differ = *differ || a != b;
    lines.push_back(xb::text::padr(kCompared[i][1], 12) + xb::text::padr(a, 24) + (a == b ? "= " : "# ") +
                    xb::text::padr(b, 24));
  }
  return lines;
}

// The comparison goes under the codes in the form, which stays on the
// screen while "Sigur ?" is asked.
bool sure(const std::string& old_code, const std::string& new_code) {
  bool differ = false;
  const std::vector<std::string> lines = compared(old_code, new_code, &differ);
  for (size_t i = 0; i < lines.size(); ++i) {
    H_SETPOS(static_cast<int>(i) + 4, 2);
    H_SCREENOUT(Value(lines[i]));
  }
  std::string answer = "N";
  if (!H_MESQRY("Sigur ? [D/N]:", "DN", answer) || answer != "D") return false;
  return !differ || H_OPTIONBOX("", {"Informatiile", "    din     ", "nomenclator ", "  difera !  ", "",
                                     "Renuntati la", "vechiul cod?"},
                                {"DA", "NU"}, 2) == 1;
}

// Keyed stock cards hold the article inside their key: they are emptied
// (they can be extracted again) rather than recoded.
bool cards_emptied(const tranomm::Tables& tables) {
  if (!tables.keyed_cards()) return true;
  if (H_OPTIONBOX("", {"Continutul fisierului Fise de magazie va fi sters !", "Continuati ?"},
                  {" Continuare ", " Abandon "}) != 1)
    return false;
  if (!nl::select_alias("lotf")) return false;
  H_ZAP();
  return true;
}

}  // namespace

bool TRA_NOMM() {
  tranomm::Tables tables;
  if (!tables.ok() || !cards_emptied(tables)) return false;
  bool any = false;
  for (;;) {
    Value old_code(std::string(kCodeWidth, ' ')), new_code(std::string(kCodeWidth, ' '));
    {
      const Window form = form_window(&old_code, &new_code);
      ShownWindow shown(form);
      if (!ask(form)) return any;
      if (!sure(text(old_code), text(new_code))) continue;
    }
    std::string why;
    if (tranomm::recode(text(old_code), text(new_code), &why)) any = true;
    else if (!why.empty()) (void)H_MESERR(why, 0);
  }
}

}  // namespace vd::vdremu
