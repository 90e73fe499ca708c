// script_test.cpp - the headless script: reading lines into events, bad
// lines refused with their number, and the replay handing events to the
// program in order as it polls.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/headless/script.h"
#include "platform/platform.h"

namespace {

using plat::script::Event;
using plat::script::EventKind;

// [SECTION] reading ------------------------------------------------------------

struct GoodLine {
  const char* text;
  EventKind kind;
  size_t count;   // events the line makes
  uint16_t key;   // of the first event, for keys
  int x, y;
  bool right;
  uint32_t ms;
  const char* file;
};

TEST(ScriptParse, LinesBecomeEvents) {
  static const GoodLine cases[] = {
      {"key Enter", EventKind::Key, 1, 0x1C0D, 0, 0, false, 0, ""},
      {"key esc", EventKind::Key, 1, 0x011B, 0, 0, false, 0, ""},
      {"key a", EventKind::Key, 1, 0x1E61, 0, 0, false, 0, ""},
      {"key A", EventKind::Key, 1, 0x1E41, 0, 0, false, 0, ""},
      {"key 1", EventKind::Key, 1, 0x0231, 0, 0, false, 0, ""},
      {"key #", EventKind::Key, 1, 0x0423, 0, 0, false, 0, ""},
      {"key space x3", EventKind::Key, 3, 0x3920, 0, 0, false, 0, ""},
      {"key Down X12", EventKind::Key, 12, 0x5000, 0, 0, false, 0, ""},
      {"key Ctrl+Y", EventKind::Key, 1, 0x1519, 0, 0, false, 0, ""},
      {"key Ctrl+Left", EventKind::Key, 1, 0x7300, 0, 0, false, 0, ""},
      {"key Ctrl+Break", EventKind::Break, 1, 0, 0, 0, false, 0, ""},
      {"key F10 # the last", EventKind::Key, 1, 0x4400, 0, 0, false, 0, ""},
      {"key \xC3\xA9", EventKind::Key, 1, 0x0082, 0, 0, false, 0, ""},  // e acute, CP437 0x82
      {"  KEY  PgDn  ", EventKind::Key, 1, 0x5100, 0, 0, false, 0, ""},
      {"type Hi there", EventKind::Key, 8, 0x2348, 0, 0, false, 0, ""},
      {"type  #1", EventKind::Key, 3, 0x3920, 0, 0, false, 0, ""},
      {"move 639 479", EventKind::Move, 1, 0, 639, 479, false, 0, ""},
      {"click 10 20", EventKind::Click, 1, 0, 10, 20, false, 0, ""},
      {"click 10 20 right", EventKind::Click, 1, 0, 10, 20, true, 0, ""},
      {"press 0 0", EventKind::Press, 1, 0, 0, 0, false, 0, ""},
      {"release", EventKind::Release, 1, 0, 0, 0, false, 0, ""},
      {"wait 6000\r", EventKind::Wait, 1, 0, 0, 0, false, 6000, ""},
      {"shot out/main.png", EventKind::Shot, 1, 0, 0, 0, false, 0, "out/main.png"},
  };
  for (const GoodLine& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<Event> ev;
    std::string error;
    ASSERT_TRUE(plat::script::parse(c.text, ev, error)) << error;
    ASSERT_EQ(ev.size(), c.count);
    const Event& e = ev[0];
    EXPECT_EQ(e.kind, c.kind);
    EXPECT_EQ(e.line, 1);
    if (c.kind == EventKind::Key) {
      EXPECT_EQ(e.key, c.key);
    }
    EXPECT_EQ(e.x, c.x);
    EXPECT_EQ(e.y, c.y);
    EXPECT_EQ(e.right, c.right);
    EXPECT_EQ(e.ms, c.ms);
    EXPECT_EQ(e.file, c.file);
  }
}

// Characters code page 437 lacks are typed as the window takes them: the
// import's plain stand-ins, or nothing but the refusal tone.
TEST(ScriptParse, TypeFoldsWhatCodePage437Lacks) {
  struct Case {
    const char* text;
    const char* keys;  // the characters typed; '!' for a refusal
  } cases[] = {
      {"type a\xE2\x80\x94" "b", "a-b"},                            // em dash
      {"type \xE2\x80\x9CHi\xE2\x80\x9D", "\"Hi\""},               // curly double quotes
      {"type it\xE2\x80\x99s", "it's"},                              // curly apostrophe
      {"type \xE2\x82\xAC" "5", "EUR5"},                               // euro sign
      {"type x\xF0\x9F\x98\x80y", "x!y"},                           // an emoji: refused
      {"type \xC3\xA9", "\x82"},                                      // e acute is CP437's own
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<Event> ev;
    std::string error;
    ASSERT_TRUE(plat::script::parse(c.text, ev, error)) << error;
    std::string got;
    for (const Event& e : ev) got += e.kind == EventKind::Untypable ? '!' : static_cast<char>(e.key & 0xFF);
    EXPECT_EQ(got, c.keys);
  }
}

TEST(ScriptParse, PasteAndDropTakeTheRestOfTheLine) {
  std::vector<Event> ev;
  std::string error;
  ASSERT_TRUE(plat::script::parse("paste  Jo Smith\\n1 Elm St # 4\\tB\\\\\ndrop /tmp/my list.csv\n", ev, error))
      << error;
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].kind, EventKind::Paste);
  EXPECT_EQ(ev[0].text, " Jo Smith\n1 Elm St # 4\tB\\");
  EXPECT_EQ(ev[1].kind, EventKind::Drop);
  EXPECT_EQ(ev[1].file, "/tmp/my list.csv");
}

