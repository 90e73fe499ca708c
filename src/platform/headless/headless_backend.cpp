// headless_backend.cpp - the scripted back end: the same framebuffer with
// no window, a virtual clock, and input replayed from a script.
//
// Events go to the program strictly in order, and only as fast as it asks
// for input: a key enters the buffer when the program polls and the buffer
// is empty; a button change must be seen by a mouse_state() poll before the
// next event is applied, so that no press or release is lost between polls.
// When the program waits for input and nothing is left, the run ends at
// once with exit code 3, like pulling the plug.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/headless/script.h"
#include "platform/platform.h"
#include "platform/platform_internal.h"

namespace plat::headless {
namespace {

// Waits in a row that let nothing through before the run is called stuck:
// the program waits for input but never takes what the script offers next.
constexpr int kStuckLimit = 1000;

// A press stays down until a mouse poll has seen it and the program has
// then let time pass (waited or delayed), as a real click lasts a moment:
// a screen that looks at the button twice before it waits sees it down both
// times. Loops that never wait get it released after enough polls.
enum class Hold { None, Unseen, Seen };
constexpr int kHeldPolls = 100;

struct Replay {
  std::vector<script::Event> events;
  size_t next = 0;
  Hold hold = Hold::None;        // a press the program must see before anything goes on
  int seen_polls = 0;            // mouse polls that saw it
  bool release_unseen = false;   // a release not seen yet holds back the next button change
  bool click_pressed = false;    // the head click has done its press
  bool waiting = false;          // the head wait has its deadline
  uint32_t deadline = 0;
  int stuck = 0;
  bool closed = false;  // the script closed the window
};
Replay g;
bool g_exit_process = true;

bool mouse_event(script::EventKind k) {
  return k == script::EventKind::Move || k == script::EventKind::Click ||
         k == script::EventKind::Press || k == script::EventKind::Release;
}

bool is_button_change(script::EventKind k) {
  return k == script::EventKind::Click || k == script::EventKind::Press ||
         k == script::EventKind::Release;
}

// Applies what can be applied now; true when anything was.
bool advance() {
  bool applied = false;
  detail::MouseDevice& m = detail::mouse_device();
  while (g.next < g.events.size()) {
    // Nothing overtakes a key the program has not read yet.
    if (g.hold != Hold::None || !detail::key_buffer_empty()) return applied;
    const script::Event& e = g.events[g.next];
    if (!m.present && mouse_event(e.kind)) {  // no driver: the hand on the mouse does nothing
      ++g.next;
      applied = true;
      continue;
    }
    if (g.release_unseen && is_button_change(e.kind)) return applied;
    switch (e.kind) {
      case script::EventKind::Key:
        detail::key_push(e.key);
        ++g.next;
        return true;  // the next event waits until this key is taken
      case script::EventKind::Untypable:
        detail::note_untypable();
        ++g.next;
        return true;
      case script::EventKind::Paste:
        // The paste key reads the clipboard when the program takes it.
        detail::set_clipboard(e.text);
        detail::key_push(kKeyPaste);
        ++g.next;
        return true;
      case script::EventKind::Drop:
        detail::drop_file(e.file);
        ++g.next;
        return true;
      case script::EventKind::Break:
        detail::raise_break();
        ++g.next;
        return true;
      case script::EventKind::Move:
        m.x = e.x;
        m.y = e.y;
        break;
      case script::EventKind::Press:
        m.x = e.x;
        m.y = e.y;
        m.left = true;
        g.hold = Hold::Unseen;
        break;
      case script::EventKind::Click:
        if (!g.click_pressed) {
          m.x = e.x;
          m.y = e.y;
          (e.right ? m.right : m.left) = true;
          g.click_pressed = true;
          g.hold = Hold::Unseen;
          return true;
        }
        m.left = m.right = false;
        g.click_pressed = false;
        g.release_unseen = true;
        break;
      case script::EventKind::Release:
        m.left = m.right = false;
        g.release_unseen = true;
        break;
      case script::EventKind::Wait:
        if (!g.waiting) {
          g.waiting = true;
          g.deadline = detail::virtual_now() + e.ms;
        }
        if (static_cast<int32_t>(detail::virtual_now() - g.deadline) < 0) return applied;
        g.waiting = false;
        break;
      case script::EventKind::Close:
        g.closed = true;
        ++g.next;
        return true;
      case script::EventKind::Shot:
        if (!save_png(e.file))
          std::fprintf(stderr, "brevix: script line %d: cannot write %s\n", e.line, e.file.c_str());
        break;
    }
    ++g.next;
    applied = true;
  }
  return applied;
}

bool used_up() { return g.next >= g.events.size(); }

[[noreturn]] void end_run(const char* why) {
  std::fflush(stdout);
  std::fputs(why, stderr);
  std::fflush(stderr);
  std::_Exit(3);
}

}  // namespace

bool start(const StartOptions& options, std::string& error) {
  g = Replay{};
  if (options.script_path.empty()) return true;  // tests hand theirs over later
  std::ifstream in(options.script_path, std::ios::binary);
  if (!in) {
    error = "cannot read the script " + options.script_path;
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (!script::parse(text.str(), g.events, error)) {
    error = options.script_path + ": " + error;
    g.events.clear();
    return false;
  }
  return true;
}

void stop() { g = Replay{}; }

bool set_script(const std::string& text, std::string& error) {
  std::vector<script::Event> events;
  if (!script::parse(text, events, error)) return false;
  g = Replay{};
  g.events = std::move(events);
  // A button still held from the old script stays held; the new one may
  // release it.
  return true;
}

void exit_on_script_end(bool exit_process) { g_exit_process = exit_process; }

bool closed() { return g.closed; }

int next_line() { return used_up() ? 0 : g.events[g.next].line; }

void poll() {
  if (advance()) return;
  // A program that polls in a loop without waiting still lets a script's
  // wait go by, one millisecond per poll.
  if (!used_up() && g.events[g.next].kind == script::EventKind::Wait && g.hold == Hold::None)
    detail::advance_virtual_clock(1);
}

void mouse_seen() {
  g.release_unseen = false;
  if (g.hold == Hold::Unseen) {
    g.hold = Hold::Seen;
    g.seen_polls = 0;
  } else if (g.hold == Hold::Seen && ++g.seen_polls >= kHeldPolls) {
    g.hold = Hold::None;
  }
}

void time_passed() {
  if (g.hold == Hold::Seen) g.hold = Hold::None;
}

void wait_for_input(int max_ms) {
  time_passed();
  if (advance()) {
    g.stuck = 0;
    return;
  }
  if (used_up()) {
    if (!g_exit_process) throw ScriptEnded{};
    end_run("script ended\n");
  }
  const script::Event& head = g.events[g.next];
  if (head.kind == script::EventKind::Wait && g.waiting && g.hold == Hold::None) {
    uint32_t left = g.deadline - detail::virtual_now();
    detail::advance_virtual_clock(left < static_cast<uint32_t>(max_ms) ? left : max_ms);
    advance();
    g.stuck = 0;
    return;
  }
  // Time passes while the program waits for something the script does not
  // give it now; after long enough the run cannot go anywhere.
  detail::advance_virtual_clock(static_cast<uint32_t>(max_ms));
  if (++g.stuck < kStuckLimit) return;
  if (!g_exit_process) throw ScriptEnded{};
  std::string why = "script ended: the program does not take line " +
                    std::to_string(head.line) + " of the script\n";
  end_run(why.c_str());
}

}  // namespace plat::headless
