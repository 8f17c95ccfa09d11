// The general commands a program runs at fixed points of its life, as
// functions the main module calls:
//
//   start        every command whose code begins "1_", in list order:
//                its DECLARATII section statement by statement, then
//                its INITIALIZARI section
//   after start  the command INIT the same way, when it exists
//   batch        the command named by the second command-line argument
//   end          every command whose code begins "9_", whole script
//
// A hook whose command does not exist is skipped without a message.
//
// DECLARATII declares and initialises the program's named variables: each
// statement (lines trimmed, "//" lines skipped, a line ending in ";" going
// on with the next, an empty line ending it) is evaluated in statement
// mode in the caller's scope, so the variables it creates outlive the
// command; a statement that does not compile or whose evaluation fails is
// left out silently, as one whose type is undefined.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vd {

// Told the text of a declaration that does not compile (a program that
// wants a broken start-up script seen reports it; nullptr: silence).
using BadDeclaration = std::function<void(const std::string& statement)>;

// The statements of a DECLARATII section.
std::vector<std::string> declaration_statements(const std::string& text);
// Evaluates them; returns how many were evaluated without failing.
int evaluate_declarations(const std::string& text, const BadDeclaration& on_bad = nullptr);

// Runs the current command's DECLARATII, then GCMD_RUN("INITIALIZARI").
void run_declarations_and_initialisations(const BadDeclaration& on_bad = nullptr);

// The "1_" commands.
void run_start_commands();
// The same, telling on_bad each declaration that does not compile.
void run_start_commands_reporting(const BadDeclaration& on_bad);
// The command INIT; false when it does not exist.
bool run_init_command();
// The "9_" commands.
void run_end_commands();

// A general command run unattended (the batch argument).  The text of the
// failure when it does not exist or does not end normally, else nullopt;
// the main module then ends the run with a non-zero exit code.
std::optional<std::string> run_batch_command(const std::string& code);

}  // namespace vd
