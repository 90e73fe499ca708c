// platform.h - the thin layer between Brevix and the machine.
//
// Brevix was written against a VGA screen driven through a BGI-like graphics
// library, the BIOS keyboard and printer services, a mouse driver and the PC
// speaker. This header is the whole of what the rest of the program sees of
// them: free functions over one 640 x 480 framebuffer of 4-bit colour
// indices, a keyboard buffer of BIOS key codes, the mouse, a clock, a tone
// and files (the printer ports are src/ports/printer_port.h). Back ends
// (sdl/, headless/) are chosen when the program starts; nothing above this
// layer knows which one runs.
//
// Sections: [SECTION] start-up, drawing, text, keyboard, mouse, clock,
// clipboard and drop, speaker, break, files, printer jobs' pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// [SECTION] start-up ---------------------------------------------------------

enum class Backend {
  Window,    // SDL window, real keyboard, mouse and clock
  Headless,  // no window; input from a script, virtual clock
  Batch,     // no window and no input at all: command-line jobs (--print)
};

struct StartOptions {
  Backend backend = Backend::Window;
  std::string script_path;  // Headless: the script to replay
  bool no_mouse = false;    // run as if no mouse driver were installed
};

// Opens the chosen back end. False when it cannot start (no display for the
// window, an unreadable script); the reason is in last_error().
bool start(const StartOptions& options);
void stop();
Backend backend();
// False in Batch: nobody sees the screen, so messages also go to stderr.
bool has_display();
const std::string& last_error();
// The user closed the window (headless: the script's "close"). The main
// loop answers with Quit; meanwhile read_key gives ESC so that any open
// screen backs out.
bool quit_requested();

// Headless only: replaces what is left of the script with these lines, in the
// script's own syntax (tests feed their input this way).
bool headless_set_script(const std::string& text);
// Headless only: when off, a program waiting on a used-up script gets
// ScriptEnded thrown instead of ending with exit code 3 (for tests).
struct ScriptEnded {};
void headless_exit_on_script_end(bool exit_process);

// [SECTION] window size ---------------------------------------------------------
// The window shows the picture at a whole number of window pixels per
// screen pixel, centred, with black round it; F11 toggles full screen.

struct WindowSize {
  int scale = 0;             // the window's scale; 0: as large as fits
  bool full_screen = false;
};

// The largest whole-number scale at which 640 x 480 fits in width x height;
// at least 1, the picture is never shrunk.
int fitting_scale(int width, int height);
// The scale the window opens at: stored (0 for none), capped by what fits in
// the work area once the window manager's frame (frame_w x frame_h) is
// allowed for; with none stored, the largest that fits.
int opening_scale(int stored, int area_w, int area_h, int frame_w, int frame_h);
// The scale a window dragged to width x height snaps to: the nearest whole
// one by area, from 1 to max_scale.
int snapped_scale(int width, int height, int max_scale);

// Where the window's size is kept between runs: load is asked as the window
// opens, save is told when the user has changed it (F11, a drag that has
// settled). Null, the default, keeps nothing.
void set_window_size_store(WindowSize (*load)(), void (*save)(const WindowSize&));
// Through the store: {} when none is set.
WindowSize stored_window_size();
void store_window_size(const WindowSize& size);

// [SECTION] drawing ------------------------------------------------------------
// BGI-like calls on one framebuffer. Coordinates are relative to the current
// viewport; with clipping on nothing is drawn outside it, and nothing is ever
// written outside the framebuffer whatever the arguments.

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kMaxX = kScreenWidth - 1;
constexpr int kMaxY = kScreenHeight - 1;

// kScreenWidth * kScreenHeight bytes, row-major, each a colour index 0-15.
uint8_t* framebuffer();
// Hands the framebuffer to the back end to show (the window presents at most
// once per frame; headless and batch do nothing).
void present();
// Writes the framebuffer as a PNG with the standard VGA palette.
bool save_png(const std::string& path);
// The standard 16-colour VGA palette as 0xRRGGBB.
uint32_t palette_rgb(int colour);

enum FillStyle {  // the twelve BGI fill styles
  EMPTY_FILL, SOLID_FILL, LINE_FILL, LTSLASH_FILL, SLASH_FILL, BKSLASH_FILL,
  LTBKSLASH_FILL, HATCH_FILL, XHATCH_FILL, INTERLEAVE_FILL, WIDE_DOT_FILL,
  CLOSE_DOT_FILL,
};
enum PutMode { COPY_PUT, XOR_PUT, OR_PUT, AND_PUT, NOT_PUT };

