// Coroutine plumbing that needs the clock and the log.
#include "platform/sequence.h"

#include "platform/log.h"
#include "platform/time.h"

// An exception that escapes a coroutine is logged and swallowed here, so the coroutine still
// reaches its final suspend and an awaiting parent resumes as if the step had finished normally.
void Task::promise_type::unhandled_exception() {
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    LOG_ERROR("sequence '{}' ended by an exception: {}", state ? state->name : "?", e.what());
  } catch (...) {
    LOG_ERROR("sequence '{}' ended by an unknown exception", state ? state->name : "?");
  }
}

namespace seqdetail {
void TimeAwaiter::await_suspend(std::coroutine_handle<Task::promise_type> h) const {
  SequenceState* s = h.promise().state;
  if (!s) return;
  s->wait = kind;
  switch (kind) {
    case SequenceState::Wait::Scaled: s->until = Time::time + seconds; break;
    case SequenceState::Wait::Unscaled: s->until = Time::unscaledTime + seconds; break;
    default: break;
  }
  // Stamped for each kind of wait; a Frame wait has only this to go by, since until keeps its old
  // value.
  s->frame = Time::frameCount;
}
}  // namespace seqdetail
