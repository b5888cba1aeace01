/*
 * Checks how the viewer's settings travel between the ini file and ViewerSettings. A test writes a
 * text, opens it as an IniFile, and reads it into settings on top of given defaults; for the other
 * direction the settings are put into an IniFile, saved, and read again from a newly opened one.
 * Reading has to cope with whatever a file holds, and writing has to keep the lines that are not
 * the program's to change. Other tests cover where the file is kept, which depends on the program
 * folder and on environment variables, both shared by the whole process.
 */
#include "viewer/settings/settings_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/files/program_folder.h"
#include "tests/support/fifo.h"
#include "tests/support/scratch_folder.h"

namespace sonarod::viewer {
namespace {

// Binary mode writes the bytes as given, so a test can choose its own line ends. The stream is a
// temporary and closes at the end of the statement, which leaves the file complete before anything
// reads it.
void write_text(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}
// Returns the file's bytes unchanged, or an empty string when it cannot be opened.
std::string read_text(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

class SettingsFile : public ::testing::Test {
 protected:
  // Must stay above path_, whose initialiser uses it; members are initialised in the order of
  // declaration.
  test_support::ScratchFolder folder_;
  std::string path_ = folder_.file("SonaroD.ini");
};

TEST_F(SettingsFile, MissingFileGivesTheDefaults) {
  // The two changed fields show that the caller's defaults are used where the file has no value;
  // the remaining checks are the values a ViewerSettings starts with.
  ViewerSettings defaults;
  defaults.row_height_px = 10;
  defaults.loudness = true;
  const ViewerSettings s = read_settings(IniFile(path_), defaults);
  EXPECT_EQ(s.row_height_px, 10);
  EXPECT_TRUE(s.loudness);
  EXPECT_TRUE(s.left_scale);
  EXPECT_EQ(s.forward_step_ms, 5000);
  EXPECT_EQ(s.second_back_step_ms, -500);
  EXPECT_EQ(s.velocity, 127);
  EXPECT_EQ(s.window_width_px, 804);
  EXPECT_EQ(s.default_folder, "");
}

TEST_F(SettingsFile, UnreadableValuesAndLinesKeepTheirDefaults) {
  // The text begins with lines that are no key at all: plain words, control bytes, a value without
  // a name and a section header that is not closed. None of them may disturb the keys that follow.
  write_text(path_,
             "garbage line\n\x01\x02\xff\n=5\n[View\n"
             "[View]\nLeftNote=no\nRightNote=2\n HelpFreq = 1 \nhelpnote=-3\n"
             "[Graphics]\nScrollSpeed=4x\nSensitivity=99999999999\nColor=+30\n"
             "[window]\nlinewidth= 6\r\nWidth=\nMaximized=1\n");
  const ViewerSettings s = read_settings(IniFile(path_), ViewerSettings{});
  EXPECT_TRUE(s.left_scale) << "not an integer";
  EXPECT_TRUE(s.right_scale) << "any integer but 0 is true";
  EXPECT_TRUE(s.show_frequency);
  EXPECT_TRUE(s.show_note_number);
  // The whole value has to be a number: 4x is not read as 4.
  EXPECT_EQ(s.frame_pixels, 1);
  EXPECT_EQ(s.sensitivity, 40) << "out of range of an integer";
  // A leading plus sign is accepted.
  EXPECT_EQ(s.colour_adjustment, 30);
  EXPECT_EQ(s.row_height_px, 6) << "names ignore case, values blank space and line ends";
  // An empty value counts as missing, so the width stays at its default.
  EXPECT_EQ(s.window_width_px, 804);
  EXPECT_TRUE(s.maximized);
}

// A hand-edited file may hold any number. Before, Back1=-2147483648 was negated for the button
// (undefined behaviour) and Forward=2147483647 showed "+2147483 s"; every number now arrives in
// the range the viewer works with.
TEST_F(SettingsFile, EveryNumberIsBroughtIntoRange) {
  struct Case {
    const char* section;
    const char* key;
    const char* value;
    // A pointer to the member lets one loop check a different field in each row.
    int ViewerSettings::*field;
    int expected;
  };
  // Most rows lie just past a limit or at the ends of an int, and a few lie inside the range to
  // show that good values pass unchanged. The step limits are the same on both sides, so a step
  // can be negated and stay in range. ScrollSpeed goes to one of its steps, so 1000 becomes 4.
  const Case cases[] = {
      {"Player", "Forward", "2147483647", &ViewerSettings::forward_step_ms, 600000},
      {"Playback", "RecordingVolume", "500", &ViewerSettings::recording_volume, 200},
      {"Playback", "NotesVolume", "-3", &ViewerSettings::notes_volume, 0},
      {"Player", "Forward", "-2147483648", &ViewerSettings::forward_step_ms, -600000},
      {"Player", "Back1", "-2147483648", &ViewerSettings::back_step_ms, -600000},
      {"Player", "Back1", "-600000", &ViewerSettings::back_step_ms, -600000},
      {"Player", "Back2", "-20000", &ViewerSettings::second_back_step_ms, -20000},
      {"Player", "Back2", "700000", &ViewerSettings::second_back_step_ms, 600000},
      {"Graphics", "ScrollSpeed", "1000", &ViewerSettings::frame_pixels, 4},
      {"Graphics", "ScrollSpeed", "-3", &ViewerSettings::frame_pixels, 1},
      {"Graphics", "Sensitivity", "101", &ViewerSettings::sensitivity, 100},
      {"Graphics", "Sensitivity", "-1", &ViewerSettings::sensitivity, 0},
      {"Graphics", "Color", "2147483647", &ViewerSettings::colour_adjustment, 100},
      {"MIDI", "Delay", "31", &ViewerSettings::midi_delay_frames, 30},
      {"MIDI", "Delay", "-5", &ViewerSettings::midi_delay_frames, 0},
      {"MIDI", "Program", "128", &ViewerSettings::program, 127},
      {"MIDI", "Volume", "-1", &ViewerSettings::velocity, 0},
      {"Playback", "Speed", "10", &ViewerSettings::speed_percent, 25},
      {"Playback", "Speed", "75", &ViewerSettings::speed_percent, 75},
      {"Playback", "Speed", "2147483647", &ViewerSettings::speed_percent, 200},
      {"Playback", "Pitch", "-13", &ViewerSettings::semitones, -12},
      {"Playback", "Pitch", "5", &ViewerSettings::semitones, 5},
      {"Window", "LineWidth", "3", &ViewerSettings::row_height_px, 4},
      {"Window", "LineWidth", "13", &ViewerSettings::row_height_px, 12},
      {"Window", "Width", "8184", &ViewerSettings::window_width_px, 8184},
      {"Window", "Width", "2147483647", &ViewerSettings::window_width_px, 8192},
      {"Window", "Width", "10", &ViewerSettings::window_width_px, 600},
      {"Window", "Left", "-2147483648", &ViewerSettings::left_px, -100000},
      {"Window", "Top", "2147483647", &ViewerSettings::top_px, 100000},
  };
  for (const Case& c : cases) {
    // Each case replaces the file with a single key, so no earlier value can influence the result.
    write_text(path_, std::string("[") + c.section + "]\n" + c.key + "=" + c.value + "\n");
    const ViewerSettings s = read_settings(IniFile(path_), ViewerSettings{});
    EXPECT_EQ(s.*c.field, c.expected) << c.key << "=" << c.value;
  }
}

// A window stored on a larger screen (8184 pixels wide, placed far right) opened far wider than a
// 1600-pixel screen and partly off it. The stored place is fitted to the screen's free area.
TEST_F(SettingsFile, AStoredWindowIsFittedToTheScreen) {
  struct Case {
    const char* what;
    int width, left, top;
    ScreenArea screen;
    int fitted_width, fitted_left, fitted_top;
  };
  // The width is cut to the screen first, but not below 600, and the place is then moved. A window
  // 1000 wide at left 3000 goes to 1600 - 1000 = 600. The top is held at 700 on a screen 900 high,
  // so the upper 200 pixels remain in view even if the window is taller. A free area that starts
  // at 64, 30 moves the window there. On a 480-pixel screen the window keeps 600 and starts at the
  // left edge.
  const Case cases[] = {
      {"fits as it is", 900, 40, 50, {0, 0, 1600, 900}, 900, 40, 50},
      {"wider than the screen", 8184, 0, 0, {0, 0, 1600, 900}, 1600, 0, 0},
      {"right of the screen", 1000, 3000, 0, {0, 0, 1600, 900}, 1000, 600, 0},
      {"above and left of the screen", 800, -500, -300, {0, 0, 1600, 900}, 800, 0, 0},
      {"below the screen", 800, 0, 2000, {0, 0, 1600, 900}, 800, 0, 700},
      {"a screen with a panel on the left", 800, 0, 0, {64, 30, 1536, 870}, 800, 64, 30},
      {"a screen narrower than the narrowest window", 900, 100, 0, {0, 0, 480, 640}, 600, 0, 0},
  };
  for (const Case& c : cases) {
    ViewerSettings s;
    s.window_width_px = c.width;
    s.left_px = c.left;
    s.top_px = c.top;
    fit_window_to_screen(s, c.screen);
    EXPECT_EQ(s.window_width_px, c.fitted_width) << c.what;
    EXPECT_EQ(s.left_px, c.fitted_left) << c.what;
    EXPECT_EQ(s.top_px, c.fitted_top) << c.what;
  }
  // One key of the window's place is enough to count as stored; a file with other sections only is
  // not.
  write_text(path_, "[View]\nLeftNote=0\n");
  EXPECT_FALSE(stores_window_place(IniFile(path_)));
  write_text(path_, "[Window]\nTop=3\n");
  EXPECT_TRUE(stores_window_place(IniFile(path_)));
}

// A 60 MB line used to take over a second and hundreds of megabytes at every start. Only the
// first IniFile::MaxBytes are read, up to the last whole line in them.
TEST_F(SettingsFile, OnlyTheFirstPartOfAHugeFileIsRead) {
  const std::string head = "[Player]\nForward=1500\n";
  // The junk value alone is as long as the cap, so wherever the line starts, the cut falls inside
  // it and Sensitivity lies wholly behind the cut.
  std::string text = head + "junk=" + std::string(IniFile::MaxBytes, 'x') + "\n[Graphics]\nSensitivity=70\n";
  write_text(path_, text);
  const IniFile file(path_);
  const ViewerSettings s = read_settings(file, ViewerSettings{});
  EXPECT_EQ(s.forward_step_ms, 1500) << "keys before the cut are read";
  EXPECT_EQ(s.sensitivity, 40) << "keys after the cut are not";
  EXPECT_FALSE(file.value("Player", "junk")) << "the line the cut went through is dropped";

  // A file that ends exactly at the cap is read whole.
  std::string exact = head + "Back2=-300\n";
  // The filler is a comment line of "; ", the c's and a line end, three bytes besides the c's, and
  // brings the text to exactly MaxBytes. It goes in after the head, so Back2 stays in [Player] and
  // its line end is the last byte read. A cut that dropped the final line would lose it.
  exact.insert(head.size(), "; " + std::string(IniFile::MaxBytes - exact.size() - 3, 'c') + "\n");
  ASSERT_EQ(exact.size(), IniFile::MaxBytes);
  write_text(path_, exact);
  EXPECT_EQ(read_settings(IniFile(path_), ViewerSettings{}).second_back_step_ms, -300);
}

// A FIFO named SonaroD.ini froze the start for good; it now reads as a missing file.
TEST_F(SettingsFile, AFifoReadsAsAMissingFile) {
  ASSERT_TRUE(test_support::make_fifo(path_));
  // Stays empty unless the read finishes, which the check after the timed call relies on.
  std::optional<ViewerSettings> s;
  // Opening a FIFO for reading normally waits for a writer, and there is none here; the time limit
  // turns such a wait into a failed test.
  EXPECT_TRUE(test_support::returns_within([&] { s = read_settings(IniFile(path_), ViewerSettings{}); }, path_));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->forward_step_ms, 5000);
}

TEST_F(SettingsFile, RoundTripKeepsOtherLines) {
  // Holds a comment, an unknown key, a blank line and a foreign section around one key the program
  // does write, LineWidth.
  write_text(path_, "; my notes\n[Window]\nLineWidth=4\nExtra=keep me\n\n[Other]\nA=1\n");
  ViewerSettings s;
  s.default_folder = "/home/someone/songs with spaces";
  s.grouping_colour = true;
  s.left_scale = false;
  s.back_step_ms = -10000;
  s.frame_pixels = 4;
  s.program = 12;
  s.row_height_px = 11;
  s.window_width_px = 1200;
  s.left_px = -8;
  s.maximized = true;
  IniFile file(path_);
  write_settings(file, s);
  ASSERT_TRUE(file.save());

  // Opened anew from the path, so the values come from the saved file and not from the object that
  // was written to.
  const ViewerSettings read = read_settings(IniFile(path_), ViewerSettings{});
  EXPECT_EQ(read.default_folder, s.default_folder);
  EXPECT_TRUE(read.grouping_colour);
  EXPECT_FALSE(read.left_scale);
  EXPECT_EQ(read.back_step_ms, -10000);
  EXPECT_EQ(read.frame_pixels, 4);
  EXPECT_EQ(read.program, 12);
  EXPECT_EQ(read.row_height_px, 11);
  EXPECT_EQ(read.window_width_px, 1200);
  EXPECT_EQ(read.left_px, -8);
  EXPECT_TRUE(read.maximized);

  const std::string text = read_text(path_);
  // rfind from position 0 tests how the text begins: LineWidth is changed where it stood, and the
  // lines around it keep their order.
  EXPECT_EQ(text.rfind("; my notes\n[Window]\nLineWidth=11\nExtra=keep me\n", 0), 0u) << text;
  EXPECT_NE(text.find("[Other]\nA=1\n"), std::string::npos) << text;
  // The file had no [View] section, so it is added. Loudness is written as well, although it still
  // has its default.
  EXPECT_NE(text.find("[View]\nLoudness=0\nGroupingColor=1\n"), std::string::npos) << text;
}

TEST_F(SettingsFile, MidiPortIsReadButNeverWritten) {
  EXPECT_EQ(read_midi_port(IniFile(path_)), "") << "no file: the embedded synthesiser";
  // The blanks around the port are dropped on reading, like those around other values.
  write_text(path_, "[MIDI]\nPort= 128:0 \nProgram=3\n");
  EXPECT_EQ(read_midi_port(IniFile(path_)), "128:0");
  EXPECT_EQ(read_settings(IniFile(path_), ViewerSettings{}).midi_port, "128:0");

  ViewerSettings s;
  s.midi_port = "20:1";  // the window never changes the port; saving leaves the user's line alone
  IniFile file(path_);
  write_settings(file, s);
  ASSERT_TRUE(file.save());
  EXPECT_EQ(read_midi_port(IniFile(path_)), "128:0");
  // Program went from 3 to the default 0, which proves that the save did write to this section and
  // left out only the port.
  EXPECT_EQ(read_settings(IniFile(path_), ViewerSettings{}).program, 0);
}

// The folder "gone" is not created, so the file cannot be written; save reports this by returning
// false.
TEST_F(SettingsFile, SaveFailsWithoutReplacingWhenTheFolderIsGone) {
  IniFile file(folder_.file("gone/SonaroD.ini"));
  file.write_integer("Window", "Top", 3);
  EXPECT_FALSE(file.save());
}

TEST_F(SettingsFile, LivesInTheProgramsFolder) {
  // The program folder is shared by the whole process, so the test sets it back to empty at the
  // end; otherwise later tests would look in a scratch folder.
  sonarod::platform::set_program_folder(folder_.path());
  EXPECT_EQ(settings_file_path(), folder_.path() / "SonaroD.ini");
  sonarod::platform::set_program_folder({});
}

// Installed under a prefix (bin/ beside share/SonaroD), the program writes nothing into the prefix,
// even a writable one in the user's home: its settings go to the user's configuration folder,
// $XDG_CONFIG_HOME/SonaroD, else ~/.config/SonaroD (made when missing).
TEST_F(SettingsFile, AnInstalledProgramKeepsItsSettingsInTheUsersConfigurationFolder) {
  namespace fs = std::filesystem;
  // The two folders together make the installed layout: the program folder is bin, and
  // share/SonaroD stands beside it.
  fs::create_directories(folder_.path() / "prefix" / "bin");
  fs::create_directories(folder_.path() / "prefix" / "share" / "SonaroD");
  sonarod::platform::set_program_folder(folder_.path() / "prefix" / "bin");
  // Copied into strings at once, because the pointer from getenv may no longer be valid after
  // setenv or unsetenv. A variable that is not set is kept as an empty string.
  const std::string previous_xdg = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
  const std::string previous_home = std::getenv("HOME") ? std::getenv("HOME") : "";

  ::setenv("XDG_CONFIG_HOME", folder_.file("config").c_str(), 1);
  // This call also makes the folder, which the next check depends on; the order of the two lines
  // matters.
  EXPECT_EQ(settings_file_path(), folder_.path() / "config" / "SonaroD" / "SonaroD.ini");
  EXPECT_TRUE(fs::is_directory(folder_.path() / "config" / "SonaroD"));
  ::unsetenv("XDG_CONFIG_HOME");
  ::setenv("HOME", folder_.file("home").c_str(), 1);
  EXPECT_EQ(settings_file_path(), folder_.path() / "home" / ".config" / "SonaroD" / "SonaroD.ini");

  // The same folder from its build place (no share/SonaroD beside it) is portable again.
  fs::remove_all(folder_.path() / "prefix" / "share");
  // The program folder was not set again, so the layout must be looked at on each call and not
  // remembered from the first.
  EXPECT_EQ(settings_file_path(), folder_.path() / "prefix" / "bin" / "SonaroD.ini");

  // Empty means the variable was not set before, so it is removed again.
  if (previous_xdg.empty())
    ::unsetenv("XDG_CONFIG_HOME");
  else
    ::setenv("XDG_CONFIG_HOME", previous_xdg.c_str(), 1);
  ::setenv("HOME", previous_home.c_str(), 1);
  sonarod::platform::set_program_folder({});
}

TEST_F(SettingsFile, TheLanguageIsReadButNeverWritten) {
  // read_language_setting takes no path; it finds the file through the program folder, which
  // therefore has to be the scratch folder here.
  sonarod::platform::set_program_folder(folder_.path());
  EXPECT_EQ(read_language_setting(), "");
  write_text(path_, "[View]\nLanguage=en\nLoudness=1\n");
  EXPECT_EQ(read_language_setting(), "en");
  EXPECT_EQ(read_settings(IniFile(path_), ViewerSettings{}).language, "en");
  IniFile file(path_);
  ViewerSettings s;
  // Differs from the file's en, so a save that wrote the language would be noticed.
  s.language = "ja";
  write_settings(file, s);
  ASSERT_TRUE(file.save());
  EXPECT_EQ(read_language_setting(), "en") << "saving the settings keeps the user's line";
  sonarod::platform::set_program_folder({});
}

TEST_F(SettingsFile, ExportChoicesRoundTripBesideTheOtherKeys) {
  write_text(path_, "[Graphics]\nSensitivity=55\n");
  converter::ConversionOptions chosen;
  chosen.time_base = 960;
  chosen.metre_mode = true;
  chosen.numerator = 6;
  // The power of two: 3 stands for a denominator of 2 × 2 × 2 = 8, as the check of denominator()
  // below shows.
  chosen.denominator_power = 3;
  chosen.line_unit = converter::LineUnit::Beat;
  chosen.rhythm_colour = 12;
  chosen.tempo_changes = true;
  chosen.tempo_colour = 16;
  chosen.quantize = 120;
  IniFile file(path_);
  write_export_options(file, chosen);
  ASSERT_TRUE(file.save());
  // Read from the path again, so the choices have been through the file and its text form.
  const converter::ConversionOptions read = read_export_options(IniFile(path_));
  EXPECT_EQ(read.time_base, 960);
  EXPECT_TRUE(read.metre_mode);
  EXPECT_EQ(read.numerator, 6);
  EXPECT_EQ(read.denominator(), 8);
  EXPECT_EQ(read.line_unit, converter::LineUnit::Beat);
  EXPECT_EQ(read.rhythm_colour, 12);
  EXPECT_TRUE(read.tempo_changes);
  EXPECT_EQ(read.tempo_colour, 16);
  EXPECT_EQ(read.quantize, 120);
  EXPECT_NE(read_text(path_).find("Sensitivity=55"), std::string::npos) << "other keys stay";
}

// Unlike the viewer's numbers, these are not moved to the nearest limit: a numerator of 17 gives
// the start value, not the highest one allowed. Each key is judged alone, and the set that results
// must still be valid as a whole.
TEST_F(SettingsFile, ExportChoicesOutOfRangeGiveTheConvertersStart) {
  write_text(path_,
             "[MidiExport]\nTimeBase=500\nMetre=2\nNumerator=17\nDenominator=3\nLinePer=5\nRhythmColour=0\n"
             "TempoChanges=x\nTempoColour=17\nQuantize=961\n");
  const converter::ConversionOptions read = read_export_options(IniFile(path_));
  // The expected values come from a new ConversionOptions, so the test follows when the
  // converter's start values change.
  const converter::ConversionOptions start;
  EXPECT_EQ(read.time_base, start.time_base);
  EXPECT_EQ(read.metre_mode, start.metre_mode);
  EXPECT_EQ(read.numerator, start.numerator);
  EXPECT_EQ(read.denominator_power, start.denominator_power);
  EXPECT_EQ(read.line_unit, start.line_unit);
  EXPECT_EQ(read.rhythm_colour, start.rhythm_colour);
  EXPECT_EQ(read.tempo_changes, start.tempo_changes);
  EXPECT_EQ(read.tempo_colour, start.tempo_colour);
  EXPECT_EQ(read.quantize, start.quantize);
  EXPECT_TRUE(read.valid());
}

TEST_F(SettingsFile, PlaybackSpeedPitchAndEngineAreRememberedAlone) {
  // Sensitivity is put in the file beforehand with a value other than the one in the settings, so
  // the check for 55 shows that the save did not touch it.
  write_text(path_, "[Graphics]\nSensitivity=55\n");
  ViewerSettings s;
  s.speed_percent = 60;
  s.semitones = -3;
  s.finer_stretch = false;
  s.sensitivity = 10;  // not written: only the playback keys are
  IniFile file(path_);
  write_playback_settings(file, s);
  ASSERT_TRUE(file.save());
  const ViewerSettings read = read_settings(IniFile(path_), ViewerSettings{});
  EXPECT_EQ(read.speed_percent, 60);
  EXPECT_EQ(read.semitones, -3);
  EXPECT_FALSE(read.finer_stretch);
  EXPECT_EQ(read.sensitivity, 55);
  // Replaces the whole file, so the finer_stretch value of false saved above is gone and only the
  // unknown engine name decides.
  write_text(path_, "[Playback]\nEngine=something\n");
  EXPECT_TRUE(read_settings(IniFile(path_), ViewerSettings{}).finer_stretch) << "an unknown engine is the finer one";
}

}  // namespace
}  // namespace sonarod::viewer