TEST(ScriptParse, TypeGivesOneKeyPerCharacterInOrder) {
  std::vector<Event> ev;
  std::string error;
  ASSERT_TRUE(plat::script::parse("type a B\n", ev, error)) << error;
  ASSERT_EQ(ev.size(), 3u);
  EXPECT_EQ(ev[0].key, 0x1E61);
  EXPECT_EQ(ev[1].key, 0x3920);
  EXPECT_EQ(ev[2].key, 0x3042);
}

TEST(ScriptParse, CommentsBlankLinesAndLineNumbers) {
  std::vector<Event> ev;
  std::string error;
  ASSERT_TRUE(plat::script::parse("# start\n\n   \nkey Esc\r\n  # note\nrelease\n", ev, error));
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].line, 4);
  EXPECT_EQ(ev[1].line, 6);
}

TEST(ScriptParse, BadLinesAreRefusedWithTheirNumber) {
  struct Bad {
    const char* text;
    const char* error;
  };
  static const Bad cases[] = {
      {"jump 1 2", "line 1: unknown command \"jump\""},
      {"key", "line 1: key: too few arguments"},
      {"key Enterr", "line 1: unknown key \"Enterr\""},
      {"key Ctrl+1", "line 1: unknown key \"Ctrl+1\""},
      {"key a x0", "line 1: repeat \"x0\" is not x1 to x10000"},
      {"key a 3", "line 1: repeat \"3\" is not x1 to x10000"},
      {"key a x10001", "line 1: repeat \"x10001\" is not x1 to x10000"},
      {"key a x2 x3", "line 1: key: too many arguments"},
      {"move 640 0", "line 1: position \"640 0\" is not on the screen (0-639, 0-479)"},
      {"move 1 -1", "line 1: position \"1 -1\" is not on the screen (0-639, 0-479)"},
      {"move 5", "line 1: move: too few arguments"},
      {"click 1 2 middle", "line 1: click: \"middle\" is not left or right"},
      {"release now", "line 1: release: too many arguments"},
      {"wait soon", "line 1: wait: \"soon\" is not a number of milliseconds"},
      {"wait 99999999999", "line 1: wait: \"99999999999\" is not a number of milliseconds"},
      {"shot", "line 1: shot: too few arguments"},
      {"type", "line 1: type needs the text to type"},
      {"type a\x01", "line 1: character U+0001 cannot be typed (a control code)"},
      {"paste", "line 1: paste needs the text to paste"},
      {"paste a\\qb", "line 1: paste: \"\\q\" is not \\n, \\t or \\\\"},
      {"drop", "line 1: drop needs the file to drop"},
      {"type \xC3", "line 1: the text is not valid UTF-8"},
      {"key Esc\n# fine\nkey Eskape", "line 3: unknown key \"Eskape\""},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<Event> ev;
    std::string error;
    EXPECT_FALSE(plat::script::parse(c.text, ev, error));
    EXPECT_EQ(error, c.error);
  }
}

