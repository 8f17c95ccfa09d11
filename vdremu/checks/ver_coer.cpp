// The global check: every check in turn, the errors into "COER.LST".
#include "vdremu/checks/check_frame.h"
#include "vdremu/checks/checks.h"
#include "vdremu/checks/report.h"

namespace vd::vdremu {

using namespace checks;

namespace {

// Each phase shows its label and runs its check with false, the non-interactive mode.
struct Phase {
  const char* label;
  bool (*check)(bool);
};

const Phase kPhases[] = {
    {"Faza 1/7 -Coerenta unicitate coduri", VER_COERU},
    {"Faza 2/7 -Stocuri", VER_STOC},
    {"Faza 3/7 -Iesiri (PU contabil)", VER_IES},
    {"Faza 4/7 -Incasari si plati", VER_INCPL},
    {"Faza 5/7 -Solduri furnizori (plati)", VER_PLA},
    {"Faza 6/7 -Solduri clienti (incasari)", VER_INC},
    {"Faza 7/7 -Coerenta nomenclatoare", VER_COERN},
};
// Gives the number of full blocks in the progress window, so it must match the rows of kPhases.
constexpr int kPhaseCount = 7;

const std::vector<std::string>& explanation() {
  static const std::vector<std::string> lines = {
      "Se executa toate verificarile de coerenta:",
      "  - unicitate coduri",
      "  - stocuri",
      "  - iesiri (PU contabil)",
      "  - incasari si plati",
      "  - solduri furnizori (plati)",
      "  - solduri clienti (incasari)",
      "  - coerenta nomenclatoare",
      "Erorile se scriu in fisierul COER.LST din catalogul LST,",
      "care se vizualizeaza si se listeaza din meniu sau cu F5.",
  };
  return lines;
}

// The phases into the open report; false at the first interrupted one.
// The window's second line is each phase's own progress.
bool phases() {
  // The window shows done blocks while a phase runs and done + 1 after it. For example, phase 3
  // runs with 2 blocks and ends with 3.
  int done = 0;
  bool ok = true;
  for (const Phase& p : kPhases) {
    set_phase(p.label);
    X_MONITOR("-", {p.label}, done);
    // The first phase that returns false, because Esc was pressed, ends the loop, and the later
    // phases do not run.
    if (!(ok = p.check(false))) break;
    X_MONITOR("-", {p.label}, ++done);
  }
  // Clears the phase so later progress lines no longer show under a phase label.
  set_phase("");
  return ok;
}

}  // namespace

// The error count is reset before any phase. If the report cannot be opened, no phase runs and the
// result is false. The "interrupted" line is written into the report before the second X_SETMES
// closes it. The window is closed in every case, and only an interactive run also shows the
// interruption on screen.
bool VER_COER(bool interactive) {
  if (interactive) {
    if (!ask_to_run("VERIFICARE COERENTA GLOBALA", explanation())) return false;
    if (!log_begin("Coerenta globala")) return false;
  }
  (void)ERR_NRRW("d");
  X_MONITOR("<<", {"Coerenta globala"});
  X_MONITOR("<", {kPhases[0].label, ""}, kPhaseCount);
  bool done = false;
  if (X_SETMES()) {
    done = phases();
    if (!done) XU_MESERR0("           Verificare coerenta globala intrerupta !");
    (void)X_SETMES();
  }
  X_MONITOR(">");
  X_MONITOR(">>");
  if (!done && interactive) XU_MES0("           Verificare coerenta globala intrerupta !");
  if (interactive) log_end();
  return done;
}

}  // namespace vd::vdremu
