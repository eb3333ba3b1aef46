// The chart enumerations as a form stores them, and the three engine-code translations.
#include <gtest/gtest.h>

#include "chart/PEnums.h"

static_assert(sizeof(ePlottingMethod) == 1 && sizeof(eTALocation) == 1 && sizeof(TScrollCode) == 1);
static_assert(sgContourLines == 14 && sgContourColors == 15);
static_assert(LineStacked == 20 && LineStackedPercent == 21 && sgSplineRibbon == 23);
static_assert(sgStep2 == 7 && sgRibbon2 == 8);
static_assert(sgOutsideAxis2 == 24 && sgInsideOverlap5 == 33);
static_assert(sgPngToFile == 24 && sgUndoZoom == 19);
static_assert(scEndScroll == 8);

TEST(ChartEnums, StoredNamesKeepTheirSpelling) {
    struct Case {
        const char* type;
        const char* name;
        int ordinal;
    };
    const Case cases[] = {
        {"eSymbolFrequency", "sgTwentyTwoPrecent", 1},
        {"eGradientStyle", "sgLinearDiagonlaUp", 8},
        {"eShowMargins", "sgAlwaysShowMarins", 1},
        {"ePlotGradientStyle", "sgRadialTopLefPG", 16},
        {"ePlottingMethod", "sgContourLines", 14},
        {"ePlottingMethod", "LineStacked", 20},
        {"eLegendLocation", "sgLegendLeft", 2},
        {"eDefOrientation", "sgLandscape", 1},
        {"TScrollCode", "scEndScroll", 8},
        {"eZoomWindowPlottingMethods", "sgOriginalZPM", 2},
        {"eViewingStyle", "sgColor", 0},
        // the corrected spellings are not values
        {"eSymbolFrequency", "sgTwentyTwoPercent", -1},
        {"eShowMargins", "sgAlwaysShowMargins", -1},
        {"ePlottingMethod", "sgLineStacked", -1},
        {"eNoSuchType", "sgColor", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(EnumOrdinal(c.type, c.name), c.ordinal) << c.type << "." << c.name;
    EXPECT_TRUE(EnumValueNames("eNoSuchType").empty());
    const auto& names = EnumValueNames("eTALocation");
    ASSERT_EQ(names.size(), 34u);
    EXPECT_EQ(names.front(), "sgTopCenterDesk");
    EXPECT_EQ(names.back(), "sgInsideOverlap5");
}

TEST(ChartEnums, PlottingMethodCodes) {
    const int32_t codes[24] = {0, 2, 34, 8, 13, 15, 16, 12, 17, 3, 1, 11, 21, 22, 23, 24, 4, 5, 6, 7, 30, 31, 35, 36};
    for (int ordinal = 0; ordinal < 24; ++ordinal) {
        EXPECT_EQ(PlottingMethodToCode(ordinal), codes[ordinal]) << ordinal;
        EXPECT_EQ(PlottingMethodFromCode(codes[ordinal]), ordinal) << ordinal;
    }
    EXPECT_EQ(PlottingMethodToCode(sgContourColors), 24);
    EXPECT_EQ(PlottingMethodToCode(sgStick), 34);
    EXPECT_EQ(PlottingMethodToCode(sgBar), 1);
    for (int outside : {24, 25, 255, -1}) EXPECT_EQ(PlottingMethodToCode(outside), 0) << outside;
    for (int32_t unknown : {9, 100, 10, 14, 25, -1, 1 << 30})
        EXPECT_EQ(PlottingMethodFromCode(unknown), sgLine) << unknown;
}

TEST(ChartEnums, PlottingMethodIISharesTheLikeNamedCodes) {
    const std::pair<ePlottingMethodII, ePlottingMethod> alike[] = {
        {sgLine2, sgLine},
        {sgPoint2, sgPoint},
        {sgPointsPlusBFL2, sgPointsPlusBFL},
        {sgPointsPlusBFC2, sgPointsPlusBFC},
        {sgPointsPlusSpline2, sgPointsPlusSpline},
        {sgSpline2, sgSpline},
        {sgPointsPlusLine2, sgPointsPlusLine},
        {sgStep2, sgStep},
        {sgRibbon2, sgRibbon},
    };
    for (auto [two, one] : alike) {
        EXPECT_EQ(PlottingMethodIIToCode(two), PlottingMethodToCode(one)) << int(two);
        EXPECT_EQ(PlottingMethodIIFromCode(PlottingMethodIIToCode(two)), two);
    }
    EXPECT_EQ(PlottingMethodIIToCode(sgStep2), 21);
    EXPECT_EQ(PlottingMethodIIToCode(9), 0);
    EXPECT_EQ(PlottingMethodIIFromCode(1), sgLine2);  // sgBar's code: not a value of this type
    EXPECT_EQ(PlottingMethodIIFromCode(3), sgLine2);
}

TEST(ChartEnums, TableAnnotationLocationCodes) {
    for (int ordinal = 0; ordinal <= 15; ++ordinal) EXPECT_EQ(TALocationToCode(ordinal), ordinal);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(TALocationToCode(sgInsideAxis0 + k), 100 + k);
        EXPECT_EQ(TALocationToCode(sgOutsideAxis0 + k), 200 + k);
        EXPECT_EQ(TALocationFromCode(100 + k), sgInsideAxis0 + k);
        EXPECT_EQ(TALocationFromCode(200 + k), sgOutsideAxis0 + k);
        // the overlap locations have no code of their own
        EXPECT_EQ(TALocationToCode(sgInsideOverlap0 + k), 0);
    }
    EXPECT_EQ(TALocationToCode(sgOutsideAxis2), 202);
    EXPECT_EQ(TALocationFromCode(205), sgOutsideAxis5);
    for (int32_t code : {16, 99, 106, 199, 206, -1, 1000}) EXPECT_EQ(TALocationFromCode(code), sgTopCenterDesk) << code;
    EXPECT_EQ(TALocationToCode(34), 0);
    EXPECT_EQ(TALocationToCode(-5), 0);
}
