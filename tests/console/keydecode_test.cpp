#include "platform/console/keydecode.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/console/keys.h"

namespace con {
namespace {

const codepage::Settings kUtf8Terminal{codepage::CodePage::CP852, codepage::CodePage::Utf8};

struct KeyRow {
  const char* what;
  std::string bytes;
  int key;
};

// clang-format off
const KeyRow kKeyRows[] = {
    {"letter", "a", 'a'},                       {"digit", "7", '7'},
    {"space", " ", K_SPACE},                     {"enter", "\r", K_ENTER},
    {"tab", "\t", K_TAB},                        {"backspace del", "\x7F", K_BS},
    {"backspace ^H", "\b", K_BS},                {"ctrl a", "\x01", 513},
    {"ctrl l", "\x0C", 524},                     {"ctrl t", "\x14", 532},
    {"ctrl u", "\x15", 533},                     {"ctrl v", "\x16", 534},
    {"ctrl w", "\x17", 535},                     {"ctrl y", "\x19", 537},
    {"ctrl z", "\x1A", 538},                     {"ctrl backslash", "\x1C", 28},
    {"up", "\x1B[A", K_UP},                      {"down", "\x1B[B", K_DOWN},
    {"right", "\x1B[C", K_RIGHT},                {"left", "\x1B[D", K_LEFT},
    {"up app mode", "\x1BOA", K_UP},             {"home", "\x1B[H", K_HOME},
    {"end", "\x1B[F", K_END},                    {"home vt", "\x1B[1~", K_HOME},
    {"end vt", "\x1B[4~", K_END},                {"home rxvt", "\x1B[7~", K_HOME},
    {"ins", "\x1B[2~", K_INS},                   {"del", "\x1B[3~", K_DEL},
    {"pgup", "\x1B[5~", K_PGUP},                 {"pgdn", "\x1B[6~", K_PGDN},
    {"ctrl up", "\x1B[1;5A", K_CTRL_UP},         {"ctrl down", "\x1B[1;5B", K_CTRL_DOWN},
    {"ctrl left", "\x1B[1;5D", K_CTRL_LEFT},     {"ctrl right", "\x1B[1;5C", K_CTRL_RIGHT},
    {"alt up", "\x1B[1;3A", K_ALT_UP},           {"shift up", "\x1B[1;2A", K_SH_UP},
    {"shift left", "\x1B[1;2D", K_SH_LEFT},    {"shift end", "\x1B[1;2F", K_SH_END},
    {"shift del", "\x1B[3;2~", K_SH_DEL},      {"shift pgdn", "\x1B[6;2~", K_PGDN},
    {"ctrl home", "\x1B[1;5H", K_CTRL_HOME},     {"ctrl end", "\x1B[1;5F", K_CTRL_END},
    {"ctrl pgup", "\x1B[5;5~", K_CTRL_PGUP},     {"ctrl pgdn", "\x1B[6;5~", K_CTRL_PGDN},
    {"ctrl del", "\x1B[3;5~", K_CTRL_DEL},       {"alt ins", "\x1B[2;3~", K_ALT_INS},
    {"shift tab", "\x1B[Z", K_SH_TAB},           {"esc alone", "\x1B", K_ESC},
    {"f1 ss3", "\x1BOP", K_F1},                  {"f2 ss3", "\x1BOQ", -1},
    {"f3 ss3", "\x1BOR", -2},                    {"f4 ss3", "\x1BOS", -3},
    {"f1 vt", "\x1B[11~", K_F1},                 {"f5", "\x1B[15~", -4},
    {"f6", "\x1B[17~", -5},                      {"f9", "\x1B[20~", -8},
    {"f10", "\x1B[21~", -9},                     {"f11", "\x1B[23~", -40},
    {"f12", "\x1B[24~", -41},                    {"shift f1", "\x1B[1;2P", -10},
    {"shift f4", "\x1B[1;2S", -13},              {"shift f9", "\x1B[20;2~", -18},
    {"shift f10", "\x1B[21;2~", -19},            {"ctrl f1", "\x1B[1;5P", -20},
    {"ctrl f4", "\x1B[1;5S", -23},               {"ctrl f5", "\x1B[15;5~", -24},
    {"ctrl f10", "\x1B[21;5~", -29},             {"alt f1", "\x1B[1;3P", -30},
    {"alt f10", "\x1B[21;3~", -39},              {"shift f12", "\x1B[24;2~", -43},
    {"ctrl f11", "\x1B[23;5~", -44},             {"alt f12", "\x1B[24;3~", -47},
    {"ctrl shift f2", "\x1B[1;6Q", -21},         {"linux f1", "\x1B[[A", K_F1},
    {"linux f5", "\x1B[[E", -4},                 {"alt a", "\x1B" "a", K_ALT_A},
    {"alt t", "\x1Bt", K_ALT_T},                 {"alt X upper", "\x1BX", K_ALT_X},
    {"alt 1", "\x1B" "1", 376},                  {"alt 0", "\x1B" "0", 385},
    {"alt backspace", "\x1B\x7F", K_ALT_BS},     {"alt enter", "\x1B\r", K_ALT_ENTER},
    {"alt O at end", "\x1BO", 280},              {"alt up via esc", "\x1B\x1B[A", K_ALT_UP},
    {"keypad enter", "\x1BOM", K_ENTER},
    {"keypad 5", "\x1BOu", '5'},                 {"keypad plus", "\x1BOk", '+'},
    {"s comma utf8", "ș", 0xAD},                 {"s cedilla utf8", "ş", 0xAD},
    {"a breve utf8", "ă", 0xC7},                 {"T comma utf8", "Ț", 0xDD},
    {"i circumflex", "î", 0x8C},                 {"euro lacks 852", "€", '?'},
};
// clang-format on

TEST(KeyDecode, TerminalBytesToKeyCodes) {
  for (const KeyRow& row : kKeyRows) {
    Decoded d = decode_input(row.bytes, kUtf8Terminal, true);
    EXPECT_EQ(d.kind, Decoded::Kind::Key) << row.what;
    EXPECT_EQ(d.key, row.key) << row.what;
    EXPECT_EQ(d.used, row.bytes.size()) << row.what;
  }
}

// Rows with more input behind them: only the first key is taken.
TEST(KeyDecode, TakesOnlyTheFirstKey) {
  struct Row {
    std::string bytes;
    int key;
    size_t used;
  } rows[] = {
      {"ab", 'a', 1},         {"\x1B[Ax", K_UP, 3},     {"\x1B\x1B[B", K_ALT_DOWN, 4},
      {"\x1B\x1Bq", K_ESC, 1}, {"\x1B[15~\x1B[A", -4, 5}, {"ăx", 0xC7, 2},
  };
  for (const Row& r : rows) {
    Decoded d = decode_input(r.bytes, kUtf8Terminal, false);
    EXPECT_EQ(d.key, r.key) << r.bytes;
    EXPECT_EQ(d.used, r.used) << r.bytes;
  }
  // Two quick Esc presses are two keys, not Alt Esc.
  Decoded d = decode_input("\x1B\x1B", kUtf8Terminal, true);
  EXPECT_EQ(d.key, K_ESC);
  EXPECT_EQ(d.used, 1u);
}

TEST(KeyDecode, SingleBytePageTerminals) {
  codepage::Settings term852{codepage::CodePage::CP852, codepage::CodePage::CP852};
  codepage::Settings term1250{codepage::CodePage::CP852, codepage::CodePage::CP1250};
  EXPECT_EQ(decode_input("\xAD", term852, true).key, 0xAD);    // s cedilla as is
  EXPECT_EQ(decode_input("\xBA", term1250, true).key, 0xAD);   // s cedilla 1250 -> 852
  EXPECT_EQ(decode_input("\x80", term1250, true).key, '?');    // euro: not in 852
}

TEST(KeyDecode, WaitsForTheRestOfASequence) {
  for (std::string bytes : {"\x1B", "\x1B[", "\x1B[1;5", "\x1BO", "\x1B[<0;3", "\x1B[M!",
                            "\xC8", "\x1B\x1B", "\x1B[["}) {
    Decoded d = decode_input(bytes, kUtf8Terminal, false);
    EXPECT_EQ(d.kind, Decoded::Kind::Incomplete) << bytes;
    EXPECT_EQ(d.used, 0u) << bytes;
  }
}

// Garbage never becomes keys the program would act on, and never stalls:
// each row consumes at least one byte once no more input is coming.
TEST(KeyDecode, UnknownAndBrokenSequencesAreDropped) {
  struct Row {
    const char* what;
    std::string bytes;
    size_t used;
  } rows[] = {
      {"unknown final", "\x1B[99z", 5},
      {"unknown tilde", "\x1B[99~", 5},
      {"bracketed paste mark", "\x1B[200~", 6},
      {"focus in", "\x1B[I", 3},
      {"private marker", "\x1B[?1;2c", 7},
      {"control inside", "\x1B[1\x01", 3},
      {"cut short at end", "\x1B[1;5", 5},
      {"bad utf8 lead", "\xFF", 1},
      {"bad utf8 tail", "\xC3(", 1},
      {"cut utf8 at end", "\xE2\x94", 2},
      {"ctrl space", std::string(1, '\0'), 1},
      {"linux unknown", "\x1B[[Z", 4},
      {"endless", "\x1B[" + std::string(100, '1'), 64},
  };
  for (const Row& r : rows) {
    Decoded d = decode_input(r.bytes, kUtf8Terminal, true);
    EXPECT_EQ(d.kind, Decoded::Kind::Ignored) << r.what;
    EXPECT_EQ(d.used, r.used) << r.what;
  }
}

TEST(KeyDecode, MouseReports) {
  using A = MouseEvent::Action;
  using B = MouseEvent::Button;
  struct Row {
    const char* what;
    std::string bytes;
    MouseEvent m;
  } rows[] = {
      {"sgr left press", "\x1B[<0;10;5M", {A::Press, B::Left, 4, 9}},
      {"sgr left release", "\x1B[<0;10;5m", {A::Release, B::Left, 4, 9}},
      {"sgr right press", "\x1B[<2;1;1M", {A::Press, B::Right, 0, 0}},
      {"sgr middle", "\x1B[<1;2;3M", {A::Press, B::Middle, 2, 1}},
      {"sgr move", "\x1B[<35;80;25M", {A::Move, B::None, 24, 79}},
      {"sgr drag", "\x1B[<32;4;4M", {A::Move, B::Left, 3, 3}},
      {"sgr wheel up", "\x1B[<64;7;8M", {A::WheelUp, B::None, 7, 6}},
      {"sgr wheel down", "\x1B[<65;7;8M", {A::WheelDown, B::None, 7, 6}},
      {"sgr ctrl click", "\x1B[<16;3;3M", {A::Press, B::Left, 2, 2}},
      {"x10 press", "\x1B[M *%", {A::Press, B::Left, 4, 9}},
      {"x10 release", "\x1B[M#*%", {A::Release, B::None, 4, 9}},
  };
  for (const Row& r : rows) {
    Decoded d = decode_input(r.bytes, kUtf8Terminal, true);
    ASSERT_EQ(d.kind, Decoded::Kind::Mouse) << r.what;
    EXPECT_EQ(d.mouse, r.m) << r.what;
    EXPECT_EQ(d.used, r.bytes.size()) << r.what;
  }
  EXPECT_EQ(decode_input("\x1B[<0;0;5M", kUtf8Terminal, true).kind, Decoded::Kind::Ignored);
  EXPECT_EQ(decode_input("\x1B[<66;1;1M", kUtf8Terminal, true).kind, Decoded::Kind::Ignored);
}

}  // namespace
}  // namespace con
