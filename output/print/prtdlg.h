// Print set-up: printer types (prts) and paper types (paps) as the print
// dialog reads them, the choice of types that fit a job, the dialog
// itself and the validation that turns the choices into the job's
// sequences, densities, margins and page-end rule.
//
// Densities: a paper's WIDTH is its line at 10 characters per inch and
// LEN its page at 6 lines per inch; the line at 12 cpi is WIDTH * 12 / 10,
// at 17 cpi WIDTH * 16.67 / 10, at 20 cpi WIDTH * 2 (rounded down), the
// page at 8 lpi LEN * 8 / 6.  A density whose sequence is empty is not
// available on that printer type.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "output/print/prtseq.h"
#include "platform/xbase/runtime.h"
#include "ui/window/window.h"

namespace vd {

struct PrinterType {
  std::string code, name, used, sini, cvtbl;
  std::string sf[4], nf[4];
  std::string s6lpi, s8lpi, s10cpi, s12cpi, s17cpi, s20cpi;
  std::string bld1, bld0, itl1, itl0, und1, und0;
  bool has_cpi(int cpi) const;
  bool has_lpi(int lpi) const;
};
struct PaperType {
  std::string code, name, used;
  int width = 0, len = 0;
  bool faceback = false;
};

// The rows whose USED holds "U" (not deleted), read through the catalogue.
std::vector<PrinterType> load_printer_types();
std::vector<PaperType> load_paper_types();

int line_at(const PaperType& p, int cpi);
int lines_at(const PaperType& p, int lpi);

// The dialog's choices.
struct PrintChoice {
  std::string printer_type, paper_type;
  int font = 1, lpi = 6, cpi = 10;
  int page_len = 0, first = 0, last = 0;
  std::string summary;      // "D", "N" or "" (no option)
  std::string os_printer;   // the operating-system printer, "" none
  std::string dest = "IMPRIMANTA";
};

// Types and density for a job that names neither or one of the types;
// the choice keeps blank what must be entered.
void preselect(const xb::Value& job, const std::vector<PrinterType>& prts, const std::vector<PaperType>& paps,
               PrintChoice& c);

// Applies the choices to the job; "" when accepted, else the refusal.
std::string X_VALPRINT(const xb::Value& job, const PrintChoice& c, const std::vector<PrinterType>& prts,
                       const std::vector<PaperType>& paps);

// The dialog over X_OPRINT: none when the tables cannot be read or offer
// no printer or no paper type (the user is told which).
Window X_PRINTWINDOW();
// Runs the dialog until it is abandoned (false) or accepted and valid.
bool run_print_dialog(const Window& w, const xb::Value& job);
// Drops the dialog's state once its window is done with.
void forget_print_dialog(const Window& w);
// The destination chosen in a dialog ("" none).
std::string dialog_destination(const Window& w);
void X_PRINTMONIT(const xb::Value& job);

int X_MAXWIDTH();
// FORMAT.HLP of the lists folder: shown, or edited ("E", "A").
bool X_VIEWFORMAT();
bool H_HELPFORMAT(const std::string& mode);
bool VF_PRTS(const std::string& code, std::string* name = nullptr, int* nb_upd = nullptr);
bool VF_PAPS(const std::string& code, std::string* name = nullptr, int* nb_upd = nullptr);
bool HLP_PRTS(std::optional<int> top, std::optional<int> left, std::optional<int> bottom, bool enter);
bool HLP_PAPS(std::optional<int> top, std::optional<int> left, std::optional<int> bottom, bool enter);

void register_print_setup_functions(xb::Registry& r);

}  // namespace vd
