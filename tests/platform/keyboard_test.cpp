// keyboard_test.cpp - key codes by name, typed characters, the 16-key
// buffer, the batch back end's no-wait input, and Ctrl-Break.
#include <gtest/gtest.h>

#include <csignal>

#include "platform/platform.h"
#include "platform/platform_internal.h"

namespace {

TEST(KeyNames, NamesGiveTheirBiosCodes) {
  struct Case {
    const char* name;
    uint16_t code;
  };
  static constexpr Case cases[] = {
      {"Enter", plat::kKeyEnter},       {"Return", plat::kKeyEnter},
      {"Esc", plat::kKeyEsc},           {"ESCAPE", plat::kKeyEsc},
      {"Tab", plat::kKeyTab},           {"Backspace", plat::kKeyBackspace},
      {"space", plat::kKeySpace},       {" ", plat::kKeySpace},
      {"Delete", plat::kKeyDelete},     {"del", plat::kKeyDelete},
      {"Insert", plat::kKeyInsert},     {"Home", plat::kKeyHome},
      {"End", plat::kKeyEnd},           {"PgUp", plat::kKeyPgUp},
      {"PgDn", plat::kKeyPgDn},         {"Up", plat::kKeyUp},
      {"Down", plat::kKeyDown},         {"Left", plat::kKeyLeft},
      {"Right", plat::kKeyRight},       {"F1", plat::kKeyF1},
      {"F2", plat::kKeyF2},             {"F3", plat::kKeyF3},
      {"F4", plat::kKeyF4},             {"F5", plat::kKeyF5},
      {"F6", plat::kKeyF6},             {"F7", plat::kKeyF7},
      {"F8", plat::kKeyF8},             {"F9", plat::kKeyF9},
      {"F10", plat::kKeyF10},           {"Ctrl+Left", plat::kKeyCtrlLeft},
      {"Ctrl+Right", plat::kKeyCtrlRight}, {"Ctrl+Y", plat::kKeyCtrlY},
      {"ctrl+y", plat::kKeyCtrlY},      {"Ctrl+A", 0x1E01},
      {"Alt+X", 0x2D00},                {"Shift+Tab", 0x0F00},
      {"Shift+F1", 0x5400},             {"a", 0x1E61},
      {"A", 0x1E41},                    {"1", 0x0231},
      {"!", 0x0221},                    {"?", 0x353F},
  };
  for (const Case& c : cases) {
    uint16_t code = 0;
    bool is_break = true;
    EXPECT_TRUE(plat::detail::key_from_name(c.name, code, is_break)) << c.name;
    EXPECT_FALSE(is_break) << c.name;
    EXPECT_EQ(code, c.code) << c.name;
  }
}

TEST(KeyNames, BreakAndUnknownNames) {
  uint16_t code;
  bool is_break;
  for (const char* name : {"Ctrl+Break", "ctrl+break", "Ctrl+C"}) {
    EXPECT_TRUE(plat::detail::key_from_name(name, code, is_break)) << name;
    EXPECT_TRUE(is_break) << name;
  }
  for (const char* name : {"", "Enterr", "F13", "Ctrl+", "Ctrl+1", "Ctrl+Ctrl+A", "ab", "Hyper+A"})
    EXPECT_FALSE(plat::detail::key_from_name(name, code, is_break)) << name;
}

TEST(KeyCodes, EveryPrintableCharacterHasItsKey) {
  // Each ASCII character comes with the scan code of the key that types it,
  // and naming the character in a script gives the same code.
  for (int c = 0x20; c < 0x7F; ++c) {
    uint16_t code = plat::detail::key_code_for_char(static_cast<uint8_t>(c));
    EXPECT_EQ(code & 0xFF, c);
    EXPECT_NE(code >> 8, 0) << "character " << c;
    const char name[2] = {static_cast<char>(c), 0};
    uint16_t named;
    bool is_break;
    ASSERT_TRUE(plat::detail::key_from_name(name, named, is_break)) << c;
    EXPECT_EQ(named, code);
  }
  // Beyond ASCII no US key types it: no scan code, the character stays.
  EXPECT_EQ(plat::detail::key_code_for_char(0x82), 0x0082);
}

TEST(KeyCodes, CtrlLettersAreControlCharacters) {
  for (char c = 'a'; c <= 'z'; ++c) {
    uint16_t plain = plat::detail::key_code_for_char(static_cast<uint8_t>(c));
    uint16_t ctrl = plat::detail::key_code_for_scan(static_cast<uint8_t>(plain >> 8), {false, true, false});
    EXPECT_EQ(ctrl, (plain & 0xFF00) | (c - 'a' + 1)) << c;
  }
  // Typing keys without Ctrl or Alt arrive as text, not as codes.
  EXPECT_EQ(plat::detail::key_code_for_scan(0x1E, {}), 0);
  EXPECT_EQ(plat::detail::key_code_for_scan(0x1E, {true, false, false}), 0);
}

class BatchInput : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::StartOptions o;
    o.backend = plat::Backend::Batch;
    ASSERT_TRUE(plat::start(o));
  }
  void TearDown() override { plat::stop(); }
};

TEST_F(BatchInput, BufferHoldsSixteenKeysInOrder) {
  for (int i = 0; i < 20; ++i) plat::detail::key_push(static_cast<uint16_t>(0x1000 + i));
  ASSERT_TRUE(plat::key_waiting());
  for (int i = 0; i < 16; ++i) EXPECT_EQ(plat::read_key(), 0x1000 + i);
  EXPECT_FALSE(plat::key_waiting());  // the four beyond sixteen were dropped
  plat::detail::key_push(0x1E61);
  plat::flush_keys();
  EXPECT_FALSE(plat::key_waiting());
}

TEST_F(BatchInput, NothingWaitsAndNoMouse) {
  EXPECT_FALSE(plat::has_display());
  EXPECT_FALSE(plat::mouse_driver_present());
  EXPECT_EQ(plat::read_key(), plat::kKeyEsc);  // no job can hang on a key
  uint32_t t = plat::ticks_ms();
  plat::wait_for_input(250);
  EXPECT_EQ(plat::ticks_ms() - t, 250u);
  plat::tone(440, 100);
  EXPECT_EQ(plat::ticks_ms() - t, 350u);
}

class Break : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::StartOptions o;
    o.backend = plat::Backend::Headless;
    ASSERT_TRUE(plat::start(o));
    plat::headless_exit_on_script_end(false);
  }
  void TearDown() override {
    plat::set_break_enabled(false);
    plat::stop();
  }
};

TEST_F(Break, SigintThrowsAtTheNextPollOnce) {
  plat::set_break_enabled(true);
  std::raise(SIGINT);
  EXPECT_THROW(plat::key_waiting(), plat::BreakSignal);
  EXPECT_NO_THROW(plat::key_waiting());
  std::raise(SIGINT);
  EXPECT_THROW(plat::delay_ms(10), plat::BreakSignal);
  std::raise(SIGINT);
  EXPECT_THROW(plat::mouse_state(), plat::BreakSignal);
}

TEST_F(Break, SigintWhileDisabledIsDropped) {
  plat::set_break_enabled(false);
  std::raise(SIGINT);  // neither ends the process nor throws
  EXPECT_NO_THROW(plat::key_waiting());
  plat::set_break_enabled(true);
  EXPECT_NO_THROW(plat::key_waiting());
}

}  // namespace
