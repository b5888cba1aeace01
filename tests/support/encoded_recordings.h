// Small recordings in the formats people bring, encoded by the ffmpeg command-line tool while the
// test runs (nothing is downloaded or kept in the repository).
#pragma once

#include <string>

namespace test_support {

// Encodes `seconds` of a test signal into `path` with the ffmpeg tool: `source` is a lavfi source
// ("sine=frequency=441:sample_rate=48000"), `output` the encoder arguments ("-c:a libmp3lame -b:a
// 128k"). `channels` channels (1, 2 or 6), each a copy of the signal at another level (the first the
// loudest). False when the tool failed.
bool encode_recording(const std::string& path, const std::string& source, double seconds, int channels,
                      const std::string& output);

// Two seconds of a 441 Hz tone, stereo, as 24-bit FLAC at 48 kHz into `path`: a recording only
// the decoder reads (not the PCM reader). False when the tool failed.
bool encode_decoder_only_recording(const std::string& path);

// Runs the ffmpeg tool with `arguments` (quiet, overwriting); true on exit status 0.
bool run_ffmpeg(const std::string& arguments);

}  // namespace test_support
