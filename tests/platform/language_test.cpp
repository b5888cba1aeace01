// The programs' language: the choice from option, setting and locale, the --lang option, and the
// translators as the programs install them (the built English catalogues, Qt's Japanese ones).
#include "platform/qt/language.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "common/translated_text.h"
#include "platform/files/program_folder.h"
#include "tests/support/scratch_folder.h"

namespace sonarod::platform {
namespace {

TEST(Language, LocaleOptionAndSettingChooseTheLanguage) {
  // The rows below climb in precedence: the locale alone, then a setting against the locale, then
  // an option against both.
  struct Case {
    // std::nullopt stands for a command line without --lang.
    std::optional<Language> option;
    const char* setting;
    const char* locale;
    Language expected;
  };
  const Case cases[] = {
      {std::nullopt, "", "ja_JP", Language::Japanese},
      {std::nullopt, "", "ja", Language::Japanese},
      {std::nullopt, "", "en_GB", Language::English},
      {std::nullopt, "", "de_DE", Language::English},
      {std::nullopt, "", "C", Language::English},
      {std::nullopt, "", "", Language::English},
      {std::nullopt, "", "jv_ID", Language::English},  // Javanese: "j" alone is not Japanese
      {std::nullopt, "en", "ja_JP", Language::English},
      {std::nullopt, "ja", "en_US", Language::Japanese},
      {std::nullopt, "fr", "ja_JP", Language::Japanese},  // an unknown setting follows the locale
      {std::nullopt, "JA", "en_US", Language::English},   // codes are lower case, as --lang takes them
      {Language::English, "ja", "ja_JP", Language::English},
      {Language::Japanese, "en", "en_US", Language::Japanese},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(choose_language(c.option, c.setting, c.locale), c.expected)
        << "setting " << c.setting << ", locale " << c.locale;
  }
}

// Calls take_language_option on each argument list and checks three results: the language, whether
// an error text was set, and the arguments that remain.
TEST(Language, TheLangOptionIsTakenOutOfTheArguments) {
  struct Case {
    std::vector<std::string> arguments;
    std::optional<Language> expected;
    std::vector<std::string> left;
    // Tells a bad option from an absent one, since both give std::nullopt as the language.
    bool error;
  };
  // A repeated option is removed each time and the last one wins, so "ja" followed by "en" gives
  // English and leaves nothing. After "--" the arguments stay as they are.
  const Case cases[] = {
      {{"song.wav"}, std::nullopt, {"song.wav"}, false},
      {{"--lang", "en", "song.wav"}, Language::English, {"song.wav"}, false},
      {{"--analyze", "--lang=ja", "a.wav"}, Language::Japanese, {"--analyze", "a.wav"}, false},
      {{"--lang", "ja", "--lang", "en"}, Language::English, {}, false},
      {{"--", "--lang", "en"}, std::nullopt, {"--", "--lang", "en"}, false},  // a file named --lang
      {{"--lang"}, std::nullopt, {}, true},
      {{"--lang", "de"}, std::nullopt, {}, true},
      {{"--lang="}, std::nullopt, {}, true},
  };
  for (const Case& c : cases) {
    // A copy, because the call edits the vector it is given, while the failure messages still
    // print the arguments as they were.
    std::vector<std::string> arguments = c.arguments;
    std::string error;
    const std::optional<Language> language = take_language_option(arguments, error);
    EXPECT_EQ(language, c.expected) << testing::PrintToString(c.arguments);
    EXPECT_EQ(!error.empty(), c.error) << error;
    // After an error the remaining arguments are not checked, so the empty lists in those rows
    // promise nothing.
    if (!c.error) {
      EXPECT_EQ(arguments, c.left) << testing::PrintToString(c.arguments);
    }
  }
}

// The catalogues the build made beside the SonaroD program.
class InstalledTranslationsTest : public ::testing::Test {
 protected:
  // Must run before a test constructs its InstalledTranslations, which look for the catalogues by
  // way of the program folder.
  void SetUp() override { set_program_folder(SONAROD_VIEWER_FOLDER); }
  // The folder is state shared by the whole process, so it is cleared for the next test, also
  // after a test that set its own.
  void TearDown() override { set_program_folder({}); }
};

TEST_F(InstalledTranslationsTest, EnglishTranslatesTheWindowsAndTheCoreUntilRemoved) {
  {
    // Lives only to the end of the inner block. Its destruction takes the translators out again,
    // which the two checks after the block rely on.
    const InstalledTranslations english(Language::English, {"sonarod", "sdw2mid"});
    EXPECT_TRUE(english.complete());
    EXPECT_EQ(QCoreApplication::translate("MainWindow", "開く (&O)"), "&Open");
    EXPECT_EQ(QCoreApplication::translate("ConversionOptionsPanel", "タイムベース"), "Time base");
    EXPECT_EQ(common::translated("ファイルがオープンできません."), "The file cannot be opened.");
    EXPECT_EQ(common::translated("出力しました"), "Written");
    // A text without an entry comes back unchanged, not empty.
    EXPECT_EQ(common::translated("no such source text"), "no such source text");
  }
  EXPECT_EQ(QCoreApplication::translate("MainWindow", "開く (&O)"), "開く (&O)");
  EXPECT_EQ(common::translated("出力しました"), "出力しました");
}

TEST_F(InstalledTranslationsTest, JapaneseKeepsOurTextsAndTranslatesQtsOwn) {
  const InstalledTranslations japanese(Language::Japanese, {"sonarod", "sdw2mid"});
  // The source texts are themselves Japanese, so here the lookup has to return its own key.
  EXPECT_EQ(QCoreApplication::translate("MainWindow", "開く (&O)"), "開く (&O)");
  EXPECT_EQ(common::translated("出力しました"), "出力しました");
  // The button texts of Qt's dialogs (QMessageBox, QFileDialog) from Qt's Japanese catalogue.
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "キャンセル");
}

TEST_F(InstalledTranslationsTest, AMissingCatalogueLeavesTheSourceTexts) {
  test_support::ScratchFolder empty;
  // Replaces the folder from SetUp with one that holds no catalogues, so the lookup fails although
  // the built ones exist.
  set_program_folder(empty.path());
  const InstalledTranslations english(Language::English, {"sonarod"});
  // The missing catalogue is reported only through complete(); construction still succeeds and
  // lookups fall back to the source text.
  EXPECT_FALSE(english.complete());
  EXPECT_EQ(QCoreApplication::translate("MainWindow", "開く (&O)"), "開く (&O)");
  EXPECT_EQ(common::translated("出力しました"), "出力しました");
}

}  // namespace
}  // namespace sonarod::platform

int main(int argc, char** argv) {
  // Qt keeps installed translators on the application object, so it has to exist before the tests
  // run and outlive them. That is why this file has its own main.
  QCoreApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
