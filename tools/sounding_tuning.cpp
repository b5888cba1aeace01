/*
 * Works out how far from standard pitch a rendered song sounds, by pairing a parse of its MIDI
 * file with pitch measurements of single keys. The parser turns the event stream into notes that
 * carry the program, volume and times in force when they start. For each note the song's function
 * asks the table for its program and key; the table answers from memory, which its constructor
 * fills from the cache file, and otherwise renders the key and analyses its spectrum. The
 * synthesiser is built at the first such miss and then shared by later measurements.
 */
#include "tools/sounding_tuning.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <fstream>
#include <numbers>
#include <sstream>

#include "viewer/analysis/fourier_transform.h"

namespace sonarod::tools {
namespace {

constexpr int SampleRate = 44100;
constexpr int DrumChannel = 9;
constexpr double HeldSeconds = 3.0;
constexpr double AttackSeconds = 0.5;
constexpr double LevelSeconds = 1.0;
constexpr int TransformPoints = 1 << 18;
constexpr double LowestHz = 100.0;
constexpr double HighestHz = 4200.0;
constexpr int Harmonics = 4;
constexpr double SearchCents = 60.0;  // the strongest point is sought this far either side of a harmonic
constexpr double CentreCents = 30.0;  // and the partial's centre within this of it
constexpr double WeakestPartial = 0.01;  // amplitude: 40 dB below the strongest harmonic

// Reads a MIDI variable-length number: seven bits a byte, highest first, the top bit set on all
// but the last. The bytes 0x81 0x48 give 1 × 128 + 72 = 200. `at` is left on the byte after the
// number.
std::uint32_t read_variable(const std::vector<std::uint8_t>& data, std::size_t& at) {
  std::uint32_t value = 0;
  while (at < data.size()) {
    const std::uint8_t byte = data[at++];
    value = (value << 7) | (byte & 0x7F);
    if ((byte & 0x80) == 0) break;
  }
  return value;
}

// The offset in cents and the amplitude of a partial near `hz` in the power spectrum `power`.
std::pair<double, double> partial_at(const std::vector<double>& power, double hz) {
  const double bin_hz = double(SampleRate) / TransformPoints;
  // Cents from `hz` to a fractional bin: with 0.168 Hz a bin, 440 Hz is bin 2615.5, and the search
  // from −60 to +60 cents covers about bins 2526 to 2708.
  auto bin_of = [&](double cents) { return hz * std::exp2(cents / 1200.0) / bin_hz; };
  std::size_t strongest = 0;
  for (auto k = std::size_t(bin_of(-SearchCents)); k <= std::size_t(bin_of(SearchCents)) + 1; ++k)
    if (strongest == 0 || power[k] > power[strongest]) strongest = k;
  double centre = 1200.0 * std::log2(double(strongest) * bin_hz / hz);
  double sum = 0.0;
  // Each pass moves the window onto the centre just found, so a lopsided partial is not cut off on
  // one side by where its peak happened to be.
  for (int pass = 0; pass < 3; ++pass) {
    double weighted = 0.0;
    sum = 0.0;
    for (auto k = std::size_t(std::ceil(bin_of(centre - CentreCents))); double(k) <= bin_of(centre + CentreCents); ++k) {
      weighted += power[k] * double(k);
      sum += power[k];
    }
    // A silent window keeps the centre it had and returns amplitude 0, which also avoids dividing
    // by zero.
    if (sum <= 0.0) break;
    centre = 1200.0 * std::log2(weighted / sum * bin_hz / hz);
  }
  return {centre, std::sqrt(sum)};
}

}  // namespace

std::vector<SoundingNote> sounding_notes(const std::vector<std::uint8_t>& midi_file, bool with_drums) {
  std::vector<SoundingNote> notes;
  if (midi_file.size() < 22) return notes;
  const int ticks_per_quarter = (midi_file[12] << 8) | midi_file[13];
  std::size_t at = 22;  // after the header and the track's length
  double seconds = 0.0;
  // MIDI's default tempo, 120 quarters a minute, holds until a tempo event replaces it.
  double seconds_per_tick = 0.5 / ticks_per_quarter;
  int programs[16] = {};
  int volumes[16];
  std::fill(std::begin(volumes), std::end(volumes), 100);
  std::vector<std::size_t> open;  // notes started and not yet ended
  std::uint8_t status = 0;
  while (at < midi_file.size()) {
    seconds += read_variable(midi_file, at) * seconds_per_tick;
    if (at >= midi_file.size()) break;
    // Running status: a byte below 0x80 is already data, and the previous status applies again.
    if (midi_file[at] & 0x80) status = midi_file[at++];
    if (status == 0xFF) {
      const std::uint8_t type = midi_file[at++];
      const std::uint32_t length = read_variable(midi_file, at);
      if (type == 0x51 && length == 3 && at + 3 <= midi_file.size()) {
        const int us = (midi_file[at] << 16) | (midi_file[at + 1] << 8) | midi_file[at + 2];
        // Only later delta times use the new tempo; time already added to `seconds` stays. With
        // 600000 µs and 480 ticks a quarter, a tick lasts 0.00125 s.
        seconds_per_tick = us / 1e6 / ticks_per_quarter;
      }
      at += length;
      continue;
    }
    const int kind = status & 0xF0;
    const int channel = status & 0x0F;
    const int data_bytes = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
    if (at + data_bytes > midi_file.size()) break;
    const int first = midi_file[at];
    const int second = data_bytes == 2 ? midi_file[at + 1] : 0;
    at += data_bytes;
    // Programs and volumes are recorded before the drum channel is skipped, so its notes carry the
    // kit's program when they are asked for.
    if (kind == 0xC0) programs[channel] = first;
    if (kind == 0xB0 && first == 7) volumes[channel] = second;
    const bool note_on = kind == 0x90 && second > 0;
    const bool note_off = kind == 0x80 || (kind == 0x90 && second == 0);
    if (channel == DrumChannel && !with_drums) continue;
    if (note_off) {
      // `open` is in start order, so when a key is struck again before its end, the earlier note
      // is ended first.
      const auto match = std::find_if(open.begin(), open.end(), [&](std::size_t i) {
        return notes[i].channel == channel && notes[i].key == first;
      });
      if (match != open.end()) {
        notes[*match].off_s = seconds;
        open.erase(match);
      }
    } else if (note_on) {
      open.push_back(notes.size());
      // The end starts equal to the onset: a note that is never ended keeps zero length and so has
      // no weight in the song's mean.
      notes.push_back({channel, programs[channel], first, second, volumes[channel], seconds, seconds});
    }
  }
  return notes;
}

struct KeyPitchTable::Synth {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  // The synthesiser uses the settings, so it must be deleted before them. The null checks allow
  // for a half-built object when creation fails.
  ~Synth() {
    if (synth != nullptr) delete_fluid_synth(synth);
    if (settings != nullptr) delete_fluid_settings(settings);
  }
};

// Lines that do not parse are skipped and a missing file leaves the table empty. The lines do not
// name the SoundFont, so each font needs its own cache file.
KeyPitchTable::KeyPitchTable(std::string soundfont, std::string cache_file)
    : soundfont_(std::move(soundfont)), cache_file_(std::move(cache_file)) {
  std::ifstream cache(cache_file_);
  std::string line;
  while (std::getline(cache, line)) {
    std::istringstream fields(line);
    int program = 0, key = 0;
    KeyPitch pitch;
    if (fields >> program >> key >> pitch.cents >> pitch.level) known_[{program, key}] = pitch;
  }
}

KeyPitchTable::~KeyPitchTable() = default;

std::optional<KeyPitch> KeyPitchTable::at(int program, int key) {
  const auto found = known_.find({program, key});
  if (found != known_.end()) return found->second;
  const std::optional<KeyPitch> pitch = measure(program, key);
  // A failed measurement is remembered for this run but not written to the file, so a later run
  // tries the key again.
  known_[{program, key}] = pitch;
  if (pitch) {
    std::ofstream cache(cache_file_, std::ios::app);
    cache << program << ' ' << key << ' ' << pitch->cents << ' ' << pitch->level << '\n';
  }
  return pitch;
}

std::optional<KeyPitch> KeyPitchTable::measure(int program, int key) {
  if (!synth_) {
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    auto synth = std::make_unique<Synth>();
    synth->settings = new_fluid_settings();
    if (synth->settings == nullptr) return std::nullopt;
    fluid_settings_setnum(synth->settings, "synth.sample-rate", SampleRate);
    fluid_settings_setint(synth->settings, "synth.reverb.active", 0);
    fluid_settings_setint(synth->settings, "synth.chorus.active", 0);
    fluid_settings_setint(synth->settings, "synth.lock-memory", 0);
    synth->synth = new_fluid_synth(synth->settings);
    if (synth->synth == nullptr || fluid_synth_sfload(synth->synth, soundfont_.c_str(), 1) == FLUID_FAILED)
      return std::nullopt;
    // Kept only once the font has loaded; after a failure the next unmeasured key tries again.
    synth_ = std::move(synth);
  }
  fluid_synth_t* synth = synth_->synth;
  // Clears what the previous key left on the shared synthesiser, so that each key is measured
  // alone.
  fluid_synth_system_reset(synth);
  fluid_synth_program_change(synth, 0, program);
  fluid_synth_noteon(synth, 0, key, 100);
  const auto held = std::size_t(HeldSeconds * SampleRate);
  std::vector<float> left(held), right(held);
  fluid_synth_write_float(synth, int(held), left.data(), 0, 1, right.data(), 0, 1);
  fluid_synth_noteoff(synth, 0, key);
  fluid_synth_all_sounds_off(synth, -1);

  const auto first = std::size_t(AttackSeconds * SampleRate);
  const std::size_t length = held - first;
  // The 110250 windowed samples fill the start; the zeros after them make the bins closer
  // together.
  std::vector<std::complex<double>> values(TransformPoints);
  for (std::size_t n = 0; n < length; ++n) {
    const double window = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * double(n) / double(length));
    values[n] = window * left[first + n];
  }
  viewer::fourier_transform(values.data(), values.size());
  std::vector<double> power(TransformPoints / 2);
  for (std::size_t k = 0; k < power.size(); ++k) power[k] = std::norm(values[k]);

