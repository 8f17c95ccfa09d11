// INC_PFILA: the sheet print of the browse's journal.  The journal's
// template type "FILA " must exist and the journal must hold records; the
// form chooses the model and the sheets; every sheet of the range is
// printed through the template, copy after copy, into one listing, and the
// station's report file tells which sheets were printed and what stopped
// the listing.
#include <algorithm>
#include <filesystem>
#include <optional>

#include "documents/tdoc/tdoc.h"
#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/session/access.h"
#include "output/print/lst.h"
#include "output/view/editor.h"
#include "output/view/viewer.h"
#include "payments/inc/inc_internal.h"
#include "payments/incv/inc_pfila.h"
#include "payments/incv/inc_pfila_internal.h"
#include "payments/incv/inc_valid_internal.h"
#include "platform/xbase/file_rights.h"
#include "platform/xbase/text.h"
#include "framework/data/tables.h"
#include "ui/form/block.h"
#include "ui/window/messages.h"

namespace vd {

using namespace incpfila;
using nl::make_private;
using nl::rt;
using nl::table_of;
using nl::text_of;
using xb::Value;

namespace incpfila {

Report::Report(const std::string& path, bool range) : path_(path) {
  out_ = xb::rights::renewed_stream(path_);
  line("");
  line(std::string("Listare ") + (range ? " selectiva" : "") + " file utilizator" + ":");
  line("");
}

}  // namespace incpfila

namespace {

std::string report_path() {
  const int n = catalog_entry("tmp");
  const std::string folder = n ? catalog_path(n) : std::filesystem::temp_directory_path().string() + "/";
  return folder + "FILES_" + station_file_code() + ".TXT";
}

// The proposals: the current record's sheet, or the journal's sheets of
// the current record's month.
void propose(dbf::Table* inc, const std::string& mode, Choice& c) {
  const bool on_journal = !inc->eof() && inc->recno() != 0 && text_of(inc, "NRJUR") == c.journal;
  if (!on_journal) return;
  if (xb::text::trim(mode) == "S") {
    month_sheets(inc, c.journal, inc::field_date(inc, "DATA"), c.first, c.last);
  } else {
    c.first = c.last = text_of(inc, "NRFILA");
  }
}

// Every sheet of the choice into the job; false when the listing stopped.
bool print_sheets(const Value& job, const Choice& c, int copies, Report& report) {
  dbf::Table* inc = table_of("inc");
  if (!inc) return false;
  const std::string key = c.journal + "FILA " + c.model;
  for (const std::string& number : sheets_between(inc, c.journal, c.first, c.last)) {
    report.sheet(c.journal, number);
    const Sheet s = read_sheet(inc, c.journal, number);
    if (s.documents.empty()) {
      report.problem("*   Nu are incasari/plati !");
      continue;
    }
    for (int copy = 1; copy <= copies; ++copy) {
      incvalid::set_var("XI_NREX", Value::num(copy, 0));
      std::string text;
      if (!sheet_text(key, s, report, text) || !H_PRINTMEMO(job, text, 4, true)) return false;
    }
  }
  return true;
}

void print(const Choice& c) {
  const std::optional<PageFormat> f = incvalid::type_page(c.journal + "FILA " + c.model);
  if (!f) return;
  const bool range = c.first != c.last;
  const std::string name = "F_" + (range ? "FILE_S" + station_file_code() : xb::text::trim(c.first));
  const std::string title = (range ? "File: " + c.first + " - " + c.last : "Fila: " + c.first) + " din: " + c.journal;
  const int copies = std::max(1, f->v[10]);
  Report report(report_path(), range);
  const Value job = tdoc_print_job(*f, "", name, title);
  Value body = native_block(
      [&c, copies, &report](xb::Runtime&, std::span<Value> args) {
        return Value(!args.empty() && print_sheets(args[0], c, copies, report));
      },
      "{|j| INC_PFILA(j)}");
  (void)X_LIST(job, Value(), body, Value());
  report.close();
  if (report.problems()) (void)H_VIEWFILE(report.path(), "Listare file utilizator", 96, 66, "");
}

}  // namespace

bool INC_PFILA(const std::string& mode) {
  dbf::Table* inc = table_of("inc");
  if (!inc) return true;
  nl::AreaRestore area;
  (void)nl::select_alias("inc");
  xb::Runtime::PrivateScope scope(rt());
  make_private("X_OPER", Value("P"));
  if (!X_ACCESTEST("P")) return true;
  incvalid::declare_all();
  Choice c;
  c.journal = inc::journal_key(incvalid::var_text("X_JUR"));
  const std::string type = c.journal + "FILA ";
  if (!SR_TDOC(type)) {
    H_MESERR("Tip document: " + type + " INEXISTENT !", 0);
    return true;
  }
  c.model = text_of(table_of("tdoc"), "MODEL");
  if (!has_records(inc, c.journal)) {
    H_MESWAR("Jurnal vid!", 0);
    return true;
  }
  const uint32_t here = inc->recno();
  const int order = inc->order();
  propose(inc, mode, c);
  if (ask_sheets(c)) print(c);
  (void)inc->set_order(order);
  (void)inc->go_to(here);
  return true;
}

namespace {

Value fn_pfila(xb::Args& a) {
  const Value mode = a.count() >= 1 ? a[1].deref() : Value();
  return Value(INC_PFILA(mode.is_string() ? mode.str() : std::string()));
}

const xb::FunctionEntry kFunctions[] = {{"INC_PFILA", fn_pfila}};

}  // namespace

XB_REGISTRATION void register_inc_pfila_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
