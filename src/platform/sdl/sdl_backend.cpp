// sdl_backend.cpp - the real window: presents the framebuffer, turns SDL's
// keyboard and mouse events into BIOS key codes and mouse state, and waits
// for events without spinning.
//
// The picture is 640 x 480 scaled by nearest neighbour at the largest
// whole number of window pixels per screen pixel that the window holds,
// centred with black round it, so that every stroke is as wide as every
// other; SDL's logical size with integer scaling does the scaling and maps
// the pointer back into screen pixels. The window opens at the largest such
// scale that the screen's work area holds (or the one the user chose last
// time, if it still fits), a drag of its edges snaps to a whole scale once
// it settles, and F11 toggles full screen. The mouse cursor is
// composited into the presented picture only. Drawing calls just change the
// framebuffer; a frame is presented when the program next polls or waits,
// at most once per frame, so that drawing many small things stays fast.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/platform_internal.h"

namespace plat::sdl {
namespace {

constexpr uint32_t kFrameMs = 16;   // about 60 frames a second
constexpr int kMaxBlockMs = 50;     // longest single sleep; breaks are checked between
// After a while without input the picture is compared less often: an idle
// menu then costs almost nothing, and what the program draws by itself
// (a message closing on its timer) still shows within a tenth of a second.
constexpr uint32_t kBusyMs = 500;
constexpr uint32_t kIdleCheckMs = 100;
// A drag of the window's edges sends a stream of sizes; the window snaps to
// a whole scale once none has come for this long, so as not to fight the
// hand that drags.
constexpr uint32_t kSettleMs = 300;
// Room for the title bar and frame while the window manager has not said
// how much its frame takes.
constexpr int kGuessFrameW = 0, kGuessFrameH = 32;

struct ScanRow {
  SDL_Scancode sdl;
  uint8_t bios;   // BIOS scan code
  bool keypad;    // a keypad key: typed as text while Num Lock is on
};
// SDL's scancodes (physical key positions) to PC scan codes.
static constexpr ScanRow kScanTable[] = {
    {SDL_SCANCODE_ESCAPE, 0x01, false},
    {SDL_SCANCODE_1, 0x02, false},
    {SDL_SCANCODE_2, 0x03, false},
    {SDL_SCANCODE_3, 0x04, false},
    {SDL_SCANCODE_4, 0x05, false},
    {SDL_SCANCODE_5, 0x06, false},
    {SDL_SCANCODE_6, 0x07, false},
    {SDL_SCANCODE_7, 0x08, false},
    {SDL_SCANCODE_8, 0x09, false},
    {SDL_SCANCODE_9, 0x0A, false},
    {SDL_SCANCODE_0, 0x0B, false},
    {SDL_SCANCODE_MINUS, 0x0C, false},
    {SDL_SCANCODE_EQUALS, 0x0D, false},
    {SDL_SCANCODE_BACKSPACE, 0x0E, false},
    {SDL_SCANCODE_TAB, 0x0F, false},
    {SDL_SCANCODE_Q, 0x10, false},
    {SDL_SCANCODE_W, 0x11, false},
    {SDL_SCANCODE_E, 0x12, false},
    {SDL_SCANCODE_R, 0x13, false},
    {SDL_SCANCODE_T, 0x14, false},
    {SDL_SCANCODE_Y, 0x15, false},
    {SDL_SCANCODE_U, 0x16, false},
    {SDL_SCANCODE_I, 0x17, false},
    {SDL_SCANCODE_O, 0x18, false},
    {SDL_SCANCODE_P, 0x19, false},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A, false},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B, false},
    {SDL_SCANCODE_RETURN, 0x1C, false},
    {SDL_SCANCODE_A, 0x1E, false},
    {SDL_SCANCODE_S, 0x1F, false},
    {SDL_SCANCODE_D, 0x20, false},
    {SDL_SCANCODE_F, 0x21, false},
    {SDL_SCANCODE_G, 0x22, false},
    {SDL_SCANCODE_H, 0x23, false},
    {SDL_SCANCODE_J, 0x24, false},
    {SDL_SCANCODE_K, 0x25, false},
    {SDL_SCANCODE_L, 0x26, false},
    {SDL_SCANCODE_SEMICOLON, 0x27, false},
    {SDL_SCANCODE_APOSTROPHE, 0x28, false},
    {SDL_SCANCODE_GRAVE, 0x29, false},
    {SDL_SCANCODE_BACKSLASH, 0x2B, false},
    {SDL_SCANCODE_Z, 0x2C, false},
    {SDL_SCANCODE_X, 0x2D, false},
    {SDL_SCANCODE_C, 0x2E, false},
    {SDL_SCANCODE_V, 0x2F, false},
    {SDL_SCANCODE_B, 0x30, false},
    {SDL_SCANCODE_N, 0x31, false},
    {SDL_SCANCODE_M, 0x32, false},
    {SDL_SCANCODE_COMMA, 0x33, false},
    {SDL_SCANCODE_PERIOD, 0x34, false},
    {SDL_SCANCODE_SLASH, 0x35, false},
    {SDL_SCANCODE_SPACE, 0x39, false},
    {SDL_SCANCODE_F1, 0x3B, false},
    {SDL_SCANCODE_F2, 0x3C, false},
    {SDL_SCANCODE_F3, 0x3D, false},
    {SDL_SCANCODE_F4, 0x3E, false},
    {SDL_SCANCODE_F5, 0x3F, false},
    {SDL_SCANCODE_F6, 0x40, false},
    {SDL_SCANCODE_F7, 0x41, false},
    {SDL_SCANCODE_F8, 0x42, false},
    {SDL_SCANCODE_F9, 0x43, false},
    {SDL_SCANCODE_F10, 0x44, false},
    {SDL_SCANCODE_F11, 0x85, false},
    {SDL_SCANCODE_F12, 0x86, false},
    {SDL_SCANCODE_HOME, 0x47, false},
    {SDL_SCANCODE_UP, 0x48, false},
    {SDL_SCANCODE_PAGEUP, 0x49, false},
    {SDL_SCANCODE_LEFT, 0x4B, false},
    {SDL_SCANCODE_RIGHT, 0x4D, false},
    {SDL_SCANCODE_END, 0x4F, false},
    {SDL_SCANCODE_DOWN, 0x50, false},
    {SDL_SCANCODE_PAGEDOWN, 0x51, false},
    {SDL_SCANCODE_INSERT, 0x52, false},
    {SDL_SCANCODE_DELETE, 0x53, false},
    {SDL_SCANCODE_KP_ENTER, 0x1C, false},
    {SDL_SCANCODE_KP_7, 0x47, true},
    {SDL_SCANCODE_KP_8, 0x48, true},
    {SDL_SCANCODE_KP_9, 0x49, true},
    {SDL_SCANCODE_KP_4, 0x4B, true},
    {SDL_SCANCODE_KP_6, 0x4D, true},
    {SDL_SCANCODE_KP_1, 0x4F, true},
    {SDL_SCANCODE_KP_2, 0x50, true},
    {SDL_SCANCODE_KP_3, 0x51, true},
    {SDL_SCANCODE_KP_0, 0x52, true},
    {SDL_SCANCODE_KP_PERIOD, 0x53, true},
};

