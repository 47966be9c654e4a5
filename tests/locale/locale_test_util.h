// Shared fixture of the locale tests: every test starts from a freshly installed record.
#pragma once

#include <gtest/gtest.h>

#include "locale/record.h"

namespace maskfmt::testing {

class InstalledLocales : public ::testing::Test {
 protected:
  void SetUp() override { install_locale_data(); }
  void TearDown() override { install_locale_data(); }  // drops observers, undoes table edits
  LocaleRecord& record() { return locale_record(); }
};

// The sub-table of a locale's own numbering system; fails the test when absent.
inline const SystemTables& own_tables(std::string_view key) {
  const LocaleEntry* entry = find_locale(key);
  if (entry == nullptr || entry->default_system() == nullptr) {
    ADD_FAILURE() << "no tables for " << key;
    static const SystemTables empty;
    return empty;
  }
  return *entry->default_system();
}

}  // namespace maskfmt::testing
