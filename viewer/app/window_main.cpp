// The window module's entry: the viewer's window, from the application object to its close.
// SonaroD's main() loads this module only for the window, so that the command lines never map
// Qt Widgets, the sound server's, synthesiser's or MIDI libraries.
#include <QApplication>
#include <QClipboard>
#include <QTimer>
#include <memory>

#include "platform/qt/language.h"
#include "viewer/app/application_name.h"
#include "viewer/app/process_exit.h"
#include "viewer/app/termination_signals.h"
#include "viewer/app/window_start.h"
#include "viewer/settings/settings_file.h"
#include "viewer/ui/main_window.h"

extern "C" __attribute__((visibility("default"))) int sonarod_window_main(
    const sonarod::viewer::WindowStart& start) {
  QApplication application(*start.argc, start.argv);
  sonarod::viewer::name_application();
  // The settings file, read once here: the language (the option's, else the setting's, else the
  // locale's), then everything the window takes.
  sonarod::viewer::SettingsBinder settings(sonarod::viewer::settings_file_path().string());
  const auto language =
      sonarod::platform::choose_language(start.language, start.language ? std::string() : settings.language(),
                                         sonarod::platform::system_locale_name());
  const sonarod::platform::InstalledTranslations translations(language,
                                                              sonarod::viewer::TranslationCatalogues);
  sonarod::viewer::TerminationSignals termination;
  const auto session = std::make_unique<sonarod::viewer::Session>();
  sonarod::viewer::MainWindowEnvironment environment;
  environment.settings = &settings;
  sonarod::viewer::MainWindow window(*session, std::move(environment));
  // SIGTERM, SIGINT, SIGHUP: the window closes as on its close box, without asking.
  QObject::connect(&termination, &sonarod::viewer::TerminationSignals::received, &window,
                   [&window] { window.close_unattended(); });
  window.show();
  if (start.file) {
    // After the window is on the screen, so that the analysis progress can be seen.
    QTimer::singleShot(0, &window, [&window, path = *start.file] { window.open_file(path); });
  }
  const int status = application.exec();
  // The window has closed and written all that must last: the rest is teardown, which the process
  // does not wait for. Text the program put on the clipboard is the exception: Qt's teardown hands
  // it to the desktop's clipboard manager, so that it is still there once the program is gone.
  if (window.closed() && !QGuiApplication::clipboard()->ownsClipboard())
    sonarod::viewer::end_process_after_close(status);
  return status;
}
