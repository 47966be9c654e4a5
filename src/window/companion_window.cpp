#include "window/companion_window.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace maskfmt::app {

namespace {

QString qs(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

CompanionWindow::CompanionWindow(const std::vector<LanguageEntry>& languages)
    : QWidget(nullptr, Qt::Window) {
  setWindowTitle(QString::fromUtf8(companion_title));
  // Closing the tester window ends the program even while this window is open.
  setAttribute(Qt::WA_QuitOnClose, false);

  caption_ = new QLabel(this);
  caption_->setTextFormat(Qt::PlainText);
  table_ = new QTableWidget(static_cast<int>(languages.size()), 1, this);
  table_->setHorizontalHeaderLabels({QStringLiteral("Result")});
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setFocusPolicy(Qt::NoFocus);
  table_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  table_->horizontalHeader()->setStretchLastSection(true);
  for (int i = 0; i < table_->rowCount(); ++i) {
    table_->setVerticalHeaderItem(
        i, new QTableWidgetItem(qs(languages[static_cast<std::size_t>(i)].label)));
    table_->setItem(i, 0, new QTableWidgetItem);
  }

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(caption_);
  layout->addWidget(table_);
  resize(420, 80 + 30 * table_->rowCount());
}

void CompanionWindow::show_results(const std::string& mask, const std::string& number,
                                   const std::vector<std::string>& results) {
  caption_->setText(QStringLiteral("Mask: ") + qs(mask) + QStringLiteral("    Number: ") +
                    qs(number));
  for (int i = 0; i < table_->rowCount() && i < static_cast<int>(results.size()); ++i) {
    // An error text ends with a line break; one line per row is enough.
    QString text = qs(results[static_cast<std::size_t>(i)]);
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    table_->item(i, 0)->setText(text);
  }
}

}  // namespace maskfmt::app
