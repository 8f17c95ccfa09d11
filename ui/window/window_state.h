// The window system's program-wide state, shared by the window files.
// Not for callers outside ui/window*.cpp.
#pragma once

#include <string>
#include <vector>

#include "ui/window/window.h"

namespace vd::detail {

struct StackEntry {
  Window w, back, before;  // the pair, and the window active before it
};

struct WindowSystem {
  Window current;   // the current window (active or not)
  bool active = false;
  std::vector<StackEntry> stack;            // H_BEGWINDOW pairs
  std::vector<std::vector<Window>> groups;  // groups being run
  DeviceHooks hooks;
  std::string device = "SCREEN";
  bool insert = false;
};

WindowSystem& windows();

// The frame bytes: single box, junctions of the title line (inactive
// frame) and the plain junctions (active frame).
std::string box_single();
std::string title_junctions();
std::string plain_junctions();
// Calls w's frame action with those junctions.
void run_frame(const Window& w, const std::string& junctions);
// Calls one of w's actions with w.
xb::Value run_action(const Window& w, WinSlot action);
// The area a window saves: one row and column more under the option O
// when it does not touch the last column.
con::Rect saved_rect(const Window& w);
bool has_title(const Window& w);

// Ends the program, level 2, naming the misuse.
[[noreturn]] void misuse(const char* message);
inline constexpr const char* kNoActive = "Nu exista fereastra activa !";

}  // namespace vd::detail
