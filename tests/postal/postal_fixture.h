// postal_fixture.h - the address tests' tables: the USPS tables and the
// country table of the source tree, with the sender in the United States,
// whatever other tests of the program loaded before.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "model/app_settings.h"
#include "postal/country_table.h"
#include "postal/postal_tables.h"

namespace postaltest {

inline const postal::Tables& tables() {
  std::string why;
  EXPECT_TRUE(addr::loadCountryTable(std::string(BREVIX_SOURCE_DIR) + "/data/BRX.CTY", why)) << why;
  clearAppSetting("sender.country");
  static const postal::Tables t = [] {
    postal::Tables loaded;
    std::string error;
    EXPECT_TRUE(postal::loadTables(std::string(BREVIX_SOURCE_DIR) + "/data/", loaded, error)) << error;
    return loaded;
  }();
  return t;
}

}  // namespace postaltest
