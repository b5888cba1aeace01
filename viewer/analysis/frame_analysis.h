// Frame analysis: a recording into its levels, 74 note levels in dB every 20 ms.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "viewer/session/reference_pitch.h"
#include "viewer/session/session.h"

namespace sonarod::viewer {

// Receives the progress texts "0 %", "10 %", ... "90 %" (one step per 10 per cent, never 100 %).
using ProgressSink = std::function<void(const std::string& text)>;

inline constexpr float LevelFloor = -60.0f;  // dB, for powers of 1e-6 or less
inline constexpr double PowerFloor = 1.0e-6;

// Analyses the WAV file at `path` into rows 0..frame_count − 1, columns 2..75 of the levels:
// 10 × log10 of each note's power, at least LevelFloor. Frame f is centred on the instant f × 20 ms
// after the first sample. Expects the state reset_file_state leaves. Returns false when the reader
// refused the file (its message has been shown); nothing of the levels is then written. Runs on
// `threads` threads (0: all cores); the levels do not depend on the number of threads. The
// progress texts come in order on the calling thread. When `cancel` becomes true the analysis
// stops at the next chunk of frames and returns false, the levels left partly written. The note
// filters are tuned to `reference` (A4; 440 Hz unless asked), the frames keep their instants.
bool analyze_wav(const std::string& path, Recording& recording, const ProgressSink& progress = {},
                 int threads = 0, const std::atomic<bool>* cancel = nullptr, ReferencePitch reference = {});

// The frames [first, end) an analysis computes; the others are read past and left as they are.
// Of those frames, only the note columns from first_column up are computed, the ones below set to
// LevelFloor (the melody draft needs no bass rows, the costliest ones: their windows are longest).
struct FrameSpan {
  int first = 0;
  int end = FrameCapacity;
  int first_column = FirstNoteColumn;
};

// The analysis of any recording: a 16-bit WAV file at 44100 or 22050 Hz through the WAV reader, as
// analyze_wav; every other recording decoded, its first channel resampled to 44.1 kHz. The frame
// count is that of the whole 20 ms frames of the recording; one longer than the levels' capacity
// (60001 frames, 20 minutes) is refused, as is a file that cannot be decoded to its end. On a
// refusal its message (naming the file) has been shown and false is returned. Only the frames of
// `span` are computed (the melody draft of a passage needs no more).
bool analyze_recording(const std::string& path, Recording& recording, const ProgressSink& progress = {},
                       int threads = 0, const std::atomic<bool>* cancel = nullptr,
                       ReferencePitch reference = {}, FrameSpan span = {});

// The same analysis frame by frame with the folded evaluation (note_power) on one thread: the
// reference that the fast analysis is checked against.
bool analyze_wav_plain(const std::string& path, Recording& recording, const ProgressSink& progress = {});

// The progress text for threshold `percent`: "<percent> %".
std::string progress_text(int percent);

}  // namespace sonarod::viewer
