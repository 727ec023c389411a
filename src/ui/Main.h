#pragma once

#include <QString>

namespace Platform {
class SettingsStore;
}

namespace VarnelloUi {
class UiServices;
}

namespace TaggerModule {

// Start-up: loads and shows the main window, then the splash that keeps it
// disabled until clicked. Returns at once; from then on events drive the program,
// which ends when the exit window closes. The store and the services must outlive
// the event loop. A start path (a file or a directory from the command line)
// opens its view before the splash shows.
void Main(Platform::SettingsStore& settings, VarnelloUi::UiServices& ui, const QString& startPath = QString());

}  // namespace TaggerModule
