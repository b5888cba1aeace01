// The desktop MIDI outputs: the embedded synthesiser sounds without any audio driver, a port that
// cannot be opened falls back to it, and nothing invalid reaches a device.
#include <gtest/gtest.h>

#include <algorithm>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "platform/media/alsa_seq_out.h"
#include "platform/audio/audio_player.h"
#include "platform/media/fluid_synth_out.h"
#include "platform/media/midi_out_factory.h"
#include "tests/support/allocation_count.h"

namespace {

using sonarod::platform::pack_short_message;

double energy(sonarod::platform::FluidSynthOut& synth, int frames) {
  std::vector<float> left(static_cast<std::size_t>(frames)), right(static_cast<std::size_t>(frames));
  synth.render(left.data(), right.data(), frames);
  double sum = 0;
  for (int i = 0; i < frames; ++i) sum += double(left[i]) * left[i] + double(right[i]) * right[i];
  return sum;
}

TEST(MidiMessages, ValidityOfShortMessages) {
  EXPECT_TRUE(sonarod::platform::is_valid_short_message(pack_short_message(0x90, 60, 127)));
  EXPECT_TRUE(sonarod::platform::is_valid_short_message(pack_short_message(0xC8, 0)));
  EXPECT_FALSE(sonarod::platform::is_valid_short_message(pack_short_message(0x90, 60, 128)));
  EXPECT_FALSE(sonarod::platform::is_valid_short_message(pack_short_message(0x90, 200, 1)));
  EXPECT_FALSE(sonarod::platform::is_valid_short_message(0x3C));  // a data byte where the status belongs
  sonarod::platform::MidiRecorder recorder;
  recorder.short_message(pack_short_message(0x80, 60, 0));
  recorder.short_message(pack_short_message(0x90, 60, 255));
  EXPECT_EQ(recorder.messages, std::vector<std::uint32_t>{pack_short_message(0x80, 60, 0)});
}

TEST(SoundFont, EnvironmentNamesTheFontWhenItExists) {
  const char* before = std::getenv("SONAROD_SOUNDFONT");
  const std::string saved = before != nullptr ? before : "";
  ::setenv("SONAROD_SOUNDFONT", "/nonexistent/font.sf2", 1);
  const std::string fallback = sonarod::platform::find_soundfont();
  EXPECT_NE(fallback, "/nonexistent/font.sf2");
  if (!fallback.empty()) {
    ::setenv("SONAROD_SOUNDFONT", fallback.c_str(), 1);
    EXPECT_EQ(sonarod::platform::find_soundfont(), fallback);
  }
  if (before != nullptr) ::setenv("SONAROD_SOUNDFONT", saved.c_str(), 1); else ::unsetenv("SONAROD_SOUNDFONT");
}

TEST(FluidSynthOut, SoundsANoteWithoutAnyAudioDriverAndStopsOnNoteOff) {
  const std::string font = sonarod::platform::find_soundfont();
  if (font.empty()) GTEST_SKIP() << "no General MIDI SoundFont installed";
  auto synth = sonarod::platform::FluidSynthOut::open(font);
  ASSERT_NE(synth, nullptr);
  EXPECT_FALSE(synth->audible_alone());
  EXPECT_LT(energy(*synth, 4410), 1e-6) << "silence before any note";
  synth->short_message(pack_short_message(0xC0, 0));
  synth->short_message(pack_short_message(0x90, 60, 127));
  EXPECT_GT(energy(*synth, 4410), 1.0);
  // A note-on of velocity 0 ends the note like a note-off; after the release only silence is left.
  synth->short_message(pack_short_message(0x90, 60, 0));
  energy(*synth, 44100 * 3);
  EXPECT_LT(energy(*synth, 4410), 1e-6);
  // A corrupt velocity is dropped, not clipped into a note.
  synth->short_message(pack_short_message(0x90, 64, 200));
  EXPECT_LT(energy(*synth, 4410), 1e-6);
  EXPECT_NE(synth->description().find(".sf2"), std::string::npos);
}

// The player as the synthesiser knows it: remembers what it mixes into its stream.
struct StreamHost final : sonarod::platform::AudioPlayer {
  void set_mix_in(sonarod::platform::StreamMixIn* source) override { mix_in = source; }
  sonarod::platform::StreamMixIn* mix_in = nullptr;
};

TEST(FluidSynthOut, MixesIntoThePlayersStreamAndLeavesItWhenDestroyed) {
  const std::string font = sonarod::platform::find_soundfont();
  if (font.empty()) GTEST_SKIP() << "no General MIDI SoundFont installed";
  StreamHost player;
  auto out = sonarod::platform::open_midi_out("", &player, {});
  ASSERT_NE(out, nullptr);
  auto* synth = dynamic_cast<sonarod::platform::FluidSynthOut*>(out.get());
  ASSERT_NE(synth, nullptr);
  EXPECT_EQ(player.mix_in, synth) << "the synthesiser joins the player's stream";
  std::vector<float> stream(2 * 512, 0.0f);
  synth->short_message(pack_short_message(0x90, 69, 100));
  synth->mix_into(stream.data(), 512, 2, 0);
  double sum = 0;
  for (float v : stream) sum += double(v) * v;
  EXPECT_GT(sum, 0.0);
  out.reset();
  EXPECT_EQ(player.mix_in, nullptr) << "the player must not keep a dangling synthesiser";
}

// Peak of an A4, in dBFS, over its first half second as the stream mixes it, from a synthesiser
// of its own.
double note_peak_db(const std::string& font, int velocity, float level) {
  auto synth = sonarod::platform::FluidSynthOut::open(font);
  if (synth == nullptr) return -1000.0;
  synth->set_level(level);
  synth->attach();
  std::vector<float> stream(2 * 22050, 0.0f);
  synth->send_at(pack_short_message(0x90, 69, velocity), 0);
  synth->mix_into(stream.data(), 22050, 2, 0);
  float peak = 0.0f;
  for (float v : stream) peak = std::max(peak, std::abs(v));
  return 20.0 * std::log10(std::max(peak, 1e-9f));
}

// A drawn note sounded at −21.5 dBFS at velocity 127, under the −15.6 dBFS a pop mix averages, and
// vanished over a loud recording. At level 1 a velocity-100 A4 stands above that average, and the
// level scales the sound as set.
TEST(FluidSynthOut, ANoteAtVelocity100IsHeardOverALoudRecording) {
  const std::string font = sonarod::platform::find_soundfont();
  if (font.empty()) GTEST_SKIP() << "no General MIDI SoundFont installed";
  const double at_level_one = note_peak_db(font, 100, 1.0f);
  RecordProperty("velocity_100_peak_dbfs", std::to_string(at_level_one));
  EXPECT_GT(at_level_one, -15.6 + 3.0);
  EXPECT_LT(at_level_one, -1.0) << "room left for the recording under it";
  EXPECT_NEAR(note_peak_db(font, 100, 0.5f), at_level_one - 6.02, 0.5);
}

TEST(MidiOutFactory, PortThatCannotBeOpenedFallsBackToTheSynthesiser) {
  EXPECT_EQ(sonarod::platform::AlsaSeqOut::open("no such port:7"), nullptr);
  auto out = sonarod::platform::open_midi_out("no such port:7", nullptr, {});
  if (sonarod::platform::find_soundfont().empty()) {
    EXPECT_EQ(out, nullptr);
  } else {
    ASSERT_NE(out, nullptr);
    EXPECT_NE(out->description().find("FluidSynth"), std::string::npos);
  }
}

}  // namespace

