// The analysis cache file: the normalised levels of an analysed WAV file, kept beside it with the
// extension ".sac", so that opening the file again needs no analysis.
//
// Layout (little-endian): WavFileSize (int32), FrameCount (int32), fourteen zero words, then rows
// 0..FrameCount − 1 of LevelMatrix, 76 floats each; 64 + 304 × FrameCount bytes in all. The only
// validity test is the recorded size of the WAV file. When no file can be created beside the WAV
// file the cache goes to SonaroD.tmp in the program's folder, which is never read by read_cache
// and is deleted when the viewer closes.
#pragma once

#include <string>

namespace sonarod::viewer {

inline constexpr int CacheHeaderBytes = 64;
inline constexpr int CacheRowBytes = 304;
inline constexpr const char* FallbackCacheName = "SonaroD.tmp";

// Writes the header and the file's rows of LevelMatrix to the cache of `wav_path` (replacing an
// existing one only once the new one is complete), or, when no file can be created beside it and
// `use_fallback`, to the fallback file. Sets CacheFileName to the file written, or to empty when
// none could be created. True when all was written.
bool write_cache(const std::string& wav_path, bool use_fallback = true);

// Fills LevelMatrix and FrameCount from the cache beside `wav_path` when it records the WAV file's
// present size (measured into WavFileSize) and holds all its rows; sets CacheFileName. False,
// silently, otherwise: no cache, another size, a frame count outside 0..57999, a cut-short file.
bool read_cache(const std::string& wav_path);

// Reads the levels of CacheFileName back into LevelMatrix for the current FrameCount. Errors are
// silent and leave LevelMatrix as it was.
void reload_cache();

// The fallback cache in the program's folder, and its removal (when the viewer closes).
std::string fallback_cache_path();
void remove_fallback_cache();

}  // namespace sonarod::viewer
