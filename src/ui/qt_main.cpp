// lecdl-qt: the desktop window over the same core as the lecdl command line.

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/run_config.h"
#include "app/settings_place.h"
#include "app/version.h"
#include "engine/download_engine.h"
#include "os/console.h"
#include "ui/fonts.h"
#include "ui/qt_chinese.h"
#include "ui/qt_messages.h"
#include "ui/start_up.h"

namespace {

const QCommandLineOption& ConfigOption() {
  static const QCommandLineOption config(
      QStringLiteral("config"),
      QStringLiteral("Settings file (default: ini.ini beside the program, else ~/.config/lecdl/ini.ini)"),
      QStringLiteral("FILE"));
  return config;
}

const QCommandLineOption& InDataFolderOption() {
  static const QCommandLineOption option(
      QStringLiteral("in-data-folder"),
      QStringLiteral("Work in $XDG_DATA_HOME/lecdl (made when missing) rather than the current folder: "
                     "the window keeps its skin files in the folder it works in (the desktop entry starts it so)"));
  return option;
}

void DescribeOptions(QCommandLineParser& parser) {
  QCoreApplication::setApplicationName(QStringLiteral("lecdl-qt"));
  QCoreApplication::setApplicationVersion(QString::fromStdString(lecdl::VersionText()));
  parser.setApplicationDescription(QStringLiteral("lecdl-qt: saves the lecture videos of a course series"));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addOption(ConfigOption());
  parser.addOption(InDataFolderOption());
}

// Parses the command line against `app`; --help, --version and a bad option print and end the
// program here (on Windows in a message box unless the program was started with its output sent
// somewhere, as Qt decides).
void ParseOrExit(QCommandLineParser& parser, const QCoreApplication& app) {
  DescribeOptions(parser);
  parser.process(app);
}

[[noreturn]] void PrintAndExit(const QString& text, std::FILE* stream, int status) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
  std::fflush(stream);
  std::exit(status);
}

// The same, for output known to go somewhere (a console, a file, a pipe): printed there. Qt would
// show it in a message box on Windows whenever the program was started from a console without
// its handles redirected.
[[noreturn]] void PrintParsed(QCommandLineParser& parser) {
  DescribeOptions(parser);
  const QString name = QCoreApplication::applicationName();
  if (!parser.parse(QCoreApplication::arguments())) {
    PrintAndExit(name + QStringLiteral(": ") + parser.errorText() + u'\n', stderr, EXIT_FAILURE);
  }
  if (parser.isSet(QStringLiteral("version"))) {
    PrintAndExit(name + u' ' + QCoreApplication::applicationVersion() + u'\n', stdout, EXIT_SUCCESS);
  }
  PrintAndExit(parser.helpText(), stdout, EXIT_SUCCESS);
}

// A command line that only asks for text: answered without a window, so without a display.
bool OnlyPrints(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--config") == 0) {
      ++i;  // its value is a file name, whatever it looks like
      continue;
    }
    for (const char* flag : {"-h", "--help", "-?", "--help-all", "-v", "--version"}) {
      if (std::strcmp(argv[i], flag) == 0) return true;
    }
  }
  return false;
}

// Started from the desktop menu the working folder is the user's home, which is no place for
// the window's skin files: it works in a folder of its own instead.
void EnterDataFolder() {
  const std::filesystem::path folder = lecdl::UserDataFolder();
  std::error_code error;
  if (!folder.empty()) std::filesystem::create_directories(folder, error);
  if (!folder.empty() && !error) std::filesystem::current_path(folder, error);
  if (folder.empty() || error) {
    std::fprintf(stderr, "lecdl-qt: cannot work in %s (%s); working in the current folder\n",
                 folder.empty() ? "the data folder" : folder.string().c_str(),
                 folder.empty() ? "neither XDG_DATA_HOME nor HOME is set" : error.message().c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (OnlyPrints(argc, argv)) {
    // A window program on Windows has no console of its own: the text goes to the console it was
    // started from, or where its output was sent. With neither, Qt shows it in a message box.
    // QApplication would load a platform plugin first and abort where no display exists.
    const bool printsSomewhere = lecdl::UseParentConsole();
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    if (printsSomewhere) PrintParsed(parser);
    ParseOrExit(parser, app);
    return 0;
  }

#ifdef Q_OS_WIN
  lecdl::QuietQtMessages();
#endif
  QApplication app(argc, argv);
  QCommandLineParser parser;
  ParseOrExit(parser, app);
  // The icon is the installed one of the icon theme (an SVG, so Qt's SVG plugin reads it); where
  // either is missing the windows keep the platform's default, which on Windows is the program's
  // own icon (its resource IDI_ICON1).
  QGuiApplication::setDesktopFileName(QStringLiteral("lecdl-qt"));
  if (const QIcon icon = QIcon::fromTheme(QStringLiteral("lecdl")); !icon.isNull()) QApplication::setWindowIcon(icon);
  lecdl::LoadQtChinese(app);
  std::string notice;
  if (!lecdl::SetUpApplicationFonts(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"))) {
    notice = lecdl::NoChineseFontNotice().toStdString();
    std::fprintf(stderr, "%s\n", notice.c_str());
  }

  std::string settingsError;
  auto settingsPath = lecdl::ChooseSettingsPath(
      parser.isSet(ConfigOption()) ? std::optional<std::string>(parser.value(ConfigOption()).toStdString())
                                   : std::nullopt,
      settingsError);
  if (!settingsPath) {
    std::fprintf(stderr, "%s\n", settingsError.c_str());
#ifdef Q_OS_WIN
    // A window program's standard error is shown nowhere: the reason it does not start is.
    QMessageBox::critical(nullptr, QStringLiteral("lecdl-qt"), QString::fromStdString(settingsError));
#endif
    return 2;
  }
  if (parser.isSet(InDataFolderOption())) {
    std::error_code absolute;
    const std::filesystem::path full = std::filesystem::absolute(*settingsPath, absolute);
    if (!absolute) settingsPath = full;  // a --config name given relative stays the same file
    EnterDataFolder();
  }
  const lecdl::RunConfig config = lecdl::LoadRunConfig(*settingsPath);
  // A settings file in another encoding, or a host that is no host, is told before the start;
  // the defaults stand in for what could not be read.
  std::vector<std::string> problems = config.hostProblems;
  if (!config.settingsProblem.empty()) problems.insert(problems.begin(), config.settingsProblem);
  if (!problems.empty()) {
    QString text = QString::fromUtf8("设置文件有误，相应的设置按默认值使用：");
    for (const std::string& problem : problems) text += QStringLiteral("\n") + QString::fromStdString(problem);
    QMessageBox::warning(nullptr, QString::fromUtf8("提示"), text);
  }

  // The one engine, for the program's life, created empty.
  auto engine = std::make_unique<lecdl::DownloadEngine>();

  lecdl::StartUpOptions options;
  options.window.hosts = config.hosts;
  options.window.settingsPath = *settingsPath;
  options.window.download.task.connections = config.connections;
  // The window saves one video after the other: the settings' parallel= is the command line's.
  options.window.notice = notice;
  std::error_code error;
  options.workDir = std::filesystem::current_path(error);

  return lecdl::RunWindows(std::move(engine), options);
}
