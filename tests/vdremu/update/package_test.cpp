// The package file, its text's state table, versions and names: byte
// fixtures and tables of cases.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "vdremu/update/update.h"

namespace vd::vdremu {
namespace {

// The length field of a block: three digits, each byte complemented.
std::string length_field(int n) {
  // Example: 20 prints as "020", then each of its three bytes is complemented, so the field holds
  // no plain digits.
  char d[4];
  std::snprintf(d, sizeof d, "%03d", n);
  std::string out;
  for (int i = 0; i < 3; ++i) out += static_cast<char>(~static_cast<unsigned char>(d[i]));
  return out;
}

// Each test gets its own mkdtemp folder, removed whole in TearDown.
class PackageFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vduup-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // Every case rewrites the same P.UPD, so one case cannot see another's bytes.
  std::string write(const std::string& bytes) {
    const std::string f = dir_ + "/P.UPD";
    std::ofstream(f, std::ios::binary) << bytes;
    return f;
  }
  std::string dir_;
};

// X_UUP must leave out untouched whenever it fails, which the "left as it was" sentinel checks.
// The magic alone is a valid package with empty text.
TEST_F(PackageFile, ReadsBlocksAndRefusesDamage) {
  // Over a thousand characters: the packer needs more than one block.
  std::string text = "//Inceput update:V 8.E0.5\r\n";
  for (int i = 0; i < 80; ++i) text += "linie " + std::to_string(i) + " a textului pachetului\r\n";
  const std::string good = pack_update_text(text);
  ASSERT_GT(good.size(), 5u);
  // Claims 20 bytes while the "truncated block" case supplies only 10.
  const std::string header = length_field(20);  // a block that claims 20 bytes
  struct Case {
    const char* name;
    std::string bytes;
    bool ok;
    std::string text;
  } cases[] = {
      {"valid, several blocks", good, true, text},
      {"magic alone", "HUPD:", true, ""},
      {"empty file", "", false, ""},
      {"missing magic", "HUPX:" + good.substr(5), false, ""},
      {"truncated length field", good + length_field(12).substr(0, 2), false, ""},
      {"truncated block", good + header + std::string(10, 'x'), false, ""},
      {"length field not digits", good + "abc", false, ""},
      {"block shorter than its length", good + length_field(5) + "12345", false, ""},
      {"block that does not inflate", good + length_field(12) + std::string("\x04\0\0\0\0\0\0\0", 8) + "junk", false, ""},
  };
  for (const Case& c : cases) {
    std::string out = "left as it was";
    EXPECT_EQ(X_UUP(write(c.bytes), out), c.ok) << c.name;
    EXPECT_EQ(out, c.ok ? c.text : "left as it was") << c.name;
  }
  std::string out;
  EXPECT_FALSE(X_UUP(dir_ + "/none.UPD", out)) << "a missing file";
  // The layout itself: magic, then a complemented three-digit length.
  const std::string one = pack_update_text("abc");
  EXPECT_EQ(one.substr(0, 5), "HUPD:");
  // Each of bytes 5 to 7 is complemented back to a digit; for "abc" the three digits must equal
  // everything after the 8-byte prefix.
  const int len = (static_cast<unsigned char>(~one[5]) - '0') * 100 + (static_cast<unsigned char>(~one[6]) - '0') * 10 +
                  (static_cast<unsigned char>(~one[7]) - '0');
  EXPECT_EQ(static_cast<size_t>(len), one.size() - 8);
  EXPECT_EQ(one[8], 3) << "the uncompressed length, low byte first";
}

// Read against database version V 8.E0.4, messages come only from the section headed by that
// version. "//#do" in either case marks the package executable, and script lines are trimmed and
// joined with CRLF. An unclosed script keeps its trailing CRLF, and the cases pin the state
// reached for each input.
TEST(PackageText, StateTable) {
  const std::string db = "V 8.E0.4";
  struct Case {
    const char* name;
    std::string text;
    int state;
    bool ok, exec;
    std::vector<std::string> messages;
    std::string script;
  } cases[] = {
      {"whole, executable",
       "//Inceput update:V 8.E0.5\n//V 8.E0.3\n//  vechi\n//V 8.E0.4\n//  mesaj 1\n//#do\n//  mesaj 2\n"
       "//V 8.E0.5\n//  alta\n//Inceput script\nA = 1\n  B = 2  \n//Sfarsit script\n//SFARSIT UPDATE:V 8.E0.5\n",
       6, true, true, {"", "  mesaj 1", "  mesaj 2"}, "A = 1\r\nB = 2"},
      {"section without //#DO", "//Inceput update:V 8.E0.5\n//V 8.E0.4\n//xx\n//Inceput script\nA=1\n//Sfarsit script\n",
       6, true, false, {"", "xx"}, "A=1"},
      {"no section for the database", "//Inceput update:V 8.E0.5\n//V 8.E0.2\n//#DO\n//Inceput script\nA=1\n//Sfarsit script\n",
       6, true, false, {}, "A=1"},
      {"the bare first line is skipped", "//Inceput update:\n//Inceput update:V 8.E0.5\n//Inceput script\nA=1\n//Sfarsit script\n",
       6, true, false, {}, "A=1"},
      {"script never closed", "//Inceput update:V 8.E0.5\n//V 8.E0.4\n//#DO\n//Inceput script\nA=1\n", 4, false, true,
       {""}, "A=1\r\n"},
      {"nothing after the script's end", "//Inceput update:V 8.E0.5\n//Inceput script\nA=1\n//Sfarsit script", 5, false,
       false, {}, "A=1"},
      {"empty script", "//Inceput update:V 8.E0.5\n//Inceput script\n//Sfarsit script\n", 6, false, false, {}, ""},
      {"no version", "//Update\n//Inceput script\nA=1\n//Sfarsit script\n", 6, false, false,
       {}, "A=1"},
      {"empty text", "", 1, false, false, {}, ""},
  };
  for (const Case& c : cases) {
    const PackageText p = read_package(c.text, db);
    EXPECT_EQ(p.state, c.state) << c.name;
    EXPECT_EQ(p.ok(), c.ok) << c.name;
    EXPECT_EQ(p.executable, c.exec) << c.name;
    EXPECT_EQ(p.messages, c.messages) << c.name;
    EXPECT_EQ(p.script, c.script) << c.name;
  }
  // Spaces around the version on the opening line are dropped.
  EXPECT_EQ(read_package("//Inceput update:  V 8.E0.5  \n", db).version, "V 8.E0.5");
  const std::string long_line = "//Inceput update:V 8.E0.5\n//V 8.E0.4\n//" + std::string(300, 'x') + "\n";
  // Lines are read 254 wide, and the leading "//" takes two of those, leaving 252 for the message.
  EXPECT_EQ(read_package(long_line, db).messages.at(1).size(), 252u) << "lines are read 254 wide";
}

// Parts are compared as numbers (10 beats 9, 04 equals 4), and letters rank above digits (A beats
// 9). A longer version beats its prefix, an empty one is least, and outer spaces are ignored.
// Swapping the sides must negate each answer.
TEST(UpdateVersions, ComparedPartByPart) {
  struct Case {
    const char *a, *b;
    int want;
  } cases[] = {
      {"V 8.E0.10", "V 8.E0.9", 1},  {"V 8.E0.9", "V 8.E0.10", -1}, {"V 8.E0.4", "V 8.E0.4", 0},
      {"V 8.E0.5", "V 8.E0.4", 1},   {"V 8.F0.1", "V 8.E0.9", 1},   {"V 9.A0.1", "V 8.Z0.9", 1},
      {"V 8.E1.0", "V 8.E0.99", 1},  {"V 8.E0.4", "V 8.E0.4.1", -1}, {"V 8.E0.04", "V 8.E0.4", 0},
      {" V 8.E0.4 ", "V 8.E0.4", 0}, {"V 8.E0.4", "", 1},            {"V 8.EA.1", "V 8.E9.1", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compare_versions(c.a, c.b), c.want) << c.a << " vs " << c.b;
    EXPECT_EQ(compare_versions(c.b, c.a), -c.want) << c.b << " vs " << c.a;
  }
}

// The cases show a trailing "U" dropped from a reported product and a name without one kept as it
// is.
TEST(UpdateNames, PackageLogAndProduct) {
  EXPECT_EQ(package_file_name("vDREMA", "V 8.E0.4"), "VDREM8E.UPD");
  EXPECT_EQ(log_file_name("M", "V 8.E0.5", "07"), "UM_V8E05_07.TXT");
  EXPECT_EQ(reported_product("VDREMAU"), "VDREMA");
  EXPECT_EQ(reported_product("VPLAXU"), "VPLAX");
  EXPECT_EQ(reported_product("vDREMA"), "vDREMA");
}

// Known digests: the empty string, "abc", a two-block message and a million 'a's, which covers
// padding and long input.
TEST(UpdateDigest, KnownVectors) {
  EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(sha256_hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(sha256_hex(std::string(1000000, 'a')),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

}  // namespace
}  // namespace vd::vdremu
