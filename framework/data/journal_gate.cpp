// The journal's gate: which tables are shared, the marks of those written
// outside updates on purpose, and the policy for the rest.
#include "framework/data/journal_gate.h"

#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>

#include "framework/data/catalog.h"
#include "platform/dbf/env/env.h"

namespace vd::gate {

namespace {

struct Gate {
  bool read_env = false;
  Policy policy = Policy::kRefuse;
  std::string log_file;
  std::vector<std::string> changes;
  std::map<std::string, std::string> marks;  // alias -> why
  int unjournaled_scopes = 0;
};

Gate& gate() {
  static Gate g;
  return g;
}

void read_environment() {
  Gate& g = gate();
  if (g.read_env) return;
  g.read_env = true;
  const char* v = std::getenv("VDREM_JOURNAL_GATE");
  const std::string s = v ? v : "";
  g.policy = Policy::kRefuse;
  if (s == "allow") g.policy = Policy::kAllow;
  else if (s.rfind("log:", 0) == 0 && s.size() > 4) g.policy = Policy::kLog, g.log_file = s.substr(4);
}

// One line a change, appended whole so that stations sharing the file do
// not cut each other's lines.
void log_line(const std::string& line) {
  if (FILE* f = std::fopen(gate().log_file.c_str(), "a")) {
    std::fputs((line + "\n").c_str(), f);
    std::fclose(f);
  }
}

// The program's command line and the C++ frames that made the change: the
// log is read to find the road that still writes outside an update.
std::string where() {
  std::string cmd;
  std::ifstream in("/proc/self/cmdline");
  for (char c; in.get(c);) cmd += c ? c : ' ';
  void* frames[24];
  const int n = backtrace(frames, 24);
  std::string out = " | " + cmd + " |";
  char** names = backtrace_symbols(frames, n);
  for (int i = 2; names && i < n; ++i) out += std::string(" ") + names[i];
  std::free(names);
  return out;
}

std::string op_word(char op) {
  switch (op) {
    case 'A': return "adaugare";
    case 'P': return "comprimare";
    default: return "modificare";
  }
}

}  // namespace

namespace {

// The catalogue entry of a table file, 0 for none.
int entry_of(const std::string& path) {
  for (int n = 1; n <= catalog_size(); ++n) {
    const std::string name = catalog_file_name(n);
    if (!name.empty() && dbf::same_name_but_case(dbf::table_file_name(name, ".DBF"), path)) return n;
  }
  return 0;
}

std::string as_folder(const std::string& f) { return f.empty() || f.back() == '/' ? f : f + "/"; }

// The catalogue's temporary folder holds each station's own tables under
// names of its own (a temporary period's copies among them), whatever
// entry names them for the while - unless the site keeps its temporary
// files in the data folder itself, where the shared tables are.
bool in_temporary_folder(const std::string& path) {
  const int tmp = catalog_entry("tmp");
  if (tmp == 0) return false;
  const std::string folder = as_folder(catalog_path(tmp));
  const size_t slash = path.find_last_of('/');
  return !folder.empty() && slash != std::string::npos && !dbf::same_name_but_case(folder, as_folder(catalog_data_dir())) &&
         dbf::same_name_but_case(path.substr(0, slash + 1), folder);
}

// A validation changes thousands of records of a few tables: the entry
// found for a file is kept, checked again with one look at the entry, and
// the files no entry names are looked for again once the catalogue grows.
int cached_entry_of(const std::string& path) {
  struct Found {
    int entry;
    int catalogue_size;
  };
  static std::map<std::string, Found> found;
  const auto it = found.find(path);
  if (it != found.end()) {
    const Found f = it->second;
    if (f.entry == 0 && f.catalogue_size == catalog_size()) return 0;
    if (f.entry > 0 && f.entry <= catalog_size() &&
        dbf::same_name_but_case(dbf::table_file_name(catalog_file_name(f.entry), ".DBF"), path))
      return f.entry;
  }
  const int n = in_temporary_folder(path) ? 0 : entry_of(path);
  if (found.size() >= 1024) found.clear();  // scratch tables come and go under new names
  found[path] = Found{n, catalog_size()};
  return n;
}

}  // namespace

std::string shared_alias(dbf::Table& t) {
  const int n = cached_entry_of(t.path());
  if (n == 0) return "";
  const std::string alias = catalog_alias(n);
  return unjournaled_reason(alias) ? "" : alias;
}

void mark_unjournaled(const std::string& alias, const std::string& why) { gate().marks[alias] = why; }

const std::string* unjournaled_reason(const std::string& alias) {
  const auto it = gate().marks.find(alias);
  return it == gate().marks.end() ? nullptr : &it->second;
}

Unjournaled::Unjournaled(const char* /*why*/) { ++gate().unjournaled_scopes; }
Unjournaled::~Unjournaled() { --gate().unjournaled_scopes; }
bool unjournaled_scope() { return gate().unjournaled_scopes > 0; }

void set_policy(Policy p, const std::string& log_file) {
  Gate& g = gate();
  g.read_env = true;
  g.policy = p;
  g.log_file = log_file;
  g.changes.clear();
}

void reset_policy() {
  Gate& g = gate();
  g.read_env = false;
  g.policy = Policy::kRefuse;
  g.log_file.clear();
  g.changes.clear();
  read_environment();
}

Policy policy() {
  read_environment();
  return gate().policy;
}

const std::vector<std::string>& unjournaled_changes() { return gate().changes; }

dbf::Status outside_update(dbf::Table& t, const std::string& alias, char op) {
  const Policy p = policy();
  Gate& g = gate();
  if (p == Policy::kAllow || g.unjournaled_scopes > 0) return dbf::Status::Ok();
  // An emptying or a pack no journal could undo, of a table this station
  // holds alone (opened exclusive, as its run asked): no other station
  // reads it meanwhile, and a run cut short is run again.
  if (op == 'P' && t.exclusive()) return dbf::Status::Ok();
  g.changes.push_back(t.path() + " " + op);
  if (p == Policy::kLog) log_line(alias + " " + op + " " + t.path() + where());
  if (p != Policy::kRefuse) return dbf::Status::Ok();
  return dbf::Status::Invalid(op_word(op) + " in afara unei tranzactii refuzata: " + t.path());
}

}  // namespace vd::gate
