// lecdl-qt: the desktop window over the same core as the lecdl command line.

#include <QApplication>
#include <QCommandLineParser>

#include <filesystem>
#include <memory>
#include <system_error>

#include "app/connections.h"
#include "app/hosts.h"
#include "app/ini_file.h"
#include "app/version.h"
#include "download/download_engine.h"
#include "ui/start_up.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("lecdl-qt"));
  QApplication::setApplicationVersion(QString::fromStdString(lecdl::VersionText()));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("lecdl-qt: saves the lecture videos of a course series"));
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption config(QStringLiteral("config"),
                                  QStringLiteral("Settings file to use instead of ini.ini beside the program"),
                                  QStringLiteral("FILE"));
  parser.addOption(config);
  parser.process(app);

  const std::filesystem::path settingsPath = parser.isSet(config)
                                                 ? std::filesystem::path(parser.value(config).toStdString())
                                                 : lecdl::DefaultSettingsPath();
  const lecdl::IniFile settings = lecdl::IniFile::Load(settingsPath);

  // The one engine, for the program's life, created empty.
  auto engine = std::make_unique<lecdl::DownloadEngine>();

  lecdl::StartUpOptions options;
  options.window.hosts = lecdl::ReadHosts(settings);
  options.window.settingsPath = settingsPath;
  options.window.download.task.connections = lecdl::ReadConnections(settings);
  std::error_code error;
  options.workDir = std::filesystem::current_path(error);

  return lecdl::RunWindows(std::move(engine), options);
}
