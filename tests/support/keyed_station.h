// A station of a real program run in the background on its own key script
// and screen dump, on the real clock: the files <root>/<station>.keys,
// .screens, .out and .err.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace vdtest {

inline pid_t start_keyed_station(const std::string& program, const std::string& root, const std::string& dir,
                                 const std::string& station, const std::string& keys) {
  const std::string base = root + "/" + station;
  std::ofstream(base + ".keys") << keys;
  pid_t pid = fork();
  if (pid == 0) {
    setenv("VDREM_KEYS", (base + ".keys").c_str(), 1);
    setenv("VDREM_SCREEN_DUMP", (base + ".screens").c_str(), 1);
    setenv("STATION", station.c_str(), 1);
    setenv("VDREM_REAL_CLOCK", "1", 1);
    setenv("BEEP", "OFF", 1);
    unsetenv("H_FIL0");
    if (chdir(root.c_str()) != 0 || !freopen((base + ".out").c_str(), "w", stdout) ||
        !freopen((base + ".err").c_str(), "w", stderr))
      _exit(120);
    execl(program.c_str(), program.c_str(), dir.c_str(), static_cast<char*>(nullptr));
    _exit(122);
  }
  return pid;
}

}  // namespace vdtest
