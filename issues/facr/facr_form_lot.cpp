// The article and lot fields of a normal line: checks, pickers and the
// lot hooks of the general commands "FACRL_".
#include "framework/commands/gcmd.h"
#include "framework/data/netlib_util.h"
#include "issues/facr/facr_form_internal.h"
#include "receipts/lotm/lotm_regs.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"
#include "ui/form/form.h"

namespace vd::facr::form {

using namespace ref::detail;

namespace {

// Succeeds only when the alias's table is open and the key is not blank. It also needs a seek on
// order 1 to find the record and the record not to be deleted.
bool exists_in(const char* alias, const std::string& key) {
  dbf::Table* tb = table_of(alias);
  if (!tb || trim(key).empty()) return false;
  return nl::keeping(tb, [&] {
    return tb->set_order(1).ok() && tb->seek(xb::Value(key), false).ok() && tb->found() && !tb->deleted();
  });
}

// Builds the field values as they stand, padding included. receipt_rule compares this key with
// s.priced_lot so that an unchanged article, location and receipt is not priced twice.
std::string lot_key() { return text("CODMAT") + text("GEST") + text("NRTRAN"); }

// Clears the noted lot and rebuilds the buffer line from the quantity alone. All other values are
// derived from the current pricing.
void empty_lot() {
  note_lot({});
  const double qty = number("CANT");
  Line l;
  l.qty = qty;
  derive(l, current().p);
  set_buffer_line(l);
}

// A location and receipt chosen by a picker: the lot's prices follow.
void lot_picked(const std::string& gest, const std::string& nrtran) {
  set("GEST", xb::Value(pad(gest, 4)));
  set("NRTRAN", xb::Value(pad(nrtran, 6)));
  // Setting this before receipt_rule runs makes article_rule keep the picked location and receipt
  // instead of blanking them when the article is validated next.
  current().lot_by_pick = true;
  (void)receipt_rule(nrtran);
  show_again();
}

// The picker types back what the field it opens from holds: the location
// for the article's full code, else the article.
bool pick_lot(bool from_location) {
  // The picker opens at rows 5 to 20 from column 10. A layout with 'm' passes "v" as the picker's
  // last argument.
  lotm_regs::PickArgs a;
  a.top = 5, a.left = 10, a.bottom = 20;
  a.article = from_location ? pad(text("CODMAT"), 15) : trim(text("CODMAT"));
  std::string gest, nrtran;
  // When the picker returns false, the location and receipt fields stay as they were.
  if (!lotm_regs::HLP_LOTMF(a, &gest, &nrtran, current().has('m') ? "v" : "")) return false;
  lot_picked(gest, nrtran);
  return true;
}

// Runs one section of the general command "FACRL_". Its result is ignored.
void run_hook(const std::string& section) {
  std::string result;
  (void)GCMD_EXEC("FACRL_", section, result);
}

}  // namespace

// The hooks are used only when the layout has 'g' and at least one listed command's code begins
// with "FACRL_".
bool lot_hooks() {
  if (!current().has('g')) return false;
  for (const GcmdListItem& c : GCMD_LIST("FACRL_"))
    if (c.code.rfind("FACRL_", 0) == 0) return true;
  return false;
}

// The second argument is unused.
std::string article_rule(const std::string& code, bool) {
  State& s = current();
  const Article a = article_of(code, s.h.date);
  if (!a.found) return "Articol INEXISTENT !";
  // When the same article is typed again, nothing is repriced. Only a lot just chosen by a picker
  // gets its receipt checked, and the pick flag is always reset.
  if (code == s.article) {
    // The equivalents' list may have chosen a lot of the same article.
    if (s.lot_by_pick) (void)receipt_rule(text("NRTRAN"));
    s.lot_by_pick = false;
    return "";
  }
  s.article = code;
  price_article(a);
  // A new article drops the old location, receipt and priced key unless a picker has just chosen
  // them. Clearing priced_lot makes the next receipt_rule price the lot again.
  if (!s.lot_by_pick) {
    set("GEST", xb::Value(pad("", 4)));
    set("NRTRAN", xb::Value(pad("", 6)));
    s.priced_lot.clear();
    note_lot({});
  }
  s.lot_by_pick = false;
  if (lot_hooks()) run_hook("LOT_ALES");
  if (s.has('o')) (void)RUN_FACRD("+");
  // Once both location and receipt are filled, the lot is priced at once for the new article.
  if (!trim(text("GEST")).empty() && !trim(text("NRTRAN")).empty()) (void)receipt_rule(text("NRTRAN"));
  return "";
}

std::string location_rule(const std::string& gest) {
  return exists_in("gest", pad(gest, 4)) ? "" : "Gestiune INEXISTENTA !";
}

// The receipt is padded into its field first, so lot_key matches the stored padded form. The
// checks run in order: location, then receipt in "tran", then the article's lot. The first failure
// gives the message.
std::string receipt_rule(const std::string& nrtran) {
  State& s = current();
  set("NRTRAN", xb::Value(pad(nrtran, 6)));
  if (lot_key() == s.priced_lot) return "";
  std::string refusal;
  if (!location_rule(text("GEST")).empty()) refusal = "Gestiune INEXISTENTA !";
  else if (!exists_in("tran", pad(nrtran, 6))) refusal = "Receptie INEXISTENTA !";
  const LotRecord r = refusal.empty() ? lot_of(nrtran, text("CODMAT"), text("GEST")) : LotRecord{};
  if (refusal.empty() && !r.lot.found) refusal = "Lot de stoc INEXISTENT !";
  // On any refusal, the priced key is cleared and the line emptied. The same values typed again
  // are then checked once more rather than skipped.
  if (!refusal.empty()) {
    s.priced_lot.clear();
    empty_lot();
    return refusal;
  }
  price_lot(r, article_of(text("CODMAT"), s.h.date));
  // Recording the key makes later validations of the unchanged article, location and receipt
  // return at once.
  s.priced_lot = lot_key();
  return "";
}

}  // namespace vd::facr::form

