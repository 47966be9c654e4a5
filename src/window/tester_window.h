// The mask tester window: a mask field, a number field, a language list, the result line and the
// legend of the mask language. The window only builds widgets, connects them and places them;
// the result comes from a plain function (tester_result) and the geometry from tester_layout.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "window/layout.h"
#include "window/tester_languages.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace maskfmt::app {

class CompanionWindow;

// Computes the result line from the mask text, the number text and the locale key (UTF-8).
using ResultFunction = std::function<std::string(std::string_view mask, std::string_view number,
                                                 std::string_view locale)>;

inline constexpr const char* window_title = "Format masks Morvane";
inline constexpr const char* initial_mask = "# #0.00";
inline constexpr const char* initial_number = "123.4567";
inline constexpr const char* number_hint_text = "A number! or money! value";

class TesterWindow : public QWidget {
  Q_OBJECT

 public:
  // languages: the list entries in order (English is selected when present, else the first);
  // legend: the text of the legend box; result: the result rule, run once here and again on
  // every change of the mask text, the number text or the language selection.
  TesterWindow(const std::vector<LanguageEntry>& languages, const std::string& legend,
               ResultFunction result, QWidget* parent = nullptr);
  ~TesterWindow() override;

  QLineEdit* mask_field() const { return mask_field_; }
  QLineEdit* number_field() const { return number_field_; }
  QComboBox* language_list() const { return language_list_; }
  QLineEdit* result_line() const { return result_line_; }
  QLabel* legend_box() const { return legend_box_; }
  // The labels, in the order of the window's rows: "Mask:", mask hint, "Number:", number hint,
  // "Result:", "Language:".
  std::vector<QLabel*> labels() const;

  // The locale key of the selected language ("" when the list is empty).
  std::string selected_locale() const;
  // The geometry the window was laid out with.
  const TesterGeometry& planned_geometry() const { return geometry_; }

  // Moves the window to the middle of its screen's available area.
  void center_on_screen();

  // F2: opens the companion window beside this one (every language at once), or closes it.
  void toggle_companion();
  // The companion window; nullptr until F2 first opens it.
  CompanionWindow* companion() const { return companion_.get(); }

  // The characters of the mask field marked as the cause of the mask's error: start and length
  // in the field's text; none while the mask is accepted. The field's tooltip explains the mask.
  std::optional<std::pair<int, int>> mask_mark() const { return mask_mark_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void build_widgets(const std::vector<LanguageEntry>& languages, const std::string& legend);
  void connect_inputs();
  void lay_out();
  void recompute();
  void update_companion(const std::string& mask, const std::string& number);
  void mark_mask(const std::string& mask);

  ResultFunction result_;
  std::vector<LanguageEntry> languages_;
  std::unique_ptr<CompanionWindow> companion_;
  std::optional<std::pair<int, int>> mask_mark_;
  TesterGeometry geometry_;

  QLabel* mask_label_ = nullptr;
  QLineEdit* mask_field_ = nullptr;
  QLabel* mask_hint_ = nullptr;
  QLabel* number_label_ = nullptr;
  QLineEdit* number_field_ = nullptr;
  QLabel* number_hint_ = nullptr;
  QLabel* result_label_ = nullptr;
  QLineEdit* result_line_ = nullptr;
  QLabel* language_label_ = nullptr;
  QComboBox* language_list_ = nullptr;
  QLabel* legend_box_ = nullptr;
};

}  // namespace maskfmt::app
