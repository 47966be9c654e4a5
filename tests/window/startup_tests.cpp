// The exit paths of the tester program: the start-up sequence over fixture modules, then the
// window, which closes itself once it is shown (as the user's close box would).
#include <QApplication>
#include <QLineEdit>
#include <QtTest/QtTest>
#include <sstream>

#include "eval/runtime.h"
#include "selfcheck/selfcheck.h"
#include "window/tester_startup.h"
#include "window/tester_window.h"

using maskfmt::app::Module;
using maskfmt::app::TesterWindow;
using maskfmt::script::Runtime;

namespace {

// The self-check modules, then the fixture's own, then a module that notes it was loaded.
std::vector<Module> fixture(const QString& name, bool* last_loaded) {
  // The self-check modules come first and "last" comes at the end, so a fixture's own script
  // always runs between them; script-only modules pass an empty install function and put their
  // code in the fourth field.
  std::vector<Module> modules = {
      {"assertions", maskfmt::selfcheck::install_assertions, "", "", true},
      {"tracing", maskfmt::selfcheck::install_tracing, "", "", true},
  };
  if (name == "passing") modules.push_back({"ok", {}, "", "1 = 1\nx: 2\nx + 1 = 3", true});
  // The check fails with its "sum" text, which opens the failing row's console output, yet loading
  // goes on and the window still opens.
  if (name == "failing check") modules.push_back({"bad", {}, "", "1 + 1 = 3 \"sum\"", true});
  // The first line's check holds, then the division by zero throws, which the row expects to end
  // loading with status 254.
  if (name == "erroring module") modules.push_back({"erroring", {}, "", "1 = 1\n1 / 0", true});
  // The lambda copies the pointer, so the flag it writes must outlive the returned modules; it
  // stays false whenever an earlier module stops loading.
  modules.push_back({"last", [last_loaded](Runtime&) { *last_loaded = true; }, "", "", true});
  return modules;
}

}  // namespace

// Each data row runs run_tester over one fixture and compares its exit status, the console text,
// whether the window was shown and whether the last module loaded.
class StartupTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void exit_paths_data() {
    QTest::addColumn<QString>("modules");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("console");
    QTest::addColumn<bool>("window_opened");
    // A passing fixture prints nothing; the window opens, the shown callback closes it, and the
    // status is 0.
    QTest::newRow("closed window") << "passing" << 0 << "" << true;
    QTest::newRow("failing check") << "failing check" << 0
                                   << "ASSERTION FAILED! sum \n"
                                      "ERROR: [1 + 1 = 3] check failed with false \n"
                                      "  Reduction log:\n"
                                      "    1 + 1                          => 2 \n"
                                      "    2 = 3                          => false \n"
                                   << true;
    // The error goes to the console with its Where line, and the shown callback never runs, so
    // opened stays false.
    QTest::newRow("erroring module")
        << "erroring module" << 254 << "*** Math Error: attempt to divide by zero\n*** Where: /\n"
        << false;
  }

  void exit_paths() {
    QFETCH(QString, modules);
    QFETCH(int, status);
    QFETCH(QString, console);
    QFETCH(bool, window_opened);

    Runtime rt;
    bool last_loaded = false;
    const std::vector<Module> fixture_modules = fixture(modules, &last_loaded);
    std::ostringstream out;
    bool opened = false;
    QString selected;
    // The formatter returns the locale key itself, so the result line names the language selected
    // when the window opens.
    auto make_window = [] {
      std::vector<maskfmt::app::LanguageEntry> languages{{"Deutsch", "de"}, {"English", "en"}};
      return std::make_unique<TesterWindow>(
          languages, "Legend:\n", [](std::string_view, std::string_view, std::string_view locale) {
            return std::string(locale);
          });
    };
    // Records what the window shows, then closes it, standing in for the user's close box.
    auto shown = [&](TesterWindow& window) {
      opened = window.isVisible();
      selected = window.result_line()->text();
      window.close();
    };

    const int result =
        maskfmt::app::run_tester(*qApp, rt, fixture_modules, out, make_window, shown);

    QCOMPARE(result, status);
    QCOMPARE(QString::fromStdString(out.str()), console);
    QCOMPARE(opened, window_opened);
    QCOMPARE(last_loaded, window_opened);                  // an error ends loading at once
    if (window_opened) QCOMPARE(selected, QString("en"));  // English is selected at start
  }
};

// QTEST_MAIN makes the QApplication that qApp refers to in exit_paths.
QTEST_MAIN(StartupTest)
#include "startup_tests.moc"
