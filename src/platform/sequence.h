// Timed sequences: C++20 coroutines owned by a component.
//   Task brakeApplied() { isBraking = true; co_await wait(0.2f); ... }
// `wait` counts scaled game time, `waitRealtime` unscaled time, `nextFrame` one frame; a Task can
// also `co_await` another Task, which runs as a step of the same sequence.
#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>

class Behaviour;

// The running state of one started sequence: what its innermost coroutine waits for.
struct SequenceState {
  enum class Wait { None, Scaled, Unscaled, Frame };
  std::string name;
  Behaviour* owner = nullptr;
  std::coroutine_handle<> root;
  std::coroutine_handle<> leaf;
  Wait wait = Wait::None;
  double until = 0;
  uint64_t frame = 0;
  bool done = false;
  bool stopped = false;
  bool running = false;
};

class [[nodiscard]] Task {
 public:
  struct promise_type {
    SequenceState* state = nullptr;
    std::coroutine_handle<> parent;
    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto& p = h.promise();
        if (p.parent) {
          if (p.state) p.state->leaf = p.parent;
          return p.parent;
        }
        if (p.state) p.state->done = true;
        return std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : h_(h) {}
  Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  ~Task() {
    if (h_) h_.destroy();
  }
  Handle release() { return std::exchange(h_, {}); }
  explicit operator bool() const { return bool(h_); }

  // Awaiting a Task runs it inside the awaiting sequence.
  struct Awaiter {
    Handle child;
    bool await_ready() { return !child || child.done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) {
      child.promise().state = parent.promise().state;
      child.promise().parent = parent;
      if (child.promise().state) child.promise().state->leaf = child;
      return child;
    }
    void await_resume() {}
  };
  Awaiter operator co_await() & { return Awaiter{h_}; }
  Awaiter operator co_await() && { return Awaiter{h_}; }

 private:
  Handle h_;
};

namespace seqdetail {
struct TimeAwaiter {
  SequenceState::Wait kind;
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Task::promise_type> h) const;
  void await_resume() const noexcept {}
};
}  // namespace seqdetail

// Suspends the sequence for `seconds` of scaled game time (at least one frame).
inline seqdetail::TimeAwaiter wait(float seconds) {
  return {SequenceState::Wait::Scaled, seconds};
}
// Suspends the sequence for `seconds` of unscaled time: runs on while the game is frozen.
inline seqdetail::TimeAwaiter waitRealtime(float seconds) {
  return {SequenceState::Wait::Unscaled, seconds};
}
// Suspends the sequence until the next frame.
inline seqdetail::TimeAwaiter nextFrame() { return {SequenceState::Wait::Frame, 0}; }
