/*
 * Renders a song's MIDI bytes to a mono 44100 Hz WAV and, when the recipe asks for MP3, encodes
 * that WAV with ffmpeg as a child process. Both steps are skipped for a file that already exists,
 * and an empty path reports failure.
 */
#include "tools/song_recording.h"

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <vector>

#include "tools/song_render.h"
#include "tools/wav_image.h"

namespace sonarod::tools {

bool encode_mp3(const std::string& wav, const std::string& mp3) {
  // The temporary name still ends in .mp3 because ffmpeg picks the container from the extension.
  const std::string partial = mp3 + ".part.mp3";
  std::vector<std::string> arguments{"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", wav,
                                     "-codec:a", "libmp3lame", "-b:a", "128k", partial};
  // These pointers borrow the strings' buffers, so arguments must stay unchanged until the spawn,
  // and the list must end in a null.
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawnp(&child, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  std::error_code error;
  std::filesystem::rename(partial, mp3, error);
  return !error;
}

std::string song_recording(const TestSong& song, const std::string& folder, const SongSound& sound) {
  const std::string wav = (std::filesystem::path(folder) / sound.file_name(song.recipe.name, "wav")).string();
  // Reuse goes by name alone: a changed recipe needs a new name or the old file deleted.
  if (!std::filesystem::exists(wav)) {
    const auto samples = render_midi(song.midi_file, sound.soundfont);
    if (!samples || !write_bytes(wav, make_wav_image(*samples, 44100, 1))) return {};
  }
  if (!song.recipe.mp3) return wav;
  const std::string mp3 = (std::filesystem::path(folder) / sound.file_name(song.recipe.name, "mp3")).string();
  if (!std::filesystem::exists(mp3) && !encode_mp3(wav, mp3)) return {};
  return mp3;
}

}  // namespace sonarod::tools