struct WindowState {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  uint32_t lut[16] = {};
  std::vector<uint32_t> pixels;
  std::vector<uint8_t> shown;  // the framebuffer as last presented
  bool repaint = true;         // the window needs painting whatever the picture
  bool cursor_dirty = false;
  bool pointer_inside = false;
  uint32_t last_frame = 0;
  uint32_t last_check = 0;
  uint32_t last_pump = 0;
  uint32_t last_input = 0;
  uint32_t start_ticks = 0;
  bool quit = false;
  bool drop_text = false;  // the text of a Ctrl/Alt chord already went in as a code
  int windowed_scale = 1;  // the window's scale when not full screen
  bool full_screen = false;
  bool resize_pending = false;  // sizes came in; snap once they settle
  uint32_t resized_at = 0;
  int asked_w = 0, asked_h = 0;  // the size last asked of the window manager
  uint32_t asked_at = 0;
  // A quick click (a tap, or a synthetic one) can be up again before the
  // program polls. The button then stays down until a mouse poll has
  // reported it and the program has since waited for input or delayed, as a
  // real click lasts a moment: a screen that looks at the button twice
  // before it waits sees it down both times. Loops that never wait get it
  // released after enough polls or time; nobody looking lets it lapse.
  struct Click {
    bool active;      // a press this record follows
    bool up;          // released already, held down until the program saw it
    bool seen;        // a mouse poll has reported it down
    bool waited;      // the program waited or delayed after that
    int seen_polls;   // polls since it was seen
    uint32_t at;      // when pressed
    uint32_t seen_at; // when first reported
  } click[2] = {};
};
WindowState w;

