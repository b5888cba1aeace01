/*
 * These tests put INI text into a scratch file, read it back through a new IniFile, and compare
 * the resulting ViewerSettings with the expected values. Where a test saves, write_settings
 * changes an IniFile object and save() must then succeed before the file is opened again, so the
 * later checks see what reached the disk. A fresh fixture for each test keeps their files apart.
 */
#include "viewer/app/settings_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/program_folder.h"
#include "tests/support/scratch_folder.h"

namespace sonarod::viewer {
namespace {

void write_text(const std::string& path, const std::string& text) {
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // caller opens the file. Binary mode keeps bytes such as \r\n as given.
  std::ofstream(path, std::ios::binary) << text;
}
std::string read_text(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

class SettingsFile : public ::testing::Test {
 protected:
  test_support::ScratchFolder folder_;
  // Must stay declared after folder_, because its initialiser calls folder_.file(). The file
  // itself does not exist until a test writes or saves it.
  std::string path_ = folder_.file("SonaroD.ini");
};

TEST_F(SettingsFile, MissingFileGivesTheDefaults) {
  ViewerSettings defaults;
  // Values set by the caller, to show that read_settings falls back on the defaults it is handed;
  // the fields left alone show the struct's own initial values.
  defaults.LineWidth = 10;
  defaults.Loudness = true;
  const ViewerSettings s = read_settings(IniFile(path_), defaults);
  EXPECT_EQ(s.LineWidth, 10);
  EXPECT_TRUE(s.Loudness);
  EXPECT_TRUE(s.LeftNote);
  EXPECT_EQ(s.Forward, 5000);
  EXPECT_EQ(s.Back2, -500);
  EXPECT_EQ(s.Volume, 127);
  EXPECT_EQ(s.Width, 804);
  EXPECT_EQ(s.DefaultDir, "");
}

TEST_F(SettingsFile, UnreadableValuesAndLinesKeepTheirDefaults) {
  write_text(path_,
             "garbage line\n\x01\x02\xff\n=5\n[View\n"
             "[View]\nLeftNote=no\nRightNote=2\n HelpFreq = 1 \nhelpnote=-3\n"
             "[Graphics]\nScrollSpeed=4x\nSensitivity=99999999999\nColor=+30\n"
             "[window]\nlinewidth= 6\r\nWidth=\nMaximized=1\n");
  const ViewerSettings s = read_settings(IniFile(path_), ViewerSettings{});
  EXPECT_TRUE(s.LeftNote) << "not an integer";
  EXPECT_TRUE(s.RightNote) << "any integer but 0 is true";
  EXPECT_TRUE(s.HelpFreq);
  EXPECT_TRUE(s.HelpNote);
  // The whole value has to be a number: 4x is not taken as 4.
  EXPECT_EQ(s.ScrollSpeed, 1);
  EXPECT_EQ(s.Sensitivity, 40) << "out of range of an integer";
  EXPECT_EQ(s.Color, 30);
  EXPECT_EQ(s.LineWidth, 6) << "names ignore case, values blank space and line ends";
  EXPECT_EQ(s.Width, 804);
  EXPECT_TRUE(s.Maximized);
}

TEST_F(SettingsFile, RoundTripKeepsOtherLines) {
  write_text(path_, "; my notes\n[Window]\nLineWidth=4\nExtra=keep me\n\n[Other]\nA=1\n");
  ViewerSettings s;
  s.DefaultDir = "/home/someone/songs with spaces";
  s.GroupingColor = true;
  s.LeftNote = false;
  s.Back1 = -10000;
  s.ScrollSpeed = 4;
  s.Program = 12;
  s.LineWidth = 11;
  s.Width = 1200;
  s.Left = -8;
  s.Maximized = true;
  IniFile file(path_);
  write_settings(file, s);
  ASSERT_TRUE(file.save());

  const ViewerSettings read = read_settings(IniFile(path_), ViewerSettings{});
  EXPECT_EQ(read.DefaultDir, s.DefaultDir);
  EXPECT_TRUE(read.GroupingColor);
  EXPECT_FALSE(read.LeftNote);
  EXPECT_EQ(read.Back1, -10000);
  EXPECT_EQ(read.ScrollSpeed, 4);
  EXPECT_EQ(read.Program, 12);
  EXPECT_EQ(read.LineWidth, 11);
  EXPECT_EQ(read.Width, 1200);
  EXPECT_EQ(read.Left, -8);
  EXPECT_TRUE(read.Maximized);

  const std::string text = read_text(path_);
  // rfind with position 0 matches only at the start of the text, so the comment stays first and
  // LineWidth changes from 4 to 11 in place, ahead of the unknown key Extra.
  EXPECT_EQ(text.rfind("; my notes\n[Window]\nLineWidth=11\nExtra=keep me\n", 0), 0u) << text;
  EXPECT_NE(text.find("[Other]\nA=1\n"), std::string::npos) << text;
  // The file had no [View] section, so saving has to add it.
  EXPECT_NE(text.find("[View]\nLoudness=0\nGroupingColor=1\n"), std::string::npos) << text;
}

TEST_F(SettingsFile, MidiPortIsReadButNeverWritten) {
  EXPECT_EQ(read_midi_port(IniFile(path_)), "") << "no file: the embedded synthesiser";
  write_text(path_, "[MIDI]\nPort= 128:0 \nProgram=3\n");
  EXPECT_EQ(read_midi_port(IniFile(path_)), "128:0");
  EXPECT_EQ(read_settings(IniFile(path_), ViewerSettings{}).Port, "128:0");

  ViewerSettings s;
  s.Port = "20:1";  // the window never changes the port; saving leaves the user's line alone
  IniFile file(path_);
  write_settings(file, s);
  ASSERT_TRUE(file.save());
  EXPECT_EQ(read_midi_port(IniFile(path_)), "128:0");
  // Program went from 3 to 0, which proves that the save did write to [MIDI] and passed over Port
  // alone.
  EXPECT_EQ(read_settings(IniFile(path_), ViewerSettings{}).Program, 0);
}

TEST_F(SettingsFile, SaveFailsWithoutReplacingWhenTheFolderIsGone) {
  IniFile file(folder_.file("gone/SonaroD.ini"));
  file.write_integer("Window", "Top", 3);
  EXPECT_FALSE(file.save());
}

TEST_F(SettingsFile, LivesInTheProgramsFolder) {
  sonarod::platform::set_program_folder(folder_.path());
  EXPECT_EQ(settings_file_path(), folder_.path() / "SonaroD.ini");
  // Resets the folder for later tests in the same process, since the scratch folder belongs to
  // this test only.
  sonarod::platform::set_program_folder({});
}

}  // namespace
}  // namespace sonarod::viewer
