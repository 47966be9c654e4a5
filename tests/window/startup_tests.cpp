// The exit paths of the tester program's start-up, with fixture modules in place of the real
// ones and a window that closes itself once it is shown.
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QtTest/QtTest>
#include <sstream>

#include "app/tester_startup.h"
#include "app/tester_window.h"
#include "maskfmt/number.h"

using maskfmt::app::StartupModule;
using maskfmt::app::TesterWindow;

namespace {

std::vector<StartupModule> fixture(const QString& name, QStringList& loaded) {
  auto ok = [&loaded](const char* module) {
    return StartupModule{module, [&loaded, module](std::ostream&) {
                           loaded << module;
                           return true;
                         }};
  };
  if (name == "passing") return {ok("assert"), ok("locale"), ok("format")};
  if (name == "failing check") {
    return {ok("assert"),
            {"format",
             [&loaded](std::ostream& out) {
               loaded << "format";
               out << "ASSERTION FAILED!\n  [equal? format 1 \"0\" \"2\"]\n";
               return false;
             }},
            ok("window")};
  }
  // A module whose loading raises: nothing after it loads.
  return {ok("assert"),
          {"locale",
           [&loaded](std::ostream&) -> bool {
             loaded << "locale";
             maskfmt::raise(maskfmt::Category::user, "Locale xx is not supported");
           }},
          ok("format")};
}

}  // namespace

class StartupTest : public QObject {
  Q_OBJECT

 private slots:
  void exit_paths_data() {
    QTest::addColumn<QString>("modules");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("console");
    QTest::addColumn<QStringList>("loaded");
    QTest::addColumn<bool>("window_opened");
    QTest::newRow("closed window")
        << "passing" << 0 << "" << QStringList{"assert", "locale", "format"} << true;
    QTest::newRow("failing check")
        << "failing check" << 0 << "ASSERTION FAILED!\n  [equal? format 1 \"0\" \"2\"]\n"
        << QStringList{"assert", "format", "window"} << true;
    QTest::newRow("erroring module")
        << "erroring module" << 254
        << "*** User Error: \"Locale xx is not supported\"\n*** Where: ???\n*** Stack: locale\n"
        << QStringList{"assert", "locale"} << false;
  }

  void exit_paths() {
    QFETCH(QString, modules);
    QFETCH(int, status);
    QFETCH(QString, console);
    QFETCH(QStringList, loaded);
    QFETCH(bool, window_opened);

    QStringList actually_loaded;
    const std::vector<StartupModule> fixture_modules = fixture(modules, actually_loaded);
    std::ostringstream out;
    bool opened = false;
    QString selected;
    auto make_window = [] {
      std::vector<maskfmt::app::LanguageEntry> languages{{"Deutsch", "de"}, {"English", "en"}};
      return std::make_unique<TesterWindow>(
          languages, "Legend:\n", [](std::string_view, std::string_view, std::string_view locale) {
            return std::string(locale);
          });
    };
    auto shown = [&](TesterWindow& window) {
      opened = window.isVisible();
      selected = window.result_line()->text();
      window.close();  // as the user's close box would
    };

    const int result = maskfmt::app::run_tester(*qApp, fixture_modules, out, make_window, shown);

    QCOMPARE(result, status);
    QCOMPARE(QString::fromStdString(out.str()), console);
    QCOMPARE(actually_loaded, loaded);
    QCOMPARE(opened, window_opened);
    if (window_opened) QCOMPARE(selected, QString("en"));  // English is selected at start
    QVERIFY(QApplication::topLevelWidgets().isEmpty() || !QApplication::activeWindow());
  }
};

QTEST_MAIN(StartupTest)
#include "startup_tests.moc"