// [SECTION] replay -------------------------------------------------------------

class Replay : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::headless_exit_on_script_end(false);
    plat::StartOptions o;
    o.backend = plat::Backend::Headless;
    ASSERT_TRUE(plat::start(o)) << plat::last_error();
  }
  void TearDown() override { plat::stop(); }
  void script(const char* text) { ASSERT_TRUE(plat::headless_set_script(text)) << plat::last_error(); }
};

TEST_F(Replay, KeysArriveInOrderOneAtATime) {
  script("key a\nkey Enter\ntype xy\n");
  EXPECT_TRUE(plat::key_waiting());
  EXPECT_EQ(plat::read_key(), 0x1E61);
  EXPECT_EQ(plat::read_key(), plat::kKeyEnter);
  EXPECT_EQ(plat::read_key(), 0x2D78);
  EXPECT_EQ(plat::read_key(), 0x1579);
  EXPECT_THROW(plat::read_key(), plat::ScriptEnded);
}

TEST_F(Replay, PasteSetsTheClipboardAndPressesThePasteKey) {
  script("paste one\\ntwo\ndrop /tmp/a.pcx\nkey Shift+Insert\n");
  EXPECT_EQ(plat::read_key(), plat::kKeyPaste);
  EXPECT_EQ(plat::clipboard_text(), "one\ntwo");
  std::string dropped;
  ASSERT_TRUE(plat::take_dropped_file(dropped));
  EXPECT_EQ(dropped, "/tmp/a.pcx");
  EXPECT_FALSE(plat::take_dropped_file(dropped)) << "taken once";
  EXPECT_EQ(plat::read_key(), plat::kKeyPaste) << "Shift+Insert pastes as Ctrl+V does";
}

TEST_F(Replay, AnUntypableCharacterSoundsTheRefusalTone) {
  script("type a\xF0\x9F\x98\x80" "b\n");
  const unsigned before = plat::refusal_count();
  EXPECT_EQ(plat::read_key() & 0xFF, 'a');
  EXPECT_EQ(plat::read_key() & 0xFF, 'b');
  EXPECT_EQ(plat::refusal_count(), before + 1);
}

TEST_F(Replay, KeyWaitsUntilTheBufferIsEmpty) {
  // A mouse move after a key is not applied while the key is still unread.
  script("key Esc\nmove 100 200\n");
  EXPECT_TRUE(plat::key_waiting());
  EXPECT_NE(plat::mouse_state().x, 100);
  EXPECT_EQ(plat::read_key(), plat::kKeyEsc);
  plat::MouseState m = plat::mouse_state();
  EXPECT_EQ(m.x, 100);
  EXPECT_EQ(m.y, 200);
}