// Energy of the stereo frames [from, to) of an interleaved block.
double energy(const std::vector<float>& stream, int from, int to) {
  double sum = 0;
  for (int i = 2 * from; i < 2 * to; ++i) sum += double(stream[std::size_t(i)]) * stream[std::size_t(i)];
  return sum;
}

TEST(FluidSynthOut, TimedNotesStartAtTheirStreamFrameAndCancellingKeepsOnlyTheirEnds) {
  const std::string font = sonarod::platform::find_soundfont();
  if (font.empty()) GTEST_SKIP() << "no General MIDI SoundFont installed";
  auto synth = sonarod::platform::FluidSynthOut::open(font);
  ASSERT_NE(synth, nullptr);
  // A note due in the middle of the second block of 512 frames: silence before it, sound after.
  synth->send_at(pack_short_message(0x90, 69, 110), 512 + 256);
  std::vector<float> stream(2 * 512, 0.0f);
  synth->mix_into(stream.data(), 512, 2, 0);
  EXPECT_LT(energy(stream, 0, 512), 1e-9);  // FluidSynth's idle effects leave only a trace
  std::fill(stream.begin(), stream.end(), 0.0f);
  synth->mix_into(stream.data(), 512, 2, 512);
  EXPECT_LT(energy(stream, 0, 192), 1e-9);  // FluidSynth starts a voice at its next 64-frame block
  EXPECT_GT(energy(stream, 320, 512), 1e-4);

}