constexpr int kHeldPolls = 100;           // a loop that never waits
constexpr uint32_t kHeldMs = 250;         // ... or takes its time between polls
constexpr uint32_t kUnseenClickMs = 1000; // a click nobody polled for

bool& button(int b) { return b == 0 ? detail::mouse_device().left : detail::mouse_device().right; }

bool click_over(const WindowState::Click& c) {
  const uint32_t now = SDL_GetTicks();
  if (!c.seen) return now - c.at >= kUnseenClickMs;
  return c.waited || c.seen_polls >= kHeldPolls || now - c.seen_at >= kHeldMs;
}

// Lets go of held clicks that are over. Runs before every report of the
// buttons, not only when events are read: a click must not stay down just
// because no new event came.
void finish_clicks() {
  for (int b = 0; b < 2; ++b) {
    if (w.click[b].active && w.click[b].up && click_over(w.click[b])) {
      button(b) = false;
      w.click[b].active = false;
    }
  }
}

// The program is about to wait or delay: a click it has seen has lasted.
void time_passed() {
  for (auto& c : w.click)
    if (c.active && c.seen) c.waited = true;
}

const ScanRow* scan_row(SDL_Scancode sc) {
  for (const ScanRow& r : kScanTable)
    if (r.sdl == sc) return &r;
  return nullptr;
}

// [SECTION] presenting ---------------------------------------------------------

void composite_cursor(const uint8_t* fb) {
  const detail::MouseDevice& m = detail::mouse_device();
  if (!m.present || !m.visible || !w.pointer_inside) return;
  // The driver ANDs the screen mask into the pixel and XORs the cursor mask
  // into it, on the colour index.
  for (int row = 0; row < 16; ++row) {
    int py = m.y - m.hot_y + row;
    if (py < 0 || py >= kScreenHeight) continue;
    for (int col = 0; col < 16; ++col) {
      int px = m.x - m.hot_x + col;
      if (px < 0 || px >= kScreenWidth) continue;
      unsigned bit = 0x8000u >> col;
      uint8_t idx = fb[py * kScreenWidth + px] & 15;
      if (!(m.masks[row] & bit)) idx = 0;
      if (m.masks[16 + row] & bit) idx ^= 15;
      w.pixels[static_cast<size_t>(py * kScreenWidth + px)] = w.lut[idx];
    }
  }
}

void render() {
  const uint8_t* fb = framebuffer();
  for (size_t i = 0; i < w.pixels.size(); ++i) w.pixels[i] = w.lut[fb[i] & 15];
  composite_cursor(fb);
  SDL_UpdateTexture(w.texture, nullptr, w.pixels.data(), kScreenWidth * 4);
  SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
  SDL_RenderClear(w.renderer);
  SDL_RenderCopy(w.renderer, w.texture, nullptr, nullptr);
  SDL_RenderPresent(w.renderer);
  std::memcpy(w.shown.data(), fb, w.shown.size());
  w.repaint = w.cursor_dirty = false;
  w.last_frame = w.last_check = SDL_GetTicks();
}

