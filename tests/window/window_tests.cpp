// The tester window under the offscreen platform: geometry, the language list, the result line
// while typing, the Tab key, the F2 companion window and the marking of a refused mask.
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest/QtTest>
#include <memory>

#include "eval/runtime.h"
#include "locale/record.h"
#include "window/companion_window.h"
#include "window/tester_startup.h"
#include "window/tester_window.h"

using maskfmt::app::TesterWindow;

// One window and one runtime serve every test function; init resets the inputs before each, so a
// function may change the fields, the locale and the focus freely.
class WindowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The window waits until it is active, so that focus checks and key clicks in the functions
  // below reach it.
  void initTestCase() {
    maskfmt::install_locale_data();
    window_ = maskfmt::app::make_tester_window(rt_);
    window_->show();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  }

  void init() {
    // Every row starts from the window's initial inputs.
    window_->mask_field()->setText("# #0.00");
    window_->number_field()->setText("123.4567");
    // The locale is chosen by its key rather than its index; English sits at index 2.
    window_->language_list()->setCurrentIndex(window_->language_list()->findData("en"));
  }

  // The title, the starting inputs, the read-only result line and the initial focus as
  // make_tester_window builds them.
  void opens_as_built() {
    QCOMPARE(window_->windowTitle(), QString("Format masks Morvane"));
    QCOMPARE(window_->mask_field()->text(), QString("# #0.00"));
    QCOMPARE(window_->number_field()->text(), QString("123.4567"));
    QCOMPARE(window_->result_line()->text(), QString("1,23.46"));
    QVERIFY(window_->result_line()->isReadOnly());
    QCOMPARE(QApplication::focusWidget(), window_->mask_field());
    // The legend's columns line up: each of its characters is as wide as a space.
    const QFontMetricsF legend_metrics(window_->legend_box()->font());
    // Newlines are skipped; every other character, letters and brackets included, must advance
    // exactly as far as a space, which holds only for a fixed-pitch font.
    for (const QChar c : window_->legend_box()->text()) {
      if (c == QLatin1Char('\n')) continue;
      QCOMPARE(legend_metrics.horizontalAdvance(c),
               legend_metrics.horizontalAdvance(QLatin1Char(' ')));
    }
    QVERIFY(window_->legend_box()->alignment() & Qt::AlignLeft);
    QVERIFY(window_->legend_box()->text().startsWith("Legend:\n[.]    decimal separator\n"));
    // labels() holds the six static labels in window order: Mask, its hint, Number, its hint,
    // Result, Language.
    const auto labels = window_->labels();
    QCOMPARE(labels[1]->text(), QString("Can be one of [dec sci eng pct std acct]"));
    QCOMPARE(labels[3]->text(), QString("A number! or money! value"));
  }

  // Eight entries, each with its name in its own language and its locale key as item data.
  void language_list() {
    const QStringList labels{"العربية",  "Deutsch", "English", "español",
                             "français", "русский", "中文",    "Quv"};
    const QStringList keys{"ar", "de", "en", "es", "fr", "ru", "zh", "quv"};
    QComboBox* list = window_->language_list();
    QCOMPARE(list->count(), labels.size());
    for (int i = 0; i < list->count(); ++i) {
      QCOMPARE(list->itemText(i), labels[i]);
      QCOMPARE(list->itemData(i).toString(), keys[i]);
    }
    QCOMPARE(list->currentIndex(), 2);
  }

  // Each row gives a widget, its expected rectangle and whether its width follows its text; the
  // width of 0 in the hint rows is never compared.
  void geometry_data() {
    QTest::addColumn<QWidget*>("widget");
    QTest::addColumn<QRect>("expected");
    QTest::addColumn<bool>("width_from_text");  // a label wider than 80 keeps its text's width
    const auto labels = window_->labels();
    QTest::newRow("Mask:") << static_cast<QWidget*>(labels[0]) << QRect(10, 10, 80, 25) << false;
    QTest::newRow("mask field") << static_cast<QWidget*>(window_->mask_field())
                                << QRect(100, 10, 150, 25) << false;
    QTest::newRow("mask hint") << static_cast<QWidget*>(labels[1]) << QRect(40, 35, 0, 25) << true;
    QTest::newRow("Number:") << static_cast<QWidget*>(labels[2]) << QRect(10, 60, 80, 25) << false;
    QTest::newRow("number field") << static_cast<QWidget*>(window_->number_field())
                                  << QRect(100, 60, 150, 25) << false;
    QTest::newRow("number hint") << static_cast<QWidget*>(labels[3]) << QRect(40, 85, 0, 25)
                                 << true;
    QTest::newRow("Result:") << static_cast<QWidget*>(labels[4]) << QRect(10, 110, 80, 25) << false;
    QTest::newRow("result line") << static_cast<QWidget*>(window_->result_line())
                                 << QRect(100, 110, 300, 30) << false;
    QTest::newRow("Language:") << static_cast<QWidget*>(labels[5]) << QRect(10, 150, 80, 25)
                               << false;
    QTest::newRow("language list")
        << static_cast<QWidget*>(window_->language_list()) << QRect(100, 150, 150, 25) << false;
  }

  // Position and height must match exactly; a hint's width need only reach 80 and the label's size
  // hint.
  void geometry() {
    QFETCH(QWidget*, widget);
    QFETCH(QRect, expected);
    QFETCH(bool, width_from_text);
    const QRect actual = widget->geometry();
    QCOMPARE(actual.topLeft(), expected.topLeft());
    QCOMPARE(actual.height(), expected.height());
    if (width_from_text) {
      QVERIFY(actual.width() >= 80);
      QVERIFY(actual.width() >= widget->sizeHint().width());
    } else {
      QCOMPARE(actual.width(), expected.width());
    }
  }

  // The legend's size is its text's size raised to at least 80 each way, plus 40; a 420 x 330 text
  // gives 460 x 370, while a 30 x 20 text gives 120 x 120.
  void legend_and_client_size() {
    QLabel* legend = window_->legend_box();
    const QSize text = legend->sizeHint();
    QCOMPARE(legend->pos(), QPoint(10, 160));
    QCOMPARE(legend->size(),
             QSize(std::max(80, text.width()) + 40, std::max(80, text.height()) + 40));
    // Furthest corner before the legend grew, plus 50.
    int right = 0;
    int bottom = 0;
    for (QWidget* child : window_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      QRect r = child->geometry();
      // The legend's 40 x 40 growth is taken back before the furthest corner is found, since the
      // client size is measured without it.
      if (child == legend) r.setSize(r.size() - QSize(40, 40));
      right = std::max(right, r.x() + r.width());
      bottom = std::max(bottom, r.y() + r.height());
    }
    QCOMPARE(window_->size(), QSize(right + 50, bottom + 50));
  }

  // Each row is typed key by key into cleared fields; error texts keep the newline that ends them
  // in the result line.
  void typing_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("shown");
    QTest::newRow("named format") << "dec"
                                  << "123.4567"
                                  << "123.457";
    QTest::newRow("letter case makes a mask") << "Dec"
                                              << "123.4567"
                                              << "{Mask \"Dec\" has no place for digits}\n";
    QTest::newRow("pct is the percent format") << "pct"
                                               << "0.256"
                                               << "26%";
    QTest::newRow("mask without digits") << "abc"
                                         << "1"
                                         << "{Mask \"abc\" has no place for digits}\n";
    QTest::newRow("empty number text")
        << "# #0.00"
        << ""
        << " Script Error: format does not allow list! for its value argument\n";
    QTest::newRow("two values") << "# #0.00"
                                << "1 2"
                                << " Script Error: format does not allow list! for its value "
                                   "argument\n";
    QTest::newRow("a word") << "# #0.00"
                            << "abc"
                            << " Script Error: format does not allow word! for its value "
                               "argument\n";
    QTest::newRow("bad money") << "# #0.00"
                               << "$1.123456"
                               << " Syntax Error: (line 1) invalid money! at $1.123456\n";
    QTest::newRow("money") << "$$# ##0.00"
                           << "EUR$1234.5"
                           << "€1,234.50";
  }

  // The result is recomputed at every keystroke, but only the text after the last one is compared.
  void typing() {
    QFETCH(QString, mask);
    QFETCH(QString, number);
    QFETCH(QString, shown);
    window_->mask_field()->clear();
    QTest::keyClicks(window_->mask_field(), mask);
    window_->number_field()->clear();
    QTest::keyClicks(window_->number_field(), number);
    QCOMPARE(window_->mask_field()->text(), mask);
    QCOMPARE(window_->number_field()->text(), number);
    QCOMPARE(window_->result_line()->text(), shown);
  }

  // With the mask "# #0.00" from init, "1" gives 1.00, "12" gives 12.00, and Backspace brings back
  // 1.00.
  void result_follows_each_keystroke() {
    window_->number_field()->clear();
    QTest::keyClick(window_->number_field(), '1');
    QCOMPARE(window_->result_line()->text(), QString("1.00"));
    QTest::keyClick(window_->number_field(), '2');
    QCOMPARE(window_->result_line()->text(), QString("12.00"));
    QTest::keyClick(window_->number_field(), Qt::Key_Backspace);
    QCOMPARE(window_->result_line()->text(), QString("1.00"));
  }

  // Changing only the locale reformats the same inputs: 1,234,567.50 in en, then 1'234'567.50 once
  // End selects Quv.
  void quv_selected() {
    window_->mask_field()->setText("# ##0.00");
    window_->number_field()->setText("1234567.5");
    QCOMPARE(window_->result_line()->text(), QString("1,234,567.50"));
    QComboBox* list = window_->language_list();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_End);  // the last entry, "Quv"
    QCOMPARE(list->currentText(), QString("Quv"));
    QCOMPARE(window_->selected_locale(), std::string("quv"));
    QCOMPARE(window_->result_line()->text(), QString("1'234'567.50"));
  }

  // Tab moves between the two fields only: from the mask field to the number field, back to the
  // mask field, and from the language list straight to the mask field.
  void tab_moves_focus() {
    window_->mask_field()->setFocus();
    QTest::keyClick(window_->mask_field(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window_->number_field());
    QTest::keyClick(window_->number_field(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window_->mask_field());
    window_->language_list()->setFocus();
    QTest::keyClick(window_->language_list(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window_->mask_field());
    // Other keys keep their effect: typing still edits the field that has the focus.
    QTest::keyClick(window_->mask_field(), Qt::Key_End);
    QTest::keyClick(window_->mask_field(), Qt::Key_Backspace);
    QCOMPARE(window_->mask_field()->text(), QString("# #0.0"));
  }

  // F2 opens a separate window beside this one with the current inputs in every language,
  // follows every keystroke, and F2 (in either window) closes it; the tester window itself
  // keeps its children and geometry.
  void f2_companion_window() {
    // The child count and geometry are saved so the end of the function can show that the
    // companion added nothing to the tester window and moved nothing in it.
    const int children = window_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size();
    const QRect geometry = window_->geometry();
    QVERIFY(window_->companion() == nullptr || !window_->companion()->isVisible());
    QTest::keyClick(window_.get(), Qt::Key_F2);
    maskfmt::app::CompanionWindow* companion = window_->companion();
    QVERIFY(companion != nullptr);
    QVERIFY(companion->isVisible());
    QVERIFY(companion->isWindow());
    // Closing the tester window still ends the program while the companion is open.
    QVERIFY(!companion->testAttribute(Qt::WA_QuitOnClose));
    // The companion must lie wholly to the right or wholly to the left of the tester's frame, so
    // neither covers the other.
    QVERIFY(companion->x() > window_->frameGeometry().right() ||
            companion->x() + companion->width() < window_->frameGeometry().left());
    QTableWidget* table = companion->table();
    // One row per language in the language list's order (1 de, 2 en, 6 zh, 7 quv); column 0 holds
    // the formatted result.
    QCOMPARE(table->rowCount(), 8);
    QCOMPARE(table->verticalHeaderItem(6)->text(), QString("中文"));
    QCOMPARE(table->item(2, 0)->text(), QString("1,23.46"));  // en: as the result line
    QCOMPARE(table->item(1, 0)->text(), QString("1.23,46"));  // de

    window_->number_field()->clear();
    QTest::keyClicks(window_->number_field(), "1234567.5");
    QCOMPARE(table->item(1, 0)->text(), QString("1.23.45.67,50"));
    QCOMPARE(table->item(7, 0)->text(), QString("1'23'45'67.50"));
    // Backspace leaves "1234567.", which en shows as 1,23,45,67.00 and which the caption repeats.
    QTest::keyClick(window_->number_field(), Qt::Key_Backspace);
    QCOMPARE(table->item(2, 0)->text(), QString("1,23,45,67.00"));
    QVERIFY(companion->caption()->text().contains("1234567."));
    // Errors show as in the result line, one line each.
    window_->mask_field()->setText("abc");
    // The cell drops the newline that ends the same error in the result line.
    QCOMPARE(table->item(0, 0)->text(), QString("{Mask \"abc\" has no place for digits}"));

    // F2 on the tester window hides the companion and shows it again; the last F2 goes to the
    // active companion and hides it from there.
    QTest::keyClick(window_.get(), Qt::Key_F2);
    QVERIFY(!companion->isVisible());
    QTest::keyClick(window_.get(), Qt::Key_F2);
    QVERIFY(companion->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(companion));
    companion->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(companion));
    QTest::keyClick(companion, Qt::Key_F2);
    QVERIFY(!companion->isVisible());
    // Focus goes back to the tester window so that later functions' key clicks reach it.
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));

    QCOMPARE(window_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), children);
    QCOMPARE(window_->geometry(), geometry);
  }

  // The mark's start and length count UTF-16 units of the mask, so "0.0.0" marks one unit at 3,
  // the second separator, and "中0.0.0" marks it at 4.
  void refused_mask_is_marked_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<int>("start");  // -1: nothing marked
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("tooltip");  // a part of the tooltip
    QTest::newRow("accepted") << "# ##0.00" << -1 << 0 << "\"00\"     fraction: 2 digit places";
    QTest::newRow("extra separator")
        << "0.0.0" << 3 << 1
        << "error: Extra decimal separator detected in \"0.0.0\"\n  0.0.0\n     ^";
    QTest::newRow("after a wide character") << "中0.0.0" << 4 << 1 << "a second decimal separator";
    QTest::newRow("figure order") << "0#" << 1 << 1 << "# cannot follow digit!";
    QTest::newRow("missing exponent digits") << "0.0E" << 3 << 1 << "is missing exponent digits";
    QTest::newRow("no digits at all") << "abc" << 0 << 3 << "has no place for digits";
    // Markup in the mask reaches the tooltip escaped, so it is shown as text; the mark at 6 is the
    // second separator after the three characters of "<b>".
    QTest::newRow("markup stays text") << "<b>0.0.0" << 6 << 1 << "mask \"&lt;b&gt;0.0.0\"";
    // An accepted mask, whether a named format or one with a literal comma, has no mark, yet its
    // tooltip still explains it.
    QTest::newRow("named format") << "dec" << -1 << 0 << "named format dec of en";
    QTest::newRow("comma trap") << "#,##0.00" << -1 << 0 << "\",\" is literal text";
  }

  void refused_mask_is_marked() {
    QFETCH(QString, mask);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, tooltip);
    window_->mask_field()->clear();
    // QTest types Latin-1 only; other text arrives as the field's whole new text.
    bool latin1 = true;
    for (QChar c : mask) latin1 = latin1 && c.unicode() < 0x80;
    if (latin1) {
      QTest::keyClicks(window_->mask_field(), mask);
    } else {
      window_->mask_field()->setText(mask);
    }
    // Empty for an accepted mask, otherwise the start and length of the refused part.
    const auto mark = window_->mask_mark();
    if (start < 0) {
      QVERIFY(!mark);
    } else {
      QVERIFY(mark);
      QCOMPARE(mark->first, start);
      QCOMPARE(mark->second, length);
    }
    QVERIFY2(window_->mask_field()->toolTip().contains(tooltip),
             qPrintable(window_->mask_field()->toolTip()));
    // The mark is drawn: the field shows the marking background exactly while a mark is set.
    const QImage image = window_->mask_field()->grab().toImage();
    bool marked_pixels = false;
    // Both loops stop at the first pixel of exactly the colour 255, 210, 210, so this colour must
    // match the field's marking background.
    for (int y = 0; y < image.height() && !marked_pixels; ++y) {
      for (int x = 0; x < image.width() && !marked_pixels; ++x) {
        marked_pixels = image.pixelColor(x, y) == QColor(255, 210, 210);
      }
    }
    QCOMPARE(marked_pixels, start >= 0);
  }

  // The window's runtime stays bounded however long the user types: what a keystroke's
  // recomputation made is collected.
  void memory_stays_bounded_while_typing() {
    QLineEdit* field = window_->number_field();
    field->setText("12");
    // Alternating 5 and Backspace moves the text between "125" and "12", so each keystroke
    // reformats while the input never grows.
    auto recompute = [&](int times) {
      for (int i = 0; i < times; ++i) {
        QTest::keyClick(field, i % 2 ? Qt::Key_Backspace : Qt::Key_5);
      }
    };
    recompute(100);
    // collect_garbage returns the bytes still in use after collecting; after 100000 more
    // keystrokes the growth must stay under 16 MiB, and more than two collections must have run.
    std::size_t after_100 = rt_.collect_garbage();
    recompute(100000);
    std::size_t after_100000 = rt_.collect_garbage();
    QVERIFY2(after_100000 < after_100 + 16 * 1024 * 1024,
             qPrintable(QString("%1 -> %2 bytes").arg(after_100).arg(after_100000)));
    QVERIFY(rt_.gc_stats().collections > 2);
    // An even number of keystrokes ends on Backspace, leaving "12", shown as 12.00.
    QCOMPARE(window_->result_line()->text(), QString("12.00"));
  }

  // The window is released at the end of the test case, while the application made by QTEST_MAIN
  // still exists.
  void cleanupTestCase() { window_.reset(); }

 private:
  // Declared before the window, the runtime is built first and destroyed last, so it outlives the
  // window made from it.
  maskfmt::script::Runtime rt_;
  std::unique_ptr<TesterWindow> window_;
};

// QTEST_MAIN makes the QApplication and runs the private slots in order, calling init before each
// test function and feeding it the rows of its _data function.
QTEST_MAIN(WindowTest)
#include "window_tests.moc"
