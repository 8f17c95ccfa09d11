// The current folder and its stack, folder removal and the file-name case
// mode.  There are no drives here: the current drive is "" and changing
// to another drive fails.
#include <unistd.h>

#include <string>
#include <vector>

#include "framework/paths/paths.h"

namespace vd {

namespace {

struct FolderState {
  std::vector<std::string> stack;  // the folders H_PUSHD left
  int file_case = 2;               // upper case, as the table layer names its files
};

FolderState& state() {
  static FolderState s;
  return s;
}

std::string current_folder() {
  std::vector<char> buf(4096);
  return ::getcwd(buf.data(), buf.size()) ? std::string(buf.data()) : std::string();
}

}  // namespace

bool H_DISKCHANGE(std::string_view drive) { return drive.empty(); }

bool H_DIRCHANGE(std::string_view folder) {
  return !folder.empty() && ::chdir(std::string(folder).c_str()) == 0;
}

bool H_DIRREMOVE(std::string_view folder) {
  return H_ISDIR(folder) && ::rmdir(std::string(folder).c_str()) == 0;
}

bool H_PUSHD(std::string_view folder) {
  std::string here = current_folder();
  if (here.empty() || !H_DIRCHANGE(folder)) return false;
  state().stack.push_back(here);
  return true;
}

bool H_POPD() {
  if (state().stack.empty()) return false;
  std::string back = state().stack.back();
  state().stack.pop_back();
  return H_DIRCHANGE(back);
}

// Names reach the system exactly as given here, so the mode is only kept
// for the scripts that set it and read it back.
int H_SETFILECASE(int mode, bool /*force: the mode is always set here*/) {
  int previous = state().file_case;
  state().file_case = mode;
  return previous;
}

void reset_paths_state() { state() = FolderState{}; }

}  // namespace vd