// Presents when a frame is pending and due; returns how many ms until a
// pending frame is due (0 when none is). Screens call present() freely, even
// in their idle loops, so a frame is only drawn when the picture differs
// from the one shown; the comparison runs at most once a frame, and also
// without present(), so that no change stays unseen.
uint32_t present_if_due() {
  uint32_t now = SDL_GetTicks();
  bool flagged = w.repaint || w.cursor_dirty;
  uint32_t every = now - w.last_input < kBusyMs ? kFrameMs : kIdleCheckMs;
  if (flagged) {
    if (now - w.last_frame < kFrameMs) return kFrameMs - (now - w.last_frame);
    render();
  } else if (now - w.last_check >= every) {
    w.last_check = now;
    if (std::memcmp(w.shown.data(), framebuffer(), w.shown.size()) != 0) render();
  }
  return 0;
}

// [SECTION] window size --------------------------------------------------------

// The largest scale at which the window, frame and all, fits in the work
// area of the display it is on.
int largest_window_scale() {
  int display = w.window != nullptr ? SDL_GetWindowDisplayIndex(w.window) : 0;
  if (display < 0) display = 0;
  SDL_Rect area;
  if (SDL_GetDisplayUsableBounds(display, &area) != 0 && SDL_GetDisplayBounds(display, &area) != 0)
    return 1;
  int top = 0, left = 0, bottom = 0, right = 0;
  int frame_w = kGuessFrameW, frame_h = kGuessFrameH;
  if (w.window != nullptr && SDL_GetWindowBordersSize(w.window, &top, &left, &bottom, &right) == 0) {
    frame_w = left + right;
    frame_h = top + bottom;
  }
  return opening_scale(0, area.w, area.h, frame_w, frame_h);
}

// The scale kept from last time while the screen holds it, else the largest.
int chosen_scale(int stored) {
  const int fits = largest_window_scale();
  return stored >= 1 && stored < fits ? stored : fits;
}

void ask_window_size(int scale) {
  w.asked_w = kScreenWidth * scale;
  w.asked_h = kScreenHeight * scale;
  w.asked_at = SDL_GetTicks();
  SDL_SetWindowSize(w.window, w.asked_w, w.asked_h);
}

// A drag has settled: the window takes the nearest whole scale's size. A
// maximized window keeps the size it was given, and a window manager that
// refuses the size (a tiling one) is not asked again and again: the picture
// is whole-scaled and centred inside whatever size the window has.
void settle_size() {
  w.resize_pending = false;
  const uint32_t flags = SDL_GetWindowFlags(w.window);
  if (w.full_screen || (flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED | SDL_WINDOW_FULLSCREEN)) != 0)
    return;
  int ww = 0, wh = 0;
  SDL_GetWindowSize(w.window, &ww, &wh);
  const int scale = snapped_scale(ww, wh, largest_window_scale());
  const int tw = kScreenWidth * scale, th = kScreenHeight * scale;
  const bool asked_lately = tw == w.asked_w && th == w.asked_h && SDL_GetTicks() - w.asked_at < 1000;
  if ((ww != tw || wh != th) && !asked_lately) ask_window_size(scale);
  if (scale != w.windowed_scale) {
    w.windowed_scale = scale;
    store_window_size({scale, false});
  }
}

// Looked at in every wait, not only when events come: the last size of a
// drag is followed by none.
void settle_if_due() {
  if (w.resize_pending && SDL_GetTicks() - w.resized_at >= kSettleMs) settle_size();
}

