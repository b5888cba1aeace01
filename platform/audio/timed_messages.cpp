/*
 * Carries MIDI messages stamped with frames from a sending side to a receiving side through a
 * lock-free ring, and gives them out in frame order. send_at() and cancel_from() fill the ring,
 * with waiting_ taking what does not fit; receive() moves the commands into the sorted held_, from
 * which take_due() draws. take_due() does not look into the ring, so receive() has to run before
 * it.
 */
#include "platform/audio/timed_messages.h"

#include "common/midi_status.h"

#include <algorithm>
#include <bit>

namespace sonarod::platform {

namespace {

bool is_note_off(std::uint32_t packed) {
  const common::MidiStatus kind = common::midi_kind(int(packed & 0xFF));
  const bool silent = ((packed >> 16) & 0x7F) == 0;  // a note-on of velocity 0 is a note-off
  return kind == common::MidiStatus::NoteOff || (kind == common::MidiStatus::NoteOn && silent);
}

}  // namespace

// A capacity of 1000 gives a ring of 1024 slots, mask 1023, and room for 1000 held messages. The
// power of two lets the mask stand for a modulo.
TimedMessages::TimedMessages(std::size_t capacity)
    : ring_mask_(std::bit_ceil(std::max<std::size_t>(capacity, 2)) - 1),
      ring_(new Command[ring_mask_ + 1]),
      held_(std::max<std::size_t>(capacity, 1)) {}

bool TimedMessages::push(const Command& command) {
  const std::size_t tail = tail_.load(std::memory_order_relaxed);
  // The counters run on and are masked only on access: with mask 3, tail 6 and head 2 the ring is
  // full. The acquire pairs with the release in receive(), so a slot is reused only after it was
  // read.
  if (tail - head_.load(std::memory_order_acquire) > ring_mask_) return false;
  ring_[tail & ring_mask_] = command;
  tail_.store(tail + 1, std::memory_order_release);
  return true;
}

void TimedMessages::flush() {
  while (!waiting_.empty() && push(waiting_.front())) waiting_.pop_front();
}

void TimedMessages::send_at(std::uint32_t packed, std::int64_t frame) {
  flush();
  const Command command{frame, packed, false};
  // While older commands wait, a new one must queue behind them, or it would overtake them and a
  // cancel could miss messages sent before it.
  if (!waiting_.empty() || !push(command)) waiting_.push_back(command);
}

void TimedMessages::cancel_from(std::int64_t frame) {
  flush();
  const Command command{frame, 0, true};
  if (!waiting_.empty() || !push(command)) waiting_.push_back(command);
}

void TimedMessages::receive() {
  std::size_t head = head_.load(std::memory_order_relaxed);
  const std::size_t tail = tail_.load(std::memory_order_acquire);
  for (; head != tail; ++head) {
    const Command& command = ring_[head & ring_mask_];
    if (command.cancel) {
      cancel_received(command.frame);
    } else {
      // A cancel behind this message waits too, which keeps the commands in the order they were
      // sent.
      if (held() == held_.size()) break;  // full: the rest waits in the ring
      insert(Message{command.frame, command.packed});
    }
    head_.store(head + 1, std::memory_order_release);
  }
}

bool TimedMessages::place(std::uint32_t packed, std::int64_t frame) {
  receive();
  // receive() stops early only when held_ is full, so past this check every command it saw has
  // been taken in.
  if (held() == held_.size()) return false;
  insert(Message{frame, packed});
  return true;
}

void TimedMessages::cancel_placed_from(std::int64_t frame) {
  receive();
  cancel_received(frame);
}

// Callers make sure that fewer than held_.size() messages are held, so moving them down always
// frees a slot at the end.
void TimedMessages::insert(const Message& message) {
  if (held_end_ == held_.size()) {
    // Room is left only before the first message held: move them down.
    std::copy(held_.begin() + static_cast<std::ptrdiff_t>(held_begin_),
              held_.begin() + static_cast<std::ptrdiff_t>(held_end_), held_.begin());
    held_end_ -= held_begin_;
    held_begin_ = 0;
  }
  const auto begin = held_.begin() + static_cast<std::ptrdiff_t>(held_begin_);
  const auto end = held_.begin() + static_cast<std::ptrdiff_t>(held_end_);
  // upper_bound puts a message after those of the same frame, so equal frames go out in order of
  // arrival.
  const auto later = std::upper_bound(begin, end, message.frame,
                                      [](std::int64_t frame, const Message& m) { return frame < m.frame; });
  std::copy_backward(later, end, end + 1);
  *later = message;
  ++held_end_;
}

// Note-offs are moved to `frame` rather than dropped, so notes already begun still end. Cancelling
// from 100 turns on 90, on 120, off 130 into on 90, off 100.
void TimedMessages::cancel_received(std::int64_t frame) {
  // Still in order: the moved note-offs land after every earlier frame, in the order they were.
  std::size_t kept = held_begin_;
  for (std::size_t i = held_begin_; i < held_end_; ++i) {
    const Message& m = held_[i];
    if (m.frame < frame) {
      held_[kept++] = m;
    } else if (is_note_off(m.packed)) {
      held_[kept++] = Message{frame, m.packed};
    }
  }
  held_end_ = kept;
}

// Gives one message a call; the caller repeats until false. Once empty, both ends return to 0,
// which spares insert() a move.
bool TimedMessages::take_due(std::int64_t frame, std::uint32_t& packed) {
  if (held_begin_ == held_end_ || held_[held_begin_].frame > frame) return false;
  packed = held_[held_begin_].packed;
  if (++held_begin_ == held_end_) held_begin_ = held_end_ = 0;
  return true;
}

std::int64_t TimedMessages::next_due(std::int64_t otherwise) const {
  return held_begin_ == held_end_ ? otherwise : held_[held_begin_].frame;
}

}  // namespace sonarod::platform
