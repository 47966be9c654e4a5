// Opens the tester window with chosen inputs and keeps it open until it is closed, for taking
// pictures of it under a virtual display (see take_screenshots.sh). Not a test.
//   tester_window_demo [LOCALE [MASK [NUMBER [companion|tooltip]]]]
// "companion" also opens the companion window (F2); "tooltip" shows the mask field's tooltip.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <QToolTip>
#include <cstring>

#include "eval/runtime.h"
#include "locale/record.h"
#include "window/tester_startup.h"
#include "window/tester_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  maskfmt::install_locale_data();
  maskfmt::script::Runtime rt;
  auto window = maskfmt::app::make_tester_window(rt);
  if (argc > 1) {
    window->language_list()->setCurrentIndex(
        window->language_list()->findData(QString::fromUtf8(argv[1])));
  }
  if (argc > 2) window->mask_field()->setText(QString::fromUtf8(argv[2]));
  if (argc > 3) window->number_field()->setText(QString::fromUtf8(argv[3]));
  window->center_on_screen();
  window->show();
  const char* extra = argc > 4 ? argv[4] : "";
  if (std::strcmp(extra, "companion") == 0) window->toggle_companion();
  if (std::strcmp(extra, "tooltip") == 0) {
    QTimer::singleShot(500, [&window] {
      QLineEdit* field = window->mask_field();
      QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), field->toolTip(), field);
    });
  }
  return app.exec();
}
