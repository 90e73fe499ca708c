// tcp_sink.h - a network printer for tests: a listener on 127.0.0.1 that
// takes connections on a thread and keeps what arrives. It gives up by
// itself after a time limit, so a test never hangs on it.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TcpSink {
 public:
  enum Mode {
    Read,       // read every connection to its end
    NeverRead,  // accept, then take nothing (a stalled printer)
    HangUp,     // read a few bytes, then close (a printer ending its job)
    NeverAccept,  // listen, never accept (a printer busy with another host)
    SlowRead,   // read 1 KB a second through a small buffer (a slow printer)
  };

  // HangUp closes each connection after hang_up_after bytes.
  // port 0 takes a free one; a given port is for a device that was set up
  // beforehand (a print queue's socket:// address).
  explicit TcpSink(Mode mode = Read, int connections = 1, size_t hang_up_after = 0, int limit_ms = 20000,
                   int port = 0)
      : mode_(mode), hang_up_after_(hang_up_after) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int reuse = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    if (mode == NeverRead || mode == SlowRead) {
      // Inherited by the accepted socket: fills up soon, and a slow reader's
      // window opens in small steps that the sender can see.
      int small = mode == SlowRead ? 1024 : 4096;
      setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(listener_, 4);
    socklen_t len = sizeof addr;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this, connections, limit_ms] { run(connections, limit_ms); });
  }
  ~TcpSink() {
    stop_ = true;
    thread_.join();
    close(listener_);
  }

  std::string destination() const { return "tcp:127.0.0.1:" + std::to_string(port_); }
  // How many connections the sink has closed so far.
  int ended() const { return ended_; }
  // Waits until the connections have ended (or the time limit), then gives
  // what each one received.
  std::vector<std::string> received() {
    while (!done_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::lock_guard<std::mutex> lock(mutex_);
    return data_;
  }

 private:
  void run(int connections, int limit_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    auto left = [&] {
      auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      return ms > 0 && !stop_ ? static_cast<int>(ms < 50 ? ms : 50) : 0;
    };
    if (mode_ == NeverAccept) {
      while (left() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(left()));
      done_ = true;
      return;
    }
    for (int c = 0; c < connections; ++c) {
      int fd = -1;
      while (fd < 0) {
        int wait = left();
        if (wait == 0) break;
        pollfd pfd{listener_, POLLIN, 0};
        if (poll(&pfd, 1, wait) > 0) fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      }
      if (fd < 0) break;
      std::string bytes;
      char buffer[65536];
      for (;;) {
        int wait = left();
        if (wait == 0) break;
        if (mode_ == NeverRead) {
          std::this_thread::sleep_for(std::chrono::milliseconds(wait));
          continue;
        }
        pollfd pfd{fd, POLLIN, 0};
        if (poll(&pfd, 1, wait) <= 0) continue;
        const size_t want = mode_ == SlowRead ? 100 : sizeof buffer;
        ssize_t n = recv(fd, buffer, want, 0);
        if (n <= 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
        if (mode_ == HangUp && bytes.size() >= hang_up_after_) break;
        if (mode_ == SlowRead) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      close(fd);
      ++ended_;
      std::lock_guard<std::mutex> lock(mutex_);
      data_.push_back(bytes);
    }
    done_ = true;
  }

  Mode mode_;
  size_t hang_up_after_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<bool> done_{false};
  std::atomic<int> ended_{0};
  std::mutex mutex_;
  std::vector<std::string> data_;
  std::thread thread_;
};

// A port on 127.0.0.1 with nobody listening: bound, then closed.
inline int closedLocalPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}
