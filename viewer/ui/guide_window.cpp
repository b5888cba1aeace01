/*
 * Shows the guide's HTML in a text browser and sends each clicked link either back into that
 * browser or out through the callback.
 */
#include "viewer/ui/guide_window.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace sonarod::viewer {

GuideWindow::GuideWindow(std::function<void(const QUrl&)> open_external, QWidget* parent)
    : QDialog(parent, Qt::Window), open_external_(std::move(open_external)) {
  setWindowTitle(tr("SonaroD ユーザーガイド"));
  resize(760, 640);
  browser_ = new QTextBrowser(this);
  browser_->setObjectName("guide_browser");
  // The browser would otherwise follow a clicked link itself; anchorClicked is still emitted, so
  // the handler below decides.
  browser_->setOpenLinks(false);
  connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
    const QUrl target = browser_->source().resolved(link);
    if (target.isLocalFile()) {
      browser_->setSource(target);
    } else if (open_external_) {
      open_external_(target);
    }
  });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser_);
}

std::string GuideWindow::guide_file_name() {
  return tr("SonaroD-guide-ja.html").toStdString();
}

void GuideWindow::show_guide(const std::string& path) {
  if (path.empty()) {
    browser_->setPlainText(
        tr("ユーザーガイドのファイルが見つかりません: %1").arg(QString::fromStdString(guide_file_name())));
  } else {
    browser_->setSource(QUrl::fromLocalFile(QFileInfo(QString::fromStdString(path)).absoluteFilePath()));
  }
  // The window may already be open behind others, where show() alone changes nothing.
  show();
  raise();
  activateWindow();
}

}  // namespace sonarod::viewer
