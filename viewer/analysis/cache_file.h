// The analysis cache file: the normalised levels of an analysed WAV file, kept beside it with the
// extension ".sac", so that opening the file again needs no analysis.
//
// Layout (little-endian): the recording's size in bytes (int32), its frame count n (int32),
// fourteen zero words, then rows 0..n − 1 of the levels, 76 floats each; 64 + 304 × n bytes in all. The only
// validity test is the recorded size of the WAV file. When no file can be created beside the WAV
// file the cache goes to SonaroD.tmp in the program's folder, which is never read by read_cache
// and is deleted when the viewer closes.
#pragma once

#include <string>

#include "viewer/session/session.h"

namespace sonarod::viewer {

inline constexpr int CacheHeaderBytes = 64;
inline constexpr int CacheRowBytes = 304;
inline constexpr const char* FallbackCacheName = "SonaroD.tmp";

// Writes the header and the recording's rows of levels to the cache of `wav_path` (replacing an
// existing one only once the new one is complete), or, when no file can be created beside it and
// `use_fallback`, to the fallback file. Sets the recording's cache path to the file written, or to
// empty when none could be created. True when all was written.
bool write_cache(const std::string& wav_path, Recording& recording, bool use_fallback = true);

// Fills the levels and the frame count from the cache beside `wav_path` when it records the WAV
// file's present size (measured into the recording's file size) and holds all its rows; sets the
// cache path. False, silently, otherwise: no cache, another size, a frame count outside 0..60001 (the levels' capacity),
// a cut-short file.
bool read_cache(const std::string& wav_path, Recording& recording);

// Reads the levels of the recording's cache file back for its current frame count. Errors are
// silent and leave the levels as they were.
void reload_cache(Recording& recording);

// The fallback cache in the program's folder, and its removal (when the viewer closes).
std::string fallback_cache_path();
void remove_fallback_cache();

}  // namespace sonarod::viewer
