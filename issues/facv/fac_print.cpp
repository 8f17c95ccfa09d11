// The printed issue document: the type's MODEL template, "#INCEPUT" once,
// each line's "#RIND" framed by the group sections of its print order, and
// "#SFIRSIT"; the page sections placed wherever a section does not fit.
// The print command "DOC_PR" of the installation decides what happens
// around it and calls FAC_PRINTD.
#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "documents/journals/template.h"
#include "documents/tdoc/tdoc.h"
#include "framework/commands/gcmd.h"
#include "framework/data/netlib.h"
#include "framework/data/submemo.h"
#include "issues/facv/fac_valid.h"
#include "issues/facv/fac_valid_internal.h"
#include "output/print/lst.h"
#include "output/print/print.h"
#include "output/view/viewer.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/error.h"
#include "platform/xbase/text.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"
#include "ui/window/messages.h"

namespace vd {

using namespace ref::detail;
using namespace facvalid;
using xb::Value;

namespace {

constexpr const char* kPageEnd = "#SFIRSITPAGINA";
constexpr const char* kPageStart = "#INCEPUTPAGINA";

// The group part of a line's print-order key, through the variables'
// module; the whole document is one group while it is not there.
std::string group_key() {
  const int area = dbf::WorkAreas::of(rt()).current();
  if (!select_alias("facr")) return "";
  const Value v = call_named("XF_GRCHEIE", {Value::num(4)}).deref();
  (void)dbf::WorkAreas::of(rt()).select(area);
  return v.is_string() ? v.str() : std::string();
}

struct Line {
  uint32_t recno;
  std::string group;
};

std::vector<Line> document_lines(dbf::Table* fac) {
  std::vector<Line> out;
  dbf::Table* lines = table_of("facr");
  (void)for_each_line(text_of(fac, "TIP"), text_of(fac, "NRFAC"), [&] {
    out.push_back({lines->recno(), group_key()});
    return true;
  });
  return out;
}

// A section of the type's form, placed with the page sections.
struct Placer {
  const std::string& key;
  Value& cache;
  std::string operator()(const char* section) const {
    return TDOC_FRMPROCESS(rt(), key, {section, kPageEnd, kPageStart}, cache);
  }
};

// Each line's row, framed by its group's heading and end; facr is given
// back where it stood.
std::string lines_text(const std::vector<Line>& lines, const Placer& place) {
  dbf::Table* facr = table_of("facr");
  const int order = facr->order();
  const uint32_t start = facr->recno();
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    (void)facr->set_order(4);
    (void)facr->go_to(lines[i].recno);
    FAC_RIND();
    if (i == 0 || lines[i - 1].group != lines[i].group) text += place("#INCEPUTGRUPA");
    text += place("#RIND");
    if (i + 1 == lines.size() || lines[i + 1].group != lines[i].group) {
      set_var("XF_SFGRUPA", Value(true));
      text += place("#SFIRSITGRUPA");
      set_var("XF_SFGRUPA", Value(false));
    }
  }
  (void)facr->set_order(order);
  (void)facr->go_to(start);
  return text;
}

// The type's page description, with the type current in tdoc; nullopt
// (after the message) when the type does not exist.
std::optional<PageFormat> type_page(const std::string& key) {
  if (!SR_TDOC(key)) {
    H_MESERR("Tip document: " + key + " INEXISTENT !", 0);
    return std::nullopt;
  }
  const Value d = field_of(table_of("tdoc"), "DESCR");
  return tdoc_page_format(H_GETSUBMEMO(d.is_string() ? d.str() : std::string(), "PgDescr:"));
}

// The job of the document with the type's page: "E" the screen listing of
// the station, else the destination given under the document's number.
Value print_job(dbf::Table* fac, const PageFormat& f, const std::string& dest) {
  const std::string number = text_of(fac, "NRFAC");
  const std::string title = "Factura/iesire: " + text_of(fac, "TIP") + " " + number;
  return dest == "E" ? tdoc_print_job(f, "D", "ECRAN" + H_STATID(), title) : tdoc_print_job(f, dest, "F" + number, title);
}

// The tables the variables read, opened for the print when they are not.
struct PrintTables {
  Value save = Value::array();
  bool ok;
  PrintTables() {
    AliasList missing{std::vector<std::string>{}};
    for (const char* a : {"facr", "lotm", "nomm"})
      if (!table_of(a)) missing.names.push_back(a);
    ok = missing.empty() || H_USEALIAS(missing, save);
  }
  ~PrintTables() { H_CLOSEALIAS({}, save); }
};

}  // namespace

