// number_fields_test.cpp - every number field of the program on the headless
// screen, each through the screen that asks for it: the value shown typed
// over, a letter refused as typed with the tone, and a value out of range
// refused with a notice that names the range.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/entry_screens.h"
#include "app/main_loop.h"
#include "app/port_destination_menu.h"
#include "app/status_panel.h"
#include "labels/label_sheets.h"
#include "menus/alignment.h"
#include "model/imb_settings.h"
#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "platform/platform.h"
#include "ports/port_destination.h"
#include "ports/printer_port.h"
#include "support/notice_box.h"
#include "support/shot_reader.h"
#include "support/temp_dir.h"
#include "ui/message_box.h"
#include "ui/screen.h"
#include "ui/uicore_fixture.h"

namespace {

constexpr int kSheetLabels = 30;      // the built-in sheet
constexpr int kNetworkPort = 1;       // LPT2: LPT1 takes the label jobs
const char kReturnName[] = "RETURN NAME OF THE TEST";

std::string printer_file;  // where LPT1 goes in the current run

int countOf(const std::string& haystack, const std::string& needle) {
  int n = 0;
  for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
  return n;
}

// Return labels printed in the current run: each holds the name once.
long labels_printed() {
  plat::printer_flush(0);
  return countOf(readFile(printer_file), kReturnName);
}

// The port of LPT2's network destination, -1 when it has none.
long network_port() {
  const std::string d = portDestination(kNetworkPort);
  if (d.rfind("tcp:", 0) != 0) return -1;
  return std::strtol(d.substr(d.rfind(':') + 1).c_str(), nullptr, 10);
}

ImbSlot stored_imb() {
  ImbSettings stored;
  if (readImbSettings(imbSettingsPath(), stored) != ImbFileStatus::Loaded) return {};
  return stored.slot[0];
}

void run_copies() { enterCopies(); }
void run_alignment() { alignmentMenu(); }
void run_return_labels() { printReturnLabelsJob(); }
void run_port_menu() { choosePortOutput(kNetworkPort); }
void run_barcode_menu() { chooseBarcode(); }

long read_copies() { return copies; }
long read_horizontal() { return setup.adjustHorizontal; }
long read_vertical() { return setup.adjustVertical; }
// The count offered is what is left of the sheet from the start label.
long read_start_label() { return kSheetLabels + 1 - labels_printed(); }
long read_label_count() { return labels_printed(); }
long read_mailer() { return std::strtol(stored_imb().mailerId.c_str(), nullptr, 10); }
long read_service() { return std::strtol(stored_imb().serviceType.c_str(), nullptr, 10); }
long read_barcode_id() { return std::strtol(stored_imb().barcodeId.c_str(), nullptr, 10); }
long read_serial() { return static_cast<long>(stored_imb().nextSerial); }

// The IMb IDs every run starts from: mailer 123456, service 270, barcode
// 00, serial 500 (menu item 9 asks for them in that order).
constexpr const char* kImbAfterMailer = "key Enter\nkey Enter\nkey Enter\nkey Esc\n";

struct FieldCase {
  const char* name;
  void (*run)();
  const char* before;  // script lines that reach the field
  const char* typed;   // typed over the value shown, then Enter
  const char* after;   // what ends the run after the field
  long (*read)();
  long expected;
};

const FieldCase kFieldCases[] = {
    {"copies (01 shown)", run_copies, "", "3", "", read_copies, 3},
    {"horizontal adjustment (007)", run_alignment, "key 3\n", "3", "key Esc\n", read_horizontal, 3},
    {"vertical adjustment (007)", run_alignment, "key 4\n", "3", "key Esc\n", read_vertical, 3},
    {"negative adjustment", run_alignment, "key 3\n", "-3", "key Esc\n", read_horizontal, -3},
    {"start label (1)", run_return_labels, "", "3", "key Enter\n", read_start_label, 3},
    {"label count (30)", run_return_labels, "key Enter\n", "3", "", read_label_count, 3},
    {"label count (26 from label 5)", run_return_labels, "type 5\nkey Enter\n", "4", "", read_label_count, 4},
    {"network port (9100)", run_port_menu, "key N\ntype printer.local\nkey Enter\n", "3", "", network_port, 3},
    {"network port 9107 over 9100", run_port_menu, "key N\ntype printer.local\nkey Enter\n", "9107", "",
     network_port, 9107},
    {"IMb serial (500)", run_barcode_menu, "key 9\nkey Enter\nkey Enter\nkey Enter\n", "3", "key Esc\n", read_serial,
     3},
    // IDs of a fixed length: a whole ID typed over the one shown.
    {"IMb mailer ID (123456)", run_barcode_menu, "key 9\n", "345678", kImbAfterMailer, read_mailer, 345678},
    {"IMb service type (270)", run_barcode_menu, "key 9\nkey Enter\n", "301", "key Enter\nkey Enter\nkey Esc\n",
     read_service, 301},
    {"IMb barcode ID (00)", run_barcode_menu, "key 9\nkey Enter\nkey Enter\n", "34", "key Enter\nkey Esc\n",
     read_barcode_id, 34},
};

struct RefusalCase {
  const char* name;
  void (*run)();
  const char* before;
  const char* typed;    // out of range, then Enter
  const char* notice;   // white on red in row 10 until a key
  const char* after;    // after the key that takes the notice down
  long (*read)();
  long expected;
};

const RefusalCase kRefusalCases[] = {
    // Fields that end on a refusal keep their value and their own notice.
    {"copies 00", run_copies, "", "00", " ERROR: VALID RANGE IS 1 <--thru--> 99 ", "", read_copies, 7},
    {"adjustment 121", run_alignment, "key 3\n", "121", " ERROR: VALID RANGE IS -120 <--thru--> 120 - NOTHING CHANGED ",
     "key Esc\n", read_horizontal, 7},
    {"adjustment -121", run_alignment, "key 4\n", "-121",
     " ERROR: VALID RANGE IS -120 <--thru--> 120 - NOTHING CHANGED ", "key Esc\n", read_vertical, 7},
    // The others ask again holding what was typed, to be corrected.
    {"start label 31", run_return_labels, "", "31", " ERROR: START LABEL 1-30 - PLEASE CORRECT IT ",
     "key Backspace\nkey Enter\nkey Enter\n", read_start_label, 3},
    {"start label 0", run_return_labels, "", "0", " ERROR: START LABEL 1-30 - PLEASE CORRECT IT ", "key Esc\n",
     labels_printed, 0},
    {"label count 0", run_return_labels, "key Enter\n", "0", " ERROR: LABEL COUNT 1-9999 - PLEASE CORRECT IT ",
     "key Backspace\ntype 2\nkey Enter\n", read_label_count, 2},
    {"label count 10000", run_return_labels, "key Enter\n", "10000", " ERROR: LABEL COUNT 1-9999 - PLEASE CORRECT IT ",
     "key Esc\n", labels_printed, 0},
    {"port 65536", run_port_menu, "key N\ntype printer.local\nkey Enter\n", "65536",
     " ERROR: PORT 1-65535 - PLEASE CORRECT IT ", "key Backspace\nkey Enter\n", network_port, 6553},
    {"port 0", run_port_menu, "key N\ntype printer.local\nkey Enter\n", "0",
     " ERROR: PORT 1-65535 - PLEASE CORRECT IT ", "key Esc\n", network_port, -1},
};

class NumberFields : public uitest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    setProgramDir(dir_.path() + "/");
    userMode = false;
    resetSetup();
    copies = 1;
    currentSetup = 0;
    fontsLoaded = 1;
    setup.printerPort = 0;
    std::snprintf(setup.returnAddresses[0].line[0], sizeof setup.returnAddresses[0].line[0], "%s", kReturnName);
    screen_style.text_color = setup.textColor;
    screen_style.back_color = setup.backColor;
    redrawMainScreen();
    drawStatusPanel();
  }

  void TearDown() override {
    choosePortDestination(kNetworkPort, "");
    plat::printer_set_destination(0, dir_.file("after.pcl"));
    setProgramDir("");
    ScreenTest::TearDown();
  }

  // Every run starts from the same values: 7 copies, both adjustments 7,
  // the IMb IDs above, LPT2 at its default and LPT1 to a fresh file.
  void fresh_values() {
    copies = 7;
    setup.adjustHorizontal = 7;
    setup.adjustVertical = 7;
    ImbSettings imb;
    imb.slot[0] = {false, "00", "270", "123456", 500};
    ASSERT_TRUE(writeImbSettings(imbSettingsPath(), imb));
    choosePortDestination(kNetworkPort, "");
    printer_file = dir_.file("lpt1-" + std::to_string(++runs_) + ".pcl");
    plat::printer_set_destination(0, printer_file);
  }

  std::string file(const std::string& name) const { return dir_.file(name); }

 private:
  TempDir dir_;
  int runs_ = 0;
};