TEST_F(Replay, ClickIsSeenPressedThenReleased) {
  script("click 30 40\nclick 50 60 right\n");
  plat::MouseState a = plat::mouse_state();
  EXPECT_TRUE(a.left);
  EXPECT_EQ(a.x, 30);
  EXPECT_EQ(a.y, 40);
  // Down until the program lets time pass, however often it looks.
  EXPECT_TRUE(plat::mouse_state().left);
  plat::wait_for_input(10);
  plat::MouseState b = plat::mouse_state();
  EXPECT_FALSE(b.left);
  EXPECT_FALSE(b.right);
  plat::MouseState c = plat::mouse_state();
  EXPECT_TRUE(c.right);
  EXPECT_FALSE(c.left);
  EXPECT_EQ(c.x, 50);
  plat::delay_ms(10);  // a delay lets time pass too
  EXPECT_FALSE(plat::mouse_state().right);
}

TEST_F(Replay, KeyPollsAndWaitsDoNotReleaseAClickNobodySaw) {
  script("click 5 5\nkey Enter\n");
  for (int i = 0; i < 5; ++i) {
    EXPECT_FALSE(plat::key_waiting());
    plat::wait_for_input(10);
  }
  EXPECT_TRUE(plat::mouse_state().left);
  plat::wait_for_input(10);
  EXPECT_FALSE(plat::mouse_state().left);
  EXPECT_TRUE(plat::key_waiting());
}

TEST_F(Replay, ClickInALoopThatNeverWaitsIsReleasedInTheEnd) {
  script("click 5 5\n");
  int polls = 0;
  while (plat::mouse_state().left && polls < 1000) ++polls;
  EXPECT_GT(polls, 1);
  EXPECT_LT(polls, 1000);
}

TEST_F(Replay, DragPressMoveRelease) {
  script("press 10 10\nmove 20 30\nmove 25 35\nrelease\n");
  plat::MouseState a = plat::mouse_state();
  EXPECT_TRUE(a.left);
  EXPECT_EQ(a.x, 10);
  plat::wait_for_input(10);
  plat::MouseState b = plat::mouse_state();
  EXPECT_FALSE(b.left);  // the moves and the release all went through
  EXPECT_EQ(b.x, 25);
  EXPECT_EQ(b.y, 35);
}

TEST_F(Replay, WaitAdvancesTheVirtualClockBeforeTheNextEvent) {
  script("wait 2500\nkey Esc\n");
  uint32_t t0 = plat::ticks_ms();
  EXPECT_FALSE(plat::key_waiting());
  while (!plat::key_waiting()) plat::wait_for_input(100);
  uint32_t t1 = plat::ticks_ms();
  EXPECT_GE(t1 - t0, 2500u);
  EXPECT_LT(t1 - t0, 2600u);
  // Delays also take no real time.
  plat::delay_ms(60000);
  EXPECT_EQ(plat::ticks_ms() - t1, 60000u);
  EXPECT_EQ(plat::read_key(), plat::kKeyEsc);
}

TEST_F(Replay, ProgramDelayUsesUpAScriptWait) {
  script("wait 1000\nkey a\n");
  EXPECT_FALSE(plat::key_waiting());
  plat::delay_ms(1000);
  EXPECT_TRUE(plat::key_waiting());
}

TEST_F(Replay, ShotWritesThePictureAtThatPoint) {
  std::string path = testing::TempDir() + "io_replay_shot.png";
  std::remove(path.c_str());
  plat::framebuffer()[0] = 12;
  plat::framebuffer()[1] = 3;
  script(("shot " + path + "\nkey Esc\n").c_str());
  EXPECT_TRUE(plat::key_waiting());
  plat::framebuffer()[0] = 0;  // after the shot: not in the picture

  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&img, path.c_str())) << path;
  img.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(img));
  ASSERT_TRUE(png_image_finish_read(&img, nullptr, rgb.data(), 0, nullptr));
  EXPECT_EQ(img.width, 640u);
  EXPECT_EQ(img.height, 480u);
  for (int px = 0; px < 2; ++px) {
    uint32_t want = plat::palette_rgb(px == 0 ? 12 : 3);
    uint32_t got = uint32_t(rgb[px * 3]) << 16 | uint32_t(rgb[px * 3 + 1]) << 8 | rgb[px * 3 + 2];
    EXPECT_EQ(got, want) << "pixel " << px;
  }
}

