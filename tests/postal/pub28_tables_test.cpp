// pub28_tables_test.cpp - the USPS tables beside the program against
// Publication 28 itself: every street suffix of Appendix C1 with its
// standard abbreviation, every secondary unit designator of Appendix C2,
// the directionals and the state and territory codes of Appendix B, typed
// here from the publication.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "postal/postal_fixture.h"

namespace {

using postaltest::tables;

struct Pair {
  const char* name;
  const char* standard;
};

// Appendix C1: the primary street suffix names and their standard abbreviations.
constexpr Pair kC1[] = {
    {"ALLEY", "ALY"},        {"ANEX", "ANX"},         {"ARCADE", "ARC"},       {"AVENUE", "AVE"},
    {"BAYOU", "BYU"},        {"BEACH", "BCH"},        {"BEND", "BND"},         {"BLUFF", "BLF"},
    {"BLUFFS", "BLFS"},      {"BOTTOM", "BTM"},       {"BOULEVARD", "BLVD"},   {"BRANCH", "BR"},
    {"BRIDGE", "BRG"},       {"BROOK", "BRK"},        {"BROOKS", "BRKS"},      {"BURG", "BG"},
    {"BURGS", "BGS"},        {"BYPASS", "BYP"},       {"CAMP", "CP"},          {"CANYON", "CYN"},
    {"CAPE", "CPE"},         {"CAUSEWAY", "CSWY"},    {"CENTER", "CTR"},       {"CENTERS", "CTRS"},
    {"CIRCLE", "CIR"},       {"CIRCLES", "CIRS"},     {"CLIFF", "CLF"},        {"CLIFFS", "CLFS"},
    {"CLUB", "CLB"},         {"COMMON", "CMN"},       {"COMMONS", "CMNS"},     {"CORNER", "COR"},
    {"CORNERS", "CORS"},     {"COURSE", "CRSE"},      {"COURT", "CT"},         {"COURTS", "CTS"},
    {"COVE", "CV"},          {"COVES", "CVS"},        {"CREEK", "CRK"},        {"CRESCENT", "CRES"},
    {"CREST", "CRST"},       {"CROSSING", "XING"},    {"CROSSROAD", "XRD"},    {"CROSSROADS", "XRDS"},
    {"CURVE", "CURV"},       {"DALE", "DL"},          {"DAM", "DM"},           {"DIVIDE", "DV"},
    {"DRIVE", "DR"},         {"DRIVES", "DRS"},       {"ESPLANADE", "ESPL"},   {"ESTATE", "EST"},
    {"ESTATES", "ESTS"},     {"EXPRESSWAY", "EXPY"},  {"EXTENSION", "EXT"},    {"EXTENSIONS", "EXTS"},
    {"FALL", "FALL"},        {"FALLS", "FLS"},        {"FERRY", "FRY"},        {"FIELD", "FLD"},
    {"FIELDS", "FLDS"},      {"FLAT", "FLT"},         {"FLATS", "FLTS"},       {"FORD", "FRD"},
    {"FORDS", "FRDS"},       {"FOREST", "FRST"},      {"FORGE", "FRG"},        {"FORGES", "FRGS"},
    {"FORK", "FRK"},         {"FORKS", "FRKS"},       {"FORT", "FT"},          {"FREEWAY", "FWY"},
    {"GARDEN", "GDN"},       {"GARDENS", "GDNS"},     {"GATEWAY", "GTWY"},     {"GLEN", "GLN"},
    {"GLENS", "GLNS"},       {"GREEN", "GRN"},        {"GREENS", "GRNS"},      {"GROVE", "GRV"},
    {"GROVES", "GRVS"},      {"HARBOR", "HBR"},       {"HARBORS", "HBRS"},     {"HAVEN", "HVN"},
    {"HEIGHTS", "HTS"},      {"HIGHWAY", "HWY"},      {"HILL", "HL"},          {"HILLS", "HLS"},
    {"HOLLOW", "HOLW"},      {"INLET", "INLT"},       {"ISLAND", "IS"},        {"ISLANDS", "ISS"},
    {"ISLE", "ISLE"},        {"JUNCTION", "JCT"},     {"JUNCTIONS", "JCTS"},   {"KEY", "KY"},
    {"KEYS", "KYS"},         {"KNOLL", "KNL"},        {"KNOLLS", "KNLS"},      {"LAKE", "LK"},
    {"LAKES", "LKS"},        {"LAND", "LAND"},        {"LANDING", "LNDG"},     {"LANE", "LN"},
    {"LIGHT", "LGT"},        {"LIGHTS", "LGTS"},      {"LOAF", "LF"},          {"LOCK", "LCK"},
    {"LOCKS", "LCKS"},       {"LODGE", "LDG"},        {"LOOP", "LOOP"},        {"MALL", "MALL"},
    {"MANOR", "MNR"},        {"MANORS", "MNRS"},      {"MEADOW", "MDW"},       {"MEADOWS", "MDWS"},
    {"MEWS", "MEWS"},        {"MILL", "ML"},          {"MILLS", "MLS"},        {"MISSION", "MSN"},
    {"MOTORWAY", "MTWY"},    {"MOUNT", "MT"},         {"MOUNTAIN", "MTN"},     {"MOUNTAINS", "MTNS"},
    {"NECK", "NCK"},         {"ORCHARD", "ORCH"},     {"OVAL", "OVAL"},        {"OVERPASS", "OPAS"},
    {"PARK", "PARK"},        {"PARKS", "PARK"},       {"PARKWAY", "PKWY"},     {"PARKWAYS", "PKWY"},
    {"PASS", "PASS"},        {"PASSAGE", "PSGE"},     {"PATH", "PATH"},        {"PIKE", "PIKE"},
    {"PINE", "PNE"},         {"PINES", "PNES"},       {"PLACE", "PL"},         {"PLAIN", "PLN"},
    {"PLAINS", "PLNS"},      {"PLAZA", "PLZ"},        {"POINT", "PT"},         {"POINTS", "PTS"},
    {"PORT", "PRT"},         {"PORTS", "PRTS"},       {"PRAIRIE", "PR"},       {"RADIAL", "RADL"},
    {"RAMP", "RAMP"},        {"RANCH", "RNCH"},       {"RAPID", "RPD"},        {"RAPIDS", "RPDS"},
    {"REST", "RST"},         {"RIDGE", "RDG"},        {"RIDGES", "RDGS"},      {"RIVER", "RIV"},
    {"ROAD", "RD"},          {"ROADS", "RDS"},        {"ROUTE", "RTE"},        {"ROW", "ROW"},
    {"RUE", "RUE"},          {"RUN", "RUN"},          {"SHOAL", "SHL"},        {"SHOALS", "SHLS"},
    {"SHORE", "SHR"},        {"SHORES", "SHRS"},      {"SKYWAY", "SKWY"},      {"SPRING", "SPG"},
    {"SPRINGS", "SPGS"},     {"SPUR", "SPUR"},        {"SPURS", "SPUR"},       {"SQUARE", "SQ"},
    {"SQUARES", "SQS"},      {"STATION", "STA"},      {"STRAVENUE", "STRA"},   {"STREAM", "STRM"},
    {"STREET", "ST"},        {"STREETS", "STS"},      {"SUMMIT", "SMT"},       {"TERRACE", "TER"},
    {"THROUGHWAY", "TRWY"},  {"TRACE", "TRCE"},       {"TRACK", "TRAK"},       {"TRAFFICWAY", "TRFY"},
    {"TRAIL", "TRL"},        {"TRAILER", "TRLR"},     {"TUNNEL", "TUNL"},      {"TURNPIKE", "TPKE"},
    {"UNDERPASS", "UPAS"},   {"UNION", "UN"},         {"UNIONS", "UNS"},       {"VALLEY", "VLY"},
    {"VALLEYS", "VLYS"},     {"VIADUCT", "VIA"},      {"VIEW", "VW"},          {"VIEWS", "VWS"},
    {"VILLAGE", "VLG"},      {"VILLAGES", "VLGS"},    {"VILLE", "VL"},         {"VISTA", "VIS"},
    {"WALK", "WALK"},        {"WALKS", "WALK"},       {"WALL", "WALL"},        {"WAY", "WAY"},
    {"WAYS", "WAYS"},        {"WELL", "WL"},          {"WELLS", "WLS"},
};

// Appendix C2: the designators, their abbreviations, and whether a range
// must follow (0: used alone, 1: a range follows, 2: either).
struct Unit {
  const char* name;
  const char* abbreviation;
  int range;
};
constexpr Unit kC2[] = {
    {"APARTMENT", "APT", 1}, {"BASEMENT", "BSMT", 0}, {"BUILDING", "BLDG", 1}, {"DEPARTMENT", "DEPT", 1},
    {"FLOOR", "FL", 1},      {"FRONT", "FRNT", 0},    {"HANGAR", "HNGR", 1},   {"KEY", "KEY", 1},
    {"LOBBY", "LBBY", 0},    {"LOT", "LOT", 1},       {"LOWER", "LOWR", 0},    {"OFFICE", "OFC", 2},
    {"PENTHOUSE", "PH", 2},  {"PIER", "PIER", 1},     {"REAR", "REAR", 0},     {"ROOM", "RM", 1},
    {"SIDE", "SIDE", 0},     {"SLIP", "SLIP", 1},     {"SPACE", "SPC", 1},     {"STOP", "STOP", 1},
    {"SUITE", "STE", 1},     {"TRAILER", "TRLR", 1},  {"UNIT", "UNIT", 1},     {"UPPER", "UPPR", 0},
};

constexpr Pair kDirectionals[] = {
    {"NORTH", "N"},     {"EAST", "E"},      {"SOUTH", "S"},     {"WEST", "W"},
    {"NORTHEAST", "NE"}, {"SOUTHEAST", "SE"}, {"NORTHWEST", "NW"}, {"SOUTHWEST", "SW"},
};

// Appendix B: states, the District of Columbia, territories, freely
// associated states and the armed forces.
constexpr Pair kStates[] = {
    {"ALABAMA", "AL"},        {"ALASKA", "AK"},          {"ARIZONA", "AZ"},        {"ARKANSAS", "AR"},
    {"CALIFORNIA", "CA"},     {"COLORADO", "CO"},        {"CONNECTICUT", "CT"},    {"DELAWARE", "DE"},
    {"DISTRICT OF COLUMBIA", "DC"}, {"FLORIDA", "FL"},   {"GEORGIA", "GA"},        {"HAWAII", "HI"},
    {"IDAHO", "ID"},          {"ILLINOIS", "IL"},        {"INDIANA", "IN"},        {"IOWA", "IA"},
    {"KANSAS", "KS"},         {"KENTUCKY", "KY"},        {"LOUISIANA", "LA"},      {"MAINE", "ME"},
    {"MARYLAND", "MD"},       {"MASSACHUSETTS", "MA"},   {"MICHIGAN", "MI"},       {"MINNESOTA", "MN"},
    {"MISSISSIPPI", "MS"},    {"MISSOURI", "MO"},        {"MONTANA", "MT"},        {"NEBRASKA", "NE"},
    {"NEVADA", "NV"},         {"NEW HAMPSHIRE", "NH"},   {"NEW JERSEY", "NJ"},     {"NEW MEXICO", "NM"},
    {"NEW YORK", "NY"},       {"NORTH CAROLINA", "NC"},  {"NORTH DAKOTA", "ND"},   {"OHIO", "OH"},
    {"OKLAHOMA", "OK"},       {"OREGON", "OR"},          {"PENNSYLVANIA", "PA"},   {"RHODE ISLAND", "RI"},
    {"SOUTH CAROLINA", "SC"}, {"SOUTH DAKOTA", "SD"},    {"TENNESSEE", "TN"},      {"TEXAS", "TX"},
    {"UTAH", "UT"},           {"VERMONT", "VT"},         {"VIRGINIA", "VA"},       {"WASHINGTON", "WA"},
    {"WEST VIRGINIA", "WV"},  {"WISCONSIN", "WI"},       {"WYOMING", "WY"},        {"AMERICAN SAMOA", "AS"},
    {"GUAM", "GU"},           {"NORTHERN MARIANA ISLANDS", "MP"}, {"PUERTO RICO", "PR"},
    {"VIRGIN ISLANDS", "VI"}, {"FEDERATED STATES OF MICRONESIA", "FM"}, {"MARSHALL ISLANDS", "MH"},
    {"PALAU", "PW"},          {"ARMED FORCES AMERICAS", "AA"}, {"ARMED FORCES EUROPE", "AE"},
    {"ARMED FORCES PACIFIC", "AP"},
};

TEST(Pub28Tables, EveryStreetSuffixOfAppendixC1) {
  for (const Pair& p : kC1) {
    const auto found = tables().suffix.find(p.name);
    ASSERT_NE(found, tables().suffix.end()) << p.name;
    EXPECT_EQ(found->second, p.standard) << p.name;
    // The abbreviation is a form of its own, standing for itself.
    EXPECT_EQ(tables().suffix.at(p.standard), p.standard) << p.standard;
  }
  // And no standard abbreviation the publication does not have.
  std::set<std::string> standards;
  for (const Pair& p : kC1) standards.insert(p.standard);
  for (const auto& [form, standard] : tables().suffix) EXPECT_EQ(standards.count(standard), 1u) << form;
}

TEST(Pub28Tables, EverySecondaryUnitDesignatorOfAppendixC2) {
  for (const Unit& u : kC2) {
    for (const char* form : {u.name, u.abbreviation}) {
      const auto found = tables().unit.find(form);
      ASSERT_NE(found, tables().unit.end()) << form;
      EXPECT_EQ(found->second.abbreviation, u.abbreviation) << form;
      EXPECT_EQ(found->second.needsRange, u.range == 1) << form;
      EXPECT_EQ(found->second.rangeAllowed, u.range != 0) << form;
    }
  }
  // Nothing more; KEY, LOT, PIER, REAR, SIDE, SLIP, STOP and UNIT are their own abbreviations.
  EXPECT_EQ(tables().unit.size(), 2 * std::size(kC2) - 8);
}

TEST(Pub28Tables, EveryDirectionalAndStateCode) {
  for (const Pair& d : kDirectionals) {
    EXPECT_EQ(tables().directional.at(d.name), d.standard) << d.name;
    EXPECT_EQ(tables().directional.at(d.standard), d.standard) << d.standard;
  }
  EXPECT_EQ(tables().directional.size(), 2 * std::size(kDirectionals));
  std::set<std::string> codes;
  for (const Pair& s : kStates) {
    const auto found = tables().stateName.find(s.name);
    ASSERT_NE(found, tables().stateName.end()) << s.name;
    EXPECT_EQ(found->second, s.standard) << s.name;
    EXPECT_EQ(tables().stateCode.count(s.standard), 1u) << s.standard;
    codes.insert(s.standard);
  }
  EXPECT_EQ(tables().stateCode.size(), codes.size());
}

}  // namespace