  const double key_hz = 440.0 * std::exp2((key - 69) / 12.0);
  std::vector<std::pair<double, double>> partials;
  // Low keys skip harmonics below the band: key 36 (65.4 Hz) uses its 2nd to 5th. High keys have
  // fewer: key 96 (2093 Hz) uses two, and key 109 (4435 Hz) none, which gives no result.
  for (int harmonic = 1; harmonic <= 16 && int(partials.size()) < Harmonics; ++harmonic) {
    const double hz = key_hz * harmonic;
    if (hz < LowestHz) continue;
    if (hz > HighestHz) break;
    partials.push_back(partial_at(power, hz));
  }
  double strongest = 0.0;
  for (const auto& partial : partials) strongest = std::max(strongest, partial.second);
  if (strongest <= 0.0) return std::nullopt;
  double weighted = 0.0, weights = 0.0;
  for (const auto& [cents, amplitude] : partials) {
    if (amplitude < WeakestPartial * strongest) continue;
    // Partials at +6 cents with amplitude 1 and −3 cents with amplitude 0.5 give 4.5 / 1.5 = +3
    // cents.
    weighted += cents * amplitude;
    weights += amplitude;
  }
  // The level of the note's first second, its attack included: most notes of the songs are shorter,
  // and a piano's is the loudest part of it.
  double energy = 0.0;
  const auto level_length = std::size_t(LevelSeconds * SampleRate);
  for (std::size_t n = 0; n < level_length; ++n) energy += double(left[n]) * left[n];
  const double level = std::sqrt(energy / double(level_length));
  return KeyPitch{weighted / weights, level};
}

double sounding_tuning(const TestSong& song, KeyPitchTable& table) {
  double weighted = 0.0, weights = 0.0;
  for (const SoundingNote& note : sounding_notes(song.midi_file)) {
    const std::optional<KeyPitch> pitch = table.at(note.program, note.key);
    if (!pitch) continue;
    // The level was measured at velocity 100 for every key, a common factor that cancels in the
    // weighted mean.
    const double gain = std::pow(note.velocity / 127.0, 2) * std::pow(note.volume / 127.0, 2);
    const double weight = (note.off_s - note.on_s) * pitch->level * gain;
    weighted += weight * pitch->cents;
    weights += weight;
  }
  return song.detune_cents + (weights > 0.0 ? weighted / weights : 0.0);
}

}  // namespace sonarod::tools