// Out-of-range colours are refused (the call does nothing); out-of-range
// fill styles likewise.
void set_color(int colour);
int get_color();
void set_bk_color(int colour);  // what EMPTY_FILL and clear_viewport paint
void set_fill_style(int style, int colour);
void set_viewport(int x1, int y1, int x2, int y2, bool clip);
void clear_device();  // whole screen to the background colour, viewport reset
void put_pixel(int x, int y, int colour);
int get_pixel(int x, int y);  // 0 outside the screen
void line(int x1, int y1, int x2, int y2);          // 1 pixel, current colour
void rectangle(int x1, int y1, int x2, int y2);     // outline, current colour
void bar(int x1, int y1, int x2, int y2);           // fill style, no outline
void fill_ellipse(int x, int y, int rx, int ry);    // fill style, outline in colour

// Saved images keep the BGI 16-colour layout, which some screens build by
// hand: a 4-byte head (width - 1, height - 1 as little-endian 16-bit), then
// per pixel row, for each of the four colour planes in turn, (width + 7) / 8
// bytes, most significant bit leftmost.
// image_size gives that byte count, or 0xFFFF when it reaches 64 KiB.
unsigned image_size(int x1, int y1, int x2, int y2);
void get_image(int x1, int y1, int x2, int y2, uint8_t* buffer);
void put_image(int x, int y, const uint8_t* buffer, int mode);

// [SECTION] text -----------------------------------------------------------------
// Font 0 is our 8 x 8 bitmap font; 1-4 are stroke fonts made from the Hershey
// fonts. Text is code page 437.
// Sizes: the bitmap font draws each dot as size x size pixels. Stroke fonts
// at size 4 have the interface cell metrics (capital height / average
// advance: small 9 / 6, triplex 9 / 7, sans serif 12 / 7, gothic 24); size n
// draws them n / 4 as large; size 0 applies set_user_char_size's ratios to
// the size-4 reference (at other sizes they are ignored). text_height is the
// capital height (8 x size for the bitmap font); the justified box runs from
// the capitals' top to the baseline. Vertical text reads upwards.

enum Font { DEFAULT_FONT, TRIPLEX_FONT, SMALL_FONT, SANS_SERIF_FONT, GOTHIC_FONT };
enum TextDirection { HORIZ_DIR, VERT_DIR };
enum TextJustH { LEFT_TEXT, CENTER_TEXT, RIGHT_TEXT };
enum TextJustV { BOTTOM_TEXT, VCENTER_TEXT, TOP_TEXT };

void set_text_style(int font, int direction, int size);
void set_user_char_size(int mult_x, int div_x, int mult_y, int div_y);
void set_text_justify(int horizontal, int vertical);
void out_text_xy(int x, int y, const char* text);  // in the current colour
// Text on a grid of cells cell_width pixels wide, one character per cell
// (the toolkit's window and menu text): each glyph centred in its cell and
// narrowed if need be so that it leaves the cell's last column free; box
// drawing and blocks fill their cells. Justified as the box of all cells.
void out_text_cells(int x, int y, const char* text, int cell_width);
int text_width(const char* text);
int text_height(const char* text);

// [SECTION] keyboard -------------------------------------------------------------
// A 16-key buffer of BIOS codes: scan code high, character low.

constexpr uint16_t kKeyEsc = 0x011B, kKeyEnter = 0x1C0D, kKeyBackspace = 0x0E08,
                   kKeyTab = 0x0F09, kKeySpace = 0x3920, kKeyCtrlY = 0x1519,
                   kKeyF1 = 0x3B00, kKeyF2 = 0x3C00, kKeyF3 = 0x3D00,
                   kKeyF4 = 0x3E00, kKeyF5 = 0x3F00, kKeyF6 = 0x4000,
                   kKeyF7 = 0x4100, kKeyF8 = 0x4200, kKeyF9 = 0x4300,
                   kKeyF10 = 0x4400, kKeyHome = 0x4700, kKeyUp = 0x4800,
                   kKeyPgUp = 0x4900, kKeyLeft = 0x4B00, kKeyRight = 0x4D00,
                   kKeyEnd = 0x4F00, kKeyDown = 0x5000, kKeyPgDn = 0x5100,
                   kKeyInsert = 0x5200, kKeyDelete = 0x5300,
                   kKeyCtrlLeft = 0x7300, kKeyCtrlRight = 0x7400;
// Ctrl+V's own code, which Shift+Insert gives too: the desktop's two paste
// keys arrive as one.
constexpr uint16_t kKeyPaste = 0x2F16;