TEST_F(NumberFields, TheValueShownIsTypedOver) {
  for (const FieldCase& c : kFieldCases) {
    SCOPED_TRACE(c.name);
    fresh_values();
    script(std::string(c.before) + "type " + c.typed + "\nkey Enter\n" + c.after);
    c.run();
    EXPECT_EQ(c.read(), c.expected);
    EXPECT_FALSE(plat::key_waiting()) << "every key of the script was taken";
    EXPECT_EQ(msg_count, 0);
  }
}

TEST_F(NumberFields, ALetterIsRefusedAsTypedWithTheTone) {
  for (const FieldCase& c : kFieldCases) {
    SCOPED_TRACE(c.name);
    // The letter sounds the tone and is not the key that types over.
    for (const char* letter : {"x", "Q"}) {
      fresh_values();
      script(std::string(c.before) + "key " + letter + "\ntype " + c.typed + "\nkey Enter\n" + c.after);
      const unsigned before = plat::refusal_count();
      c.run();
      EXPECT_EQ(c.read(), c.expected) << letter;
      EXPECT_EQ(plat::refusal_count() - before, 1u) << letter;
      EXPECT_EQ(msg_count, 0);
    }
  }
}

TEST_F(NumberFields, AMinusOnlyWhereTheRangeGoesBelowNaught) {
  // After the first digit in an adjustment, or anywhere in a count.
  struct Case {
    const char* name;
    void (*run)();
    const char* keys;
    long (*read)();
    long expected;
    unsigned tones;
  } cases[] = {
      {"adjustment -3", run_alignment, "key 3\ntype -3\nkey Enter\nkey Esc\n", read_horizontal, -3, 0},
      {"adjustment 3-", run_alignment, "key 3\ntype 3-\nkey Enter\nkey Esc\n", read_horizontal, 3, 1},
      {"adjustment --3", run_alignment, "key 3\ntype --3\nkey Enter\nkey Esc\n", read_horizontal, -3, 1},
      {"copies -3", run_copies, "type -3\nkey Enter\n", read_copies, 3, 1},
      {"port -3", run_port_menu, "key N\ntype printer.local\nkey Enter\ntype -3\nkey Enter\n", network_port, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh_values();
    script(c.keys);
    const unsigned before = plat::refusal_count();
    c.run();
    EXPECT_EQ(c.read(), c.expected);
    EXPECT_EQ(plat::refusal_count() - before, c.tones);
  }
}

TEST_F(NumberFields, OutOfRangeIsRefusedWithTheRangeNamed) {
  for (const RefusalCase& c : kRefusalCases) {
    SCOPED_TRACE(c.name);
    fresh_values();
    const std::string shot_path = file(std::string("refusal-") + std::to_string(&c - kRefusalCases) + ".png");
    script(std::string(c.before) + "type " + c.typed + "\nkey Enter\nshot " + shot_path + "\nkey Space\n" + c.after);
    c.run();
    EXPECT_EQ(c.read(), c.expected);
    const std::vector<uint8_t> shot = shots::read(shot_path);
    EXPECT_TRUE(shows_notice(shot, 10, c.notice)) << c.notice;
    EXPECT_FALSE(plat::key_waiting());
    EXPECT_EQ(msg_count, 0);
  }
  // The comparison tells one range from another.
  fresh_values();
  const std::string shot_path = file("port.png");
  script("key N\ntype printer.local\nkey Enter\ntype 0\nkey Enter\nshot " + shot_path + "\nkey Space\nkey Esc\n");
  run_port_menu();
  const std::vector<uint8_t> shot = shots::read(shot_path);
  EXPECT_TRUE(shows_notice(shot, 10, " ERROR: PORT 1-65535 - PLEASE CORRECT IT "));
  EXPECT_FALSE(shows_notice(shot, 10, " ERROR: PORT 1-65534 - PLEASE CORRECT IT "));
}

}  // namespace