TEST_F(Replay, NoMouseMeansMouseEventsDoNothing) {
  plat::stop();
  plat::StartOptions o;
  o.backend = plat::Backend::Headless;
  o.no_mouse = true;
  ASSERT_TRUE(plat::start(o));
  script("click 10 10\nkey Enter\n");
  EXPECT_FALSE(plat::mouse_driver_present());
  EXPECT_TRUE(plat::key_waiting());
  plat::MouseState m = plat::mouse_state();
  EXPECT_FALSE(m.left);
  EXPECT_EQ(m.x, 0);
}

TEST_F(Replay, BadScriptIsRefusedAndTheOldOneKept) {
  script("key a\n");
  EXPECT_FALSE(plat::headless_set_script("key a\nkey nothing\n"));
  EXPECT_EQ(plat::last_error(), "line 2: unknown key \"nothing\"");
  EXPECT_EQ(plat::read_key(), 0x1E61);
}

TEST_F(Replay, BreakFromTheScriptThrowsWhenEnabled) {
  script("key Ctrl+Break\nkey Esc\n");
  plat::set_break_enabled(true);
  EXPECT_THROW(plat::key_waiting(), plat::BreakSignal);
  EXPECT_EQ(plat::read_key(), plat::kKeyEsc);  // one break, then on as before
  plat::set_break_enabled(false);
}

TEST_F(Replay, ProgramThatNeverTakesTheNextEventEnds) {
  // A held click while the program only reads keys: it can never go on.
  script("click 1 1\nkey a\n");
  EXPECT_THROW(plat::read_key(), plat::ScriptEnded);
}

// [SECTION] end of the script ----------------------------------------------------

TEST(ScriptEnd, UsedUpScriptEndsTheRunWithCode3) {
  std::string path = testing::TempDir() + "io_end_script.txt";
  std::ofstream(path) << "key a\n";
  EXPECT_EXIT(
      {
        plat::headless_exit_on_script_end(true);
        plat::StartOptions o;
        o.backend = plat::Backend::Headless;
        o.script_path = path;
        if (!plat::start(o)) std::_Exit(9);
        if (plat::read_key() != 0x1E61) std::_Exit(8);
        // Polls that find nothing do not end the run...
        for (int i = 0; i < 100; ++i)
          if (plat::key_waiting()) std::_Exit(7);
        plat::read_key();  // ...waiting does
        std::_Exit(0);
      },
      testing::ExitedWithCode(3), "^script ended\n$");
}

TEST(ScriptEnd, BrevixRefusesABadScriptWithTheLine) {
  std::string path = testing::TempDir() + "io_bad_script.txt";
  std::ofstream(path) << "key Enter\nclick 700 5\n";
  std::string out = testing::TempDir() + "io_bad_script.out";
  std::string cmd = std::string(BREVIX_BINARY_DIR) + "/brevix --headless --script " + path +
                    " 2>" + out;
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 0);
  EXPECT_NE(WEXITSTATUS(status), 3);
  std::ifstream in(out);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find(path + ": line 2: position \"700 5\" is not on the screen"), std::string::npos)
      << text;
}

TEST(ScriptEnd, BrevixStopsWithCode3WhenTheScriptRunsOut) {
  std::string path = testing::TempDir() + "io_short_script.txt";
  std::ofstream(path) << "# nothing to do\n";
  std::string out = testing::TempDir() + "io_short_script.out";
  std::filesystem::path dir = testing::TempDir() + "io_short_run";
  std::filesystem::create_directories(dir);
  std::string cmd = "cd " + dir.string() + " && " + BREVIX_BINARY_DIR +
                    "/brevix --headless --script " + path + " 2>" + out;
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  std::ifstream in(out);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "script ended\n");
}

}  // namespace
