// Short MIDI messages timed to frames of a stream, handed from the thread that sends them (the
// user-interface thread) to the thread that renders the stream.
//
// The sending thread puts each message, and each cancellation, into a ring of fixed capacity
// made up front; the rendering thread takes them out in the order they were sent into a store of
// its own, also of fixed capacity, kept in order of frames (messages of one frame in the order
// sent). Neither side locks, waits for the other or allocates on the rendering thread.
//
// The rendering thread may time messages itself (place, cancel_placed_from): they go into its
// store directly, after what was sent before them.
//
// A full ring does not lose messages: what does not fit waits on the sending thread, in order,
// and goes with the next send_at(), cancel_from() or flush() that finds room. While the render
// store is full (as many messages due later as it holds) the rest stays in the ring.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace sonarod::platform {

class TimedMessages {
 public:
  static constexpr std::size_t DefaultCapacity = 4096;

  // `capacity`: messages the ring holds (rounded up to a power of two), and the render store.
  explicit TimedMessages(std::size_t capacity = DefaultCapacity);
  TimedMessages(const TimedMessages&) = delete;
  TimedMessages& operator=(const TimedMessages&) = delete;

  // Sending thread (one thread).
  // Queues the short message `packed` for stream frame `frame`.
  void send_at(std::uint32_t packed, std::int64_t frame);
  // Forgets the messages for `frame` and later that were sent before this call, except
  // note-offs, which move to `frame` so that no started note is left sounding.
  void cancel_from(std::int64_t frame);
  // Moves what waits on this thread into the ring as far as there is room.
  void flush();
  // Messages and cancellations waiting on this thread for room in the ring.
  std::size_t waiting_to_send() const { return waiting_.size(); }

  // Rendering thread (one thread at a time).
  // Takes in what was sent since the last call, in the order it was sent.
  void receive();
  // A message timed on the rendering thread itself (after what was sent before it): straight
  // into the store. False, and the message dropped, while the store is full.
  bool place(std::uint32_t packed, std::int64_t frame);
  // cancel_from() made on the rendering thread itself, after what was sent before it.
  void cancel_placed_from(std::int64_t frame);
  // Removes the first received message due at or before `frame` into `packed`; false when none.
  bool take_due(std::int64_t frame, std::uint32_t& packed);
  // The frame of the first received message, or `otherwise` when none is held.
  std::int64_t next_due(std::int64_t otherwise) const;

 private:
  struct Command {
    std::int64_t frame;
    std::uint32_t packed;
    bool cancel;  // cancel_from(frame) rather than a message
  };
  struct Message {
    std::int64_t frame;
    std::uint32_t packed;
  };

  bool push(const Command& command);  // into the ring; false when it is full
  void insert(const Message& message);
  void cancel_received(std::int64_t frame);
  std::size_t held() const { return held_end_ - held_begin_; }

  // The ring: written at tail_ by the sending thread, read at head_ by the rendering thread.
  const std::size_t ring_mask_;
  std::unique_ptr<Command[]> ring_;
  alignas(64) std::atomic<std::size_t> head_{0};
  alignas(64) std::atomic<std::size_t> tail_{0};

  // The sending thread's own.
  std::deque<Command> waiting_;

  // The rendering thread's own: messages received, by frame, in held_[held_begin_, held_end_).
  std::vector<Message> held_;
  std::size_t held_begin_ = 0;
  std::size_t held_end_ = 0;
};

}  // namespace sonarod::platform
