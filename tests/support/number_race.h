// Stations of one document family racing for the same number on one data
// directory.  Each station program answers, one line a command:
//
//   begin DIR          "OK" once started on DIR
//   propose ARGS       a new document begun and kept: "OK <number> ..."
//   save               the kept document saved: "OK <number stored>" or
//                      "ERR <messages>"
//   add N ARGS         N documents added one after the other, as a user
//                      adds them: "OK <numbers stored>", "ERR" at the
//                      first refused or offered a blank number
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "framework/data/docnum.h"
#include "tests/support/process.h"
#include "tests/support/source_dir.h"

namespace vdtest {

// The stations of one race; each is told to end however the test ends (a
// pipe end another station inherited would otherwise keep it waiting).
class Stations {
 public:
  Stations(const std::string& program, int count, const std::string& dir) {
    for (int i = 0; i < count; ++i) {
      all_.push_back(std::make_unique<ChildProcess>(program, std::vector<std::string>{},
                                                    std::vector<std::string>{"STATION=" + std::to_string(10 + i)}));
      if (all_.back()->started()) all_.back()->say("begin " + dir);
    }
  }
  ~Stations() {
    for (auto& s : all_) s->say("quit");
  }
  Stations(const Stations&) = delete;
  Stations& operator=(const Stations&) = delete;

  // Every station started and answered "OK".
  bool ready() {
    for (auto& s : all_)
      if (!s->started() || s->read_line().value_or("died") != "OK") return false;
    return true;
  }

  // The line said to every station before any answer is read; the answers
  // in station order.
  std::vector<std::string> all_at_once(const std::string& line) {
    for (auto& s : all_) s->say(line);
    std::vector<std::string> answers;
    for (auto& s : all_) answers.push_back(s->read_line().value_or("died"));
    return answers;
  }

 private:
  std::vector<std::unique_ptr<ChildProcess>> all_;
};

// The numbers after "OK" in the answers; a failure for each answer that is
// not "OK" and for each number answered twice.
inline std::vector<std::string> numbers_answered(const std::vector<std::string>& answers) {
  std::vector<std::string> out;
  std::set<std::string> seen;
  for (const std::string& a : answers) {
    EXPECT_EQ(a.substr(0, 2), "OK") << a;
    std::istringstream in(a.size() > 2 ? a.substr(2) : std::string());
    for (std::string n; in >> n;) {
      EXPECT_TRUE(seen.insert(n).second) << n << " answered twice";
      out.push_back(n);
    }
  }
  return out;
}

// `count` numbers of a journal's sequence from `first` on.
inline std::set<std::string> numbers_from(std::string first, size_t count) {
  std::set<std::string> out;
  for (size_t i = 0; i < count; ++i, first = vd::H_INCNRDOC(first)) out.insert(first);
  return out;
}

// The first word after "OK " of an answer ("" for any other answer).
inline std::string first_answered(const std::string& answer) {
  if (answer.rfind("OK ", 0) != 0) return "";
  std::istringstream in(answer.substr(3));
  std::string n;
  in >> n;
  return n;
}

// Every station is offered the journal's next number, `*next`, then all
// save at once: one keeps it, each other moves on to the journal's next
// free number.  Then each adds `each` more at once, as a user adds them:
// none is offered blank or refused.  Every number stored is the journal's
// next: together they are the numbers from `*next` on, each once, and
// `*next` moves past them.  The numbers stored, in no particular order.
inline std::vector<std::string> race_in_sequence(Stations& stations, const std::string& args, int each,
                                                 std::string* next) {
  const std::vector<std::string> offers = stations.all_at_once("propose " + args);
  for (const std::string& o : offers) EXPECT_EQ(first_answered(o), *next) << o;
  std::vector<std::string> stored = numbers_answered(stations.all_at_once("save"));
  EXPECT_EQ(std::set<std::string>(stored.begin(), stored.end()), numbers_from(*next, offers.size()));
  for (const std::string& n : numbers_answered(stations.all_at_once("add " + std::to_string(each) + " " + args)))
    stored.push_back(n);
  const size_t total = offers.size() * static_cast<size_t>(each + 1);
  EXPECT_EQ(std::set<std::string>(stored.begin(), stored.end()), numbers_from(*next, total));
  for (size_t i = 0; i < total; ++i) *next = vd::H_INCNRDOC(*next);
  return stored;
}

}  // namespace vdtest
