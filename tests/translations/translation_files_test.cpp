// The translation files and the user guides as the repository holds them: every source text has a
// finished English translation that keeps what the program relies on (placeholders, accelerator
// keys, file-dialog patterns, the spacing a message is joined with), and both guides have the same
// sections with links that lead somewhere.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QXmlStreamReader>
#include <filesystem>

namespace {

const QString SourceFolder = QStringLiteral(SONAROD_SOURCE_DIR);

struct Message {
  QString context;
  QString source;
  QString translation;
  bool unfinished = false;
};

std::vector<Message> read_ts(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  std::vector<Message> messages;
  QXmlStreamReader xml(&file);
  QString context;
  Message message;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    if (xml.name() == u"name") {
      context = xml.readElementText();
    } else if (xml.name() == u"message") {
      message = Message{context, {}, {}, false};
    } else if (xml.name() == u"source") {
      message.source = xml.readElementText();
    } else if (xml.name() == u"translation") {
      message.unfinished = xml.attributes().value("type") == u"unfinished" ||
                           xml.attributes().value("type") == u"vanished" ||
                           xml.attributes().value("type") == u"obsolete";
      message.translation = xml.readElementText();
      messages.push_back(message);
    }
  }
  EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
  return messages;
}

QStringList placeholders(const QString& text) {
  QStringList found;
  for (const auto& match : QRegularExpression("%\\d").globalMatch(text)) found << match.captured();
  found.sort();
  return found;
}

std::string describe(const Message& m) {
  return (m.context + " / " + m.source).toStdString();
}

class TranslationFile : public ::testing::TestWithParam<const char*> {};

TEST_P(TranslationFile, EverySourceTextHasAFinishedTranslationThatKeepsWhatTheProgramNeeds) {
  const std::vector<Message> messages = read_ts(SourceFolder + "/translations/" + GetParam());
  ASSERT_GT(messages.size(), 20u);
  for (const Message& m : messages) {
    SCOPED_TRACE(describe(m));
    EXPECT_FALSE(m.unfinished);
    EXPECT_FALSE(m.translation.trimmed().isEmpty());
    EXPECT_NE(m.translation, m.source) << "left in Japanese";
    EXPECT_EQ(placeholders(m.translation), placeholders(m.source));
    // A menu item keeps an accelerator key.
    EXPECT_EQ(m.source.contains('&'), m.translation.contains('&'));
    // Texts joined after a path: the Japanese ones begin with two spaces, the English ones with
    // one ("melody.sdw has unsaved changes"); prefixes keep their trailing ": ".
    EXPECT_FALSE(m.translation.startsWith("  "));
    if (m.source.startsWith("  ")) {
      EXPECT_TRUE(m.translation.startsWith(" "));
    }
    EXPECT_EQ(m.source.endsWith(": "), m.translation.endsWith(": "));
    // A file-dialog filter "caption|patterns|...": the same patterns, only the captions translated.
    if (m.source.contains('|')) {
      const QStringList source_parts = m.source.split('|');
      const QStringList translated_parts = m.translation.split('|');
      ASSERT_EQ(source_parts.size(), translated_parts.size());
      for (int i = 1; i < source_parts.size(); i += 2) EXPECT_EQ(source_parts[i], translated_parts[i]);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Catalogues, TranslationFile, ::testing::Values("sonarod_en.ts", "sdw2mid_en.ts"));

TEST(TranslationFiles, TheGuideNameTranslatesToTheEnglishGuide) {
  const std::vector<Message> messages = read_ts(SourceFolder + "/translations/sonarod_en.ts");
  const auto guide = std::find_if(messages.begin(), messages.end(),
                                  [](const Message& m) { return m.source == "SonaroD-guide-ja.html"; });
  ASSERT_NE(guide, messages.end());
  for (const QString& name : {guide->source, guide->translation}) {
    EXPECT_TRUE(std::filesystem::is_regular_file((SourceFolder + "/docs/guide/" + name).toStdString()))
        << name.toStdString();
  }
}

QString read_text(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return QString::fromUtf8(file.readAll());
}

QStringList captures(const QString& text, const QString& pattern) {
  QStringList found;
  for (const auto& match : QRegularExpression(pattern).globalMatch(text)) found << match.captured(1);
  return found;
}

// The lead adds sections to both guides; a section in one language only, or a link to a section
// that is not there, is what this catches.
TEST(UserGuides, BothLanguagesHaveTheSameSectionsAndEveryLinkLeadsToOne) {
  const QString japanese = read_text(SourceFolder + "/docs/guide/SonaroD-guide-ja.html");
  const QString english = read_text(SourceFolder + "/docs/guide/SonaroD-guide-en.html");
  const QStringList japanese_ids = captures(japanese, "<h[1-6] id=\"([^\"]+)\"");
  const QStringList english_ids = captures(english, "<h[1-6] id=\"([^\"]+)\"");
  EXPECT_GE(japanese_ids.size(), 10);
  EXPECT_EQ(japanese_ids, english_ids);
  for (const QString* guide : {&japanese, &english}) {
    const QSet<QString> anchors(japanese_ids.begin(), japanese_ids.end());
    for (const QString& target : captures(*guide, "href=\"#([^\"]+)\"")) {
      EXPECT_TRUE(anchors.contains(target)) << "a link to #" << target.toStdString();
      // QTextBrowser scrolls to <a name>, so every section carries one too.
      EXPECT_TRUE(guide->contains("<a name=\"" + target + "\">")) << target.toStdString();
    }
  }
  // The English guide is in English: no Japanese text in its running prose (menu names are given
  // in English there).
  EXPECT_FALSE(english.contains(QRegularExpression("[\\x{3040}-\\x{30ff}]{6,}")));
}

}  // namespace
