// What SonaroD maps into its process for each command: the dynamic loader's own account of every
// library it loads (LD_DEBUG=files), for the command lines of a WAV file, of an MP3 file and for
// a program whose private modules cannot be found.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "tests/support/encoded_recordings.h"
#include "tests/support/program_run.h"
#include "tests/support/scratch_folder.h"
#include "tests/viewer/support/wav_fixtures.h"

namespace {

namespace fs = std::filesystem;

const std::string Program = SONAROD_PROGRAM;

// The libraries of the window, the decoder and stretcher, and the sound devices.
const std::vector<std::string> WindowAndMediaLibraries = {
    "libQt6Widgets.so", "libQt6Gui.so",      "libavformat.so",   "libavcodec.so",
    "libswresample.so", "librubberband.so",  "libpulse.so",      "libfluidsynth.so",
    "libasound.so",     "sonarod-codecs.so", "sonarod-window.so"};

struct LoadedRun {
  test_support::ProgramRun run;
  std::set<std::string> libraries;  // file names, without the folder
};

// Runs the program with the loader telling every file it loads ("file=PATH [0]; needed by ..." or
// "... dynamically loaded by ...") and collects their names.
LoadedRun run_counting_libraries(const std::string& program, const std::vector<std::string>& arguments) {
  test_support::ProgramOptions options;
  options.environment = {"LD_DEBUG=files", "QT_QPA_PLATFORM=offscreen", "LANG=C", "LC_ALL="};
  LoadedRun loaded{test_support::run_program(program, arguments, options), {}};
  std::istringstream lines(loaded.run.err);
  for (std::string line; std::getline(lines, line);) {
    const auto start = line.find("file=");
    const auto end = line.find(" [", start);
    if (start == std::string::npos || end == std::string::npos) continue;
    const std::string path = line.substr(start + 5, end - start - 5);
    std::string name = fs::path(path).filename().string();
    // libfoo.so.6 and libfoo.so.6.5.0 alike as libfoo.so
    if (const auto so = name.find(".so"); so != std::string::npos) name.resize(so + 3);
    loaded.libraries.insert(name);
  }
  return loaded;
}

std::vector<std::string> present(const std::set<std::string>& loaded, const std::vector<std::string>& names) {
  std::vector<std::string> found;
  for (const std::string& name : names)
    if (loaded.contains(name)) found.push_back(name);
  return found;
}

TEST(SonaroDLibraries, CommandLinesOfAWavFileLoadNoWindowDecoderOrSoundLibrary) {
  test_support::ScratchFolder folder;
  const std::string wav = folder.file("song.wav");
  test_support::write_wav(wav, test_support::sine(440.0, 8000, 44100 * 3));
  const std::vector<std::vector<std::string>> commands = {
      {"--version"}, {"--help"}, {"--analyze", wav}, {"--tuning", wav}, {"--draft", wav}};
  for (const auto& arguments : commands) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    const LoadedRun loaded = run_counting_libraries(Program, arguments);
    ASSERT_EQ(loaded.run.exit_status, 0) << loaded.run.err.substr(0, 4000);
    EXPECT_TRUE(loaded.libraries.contains("libc.so")) << "the loader's account was not read";
    EXPECT_EQ(present(loaded.libraries, WindowAndMediaLibraries), std::vector<std::string>{});
  }
  EXPECT_TRUE(fs::exists(folder.file("song.sac"))) << "the analysis wrote no cache";
  EXPECT_TRUE(fs::exists(folder.file("song.sdw"))) << "the draft wrote no drawing";
}

// An MP3 file needs the decoder: the command loads the codec module (and FFmpeg with it) and
// analyses the file, still without the window's or the sound devices' libraries.
TEST(SonaroDLibraries, AnMp3FileIsAnalysedThroughTheCodecModule) {
  test_support::ScratchFolder folder;
  const std::string mp3 = folder.file("tune.mp3");
  ASSERT_TRUE(test_support::encode_recording(mp3, "sine=frequency=441:sample_rate=44100", 2.0, 1,
                                             "-c:a libmp3lame -b:a 128k"));
  const LoadedRun loaded = run_counting_libraries(Program, {"--analyze", mp3});
  ASSERT_EQ(loaded.run.exit_status, 0) << loaded.run.err.substr(0, 4000);
  EXPECT_TRUE(fs::exists(folder.file("tune.mp3.sac")));
  EXPECT_EQ(present(loaded.libraries, WindowAndMediaLibraries),
            (std::vector<std::string>{"libavformat.so", "libavcodec.so", "libswresample.so",
                                      "librubberband.so", "sonarod-codecs.so"}));
}

// A copy of the program without its modules beside it (and outside the build tree) still runs
// its command lines on WAV files; what needs a module says which file it could not load.
TEST(SonaroDLibraries, AMissingModuleIsNamedInTheMessage) {
  test_support::ScratchFolder folder;
  const std::string program = folder.file("SonaroD");
  fs::copy_file(Program, program);
  const std::string wav = folder.file("song.wav");
  test_support::write_wav(wav, test_support::sine(440.0, 8000, 44100));
  const std::string mp3 = folder.file("tune.mp3");
  ASSERT_TRUE(test_support::encode_recording(mp3, "sine=frequency=441:sample_rate=44100", 1.0, 1,
                                             "-c:a libmp3lame -b:a 128k"));
  test_support::ProgramOptions options;
  options.environment = {"QT_QPA_PLATFORM=offscreen", "LANG=C", "LC_ALL="};

  const auto analysed = test_support::run_program(program, {"--analyze", wav}, options);
  EXPECT_EQ(analysed.exit_status, 0) << analysed.err;
  EXPECT_TRUE(fs::exists(folder.file("song.sac")));

  const auto decoded = test_support::run_program(program, {"--analyze", mp3}, options);
  EXPECT_EQ(decoded.exit_status, 1);
  EXPECT_NE(decoded.err.find("sonarod-codecs.so"), std::string::npos) << decoded.err;
  EXPECT_FALSE(fs::exists(folder.file("tune.mp3.sac")));

  const auto window = test_support::run_program(program, {wav}, options);
  EXPECT_EQ(window.exit_status, 1);
  EXPECT_NE(window.err.find("sonarod-window.so"), std::string::npos) << window.err;
}

}  // namespace