// Looks at pending events without blocking; true when a key is buffered.
bool key_waiting();
// The next key, blocking (without spinning) until there is one.
uint16_t read_key();
void flush_keys();
// Blocks until some input arrives or max_ms pass. Pollers call it when they
// found nothing, so that waiting costs no CPU. In the headless back end this
// is "the program waits for input": with the script used up it ends the
// program with exit code 3 and "script ended" on stderr.
void wait_for_input(int max_ms);

// A typed character that code page 437 lacks arrives as its plain stand-in
// (an em dash as '-', curly quotes straight); one without a stand-in types
// nothing and sounds the refusal tone at the next keyboard call.

// [SECTION] clipboard and drop ------------------------------------------------------
// The desktop's clipboard text (UTF-8, "" when there is none) for the paste
// key, and the files dropped on the window. The headless script stands in
// for both with its paste and drop events; batch runs have neither.
std::string clipboard_text();
// The path of the last file dropped on the window that nobody has taken
// yet; false when there is none. A drop counts as input, so waits end.
bool take_dropped_file(std::string& path);

// [SECTION] mouse ----------------------------------------------------------------
// Without a driver (--no-mouse, batch) every call reports nothing and does
// nothing.

bool mouse_driver_present();
struct MouseState {
  int x = 0, y = 0;
  bool left = false, right = false;
};
MouseState mouse_state();  // pumps events
void mouse_set_position(int x, int y);
void mouse_cursor_visible(bool visible);
// masks: 16 screen-mask rows then 16 cursor-mask rows, MSB leftmost. The
// cursor is composited when presenting and never enters the framebuffer.
void mouse_cursor_shape(const uint16_t masks[32], int hot_x, int hot_y);

// [SECTION] clock ----------------------------------------------------------------
// Milliseconds since start. Headless and batch run a virtual clock: delays
// take no real time.
uint32_t ticks_ms();
// Keeps the window alive meanwhile; keys typed stay buffered. The hook set
// with set_before_delay runs first (the printer ports flush their buffers).
void delay_ms(unsigned ms);
// What every delay does before it waits; one hook, null for none.
void set_before_delay(void (*hook)());
unsigned random_number();  // pseudo-random, for the welcome screen

// [SECTION] speaker --------------------------------------------------------------
void tone(unsigned hz, unsigned ms);  // blocks for ms; silent without audio
// The short low tone of a key that cannot be taken (a full field, a
// character code page 437 has no stand-in for).
void refusal_tone();
// How many refusal tones sounded since the start (tests).
unsigned refusal_count();

// [SECTION] break ----------------------------------------------------------------
// Ctrl+C, Ctrl+Break or SIGINT set a flag; with breaks enabled the next
// input poll or delay throws BreakSignal. Only the main loop catches it.
struct BreakSignal {};
void set_break_enabled(bool enabled);

// [SECTION] files ----------------------------------------------------------------
// Names are resolved case-insensitively in their directory: an existing
// brx.ovl answers for BRX.OVL. A name that does not exist comes back as given.
std::string resolve_path(const std::string& path);

struct DirEntry {
  std::string name;
  bool is_directory = false;
  bool read_only = false;
  uint32_t size = 0;
};
// False when the directory cannot be read; what was read is kept.
bool list_directory(const std::string& directory, std::vector<DirEntry>& out);
// The names in a directory, from the listing the case-insensitive lookups
// keep (read again once the directory has changed), so that a run reads a
// large directory once. False when it cannot be read.
bool directory_names(const std::string& directory, std::vector<std::string>& out);
std::string executable_directory();  // ends in '/'

// [SECTION] printer jobs' pages ------------------------------------------------
// What one job's pages are to a destination that makes pages of its own (the
// rendering destinations, a print queue that takes PDF). A sheet is the page
// the job's PCL page size makes, as a PCL printer prints it; an envelope job
// also tells where its envelope lies on the PCL logical page, so that an
// envelope destination (pdf-envelope:, png-envelope:) can make a page of the
// envelope alone, landscape, at the envelope's own size.
struct PrinterJobPage {
  bool envelope = false;        // an envelope job; false: label, test and sample sheets
  int x = 0, y = 0;             // the envelope's corner, dots on the landscape logical page
  int width = 0, height = 0;    // its long and short side, dots
  double widthPoints = 0;       // the same sides, exact, in points (1/72 in)
  double heightPoints = 0;
  std::string media;            // the print system's media name ("Env10", "Custom.4.5x10.375in")
  std::string pwgMedia;         // the IPP name ("na_number-10_4.125x9.5in")
};

}  // namespace plat
