// The analysis cache file: the normalised levels of an analysed WAV file, kept beside it with the
// extension ".sac", so that opening the file again needs no analysis.
//
// Layout (little-endian): the recording's size in bytes (int32), its frame count n (int32), the
// identity of the recording (uint64, words 2 and 3), the reference pitch of the levels in tenths
// of a hertz (int32, word 4; 0 for A4 = 440 Hz, so every cache written before the word existed is
// one of 440 Hz), eleven zero words, then rows 0..n − 1 of the levels, 76 floats each; 64 + 304 × n
// bytes in all. A cache is valid for a recording of the recorded size and identity, asked for at
// the recorded reference. When no file can be created beside the WAV file the cache goes to
// SonaroD.tmp in the program's folder, which is never read by read_cache and is deleted when the
// viewer closes.
//
// The identity: recordings whose names differ only in their extension's case (song.wav and
// song.WAV) share one cache name, and with the same size the size alone took one's levels for the
// other's. The identity is a 64-bit FNV-1a hash of the recording's file name (not its folder, so a
// folder moved with its files keeps its caches); never 0. Caches written before it existed hold
// 0 there and cannot say which recording made them: such a cache is still taken when no other
// file in the folder could have made it (none shares its name and has the recorded size), and is
// otherwise made anew, with the identity. That keeps every existing cache of a recording alone
// in its folder, and never shows one recording's levels for another.
#pragma once

#include <cstdint>
#include <string>

#include "viewer/session/session.h"

namespace sonarod::viewer {

inline constexpr int CacheHeaderBytes = 64;
inline constexpr int CacheRowBytes = 304;
inline constexpr const char* FallbackCacheName = "SonaroD.tmp";

// Writes the header (with the recording's reference pitch) and the recording's rows of levels to the cache of `wav_path` (replacing an
// existing one only once the new one is complete), or, when no file can be created beside it and
// `use_fallback`, to the fallback file. Sets the recording's cache path to the file written, or to
// empty when none could be created. True when all was written.
bool write_cache(const std::string& wav_path, Recording& recording, bool use_fallback = true);

// Fills the levels and the frame count from the cache beside `wav_path` when it records the WAV
// file's present size (measured into the recording's file size), identity and the reference pitch
// `reference`, and holds all its rows; sets the cache path and the recording's reference. False,
// silently, otherwise: no cache, another size, another recording's cache, an older cache that
// another file in the folder may have made, levels made at another reference, a frame count
// outside 0..60001 (the levels' capacity), a cut-short file.
bool read_cache(const std::string& wav_path, Recording& recording, ReferencePitch reference = {});

// The identity of the recording at `wav_path` as its cache records it (see above).
std::uint64_t recording_identity(const std::string& wav_path);

// Reads the levels of the recording's cache file back for its current frame count. Errors are
// silent and leave the levels as they were.
void reload_cache(Recording& recording);

// The fallback cache in the program's folder, and its removal (when the viewer closes).
std::string fallback_cache_path();
void remove_fallback_cache();

}  // namespace sonarod::viewer