// False when SDL refused.
bool set_full_screen(bool on) {
  if (on == w.full_screen) return true;
  if (SDL_SetWindowFullscreen(w.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return false;
  w.full_screen = on;
  // Back in the window, at the scale it had; SDL keeps the place.
  if (!on) ask_window_size(w.windowed_scale);
  w.resize_pending = false;
  w.repaint = true;
  return true;
}

void toggle_full_screen() {
  if (set_full_screen(!w.full_screen)) store_window_size({w.windowed_scale, w.full_screen});
}

// [SECTION] events -------------------------------------------------------------

int clamp(int v, int hi) { return v < 0 ? 0 : (v > hi ? hi : v); }

void key_down(const SDL_KeyboardEvent& e) {
  SDL_Keymod mod = static_cast<SDL_Keymod>(e.keysym.mod);
  detail::KeyMods mods;
  mods.shift = (mod & KMOD_SHIFT) != 0;
  mods.ctrl = (mod & KMOD_CTRL) != 0;
  mods.alt = (mod & KMOD_LALT) != 0;  // right Alt is AltGr on many layouts: it types
  w.drop_text = mods.ctrl || mods.alt;
  SDL_Scancode sc = e.keysym.scancode;
  if (mods.ctrl && (sc == SDL_SCANCODE_C || sc == SDL_SCANCODE_PAUSE || sc == SDL_SCANCODE_CANCEL)) {
    detail::raise_break();
    return;
  }
  if (sc == SDL_SCANCODE_F11) {  // the window's own key: no screen ever sees it
    if (!e.repeat) toggle_full_screen();
    return;
  }
  const ScanRow* row = scan_row(sc);
  if (row == nullptr) return;
  if (row->keypad && (mod & KMOD_NUM)) return;  // a digit, arriving as text
  if (uint16_t code = detail::key_code_for_scan(row->bios, mods)) detail::key_push(code);
}

void text_input(const char* utf8) {
  if (w.drop_text) return;
  // Folded to code page 437 as the import folds; what has no stand-in
  // types nothing and is answered by the refusal tone.
  detail::type_text(utf8);
}

// Returns true for an event the program counts as input.
bool handle(const SDL_Event& e) {
  detail::MouseDevice& m = detail::mouse_device();
  switch (e.type) {
    case SDL_QUIT:
      w.quit = true;
      return true;
    case SDL_KEYDOWN:
      key_down(e.key);
      return true;
    case SDL_KEYUP:
      w.drop_text = false;
      return false;
    case SDL_TEXTINPUT:
      text_input(e.text.text);
      return true;
    case SDL_DROPFILE:
      if (e.drop.file != nullptr) {
        detail::drop_file(e.drop.file);
        SDL_free(e.drop.file);
      }
      return true;
    case SDL_MOUSEMOTION:
      if (!m.present) return false;
      m.x = clamp(e.motion.x, kMaxX);
      m.y = clamp(e.motion.y, kMaxY);
      w.pointer_inside = true;
      if (m.visible) w.cursor_dirty = true;
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (!m.present) return false;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      m.x = clamp(e.button.x, kMaxX);
      m.y = clamp(e.button.y, kMaxY);
      int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : -1;
      if (b < 0) return false;
      if (down) {
        button(b) = true;
        w.click[b] = {};
        w.click[b].active = true;
        w.click[b].at = SDL_GetTicks();
      } else if (w.click[b].active && !click_over(w.click[b])) {
        w.click[b].up = true;  // released too soon to be seen: held a moment
      } else {
        button(b) = false;
        w.click[b].active = false;
      }
      return true;
    }
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          w.quit = true;
          return true;
        case SDL_WINDOWEVENT_ENTER:
          w.pointer_inside = true;
          w.cursor_dirty = true;
          break;
        case SDL_WINDOWEVENT_LEAVE:
          w.pointer_inside = false;
          w.cursor_dirty = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // Buttons released outside never reach us; none stays stuck down.
          m.left = m.right = false;
          w.click[0].active = w.click[1].active = false;
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          w.repaint = true;
          if (e.window.data1 == w.asked_w && e.window.data2 == w.asked_h) {
            w.asked_w = w.asked_h = 0;  // our own snap arriving
          } else {
            w.resize_pending = true;
            w.resized_at = SDL_GetTicks();
          }
          break;
        default:
          w.repaint = true;  // exposed, restored: paint again
          break;
      }
      return false;
    default:
      return false;
  }
}

