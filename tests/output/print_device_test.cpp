// Printing to devices: a command fed through a pipe, failing commands and
// full devices that must give an error and never hang, the per-station
// printer list, and printer control sequences.
#include <chrono>

#include "output/print/print_internal.h"
#include "output/print/print_sink.h"
#include "output/print/prtseq.h"
#include "ui/window/messages.h"
#include "tests/output/print_fixture.h"

namespace vd::test {
namespace {

// DeviceTest runs its jobs in batch mode, so messages pile up in batch_lines() instead of waiting
// for a key, and print_lines drives one job from H_NEWPRINT to H_ENDPRINT.
class DeviceTest : public PrintTest {
 protected:
  // A one-page job to the printer that writes lines of text.
  bool print_lines(const std::string& code, const std::string& title, int lines, size_t width = 20) {
    NewPrintArgs a;
    // With no page length, no margins and no header, each expected output in these tests is only
    // the written lines, joined by CRLF and closed by a form feed.
    a.page_len = xb::Value::num(0);
    a.left_odd = a.left_even = xb::Value::num(0);
    a.header = xb::Value(false);
    xb::Value job = H_NEWPRINT("P", code, title, a);
    // H_ENDPRINT is still called when the start fails, so the status can return to normal and no
    // job stays active; the failure cases check both.
    if (!H_BEGPRINT(job)) {
      H_ENDPRINT(job);
      return false;
    }
    bool done = true;
    try {
      H_NEWPG(job, std::nullopt, false, xb::Value(false));
      for (int i = 0; i < lines; ++i) {
        print::new_row(0);
        H_PDEVOUT(xb::Value(std::string(width, static_cast<char>('a' + i % 26))));
      }
    } catch (const xb::BreakSignal&) {
      done = false;
    }
    H_ENDPRINT(job);
    return done;
  }
  // Messages are collected rather than shown: nothing waits for a key.
  void SetUp() override {
    // ApelBat is made public before batch mode is switched on.
    rt.make_public("ApelBat");
    H_SETBAT(true);
  }
  void TearDown() override { H_SETBAT(false); }
  std::string messages() {
    std::string all;
    for (const std::string& l : batch_lines()) all += l + "\n";
    return all;
  }
};

// Fields split from a start sequence come padded with blanks, and only the trailing ones are cut.
std::string lst_trim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

TEST_F(DeviceTest, ACommandDeviceReceivesTheJobAndDataOnlyAsArguments) {
  const std::string out = dir + "out.prn", args = dir + "args.txt";
  // The command copies its input to out and writes its first two arguments, joined by '|', to
  // args, so the test can see how the job code and title arrive.
  set_printer_device("|cat > '" + out + "'; printf '%s|%s' \"$1\" \"$2\" > '" + args + "'");
  // The title carries quotes and a touch command; the INJECTED file would appear only if the title
  // ran as part of the shell text.
  const std::string title = "x'; touch " + dir + "INJECTED; echo '";
  EXPECT_TRUE(print_lines("LST1", title, 2));
  EXPECT_EQ(visible(slurp(out)), visible("aaaaaaaaaaaaaaaaaaaa\r\nbbbbbbbbbbbbbbbbbbbb\f")) << messages();
  EXPECT_EQ(slurp(args), "LST1|" + title);
  EXPECT_FALSE(fs::exists(dir + "INJECTED")) << "a title never becomes part of the command";
}

TEST_F(DeviceTest, FailingCommandsAndDevicesGiveAnErrorAndNoHang) {
  struct Case {
    const char* name;
    std::string device;
    int lines;
    const char* message;
  };
  const Case cases[] = {
      {"command fails", "|cat > /dev/null; exit 3", 2, "Eroare la imprimare: comanda de imprimare a esuat (cod 3)"},
      {"command reads nothing and ends", "|exit 0", 4000, "listare abandonata"},
      {"command never reads", "|sleep 20", 8000, "listare abandonata"},
      {"device full", dir + "FULL.PRN", 400, "listare abandonata"},
      {"missing folder", dir + "NOSUCH/SPOOL.PRN", 1, "Cat.spooler inexistent: "},
  };
  // Writes to /dev/full fail, so this name stands for a device with no room.
  fs::create_symlink("/dev/full", dir + "FULL.PRN");
  // A command that stops reading is given up on after the limits; short
  // ones keep the case quick without changing what is checked.
  const SinkLimits saved = sink_limits();
  sink_limits().wait_ms = 300;
  sink_limits().pause_ms = 20;
  sink_limits().close_wait_ms = 500;
  // Each case rebuilds the catalogue, so only its own printer device is listed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    catalog_reset();
    catalog_append({"file", dir, dir + "FILES", "CATALOG", std::vector<std::string>(kIndexSlots), "", "W", {}});
    set_printer_device(c.device);
    H_SETBAT(false);
    H_SETBAT(true);
    const auto start = std::chrono::steady_clock::now();
    // At width 100, 4000 or 8000 lines are more than a command that never reads can take, so these
    // cases reach the wait limits; the single line of the missing-folder case stops at the path
    // check.
    const bool done = print_lines("FAIL", "T", c.lines, 100);
    // A case whose message is an abandonment must return false; the failing-command case may
    // report either outcome.
    EXPECT_FALSE(done && std::string(c.message).find("abandonata") != std::string::npos);
    EXPECT_NE(messages().find(c.message), std::string::npos) << messages() << "|" << done;
    // The bound equals the sleep of the command that never reads, so waiting for that command to
    // end would fail it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ(H_PRNSTATUS(), kPrnNormal) << "the end resets the status";
    EXPECT_FALSE(active_job().is_array());
  }
  sink_limits() = saved;
}

TEST_F(DeviceTest, PrintersOfTheStationListDeliverPrnJobs) {
  const std::string out = dir + "laser.prn";
  std::ofstream(dir + "TMP/PRINTR01.TXT") << "Laser;|cat > '" + out + "';LOCAL;x;D\r\nAlta;/dev/null;REMOTE;y;\r\n";
  // Only the first line has D in its fifth field, which makes Laser the default.
  EXPECT_EQ(GETDEFAULTPRINTER(), "Laser");
  EXPECT_EQ(show(GETPRINTERS()), "{\"Laser\",\"Alta\"}");
  // With both arguments true, only the Laser line comes back, as its first four fields.
  EXPECT_EQ(show(GETPRINTERS(true, true)), "{{\"Laser\",\"|cat > '" + out + "'\",\"LOCAL\",\"x\"}}");
  EXPECT_TRUE(print_lines("PRN1", "T", 1));
  EXPECT_EQ(visible(slurp(out)), visible("aaaaaaaaaaaaaaaaaaaa\f"));
}

// The fixture catalogues no printer device, so the printer is reported as not working.
TEST_F(DeviceTest, WithoutAUsablePrinterThePrinterTestRefuses) {
  EXPECT_FALSE(print_lines("PRN2", "T", 1));
  EXPECT_NE(messages().find("Imprimanta NEOPERATIONALA"), std::string::npos);
}

// A D in the fifth field marks the default, and an empty line is skipped; a line with fewer fields
// empties the whole list.
TEST(PrinterListTest, MalformedOrMissingListsGiveNoPrinters) {
  struct Case {
    const char* text;
    size_t count;
    const char* default_name;
  };
  const Case cases[] = {
      {"A;lp;LOCAL;;D\nB;lp2;LOCAL;;\n", 2, "A"},
      {"A;lp;LOCAL;;\nB;lp2;LOCAL;;D\n\n", 2, "B"},
      {"A;lp;LOCAL;;D\nB;lp2;LOCAL\n", 0, ""},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    std::vector<PrinterInfo> list = parse_printer_list(c.text);
    EXPECT_EQ(list.size(), c.count) << c.text;
    std::string def;
    for (const PrinterInfo& p : list)
      if (p.is_default && def.empty()) def = p.name;
    EXPECT_EQ(def, c.default_name) << c.text;
  }
}

TEST(PrinterSequenceTest, HexReadableAndInitialisationStrings) {
  std::string text, hex;
  // The bytes are comma-separated hex with a trailing comma: 1B and 45 become Esc and E, 41
  // becomes A, while 0F and 2C (the separator itself) stay as hex.
  EXPECT_TRUE(X_SHEX2SCAR("1B,45,0F,2C,41,", text));
  EXPECT_EQ(text, "Esc,E,0F,2C,A");
  EXPECT_TRUE(X_SCAR2SHEX(text, hex));
  EXPECT_EQ(hex, "1B,45,0F,2C,41,");
  // A half byte or an unknown name makes each conversion fail.
  EXPECT_FALSE(X_SHEX2SCAR("1B,4", text));
  EXPECT_FALSE(X_SCAR2SHEX("Esc,XYZ", hex));
  EXPECT_EQ(hex_to_bytes("00,").value(), "");

  SiniParts p;
  ASSERT_TRUE(X_SPLIT_SINI("M", "1B,57,49,4E,1B,70,48,50,00,1B,40,", p));
  EXPECT_EQ(p.mode, "WIN");
  EXPECT_EQ(lst_trim(p.printer), "HP");
  EXPECT_EQ(lst_trim(p.codes), "Esc,@");
  EXPECT_TRUE(p.named);
  p.printer = "Laser";
  std::string sini;
  ASSERT_TRUE(X_MERGE_SINI("M", p, sini));
  // After the printer name is changed, merging rebuilds the whole sequence from the mode, the new
  // name and the unchanged codes.
  EXPECT_EQ(sini, "1B,57,49,4E,1B,70,4C,61,73,65,72,00,1B,40,");
  EXPECT_EQ(start_head_printer(*hex_to_bytes(sini)), "Laser");
  // Of the 14 merged bytes, the head with the mode and printer name takes the first 12, which
  // leaves the two code bytes.
  EXPECT_EQ(start_head_length(*hex_to_bytes(sini)), 12u);
  // With no application code the sequence is not taken apart: the mode stays three blanks and the
  // codes keep their hex form.
  ASSERT_TRUE(X_SPLIT_SINI("", "1B,40,", p));
  EXPECT_EQ(p.mode, "   ");
  EXPECT_EQ(lst_trim(p.codes), "1B,40,");
}

}  // namespace
}  // namespace vd::test
