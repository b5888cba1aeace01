// The window's busy mode: on while an opening brings the levels of a recording on the analysis
// worker. While it is on, the worker writes the session's recording (levels and frame count), so
// nothing on the user-interface thread may read or change the recording or the drawing: every
// command, the graph's mouse and the drawing's history are refused, and the graph draws nothing.
// Esc and closing still cancel the analysis.
//
// Plain C++ without Qt, on the user-interface thread. Listeners are told each change (the window
// disables its menus and the drawing tool, the graph draws what it still owes): before the busy
// mode begins and after it has ended, so that they may still use the recording.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace sonarod::viewer {

class BusyMode {
 public:
  using Listener = std::function<void(bool busy)>;

  bool busy() const { return busy_; }

  // Tells `listener` every change from now on, until the BusyMode goes.
  void add_listener(Listener listener) { listeners_.push_back(std::move(listener)); }

  // On for the lifetime of the returned scope (scopes do not nest: an opening runs one at a time).
  class Scope {
   public:
    explicit Scope(BusyMode& mode) : mode_(&mode) { mode_->set(true); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    ~Scope() { mode_->set(false); }

   private:
    BusyMode* mode_;
  };
  [[nodiscard]] Scope enter() { return Scope(*this); }

 private:
  void set(bool busy) {
    if (busy_ == busy) return;
    if (!busy) busy_ = false;
    for (const Listener& listener : listeners_) listener(busy);
    busy_ = busy;
  }

  bool busy_ = false;
  std::vector<Listener> listeners_;
};

}  // namespace sonarod::viewer
