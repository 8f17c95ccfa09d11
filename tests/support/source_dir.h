// Where the source tree is, for tests that read files kept beside them
// (golden listings), and where the build put the programs tests start.
#pragma once

namespace vd::test {

const char* source_dir();
// A file of the build tree by its path relative to the tree's top
// ("vdremi/vdremi"); the text lives as long as the program.
const char* binary_path(const char* relative);

}  // namespace vd::test
