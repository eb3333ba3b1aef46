// Texts as the windows show them: file filters and reading-list captions.
#include <QFontMetrics>

#include "app_support.h"
#include "app/Prompts.h"
#include "app/ReadingHeader.h"

TEST(Look, FileFiltersShowTheirPatternsOnce) {
    const std::pair<const char*, const char*> cases[] = {
        {"Zelmo  (*.zel,*.dvk)|*.zel;*.dvk", "Zelmo (*.zel *.dvk)"},
        {"Zelmo  (*.zel)|*.zel", "Zelmo (*.zel)"},
        {"Track pcx5,gpx format (*.trk,*.gpx)|*.trk;*.gpx|All (*.*)|*.*",
         "Track pcx5,gpx format (*.trk *.gpx);;All (*.*)"},
        {"Text files|*.txt", "Text files (*.txt)"},
    };
    for (const auto& [filter, shown] : cases) EXPECT_EQ(QtFilter(filter), shown) << filter;
}

TEST(Look, ReadingListCaptionsFitTheirColumn) {
    const QFontMetrics fm(QFont("DejaVu Sans", 9));
    const int width = 76;
    struct Case {
        const char* caption;
        const char* shown;  // nullptr: shortened in the middle, checked for width only
    };
    const Case cases[] = {
        {"HZ Ip(%)", "HZ Ip(%)"},
        {"HZ Mod(mGamma)", "HZ Mod\n(mGamma)"},
        {"XR Tilt(degree)", "XR Tilt\n(degree)"},
        {"HY Phase(mRd)", "HY Phase\n(mRd)"},
        {"HZ Qop(mGamma)", "HZ Qop\n(mGamma)"},
        {"NoiseElimination", nullptr},
    };
    for (const Case& c : cases) {
        const QString fitted = ReadingHeader::FitCaption(c.caption, fm, width);
        if (c.shown) {
            EXPECT_EQ(fitted, c.shown);
        }
        for (const QString& line : fitted.split('\n')) EXPECT_LE(fm.horizontalAdvance(line), width) << c.caption;
    }
}