// A SIGTERM or SIGHUP closes the window as its close button does. Looked at
// on every pass through the loops below, not only when the queue is taken:
// the queue is skipped while the millisecond has not moved, and an idle menu
// wakes on its timeout at the start of one, so a flag left to drain() alone
// could wait for seconds. True the first time it is seen.
bool take_quit_signal() {
  if (w.quit || !detail::quit_signalled()) return false;
  w.quit = true;
  return true;
}

bool drain() {
  finish_clicks();
  bool input = take_quit_signal();
  SDL_Event e;
  while (SDL_PollEvent(&e)) input |= handle(e);
  if (input) w.last_input = SDL_GetTicks();
  settle_if_due();
  return input;
}

}  // namespace

// [SECTION] back end entry points ------------------------------------------------

namespace {

constexpr const char* kNoDisplay = "no X or Wayland display: set DISPLAY, or use --print or --headless";

bool has_env(const char* name) {
  const char* value = SDL_getenv(name);
  return value != nullptr && value[0] != '\0';
}

// Standard error sent to /dev/null for the life of the object.
struct QuietStderr {
  int saved = -1;
  QuietStderr() {
    std::fflush(stderr);
    saved = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    if (saved < 0) return;
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;
};

}  // namespace

bool start(const StartOptions&, std::string& error) {
  // SIGINT is ours (Ctrl-Break), not a request to quit.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // A 640 x 480 picture needs no graphics card: SDL's own software renderer
  // and window surface keep the OpenGL driver (with a software rasterizer,
  // some 90 MB) out of the process. The user's own SDL settings still win.
  SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  const bool chosen = asked != nullptr && asked[0] != '\0';
  if (!chosen && !has_env("DISPLAY") && !has_env("WAYLAND_DISPLAY")) {
    error = kNoDisplay;
    return false;
  }
  // The display libraries print their own complaints when they cannot
  // connect; the reason we give is enough.
  const bool ok = [] {
    QuietStderr quiet;
    return SDL_Init(SDL_INIT_VIDEO) == 0;
  }();
  if (!ok) {
    error = std::string(kNoDisplay) + " (" + SDL_GetError() + ")";
    return false;
  }
  // Without a display SDL falls back to drivers that show nothing; a window
  // nobody can see would wait for input forever. Asked for by name, they go.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver != nullptr && !chosen &&
      (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0 ||
       SDL_strcmp(driver, "evdev") == 0)) {
    error = std::string(kNoDisplay) + " (only the " + driver + " video driver)";
    SDL_Quit();
    return false;
  }
  w = WindowState{};
  // First with room guessed for the frame; once the window is up the
  // window manager has said what its frame takes.
  const WindowSize stored = stored_window_size();
  const int guessed = chosen_scale(stored.scale);
  w.window = SDL_CreateWindow("Brevix", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              kScreenWidth * guessed, kScreenHeight * guessed, SDL_WINDOW_RESIZABLE);
  if (w.window != nullptr) {
    w.renderer = SDL_CreateRenderer(w.window, -1, 0);
    if (w.renderer == nullptr) w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (w.renderer != nullptr)
    w.texture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                  kScreenWidth, kScreenHeight);
  if (w.texture == nullptr) {
    error = std::string("cannot open the window: ") + SDL_GetError();
    stop();
    return false;
  }
  SDL_RenderSetLogicalSize(w.renderer, kScreenWidth, kScreenHeight);
  SDL_RenderSetIntegerScale(w.renderer, SDL_TRUE);
  SDL_SetWindowMinimumSize(w.window, kScreenWidth, kScreenHeight);
  w.windowed_scale = guessed;
  const int scale = chosen_scale(stored.scale);
  if (scale != guessed) {
    w.windowed_scale = scale;
    ask_window_size(scale);
    SDL_SetWindowPosition(w.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  if (stored.full_screen) set_full_screen(true);
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
  for (int i = 0; i < 16; ++i) w.lut[i] = 0xFF000000u | palette_rgb(i);
  w.pixels.assign(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0);
  w.shown.assign(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0);
  w.pointer_inside = SDL_GetMouseFocus() == w.window;
  w.start_ticks = SDL_GetTicks();
  render();
  return true;
}

void stop() {
  if (w.texture) SDL_DestroyTexture(w.texture);
  if (w.renderer) SDL_DestroyRenderer(w.renderer);
  if (w.window) SDL_DestroyWindow(w.window);
  w = WindowState{};
  SDL_Quit();
}

void pump() {
  // Loops that poll for ESC between small pieces of work pay for the event
  // queue once a millisecond at most.
  uint32_t now = SDL_GetTicks();
  if (now == w.last_pump) {
    finish_clicks();
    take_quit_signal();
    return;
  }
  w.last_pump = now;
  drain();
  present_if_due();
}

bool wait(int max_ms) {
  time_passed();
  uint32_t deadline = SDL_GetTicks() + static_cast<uint32_t>(max_ms);
  for (;;) {
    // A signal is not an event: nothing wakes the wait below for it, so it
    // is looked for before each block, which kMaxBlockMs keeps short.
    if (take_quit_signal()) return true;
    // The poll that led here has just taken the queue: no need to again.
    if (SDL_GetTicks() != w.last_pump && drain()) {
      present_if_due();
      return true;
    }
    settle_if_due();
    uint32_t due = present_if_due();
    int32_t left = static_cast<int32_t>(deadline - SDL_GetTicks());
    if (left <= 0) return false;
    int timeout = left < kMaxBlockMs ? left : kMaxBlockMs;
    if (due > 0 && static_cast<int>(due) < timeout) timeout = static_cast<int>(due);
    SDL_Event e;
    bool got = SDL_WaitEventTimeout(&e, timeout) != 0;
    w.last_pump = SDL_GetTicks();  // the wait took the queue as it woke
    if (got && handle(e)) {
      w.last_input = w.last_pump;
      drain();
      present_if_due();
      return true;
    }
  }
}

void delay(unsigned ms) {
  time_passed();
  uint32_t deadline = SDL_GetTicks() + ms;
  for (;;) {
    drain();
    detail::check_break();
    uint32_t due = present_if_due();
    int32_t left = static_cast<int32_t>(deadline - SDL_GetTicks());
    if (left <= 0) return;
    int timeout = left < kMaxBlockMs ? left : kMaxBlockMs;
    if (due > 0 && static_cast<int>(due) < timeout) timeout = static_cast<int>(due);
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, timeout)) handle(e);
  }
}