namespace vd::facr {

// Each entry names the field, the fields forming its key, the table, a check and the refusal text.
// Blank fields always pass, so only filled ones are checked.
std::vector<docsave::CheckedRef> line_references() {
  const auto blank = [](const char* name) { return trim(text(name)).empty(); };
  return {
      {"CODMAT", {"CODMAT"}, "nomm",
       [blank] { return blank("CODMAT") || article_of(text("CODMAT"), header().date).found; },
       "Articol INEXISTENT !"},
      {"GEST", {"GEST"}, "gest", [blank] { return blank("GEST") || form::location_rule(text("GEST")).empty(); },
       "Gestiune INEXISTENTA !"},
      {"NRTRAN", {"CODMAT", "GEST", "NRTRAN"}, "lotm",
       [blank] {
         // The lot is checked only when both the location and the receipt are filled.
         return blank("GEST") || blank("NRTRAN") || lot_of(text("NRTRAN"), text("CODMAT"), text("GEST")).lot.found;
       },
       "Lot de stoc INEXISTENT !"},
  };
}

}  // namespace vd::facr

namespace vd::facr::form {

// With no article typed, F1 opens the article list when HLP_NOMM is registered, and gives false
// otherwise. With an article, F1 opens the lot picker on the trimmed code.
xb::Value article_f1() {
  return native_block([](xb::Runtime&, std::span<xb::Value>) {
    if (trim(text("CODMAT")).empty())
      return nl::registered("HLP_NOMM")
                 ? call_named("HLP_NOMM", {xb::Value::num(5), xb::Value::num(10), xb::Value::num(20), xb::Value(false)})
                 : xb::Value(false);
    return xb::Value(pick_lot(false));
  });
}

// Only an empty location opens a search. With hooks, the "CAUTA_LOT" section may fill GEST and
// NRTRAN, which are then taken as a pick. Entry always proceeds.
xb::Value location_entry() {
  return native_block([](xb::Runtime&, std::span<xb::Value>) {
    if (!trim(text("GEST")).empty()) return xb::Value(true);
    if (lot_hooks()) {
      run_hook("CAUTA_LOT");
      if (!trim(text("GEST")).empty() && !trim(text("NRTRAN")).empty()) lot_picked(text("GEST"), text("NRTRAN"));
    } else {
      (void)pick_lot(true);
    }
    return xb::Value(true);
  });
}

xb::Value location_f1() {
  return native_block([](xb::Runtime&, std::span<xb::Value>) { return xb::Value(pick_lot(true)); });
}

// Acts only when the active field is named "GETN_CODMAT". G_NAME is a 1-based index into the
// field's array.
xb::Value equivalents_key() {
  return native_block([](xb::Runtime&, std::span<xb::Value>) {
    const xb::Value f = GETACTIVE();
    if (!is_field(f) || !f.arr()[G_NAME - 1].is_string() || f.arr()[G_NAME - 1].str() != "GETN_CODMAT")
      return xb::Value(false);
    lotm_regs::PickArgs a;
    a.top = 5, a.left = 5, a.bottom = 20;
    a.article = text("CODMAT");
    std::string gest, nrtran;
    // After a choice, the location and receipt are set and marked as picked but not priced.
    // article_rule prices them when the article field is validated.
    if (!lotm_regs::HLP_LOTME(a, &gest, &nrtran, true)) return xb::Value(false);
    set("GEST", xb::Value(pad(gest, 4)));
    set("NRTRAN", xb::Value(pad(nrtran, 6)));
    current().lot_by_pick = true;
    return xb::Value(true);
  });
}

}  // namespace vd::facr::form
