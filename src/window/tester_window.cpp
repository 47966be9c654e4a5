#include "window/tester_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QShortcut>
#include <QTextCharFormat>
#include <algorithm>

#include "format/explain.h"
#include "window/companion_window.h"
#include "window/result_rule.h"

namespace maskfmt::app {

namespace {

QString qs(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

Size size_of(QSize s) {
  return {s.width(), s.height()};
}

void apply(QWidget* widget, const Rect& r) {
  widget->setGeometry(r.x, r.y, r.width, r.height);
}

// Whether every character of `text` (line breaks aside) advances as far as a space in `font`:
// only then do the legend's columns line up.
bool columns_line_up(const QFont& font, const QString& text) {
  const QFontMetricsF metrics(font);
  const qreal space = metrics.horizontalAdvance(QLatin1Char(' '));
  for (const QChar c : text) {
    if (c != QLatin1Char('\n') && metrics.horizontalAdvance(c) != space) return false;
  }
  return true;
}

// The legend's font: the system's fixed-width font when the legend's columns line up in it,
// else the first installed family in which they do, fixed-pitch families first. (Where no
// monospace face is installed, the system's choice is a proportional one.)
QFont legend_font(const QString& text) {
  const QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  QString characters;  // each character of the legend once
  for (const QChar c : text) {
    if (!characters.contains(c)) characters.append(c);
  }
  if (columns_line_up(system, characters)) return system;
  QStringList families = QFontDatabase::families();
  std::stable_partition(families.begin(), families.end(),
                        [](const QString& family) { return QFontDatabase::isFixedPitch(family); });
  for (const QString& family : families) {
    QFont candidate(family);
    candidate.setPointSizeF(system.pointSizeF());
    if (columns_line_up(candidate, characters)) return candidate;
  }
  return system;
}

}  // namespace

TesterWindow::TesterWindow(const std::vector<LanguageEntry>& languages, const std::string& legend,
                           ResultFunction result, QWidget* parent)
    : QWidget(parent), result_(std::move(result)), languages_(languages) {
  setWindowTitle(QString::fromUtf8(window_title));
  build_widgets(languages, legend);
  connect_inputs();
  lay_out();
  recompute();
  mask_field_->setFocus(Qt::OtherFocusReason);
}

TesterWindow::~TesterWindow() = default;

void TesterWindow::build_widgets(const std::vector<LanguageEntry>& languages,
                                 const std::string& legend) {
  mask_label_ = new QLabel(QStringLiteral("Mask:"), this);
  mask_field_ = new QLineEdit(QString::fromUtf8(initial_mask), this);
  mask_hint_ = new QLabel(qs(known_formats_hint()), this);
  number_label_ = new QLabel(QStringLiteral("Number:"), this);
  number_field_ = new QLineEdit(QString::fromUtf8(initial_number), this);
  number_hint_ = new QLabel(QString::fromUtf8(number_hint_text), this);
  result_label_ = new QLabel(QStringLiteral("Result:"), this);
  result_line_ = new QLineEdit(this);
  result_line_->setReadOnly(true);
  language_label_ = new QLabel(QStringLiteral("Language:"), this);

  language_list_ = new QComboBox(this);
  int initial = 0;
  for (const LanguageEntry& entry : languages) {
    if (entry.key == initial_language) initial = language_list_->count();
    language_list_->addItem(qs(entry.label), qs(entry.key));
  }
  language_list_->setCurrentIndex(languages.empty() ? -1 : initial);

  // The legend's columns line up only in a fixed-width font; no background, text to the left.
  // Centred vertically, the text keeps half of the box's 40 extra pixels above it, clear of
  // the language row that the box's top edge overlaps.
  legend_box_ = new QLabel(qs(legend), this);
  legend_box_->setFont(legend_font(legend_box_->text()));
  legend_box_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  legend_box_->setTextFormat(Qt::PlainText);
  legend_box_->setAutoFillBackground(false);

  for (QLabel* label : labels()) label->setTextFormat(Qt::PlainText);
}

void TesterWindow::connect_inputs() {
  connect(mask_field_, &QLineEdit::textChanged, this, [this] { recompute(); });
  connect(number_field_, &QLineEdit::textChanged, this, [this] { recompute(); });
  connect(language_list_, &QComboBox::currentIndexChanged, this, [this] { recompute(); });
  // Tab goes mask → number → mask, and from the language list back to the mask field.
  mask_field_->installEventFilter(this);
  number_field_->installEventFilter(this);
  language_list_->installEventFilter(this);
  auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
  f2->setContext(Qt::WindowShortcut);
  connect(f2, &QShortcut::activated, this, [this] { toggle_companion(); });
}

void TesterWindow::lay_out() {
  TesterMetrics m;
  m.mask_label = size_of(mask_label_->sizeHint());
  m.mask_hint = size_of(mask_hint_->sizeHint());
  m.number_label = size_of(number_label_->sizeHint());
  m.number_hint = size_of(number_hint_->sizeHint());
  m.result_label = size_of(result_label_->sizeHint());
  m.language_label = size_of(language_label_->sizeHint());
  m.field_text_height =
      std::max({mask_field_->fontMetrics().height(), number_field_->fontMetrics().height(),
                language_list_->fontMetrics().height()});
  m.legend_text = size_of(legend_box_->sizeHint());
  geometry_ = tester_layout(m);

  apply(mask_label_, geometry_.mask_label);
  apply(mask_field_, geometry_.mask_field);
  apply(mask_hint_, geometry_.mask_hint);
  apply(number_label_, geometry_.number_label);
  apply(number_field_, geometry_.number_field);
  apply(number_hint_, geometry_.number_hint);
  apply(result_label_, geometry_.result_label);
  apply(result_line_, geometry_.result_line);
  apply(language_label_, geometry_.language_label);
  apply(language_list_, geometry_.language_list);
  apply(legend_box_, geometry_.legend);
  // The legend box lies over the bottom of the language row; keep the list usable above it.
  legend_box_->lower();
  resize(geometry_.client.width, geometry_.client.height);
}

std::vector<QLabel*> TesterWindow::labels() const {
  return {mask_label_, mask_hint_, number_label_, number_hint_, result_label_, language_label_};
}

std::string TesterWindow::selected_locale() const {
  return language_list_->currentData().toString().toStdString();
}

void TesterWindow::recompute() {
  const std::string mask = mask_field_->text().toStdString();
  const std::string number = number_field_->text().toStdString();
  result_line_->setText(qs(result_(mask, number, selected_locale())));
  mark_mask(mask);
  update_companion(mask, number);
}

void TesterWindow::update_companion(const std::string& mask, const std::string& number) {
  if (!companion_ || !companion_->isVisible()) return;
  std::vector<std::string> results;
  results.reserve(languages_.size());
  for (const LanguageEntry& entry : languages_) results.push_back(result_(mask, number, entry.key));
  companion_->show_results(mask, number, results);
}

void TesterWindow::toggle_companion() {
  if (companion_ && companion_->isVisible()) {
    companion_->hide();
    return;
  }
  if (!companion_) {
    companion_ = std::make_unique<CompanionWindow>(languages_);
    // F2 in the companion closes it too.
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), companion_.get());
    f2->setContext(Qt::WindowShortcut);
    connect(f2, &QShortcut::activated, this, [this] { toggle_companion(); });
  }
  // Beside this window, top edges level: to the right, or to the left when the screen has no
  // room on the right.
  const QRect frame = frameGeometry();
  int x = frame.right() + 10;
  if (QScreen* screen = this->screen()) {
    const QRect area = screen->availableGeometry();
    if (x + companion_->width() > area.right() &&
        frame.left() - 10 - companion_->width() >= area.left()) {
      x = frame.left() - 10 - companion_->width();
    }
  }
  companion_->move(x, frame.top());
  companion_->show();
  update_companion(mask_field_->text().toStdString(), number_field_->text().toStdString());
}

