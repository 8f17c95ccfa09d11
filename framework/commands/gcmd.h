// General commands: scripts users keep in the table gcmd, found by code
// and run section by section through the script runner (prgexec.h).
//
// A command is visible to a program when it is open (DESCH) and its APLIC
// is empty or holds the program's application code (H_APPLCODE).  The
// first visible record of a code in table order is the one used.
//
// A command is current from GCMD_BEGIN to GCMD_END; beginning another one
// pushes the current one, which GCMD_END restores, so scripts may run
// commands inside commands.  Without a gcmd table in the catalogue
// GCMD_BEGIN takes the name, explanations and script it is given.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/xbase/runtime.h"

namespace vd {

inline constexpr size_t kGcmdCodeWidth = 6;
using GcmdExplanations = std::array<std::string, 4>;

// One row of GCMD_LIST: mark "w" for a command listed through its WHEN
// section, "e" for one without.
struct GcmdListItem {
  std::string code, name;
  GcmdExplanations expl;
  std::string mark;
};

// Commands whose code begins with prefix, sorted by code.  A command with
// a WHEN section is listed only when it also has an EXECUTE section and
// its WHEN leaves GCMD_OF10_WHEN true.
std::vector<GcmdListItem> GCMD_LIST(const std::string& prefix, const std::string& def_code = "",
                                    const std::string& def_name = "", const GcmdExplanations& def_expl = {});

// Begin, run the section (the whole script when empty), end.  An unknown or
// closed code: the error message code + " - comanda generala inexistenta
// sau inchisa !" and false.
bool GCMD_EXEC(const std::string& code, const std::string& section, std::string& result);

// Confirmation before a run: false none; true always; a text with "D"
// always, with "E" only when the command has explanation lines.
bool GCMD_BEGIN(const std::string& code, const std::string& name = "", const GcmdExplanations& expl = {},
                const std::string& script = "", const xb::Value& confirm = xb::Value(false),
                bool wait_message = false);
bool GCMD_RUN(const std::string& section, std::string& result);
bool GCMD_END();
// The current command has a non-blank section (an empty name: true).
bool GCMD_EXSECT(const std::string& section);
// The section's text ("" when absent); first_line receives the number of
// script lines before it.
std::string GCMD_GETSECTION(const std::string& section, int* first_line = nullptr);
// The script of a visible command; unknown: H_END(1, code + " - comanda
// generala inexistenta sau inchisa !").
std::string GCMD_GETCMD(const std::string& code);

struct GcmdDescr {
  std::string code, name, section;
};
GcmdDescr GCMD_DESCR();
// Whether Esc may interrupt a running script; returns the previous setting.
bool GCMD_ESC(std::optional<bool> on = std::nullopt);

// Does a command of that code exist (in table gcmd, any state)?  Found: its
// name, update counter and record number.  A key the index leads to that
// does not match ends the program (broken index).
bool VF_GCMD(const std::string& code, std::string* name = nullptr, int* nb_upd = nullptr,
             uint32_t* recno = nullptr);

// One row of the command pick list: " " or a mark for closed commands.
struct GcmdPickRow {
  std::string mark, code, name;
};
std::vector<GcmdPickRow> gcmd_pick_rows(const std::string& prefix);
// Forgets the current commands (tests; a new run in the same process).
void reset_gcmd_state();

void register_gcmd_functions(xb::Registry& r);

}  // namespace vd
