// import_mapping.h - the import's mapping step: a file whose columns leave
// the address in doubt shows each column with what it is taken as, and the
// first records as they will print; the user changes a column's role with
// the keys or the mouse before anything is imported. The choice is kept in
// BRX.CFG for files with the same header.
#pragma once

#include <string>
#include <vector>

#include "interchange/address_import.h"
#include "interchange/import_source.h"

// The rows of the mapping screen as last drawn, top to bottom (tests).
const std::vector<std::string>& importMappingRows();

// The remembered roles of a header, as a column map ("" when none): BRX.CFG's
// import.map.N, N the header's fingerprint.
std::string rememberedMapping(const addr::FileMapping& mapping);
void rememberMapping(const addr::FileMapping& mapping, const std::string& roles);

// Whether the columns of a file (as read into report and contacts) need a
// person: no full address found, ambiguous columns, or no
// contact with an address.
bool mappingNeedsLooking(const addr::ImportReport& report, const std::vector<addr::Contact>& contacts);

// The mapping screen for the source: true when the user imports
// (options.map then holds their changes as a column map), false for ESC or
// the right button (nothing is imported).
bool confirmImportMapping(const addr::ImportSource& source, addr::ImportOptions& options);