// The tooltip of the mask field explains the mask (a named format through its mask); when the
// mask is refused, the character its error points at is marked with a red wavy underline on a
// light red background, or the whole text when digits are missing altogether.
void TesterWindow::mark_mask(const std::string& mask) {
  const engine::MaskExplanation e =
      is_known_format(mask) ? engine::explain_format(mask) : engine::explain_mask(mask);
  // Preformatted, so that the caret stands under the character it points at.
  QString tip = qs(engine::explanation_text(e));
  tip.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;");
  mask_field_->setToolTip("<pre>" + tip + "</pre>");

  const bool was_marked = mask_mark_.has_value();
  mask_mark_.reset();
  const QString text = mask_field_->text();
  if (e.error && e.error_at && !text.isEmpty()) {
    const int start = static_cast<int>(
        QString::fromUtf8(mask.data(), static_cast<qsizetype>(*e.error_at)).size());
    if (start >= text.size()) {
      mask_mark_ = std::make_pair(0, static_cast<int>(text.size()));
    } else {
      mask_mark_ = std::make_pair(start, text.at(start).isHighSurrogate() ? 2 : 1);
    }
  }
  // Nothing to clear or set: leave the field alone (an input method may be composing in it).
  if (!was_marked && !mask_mark_) return;
  // The line edit takes character formats through an input method event that commits nothing;
  // its start is relative to the cursor.
  QList<QInputMethodEvent::Attribute> formats;
  if (mask_mark_) {
    QTextCharFormat marked;
    marked.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    marked.setUnderlineColor(Qt::red);
    marked.setBackground(QColor(255, 210, 210));
    formats.append(QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat,
                                                mask_mark_->first - mask_field_->cursorPosition(),
                                                mask_mark_->second, marked));
  }
  QInputMethodEvent event(QString(), formats);
  QCoreApplication::sendEvent(mask_field_, &event);
}

void TesterWindow::closeEvent(QCloseEvent* event) {
  if (companion_) companion_->close();
  QWidget::closeEvent(event);
}

void TesterWindow::center_on_screen() {
  QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

bool TesterWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      QWidget* next = watched == mask_field_ ? number_field_ : mask_field_;
      next->setFocus(Qt::TabFocusReason);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace maskfmt::app