// Screens call this freely, idle loops included; what counts is whether the
// picture changed, which present_if_due finds out by itself.
void present() {}

bool quit_requested() {
  take_quit_signal();
  return w.quit;
}

uint32_t ticks() { return SDL_GetTicks() - w.start_ticks; }

void warp_mouse(int x, int y) {
  if (w.window == nullptr || !w.pointer_inside) return;
  int ww, wh;
  SDL_GetWindowSize(w.window, &ww, &wh);
  // Where the integer-scaled, centred picture puts the pixel's middle.
  const int s = fitting_scale(ww, wh);
  const int ox = (ww - kScreenWidth * s) / 2, oy = (wh - kScreenHeight * s) / 2;
  SDL_WarpMouseInWindow(w.window, ox + x * s + s / 2, oy + y * s + s / 2);
  w.cursor_dirty = true;
}

void cursor_changed() { w.cursor_dirty = true; }

std::string clipboard_text() {
  if (w.window == nullptr || !SDL_HasClipboardText()) return "";
  char* text = SDL_GetClipboardText();
  if (text == nullptr) return "";
  std::string out = text;
  SDL_free(text);
  return out;
}

void mouse_seen() {
  for (auto& c : w.click) {
    if (!c.active) continue;
    if (!c.seen) {
      c.seen = true;
      c.seen_at = SDL_GetTicks();
    } else {
      ++c.seen_polls;
    }
  }
}

}  // namespace plat::sdl