std::string FAC_2STR(bool* ok) {
  if (ok) *ok = false;
  dbf::Table* fac = table_of("fac");
  if (!fac || fac->eof() || !table_of("facr")) return "";
  Activity printing('M');
  const uint32_t here = fac->recno();
  const std::string key = type_key(fac);
  Value cache = Value::array();
  if (!prepare_template(rt(), key, cache)) return "";
  const Placer place{key, cache};
  set_var("XF_SF", Value(false));
  set_var("XF_SFGRUPA", Value(false));
  FAC_INCEPUT();
  std::string text = place("#INCEPUT");
  text += lines_text(document_lines(fac), place);
  (void)fac->go_to(here);
  set_var("XF_SF", Value(true));
  text += place("#SFIRSIT");
  if (ok) *ok = true;
  return text;
}

bool FAC_PRINTOFAC(const Value& job) {
  dbf::Table* fac = table_of("fac");
  if (!fac || fac->eof()) return false;
  const uint32_t here = fac->recno();
  const Value copies = get_var("TDOC_NREX");
  const int n = copies.is_number() ? std::max(1, static_cast<int>(copies.n())) : 1;
  for (int copy = 1; copy <= n; ++copy) {
    (void)fac->go_to(here);
    set_var("XF_NREX", Value::num(copy, 0));
    bool ok = false;
    const std::string text = FAC_2STR(&ok);
    if (!ok || !H_PRINTMEMO(job, text, 4, true)) return false;
  }
  (void)fac->go_to(here);
  return true;
}

bool FAC_PRINTD() {
  dbf::Table* fac = table_of("fac");
  if (!fac || fac->eof()) return false;
  Activity printing('M');
  xb::Runtime::PrivateScope scope(rt());
  const uint32_t here = fac->recno();
  const std::optional<PageFormat> f = type_page(type_key(fac));
  if (!f) return false;
  make_private("TDOC_NREX", Value::num(std::max(1, f->v[10]), 0));
  const std::string dest = upper(xb::text::trim(var_text("PRT_DEST")));
  const bool screen = dest == "E";
  const Value job = print_job(fac, *f, screen ? "E" : dest);
  Value body = native_block([here](xb::Runtime&, std::span<Value> args) {
    if (args.empty()) return Value(false);
    if (dbf::Table* t = table_of("fac")) (void)t->go_to(here);
    return Value(FAC_PRINTOFAC(args[0]));
  }, "{|j| FAC_PRINTOFAC(j)}");
  bool printed = false;
  if (!dest.empty() && !screen) {
    std::vector<Value> args = {job};
    try {
      printed = H_BEGPRINT(job) && rt().call(body, std::span<Value>(args)).logical();
    } catch (const xb::BreakSignal&) {
      // Esc or the last page: the job is ended below all the same.
    }
    H_ENDPRINT(job);
  } else {
    if (screen) H_KEYBOARD(Value("ECRAN\r"));
    printed = X_LIST(job, Value(), body, Value());
  }
  (void)fac->go_to(here);
  return printed;
}

bool FAC_MODEL(const std::string& dest) {
  dbf::Table* fac = table_of("fac");
  if (!fac || fac->eof()) return true;
  if (text_of(fac, "STARE").find('X') != std::string::npos) {
    H_MESERR("Factura/doc.iesire incomplet. Nu poate fi listat !", 0);
    return true;
  }
  Activity printing('M');
  xb::Runtime::PrivateScope scope(rt());
  declare_all();
  PrintTables tables;
  if (!tables.ok) return true;
  const uint32_t here = fac->recno();
  const std::string key = type_key(fac);
  if (!SR_TDOC(key)) {
    H_MESERR("Tip document: " + key + " INEXISTENT !", 0);
    return true;
  }
  make_private("PRT_DEST", Value(dest));
  std::string result;
  (void)GCMD_EXEC("DOC_PR", "", result);
  if (dbf::Table* t = table_of("fac")) (void)t->go_to(here);
  return true;
}

}  // namespace vd
