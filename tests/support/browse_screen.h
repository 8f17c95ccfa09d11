// Reading a browse off the virtual screen, and the stand-ins of the
// operations a browse calls on its current record: what a browse test
// keys in and what it checks.
#pragma once

#include <string>
#include <vector>

#include "platform/xbase/runtime.h"

namespace vdtest::browse {

// Keys of each wait of the program, in turn.
using Keys = std::vector<std::string>;

inline Keys operator+(Keys a, const Keys& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A journal pick's level filter set to "F": the families, not the
// journals, offered.
inline const char* const kFamilyLevel = "Ctrl-Right Ctrl-Right BS \"F\"";

// The keys that choose the nth view (1 the first) from "Fereastra".
inline Keys view_pick(int view) {
  std::string keys = "Enter";
  for (int i = 1; i < view; ++i) keys += " Down";
  return {keys + " Enter"};
}

// The same choice in two waits, the pull-down first, then the view; none
// for the first view, which a browse opens on.
inline Keys view_steps(int view) {
  if (view <= 1) return {};
  std::string downs;
  for (int i = 1; i < view; ++i) downs += "Down ";
  return {"Enter", downs + "Enter"};
}

// The keys as a case's name for a failure message.
inline std::string named(const Keys& k) {
  std::string out;
  for (const std::string& s : k) out += (out.empty() ? "" : " / ") + s;
  return out;
}

inline std::string rtrim(std::string s) { return s.erase(s.find_last_not_of(' ') + 1); }

// The calls the stand-ins saw, in order.
inline std::vector<std::string>& calls() {
  static std::vector<std::string> c;
  return c;
}

// Keeps a stand-in's call: its name, the current record's key and the
// text arguments (the logical ones too when asked).
inline xb::Value record_call(const char* name, const std::string& current, xb::Args& a, bool logicals = false) {
  std::string call = std::string(name) + " " + current;
  for (size_t i = 1; i <= a.count(); ++i) {
    if (a[i].is_string()) call += " " + a[i].str();
    if (logicals && a[i].is_logical()) call += a[i].logical() ? " .T." : " .F.";
  }
  calls().push_back(call);
  return xb::Value(true);
}

// The stand-in of an add: it has no current record to speak of.
inline xb::Value record_add(xb::Args&) {
  calls().push_back("ADD");
  return xb::Value(true);
}

// The text rows of a screen, frames as they are.
inline std::vector<std::string> rows_of(const std::string& screen) {
  std::vector<std::string> out;
  size_t from = 0;
  for (size_t at; (at = screen.find('\n', from)) != std::string::npos; from = at + 1)
    out.push_back(screen.substr(from, at - from));
  return out;
}

// The browse's headings (row 7), each without its trailing blanks.
inline std::vector<std::string> headings(const std::string& screen) {
  const std::string row = rows_of(screen).at(7);
  std::vector<std::string> out;
  size_t from = 1;
  for (size_t at; (at = row.find('\xB3', from)) != std::string::npos; from = at + 1)
    out.push_back(rtrim(row.substr(from, at - from)));
  out.push_back(rtrim(row.substr(from, row.size() - 1 - from)));
  while (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

// The text under the nth heading `heading` (1 the first) on the data row
// holding `key`.
inline std::string cell(const std::string& screen, const std::string& key, const std::string& heading, int nth = 1) {
  const std::vector<std::string> rows = rows_of(screen);
  size_t at = 0;
  for (int i = 0; i < nth; ++i) at = rows.at(7).find(heading, i ? at + 1 : 0);
  if (at == std::string::npos) return "<no column>";
  for (size_t r = 9; r < rows.size(); ++r)
    if (rows[r].find(key) != std::string::npos) return rows[r].substr(at, heading.size());
  return "<no row>";
}

}  // namespace vdtest::browse
