// Stations of the real program on one demo, each on its own key script
// typed at a clerk's pace on the real clock: the keys, the stations' start
// and end, and what the files hold afterwards.
#pragma once

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <map>
#include <set>
#include <thread>

#include "tests/support/keyed_station.h"
#include "tests/vdremi/vdremi_fixture.h"

namespace vd::test {

// Keys typed one after the other, each a quarter of a second after the one
// before; a text in double quotes is typed one character a key.
inline std::string typed_ahead(const std::string& keys) {
  std::string out;
  std::stringstream in(keys);
  for (std::string item; in >> item;) {
    if (item.front() == '"') {
      for (char c : item.substr(1, item.size() - 2)) out += std::string("\"") + c + "\" Wait 0.25 ";
      continue;
    }
    out += item + " Wait 0.25 ";
  }
  return out;
}

class TypedAheadStationsBase : public VdremiTest {
 protected:
  // A station of the real program on its own key script and screen dump,
  // on the real clock.
  pid_t start(const std::string& station, const std::string& keys) {
    return vdtest::start_keyed_station(program_, root_, dir_, station, keys);
  }

  // A station still running at the deadline is killed: false.
  static bool finished(pid_t pid, std::chrono::steady_clock::time_point deadline) {
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
      if (waitpid(pid, &status, WNOHANG) == pid) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (waitpid(pid, &status, WNOHANG) == pid) return true;
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return false;
  }

  // Station 10 + i on scripts[i], all at once, given two minutes together;
  // what their screens showed.
  std::string race(const std::vector<std::string>& scripts) {
    std::vector<pid_t> pids;
    for (size_t i = 0; i < scripts.size(); ++i) pids.push_back(start(std::to_string(10 + i), scripts[i]));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    std::string screens;
    for (size_t i = 0; i < scripts.size(); ++i) {
      const std::string station = std::to_string(10 + i);
      EXPECT_TRUE(finished(pids[i], deadline)) << "station " << station << " still ran after two minutes";
      screens += "--- station " + station + "\n" + file(station + ".screens") + file(station + ".err");
    }
    return screens;
  }

  // The live records of a file of the demo, the fields asked for as text.
  std::vector<std::map<std::string, std::string>> live_records(const std::string& table,
                                                               const std::vector<std::string>& fields) {
    std::vector<std::map<std::string, std::string>> out;
    std::unique_ptr<dbf::Table> t;
    EXPECT_TRUE(dbf::Table::open(dir_ + table, {false, true}, &t).ok()) << table;
    if (!t) return out;
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      if (t->deleted()) continue;
      std::map<std::string, std::string> rec;
      for (const std::string& f : fields) {
        xb::Value v;
        (void)t->get(f, &v);
        rec[f] = v.is_string() ? v.str() : "";
      }
      out.push_back(std::move(rec));
    }
    (void)t->close();
    return out;
  }

  // A journal's numbers as the table holds them (trimmed), every record
  // counted.
  std::multiset<std::string> numbers(const std::string& table, const std::string& journal, const std::string& field) {
    std::multiset<std::string> out;
    for (const auto& rec : live_records(table, {"NRJUR", field}))
      if (trimmed(rec.at("NRJUR")) == journal) out.insert(trimmed(rec.at(field)));
    return out;
  }
};

}  // namespace vd::test
