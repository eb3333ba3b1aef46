#include <gtest/gtest.h>

#include <climits>

#include "platform/WindowGeometry.h"

namespace {
const QSize kMinimum(600, 400);
// Two screens side by side, the second lower and smaller.
const QList<QRect> kScreens = {QRect(0, 0, 1920, 1040), QRect(1920, 200, 1280, 984)};

TEST(WindowGeometry, FitsWhatTheSettingsHoldToTheScreens) {
    struct Case {
        const char* what;
        int64_t left, top, width, height;
        QRect expected;
    };
    const Case cases[] = {
        {"inside, unchanged", 100, 50, 969, 645, QRect(100, 50, 969, 645)},
        {"on the second screen, unchanged", 2000, 300, 800, 600, QRect(2000, 300, 800, 600)},
        {"largest values", INT_MAX, INT_MAX, INT_MAX, INT_MAX, QRect(1920, 200, 1280, 984)},
        {"smallest values", INT_MIN, INT_MIN, INT_MIN, INT_MIN, QRect(0, 0, 600, 400)},
        {"huge size at the origin", 0, 0, INT_MAX, INT_MAX, QRect(0, 0, 1920, 1040)},
        {"hanging off the bottom", 100, 900, 969, 645, QRect(100, 395, 969, 645)},
        {"across both, mostly on the second", 1800, 900, 969, 645, QRect(1920, 539, 969, 645)},
        {"beyond every screen", -5000, 100, 969, 645, QRect(0, 100, 969, 645)},
        {"below the minimum", 10, 10, 20, 30, QRect(10, 10, 600, 400)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect r = FitToScreens(c.left, c.top, c.width, c.height, kScreens, kMinimum);
        EXPECT_EQ(r, c.expected);
    }
}

TEST(WindowGeometry, AScreenSmallerThanTheMinimumGivesTheMinimumAtItsCorner) {
    EXPECT_EQ(FitToScreens(300, 300, 1000, 1000, {QRect(0, 0, 500, 300)}, kMinimum), QRect(0, 0, 600, 400));
    EXPECT_EQ(FitToScreens(300, 300, 1000, 1000, {}, kMinimum), QRect(0, 0, 600, 400));
}
}  // namespace
