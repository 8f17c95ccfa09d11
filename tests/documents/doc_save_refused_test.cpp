// A document's save whose last commit the disk refused: the document may
// stand, so the clerk reads the whole message, "Eroare de disc la salvare:
// ... ! Verificati documentul.", in a box whose lines fit the screen - a
// long path is wrapped, not cut at the 80th column - and the save is no
// success.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "documents/family/doc_save.h"
#include "platform/dbf/env/fault_env.h"
#include "platform/dbf/table.h"
#include "tests/ui/kinds_fixture.h"

namespace vd::test {
namespace {

using SaveRefused = KindsTest;

TEST_F(SaveRefused, ARefusedCommitIsToldWholeInABoxThatFitsTheScreen) {
  char tmpl[] = "/tmp/doc-save-refused-a-folder-whose-name-is-long-enough-to-pass-the-row-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl, file = dir + "/DOCUMENT.DBF";
  dbf::FaultEnv disk(dbf::Env::posix());
  ASSERT_TRUE(dbf::Table::create(file, {{"NRDOC", 'C', 10, 0}}, &disk).ok());
  std::unique_ptr<dbf::Table> t;
  ASSERT_TRUE(dbf::Table::open(file, {true, false}, &t, &disk).ok());
  ASSERT_TRUE(t->append_blank(true).ok());
  ASSERT_TRUE(t->put("NRDOC", xb::Value("0001")).ok());
  disk.fail_sync(1, EIO);

  std::vector<std::string> shown;
  then([&] {
    shown = rows(0, 24);
    keys("Enter");
  });
  EXPECT_FALSE(docsave::release("doc", t.get()));

  std::string told;
  for (const std::string& r : shown) told += r + "\n";
  // The box's lines, joined again, hold the message whole.
  std::string joined;
  for (const std::string& r : shown) {
    const size_t from = r.find_first_not_of(" \xB3\xBA|");
    const size_t to = r.find_last_not_of(" \xB3\xBA|");
    if (from != std::string::npos) joined += r.substr(from, to - from + 1);
  }
  EXPECT_NE(told.find("Eroare de disc la salvare:"), std::string::npos) << told;
  EXPECT_NE(told.find("Verificati documentul."), std::string::npos) << told;
  EXPECT_NE(joined.find("DOCUMENT.DBF"), std::string::npos) << "the file cut off:\n" << told;
  (void)t->close();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace
}  // namespace vd::test
