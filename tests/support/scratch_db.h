// Throw-away database folders: a new folder a case, and a database built
// once per test program and copied fresh for each case that needs it (the
// build is the slow part, the copy is cheap).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <string>
#include <utility>

namespace vdtest {

// A new folder from the mkdtemp pattern in *root, its "data/" in *dir.
inline bool make_scratch(const std::string& pattern, std::string* root, std::string* dir) {
  std::string tmpl = pattern;
  if (!::mkdtemp(tmpl.data())) return false;
  *root = tmpl;
  *dir = *root + "/data/";
  return true;
}

// What a file holds, byte for byte ("" when it cannot be read).
inline std::string bytes_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void remove_scratch(const std::string& root) {
  std::error_code ec;
  if (!root.empty()) std::filesystem::remove_all(root, ec);
}

// A scratch folder (root, with its "data/" in dir) made from the mkdtemp
// pattern for one test body, removed when the body ends however it ends.
class Scratch {
 public:
  explicit Scratch(const std::string& pattern) : ok_(make_scratch(pattern, &root, &dir)) {}
  ~Scratch() { remove_scratch(root); }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  bool ok() const { return ok_; }

  std::string root, dir;

 private:
  bool ok_;
};

// A test whose every case has a new folder, root_, from the mkdtemp
// pattern, removed after the case.
class ScratchRootTest : public ::testing::Test {
 protected:
  explicit ScratchRootTest(std::string pattern) : pattern_(std::move(pattern)) {}
  void SetUp() override {
    std::string tmpl = pattern_;
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
  }
  void TearDown() override { remove_scratch(root_); }

  std::string root_;

 private:
  std::string pattern_;
};

// A test whose every case works on a fresh copy, in root_ with its
// "data/" in dir_, of a database the family builds once per test program;
// the family's stop() ends the program it started before the copy goes.
class MasterCopyTest : public ::testing::Test {
 protected:
  using Build = bool (*)(const std::string& dir);
  // Folders from "/tmp/<name>-master-XXXXXX" and "/tmp/<name>-XXXXXX".
  MasterCopyTest(std::string name, Build build) : name_(std::move(name)), build_(build) {}
  void SetUp() override { build_database(); }
  void TearDown() override {
    stop();
    remove_scratch(root_);
  }
  virtual void stop() {}

  // A fresh copy of the database.
  void build_database();
  // The copy a case worked on removed and a fresh one taken; its "data/".
  const std::string& fresh();
  // Built the first time a case asks, removed when the test program ends.
  const std::string& master_dir() const;

  std::string root_, dir_;

 private:
  std::string name_;
  Build build_;
};

// The "data/" folder of the database build made in a folder from the
// pattern, the first time the pattern is asked for; "" when the build
// failed.  The folders go when the test program ends.
inline const std::string& built_once(const std::string& pattern, const std::function<bool(const std::string&)>& build) {
  struct Master {
    std::string root, dir;
    bool built = false;
    ~Master() { remove_scratch(root); }
  };
  static std::map<std::string, Master> masters;
  auto [it, first] = masters.try_emplace(pattern);
  Master& m = it->second;
  if (first) m.built = make_scratch(pattern, &m.root, &m.dir) && build(m.dir);
  static const std::string none;
  return m.built ? m.dir : none;
}

// A fresh copy of a database built once, in a new folder from the pattern.
inline bool copy_scratch(const std::string& master, const std::string& pattern, std::string* root, std::string* dir) {
  if (master.empty() || !make_scratch(pattern, root, dir)) return false;
  std::error_code ec;
  std::filesystem::copy(master, *dir, std::filesystem::copy_options::recursive, ec);
  return !ec;
}

inline void MasterCopyTest::build_database() {
  ASSERT_TRUE(copy_scratch(master_dir(), "/tmp/" + name_ + "-XXXXXX", &root_, &dir_));
}

inline const std::string& MasterCopyTest::fresh() {
  remove_scratch(root_);
  build_database();
  return dir_;
}

inline const std::string& MasterCopyTest::master_dir() const {
  return built_once("/tmp/" + name_ + "-master-XXXXXX", build_);
}

}  // namespace vdtest
