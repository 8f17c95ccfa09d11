// Quoting for command lines and command scripts, and starting a program
// from an argument vector.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "framework/commands/xtools_outside.h"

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

namespace {

// PATH without the entries that mean the current folder (empty, ".", any
// relative folder): a program or script lying in the current folder runs
// only when it is named with its folder.
std::vector<std::string> search_folders() {
  std::vector<std::string> out;
  const char* path = std::getenv("PATH");
  std::string all = path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t from = 0;
  for (;;) {
    size_t colon = all.find(':', from);
    std::string dir = all.substr(from, colon == std::string::npos ? std::string::npos : colon - from);
    if (!dir.empty() && dir[0] == '/') out.push_back(dir);
    if (colon == std::string::npos) return out;
    from = colon + 1;
  }
}

std::string join_folders(const std::vector<std::string>& dirs) {
  std::string out;
  for (const std::string& d : dirs) out += (out.empty() ? "" : ":") + d;
  return out;
}

// The program file: a name with a folder as given, else the first
// executable on the search folders; "" when none.
std::string program_file(const std::string& name, const std::vector<std::string>& dirs) {
  if (name.find('/') != std::string::npos) return name;
  for (const std::string& d : dirs) {
    std::string f = d + "/" + name;
    if (access(f.c_str(), X_OK) == 0) return f;
  }
  return "";
}

// The environment of the child, with the cleaned PATH.
std::vector<std::string> child_environment(const std::vector<std::string>& dirs) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::string_view(*e).rfind("PATH=", 0) != 0) env.emplace_back(*e);
  env.push_back("PATH=" + join_folders(dirs));
  return env;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (std::string& t : texts) out.push_back(t.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

namespace {

// The child's output and errors go nowhere: the screen is ours.
struct Silenced {
  Silenced() {
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  ~Silenced() { posix_spawn_file_actions_destroy(&actions); }
  Silenced(const Silenced&) = delete;
  Silenced& operator=(const Silenced&) = delete;
  posix_spawn_file_actions_t actions;
};

}  // namespace

int run_program(const std::vector<std::string>& argv, ChildOutput output) {
  if (argv.empty() || argv[0].empty()) return -1;
  for (const std::string& a : argv)
    if (a.find('\0') != std::string::npos) return -1;
  const std::vector<std::string> dirs = search_folders();
  const std::string file = program_file(argv[0], dirs);
  if (file.empty()) return -1;
  std::vector<std::string> args = argv, env = child_environment(dirs);
  std::vector<char*> arg_ptrs = pointers(args), env_ptrs = pointers(env);
  pid_t pid = 0;
  Silenced silenced;
  const posix_spawn_file_actions_t* actions = output == ChildOutput::kDiscarded ? &silenced.actions : nullptr;
  if (posix_spawn(&pid, file.c_str(), actions, nullptr, arg_ptrs.data(), env_ptrs.data()) != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

}  // namespace vd
