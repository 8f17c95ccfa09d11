// The crash tests' stop in the middle of a run: a station puts on disk what
// the run wrote so far to the tables named, says "PAUSED <pid>" and waits
// for the test to kill it, so the next start finds an interrupted update.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <initializer_list>
#include <iostream>

#include "tests/reference/refpattern_fixture.h"

namespace vdtest {

[[noreturn]] inline void pause_for_kill(std::initializer_list<const char*> aliases) {
  dbf::WorkAreas& areas = vd::reftest::areas();
  for (const char* alias : aliases)
    if (dbf::Table* t = areas.table(areas.area_of(alias))) (void)t->commit();
  std::cout << "PAUSED " << ::getpid() << std::endl;
  for (;;) ::pause();
}

// A public variable of the program set to v, made public the first time.
inline void set_public(const char* name, xb::Value v) {
  xb::Runtime& rt = vd::reftest::rt();
  if (!rt.var(name)) rt.make_public(name);
  rt.assign(name, std::move(v));
}

}  // namespace vdtest
