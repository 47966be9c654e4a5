// The companion of the tester window: the current mask and number in every language of the
// list at once, one row per language. A separate top-level window that F2 in the tester window
// opens beside it and closes again; the tester window fills it on every change of its inputs.
#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "window/tester_languages.h"

class QLabel;
class QTableWidget;

namespace maskfmt::app {

inline constexpr const char* companion_title = "Format masks Morvane: all languages";

class CompanionWindow : public QWidget {
 public:
  // One row per language, in list order, labelled as in the language list.
  explicit CompanionWindow(const std::vector<LanguageEntry>& languages);

  // Shows the inputs in the caption and one result per language (UTF-8, in list order).
  void show_results(const std::string& mask, const std::string& number,
                    const std::vector<std::string>& results);

  QTableWidget* table() const { return table_; }
  QLabel* caption() const { return caption_; }

 private:
  QLabel* caption_ = nullptr;
  QTableWidget* table_ = nullptr;
};

}  // namespace maskfmt::app
