// The record window's definition and the small helpers its files share.
#include "framework/commands/gcmd.h"
#include "framework/commands/htools_texts.h"
#include "framework/session/hend.h"
#include "platform/console/console.h"
#include "userfiles/record/record_internal.h"

namespace vd::salrec {

namespace {

// The window's memo and the counts of its other fields: open fields with
// a flag at the window's number.
void count_fields(RecWindow& w) {
  const std::vector<sal::Field>& fields = sal::fields();
  for (size_t i = 0; i < fields.size(); ++i) {
    const sal::Field& f = fields[i];
    // Closed fields and fields whose flag at this window's number is blank take no part.
    if (!f.open || f.rec_flag(w.number) == ' ') continue;
    const bool editable = f.rec_flag(w.number) == 'M' || f.rec_flag(w.number) == 'C';
    if (f.type == 'M') {
      if (w.memo == 0) {
        // Stored 1-based, so 0 still means no memo; only the first memo field is kept, and later
        // ones are skipped and not counted.
        w.memo = static_cast<int>(i + 1);
        w.memo_editable = editable;
      }
      continue;
    }
    // count, formulas and editable exclude memo fields.
    ++w.count;
    if (f.type == 'F') ++w.formulas;
    if (editable) ++w.editable;
  }
}

std::optional<RecWindow> find_window(std::string_view nr) {
  const std::optional<sal::Kind> kind = sal::current_kind();
  if (!kind) return std::nullopt;
  // An unknown kind or a missing definition gives nullopt.
  std::optional<sal::Definition> d = sal::find_definition(kind->prefix, '3', nr);
  if (!d) return std::nullopt;
  RecWindow w;
  w.def = *d;
  w.nr = std::string(nr);
  w.number = d->num();
  count_fields(w);
  return w;
}

}  // namespace

RecWindow window_or_end(std::string_view nr) {
  std::optional<RecWindow> w = find_window(nr);
  // A missing window, or one whose number is below 1, ends the program through H_END with the
  // configuration level.
  if (!w || w->number < 1) H_END(kEndConfig, "fereastra de articol nedefinita: " + std::string(nr));
  return *w;
}

std::string singular() {
  const std::optional<sal::Kind> kind = sal::current_kind();
  // "" when no kind is current.
  return kind ? kind->singular : "";
}

// The last 0-based row, so a 25-row screen gives 24.
int last_row() { return con::console().screen().rows() - 1; }
int last_col() { return con::console().screen().cols() - 1; }

void select_kind_area() {
  if (const int area = sal::X_FIL(); area > 0) (void)nl::areas().select(area);
}

void make_private(const std::string& name, xb::Value v) { rt().make_private(name, std::move(v)); }

void before_form(const RecWindow& w) {
  const std::optional<sal::Kind> kind = sal::current_kind();
  if (!kind) return;
  // The kind's prefix, "A" and the window's nr, passed through H_PADC to kGcmdCodeWidth; for
  // example "C3" and "1" start from "C3A1".
  const std::string code = H_PADC(kind->prefix + "A" + w.nr, kGcmdCodeWidth);
  if (!VF_GCMD(code)) return;
  std::string result;
  (void)GCMD_EXEC(code, "", result);
  // Runs only after the command, so the kind's area is selected again when before_form returns.
  select_kind_area();
}

}  // namespace vd::salrec
