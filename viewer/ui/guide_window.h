// The user guide inside the program: a window with a text browser showing the guide's HTML file
// (SonaroD-guide-ja.html or SonaroD-guide-en.html among the data files), opened from
// ヘルプ → "サポートページ (&S)" and with F1. Links within the guide move in it, so no web
// browser is needed; a link to a web page goes to `open_external` (the desktop's browser).
#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <functional>
#include <string>

class QTextBrowser;
class QUrl;

namespace sonarod::viewer {

class GuideWindow : public QDialog {
  Q_DECLARE_TR_FUNCTIONS(GuideWindow)

 public:
  GuideWindow(std::function<void(const QUrl&)> open_external, QWidget* parent = nullptr);

  // The guide's file name in the interface's language. The Japanese name is the source text and
  // the English catalogue translates it to the English guide's name, so the guide always matches
  // the language of the menus.
  static std::string guide_file_name();

  // Shows the guide file at `path` (from the top), or, when `path` is empty, a line saying the
  // guide was not found; then shows the window and raises it.
  void show_guide(const std::string& path);

  QTextBrowser* browser() const { return browser_; }

 private:
  QTextBrowser* browser_ = nullptr;
  std::function<void(const QUrl&)> open_external_;
};

}  // namespace sonarod::viewer
