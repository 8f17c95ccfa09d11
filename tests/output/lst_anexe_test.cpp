// The attachments-folder listing: folders first then files by name, sizes
// grouped, the box, the count; a missing folder and a work table that
// cannot be made.
#include <sys/stat.h>

#include "tests/output/print_fixture.h"

namespace vd {

// Declared here so the tests call it directly as well as through the script runtime.
bool LIST_ANEXE(const std::string& folder, std::string& error);

namespace {

namespace fs = std::filesystem;
using test::slurp;
using xb::Value;

// Box and control bytes made readable, for a failing comparison.
std::string visible(const std::string& s) {
  // Keeps newlines and printable ASCII and writes any other byte as two hex digits in angle
  // brackets, so 0xB3 becomes <B3>.
  std::string out;
  for (unsigned char c : s) {
    if (c == '\n' || (c >= 32 && c < 127)) {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "<%02X>", c);
      out += buf;
    }
  }
  return out;
}

class AnexeTest : public test::PrintTest {
 protected:
  AnexeTest() {
    add_rows("prts", {{{"CODE", Value("TXT")}, {"NAME", Value("Text")}, {"USED", Value("U1")},
                       {"S6LPI", Value("1B,32,")}, {"S10CPI", Value("1B,50,")}, {"S17CPI", Value("0F,")}}});
    add_rows("paps", {{{"CODE", Value("A4")}, {"NAME", Value("A4")}, {"USED", Value("U1")}, {"WIDTH", Value::num(160)},
                       {"LEN", Value::num(66)}}});
    // Two folders, two files and a link to contract.pdf make the five entries counted below.
    anexe = dir + "ANEXE/";
    fs::create_directories(anexe + "zeta");
    fs::create_directories(anexe + "Alfa");
    std::ofstream(anexe + "contract.pdf") << std::string(1234567, 'x');
    std::ofstream(anexe + "b & c.txt") << "abc";
    symlink("contract.pdf", (anexe + "legatura").c_str());
  }
  std::string anexe;
};

TEST_F(AnexeTest, FoldersFirstThenFilesBoxedWithTheCount) {
  // DISC in the print dialog sends the listing to a file.
  keys("\"DISC\" Enter");
  std::string error;
  bool ok = false;
  try {
    ok = LIST_ANEXE(anexe, error);
  } catch (...) {
    // On an exception the screen is dumped before the exception goes on.
    for (const std::string& r : rows(0, 24)) std::cerr << r << "\n";
    throw;
  }
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(error, "");
  const std::string got = listing("ANXLST");
  const char* in_order[] = {"Continut catalog anexe", "Catalog anexe: ", "\xDA\xC4", "\xB3Nume fisier/ catalog", "\xC3\xC4",
                            "\xB3" "Alfa ", "<DIR>", "\xB3zeta ", "<DIR>", "\xB3" "b & c.txt ", "3\xB3",
                            "\xB3" "contract.pdf ", "1,234,567\xB3", "\xB3legatura ", "\xC0\xC4",
                            "Nr.total fisiere/ cataloage: 5"};
  // Each part is searched from just after the previous match, so the parts must come in this
  // order.
  size_t at = 0;
  for (const char* part : in_order) {
    size_t p = got.find(part, at);
    ASSERT_NE(p, std::string::npos) << part << "\n" << visible(got);
    at = p + 1;
  }
  EXPECT_NE(got.find("Catalog anexe: " + anexe), std::string::npos);
  EXPECT_FALSE(fs::exists(dir + "TMP/ANXLST01.DBF")) << "the work table goes";
}

TEST_F(AnexeTest, MissingFolderOrWorkTableSaySo) {
  std::string error;
  // A missing folder and a plain file give the same message.
  EXPECT_FALSE(LIST_ANEXE(dir + "NU_EXISTA/", error));
  EXPECT_EQ(error, "Catalog anexe inexistent!");
  EXPECT_FALSE(LIST_ANEXE(anexe + "contract.pdf", error));
  EXPECT_EQ(error, "Catalog anexe inexistent!");
  rt.make_private("X_ERR", Value(""));
  // Called from script with X_ERR by reference, the message lands in the variable.
  EXPECT_FALSE(eval("LIST_ANEXE('" + dir + "NU_EXISTA/', @X_ERR)").logical());
  EXPECT_EQ(eval("X_ERR").str(), "Catalog anexe inexistent!");
  // Pointing the temporary folder at one never created keeps the work table from being made.
  catalog_replace(catalog_entry("tmp"), {"tmp", dir + "LIPSA/", dir + "LIPSA/", "Temporare",
                                         std::vector<std::string>(kIndexSlots), "", "W", {}});
  EXPECT_FALSE(LIST_ANEXE(anexe, error));
  EXPECT_EQ(error, "Fisierul temporar nu s-a putut crea!");
}

// A folder longer than a page: the box's heading comes again on the next
// page, and the count still covers every entry.
TEST_F(AnexeTest, TheHeadingComesAgainOnEachPage) {
  const std::string many = dir + "MULTE/";
  fs::create_directories(many);
  // Ninety files, f100.txt to f189.txt, run past one page.
  for (int i = 0; i < 90; ++i) std::ofstream(many + "f" + std::to_string(100 + i) + ".txt") << i;
  keys("\"DISC\" Enter");
  std::string error;
  ASSERT_TRUE(LIST_ANEXE(many, error)) << error;
  const std::string got = listing("ANXLST");
  size_t headings = 0;
  for (size_t p = got.find("\xB3Nume fisier/ catalog"); p != std::string::npos;
       p = got.find("\xB3Nume fisier/ catalog", p + 1))
    ++headings;
  EXPECT_GE(headings, 2u) << visible(got);
  EXPECT_NE(got.find("\f"), std::string::npos);
  EXPECT_NE(got.find("f189.txt"), std::string::npos);
  EXPECT_NE(got.find("Nr.total fisiere/ cataloage: 90"), std::string::npos);
}

}  // namespace
}  // namespace vd