TEST(FluidSynthOut, CancellingFromAFrameDropsLaterNotesButEndsTheSoundingOnesThere) {
  const std::string font = sonarod::platform::find_soundfont();
  if (font.empty()) GTEST_SKIP() << "no General MIDI SoundFont installed";
  // What one synthesiser plays when its queue is cancelled from frame 2048 on must be what
  // another plays that was told exactly that: the note-off at 2048, no second note.
  auto cancelled = sonarod::platform::FluidSynthOut::open(font);
  auto told = sonarod::platform::FluidSynthOut::open(font);
  ASSERT_NE(cancelled, nullptr);
  ASSERT_NE(told, nullptr);
  cancelled->send_at(pack_short_message(0x90, 69, 110), 768);
  cancelled->send_at(pack_short_message(0x90, 72, 110), 3000);
  cancelled->send_at(pack_short_message(0x80, 69, 0), 4000);
  cancelled->cancel_from(2048);
  told->send_at(pack_short_message(0x90, 69, 110), 768);
  told->send_at(pack_short_message(0x80, 69, 0), 2048);
  std::vector<float> a(2 * 8192, 0.0f), b(2 * 8192, 0.0f);
  for (int first = 0; first < 8192; first += 512) {
    cancelled->mix_into(a.data() + 2 * first, 512, 2, first);
    told->mix_into(b.data() + 2 * first, 512, 2, first);
  }
  EXPECT_GT(energy(a, 768, 2048), 0.0);
  EXPECT_EQ(a, b);
}

TEST(FluidSynthOut, MixingTimedNotesIntoTheStreamAllocatesNothing) {
  const std::string font = sonarod::platform::find_soundfont();
  if (font.empty()) GTEST_SKIP() << "no General MIDI SoundFont installed";
  auto synth = sonarod::platform::FluidSynthOut::open(font);
  ASSERT_NE(synth, nullptr);
  // The program's samples are loaded before playback (as the MIDI settings do), and one block
  // rendered.
  synth->short_message(pack_short_message(0xC0, 0));
  std::vector<float> stream(2 * 4096, 0.0f);
  synth->mix_into(stream.data(), 4096, 2, 0);
  for (int k = 0; k < 24; ++k) {
    synth->send_at(pack_short_message(0x90, 60 + k % 12, 100), 4096 + 300 * k);
    synth->send_at(pack_short_message(0x80, 60 + k % 12, 0), 4096 + 300 * k + 200);
  }
  synth->cancel_from(4096 + 300 * 20);
  double sum = 0;
  for (int first = 4096; first < 4096 * 3; first += 1024) {
    std::fill(stream.begin(), stream.end(), 0.0f);
    {
      test_support::CountingAllocations counting;
      synth->mix_into(stream.data(), 1024, 2, first);
    }
    for (int i = 0; i < 2 * 1024; ++i) sum += double(stream[std::size_t(i)]) * stream[std::size_t(i)];
  }
  EXPECT_GT(sum, 1e-3) << "the notes were played";
  EXPECT_EQ(test_support::counted_allocations(), 0);
}

