// Quoting for command lines and command scripts, and starting a program
// from an argument vector.
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

#include "framework/commands/xtools.h"

extern char** environ;

namespace vd {

namespace {

bool control(unsigned char c) { return c < 0x20 || c == 0x7F; }

// POSIX shell: inside single quotes nothing is special; a quote itself
// closes, is escaped, and opens again.
std::optional<std::string> shell_word(std::string_view s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\0') return std::nullopt;
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

// A command script argument: inside double quotes & | < > ^ are plain
// characters; % still expands, so it is doubled.  A double quote or a line
// break would end the argument or the line, and cannot be written.
std::optional<std::string> batch_arg(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || control(static_cast<unsigned char>(c))) return std::nullopt;
    if (c == '%') out += '%';
    out += c;
  }
  return out + "\"";
}

// An echo line prints its text as written once the script's special
// characters are escaped with a caret and % is doubled.  A double quote
// would switch the escaping off for the rest of the line.
std::optional<std::string> batch_text(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '"' || control(static_cast<unsigned char>(c))) return std::nullopt;
    if (std::string_view("^&|<>()").find(c) != std::string_view::npos) out += '^';
    if (c == '%') out += '%';
    out += c;
  }
  return out;
}

}  // namespace

std::optional<std::string> quote_argument(std::string_view text, QuoteFor target) {
  switch (target) {
    case QuoteFor::Shell: return shell_word(text);
    case QuoteFor::BatchArg: return batch_arg(text);
    case QuoteFor::BatchText: return batch_text(text);
  }
  return std::nullopt;
}

int run_program(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return -1;
  std::vector<std::string> copy = argv;
  std::vector<char*> args;
  for (std::string& a : copy) {
    if (a.find('\0') != std::string::npos) return -1;
    args.push_back(a.data());
  }
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

}  // namespace vd
