/*
 * Runs general commands at a program's fixed points: the "1_" start commands, INIT, a batch
 * command and the "9_" end commands. Each hook begins a command with GCMD_BEGIN, runs what it
 * needs through GCMD_RUN or the DECLARATII helpers, and a local guard calls GCMD_END on every way
 * out, exceptions included, so the stack of current commands stays balanced. DECLARATII text is
 * cut into statements by declaration_statements. Each statement is checked, then executed with the
 * runtime's error block cleared, so a failing statement comes back here as a ScriptError and is
 * skipped instead of ending the program.
 */
#include "framework/commands/gcmd_hooks.h"

#include "framework/data/catalog.h"
#include "framework/commands/gcmd.h"
#include "framework/commands/prgexec_text.h"
#include "framework/session/prompts.h"
#include "platform/xbase/runtime.h"

namespace vd {

namespace {

// While a declaration is tried, a failure must come back here rather than
// reach the program's error handler (which would end the program).
class HandlerOff {
 public:
  // Saves the runtime's error block and clears it for this object's lifetime; the destructor puts
  // it back even when exec throws, and copying is deleted so it is restored exactly once.
  explicit HandlerOff(xb::Runtime& rt) : rt_(rt), saved_(rt.error_block()) { rt_.error_block() = xb::Value(); }
  ~HandlerOff() { rt_.error_block() = saved_; }
  HandlerOff(const HandlerOff&) = delete;
  HandlerOff& operator=(const HandlerOff&) = delete;

 private:
  xb::Runtime& rt_;
  xb::Value saved_;
};

bool try_statement(xb::Runtime& rt, const std::string& statement, const BadDeclaration& on_bad) {
  // A statement that check flags is handed to on_bad, when one is given, and is never executed.
  if (rt.check(statement, true)) {
    if (on_bad) on_bad(statement);
    return false;
  }
  HandlerOff off(rt);
  try {
    // Only xb::ScriptError is caught here; any other exception leaves the function, with the error
    // block still restored by off.
    rt.exec(statement);
    return true;
  } catch (const xb::ScriptError&) {
    return false;
  }
}

// Begins the command, runs its start-up sections, ends it.
void run_start_command(const std::string& code, const BadDeclaration& on_bad) {
  // An unknown or closed command runs nothing and needs no GCMD_END.
  if (!GCMD_BEGIN(code)) return;
  struct End {
    ~End() { GCMD_END(); }
  } end;
  run_declarations_and_initialisations(on_bad);
}

}  // namespace

std::vector<std::string> declaration_statements(const std::string& text) {
  std::vector<std::string> out;
  std::string statement;
  auto flush = [&] {
    std::string s = script::trim(statement);
    if (!s.empty()) out.push_back(std::move(s));
    statement.clear();
  };
  for (const script::Line& line : script::split_lines(text)) {
    std::string t = script::trim(line.text);
    // Comment lines are dropped without ending the statement being built.
    if (t.compare(0, 2, "//") == 0) continue;
    if (t.empty()) {
      flush();
    } else if (t.back() == ';') {
      t.pop_back();
      statement += t;
    } else {
      statement += t;
      flush();
    }
  }
  // Catches a statement whose last line ended in ';' at the end of the text.
  flush();
  return out;
}

int evaluate_declarations(const std::string& text, const BadDeclaration& on_bad) {
  xb::Runtime& rt = xb::Runtime::current();
  int done = 0;
  // Counts only statements that passed the check and ran without a ScriptError.
  for (const std::string& s : declaration_statements(text)) done += try_statement(rt, s, on_bad) ? 1 : 0;
  return done;
}

void run_declarations_and_initialisations(const BadDeclaration& on_bad) {
  evaluate_declarations(GCMD_GETSECTION("DECLARATII"), on_bad);
  std::string result;
  GCMD_RUN("INITIALIZARI", result);
}

void run_start_commands() { run_start_commands_reporting(nullptr); }

void run_start_commands_reporting(const BadDeclaration& on_bad) {
  for (const GcmdListItem& item : GCMD_LIST("1_")) run_start_command(item.code, on_bad);
}

bool run_init_command() {
  if (!GCMD_BEGIN("INIT")) return false;
  struct End {
    ~End() { GCMD_END(); }
  } end;
  run_declarations_and_initialisations();
  return true;
}

void run_end_commands() {
  for (const GcmdListItem& item : GCMD_LIST("9_")) {
    std::string result;
    // GCMD_EXEC begins and ends each command itself; results and failures of end commands are
    // ignored.
    GCMD_EXEC(item.code, "", result);
  }
}

std::optional<std::string> run_batch_command(const std::string& code) {
  const std::string shown = script::trim(code);
  // Without a gcmd table GCMD_BEGIN would accept the bare code, so the catalogue is checked first
  // and the batch run fails instead.
  if (catalog_entry("gcmd") == 0 || !GCMD_BEGIN(code)) {
    std::string text = shown + " - comanda generala inexistenta sau inchisa !";
    prompt::error(text, 0);
    return text;
  }
  std::string result;
  bool ok;
  {
    struct End {
      ~End() { GCMD_END(); }
    } end;
    ok = GCMD_RUN("", result);
  }
  if (ok) return std::nullopt;
  return "Comanda generala " + shown + " nu s-a terminat normal (rezultat \"" + result + "\") !";
}

}  // namespace vd