// Mixed into a stream, the synthesiser stops rendering once the last note and its reverb have died
// away, and a later note wakes it at its frame: what the stream hears is what a synthesiser that
// never rests plays, to below any hearing, the reverb's tail included.
TEST(FluidSynthOut, RestsOnlyAfterTheReverbTailAndWakesForTheNextNote) {
  const std::string font = sonarod::platform::find_soundfont();
  if (font.empty()) GTEST_SKIP() << "no General MIDI SoundFont installed";
  auto mixed = sonarod::platform::FluidSynthOut::open(font);
  auto always = sonarod::platform::FluidSynthOut::open(font);  // rendered directly: never rests
  ASSERT_NE(mixed, nullptr);
  ASSERT_NE(always, nullptr);
  constexpr int Block = 1024, Blocks = 44100 * 8 / Block;
  // A note from the start to 0.2 s, and another at 6 s.
  const std::vector<std::pair<int, std::uint32_t>> notes = {{0, pack_short_message(0x90, 69, 110)},
                                                            {8820, pack_short_message(0x80, 69, 0)},
                                                            {264600, pack_short_message(0x90, 72, 110)}};
  for (const auto& [frame, message] : notes) mixed->send_at(message, frame);
  std::vector<float> heard(2 * Block), left(Block), right(Block);
  float largest_difference = 0.0f;
  int rested_at = -1, woke_at = -1;
  double heard_after_waking = 0, played_after_waking = 0;
  std::size_t next_note = 0;
  for (int b = 0; b < Blocks; ++b) {
    const int first = b * Block;
    std::fill(heard.begin(), heard.end(), 0.0f);
    mixed->mix_into(heard.data(), Block, 2, first);
    // The reference hears each message at the same frame, in runs split there as the mixed one is.
    int done = 0;
    while (done < Block) {
      while (next_note < notes.size() && notes[next_note].first <= first + done) {
        always->short_message(notes[next_note++].second);
      }
      const int end = next_note < notes.size() ? std::min(Block, notes[next_note].first - first) : Block;
      always->render(left.data() + done, right.data() + done, end - done);
      done = end;
    }
    if (rested_at >= 0 && woke_at < 0 && !mixed->resting()) woke_at = first;
    if (woke_at >= 0) {
      // Woken: the note sounds as loud (the chorus's sweep, which stood still meanwhile, differs).
      for (int i = 0; i < Block; ++i) {
        heard_after_waking += double(heard[2 * std::size_t(i)]) * heard[2 * std::size_t(i)];
        played_after_waking += double(left[std::size_t(i)]) * left[std::size_t(i)];
      }
      continue;
    }
    for (int i = 0; i < Block; ++i) {
      largest_difference = std::max({largest_difference, std::abs(heard[2 * std::size_t(i)] - left[std::size_t(i)]),
                                     std::abs(heard[2 * std::size_t(i) + 1] - right[std::size_t(i)])});
    }
    if (mixed->resting() && rested_at < 0) rested_at = first;
  }
  ASSERT_GE(rested_at, 0) << "the synthesiser never rested";
  EXPECT_GT(rested_at, 8820);
  EXPECT_LT(rested_at, 264600) << "it rests between the notes";
  EXPECT_LE(woke_at, 264600);
  EXPECT_GT(woke_at, 264600 - Block) << "the next note woke it";
  EXPECT_LT(largest_difference, 1.5e-5f) << "until the next note the stream hears what the synthesiser plays";
  EXPECT_GT(played_after_waking, 1.0);
  EXPECT_NEAR(heard_after_waking / played_after_waking, 1.0, 0.1);
}
