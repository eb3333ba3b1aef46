#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QTableView>
#include <QtTest/QTest>
#include <set>

#include "app_support.h"
#include "support/Artefacts.h"

// The main window with the sample survey listed, kept as a picture where the run keeps them.
TEST_F(AppTest, ScreenshotOfTheSampleSurvey) {
    const std::string sample = std::string(ZELMO_SOURCE_DIR) + "/samples/sample.zel";
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(sample)));
    TMainFrm& f = Make();
    f.SetStartFile(sample);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    QCoreApplication::processEvents();
    ASSERT_EQ(f.DataItems.Count(), 800);
    EXPECT_EQ(f.StatusPanel(0), "Data :800 / 800");
    const QString name = QString::fromStdString(ArtefactPath("zelmo_main_window_screenshot.png"));
    const QImage shot = f.grab().toImage();
    ASSERT_TRUE(shot.save(name));
    EXPECT_EQ(shot.width(), f.width());
    // Rows are drawn: the list area is not one flat colour.
    const QRect list = f.TabMesureCLstView->viewport()->geometry();
    const QPoint origin = f.TabMesureCLstView->mapTo(&f, list.topLeft());
    std::set<QRgb> colours;
    for (int y = origin.y(); y < origin.y() + 200 && y < shot.height(); y += 3)
        for (int x = origin.x(); x < origin.x() + 400 && x < shot.width(); x += 3) colours.insert(shot.pixel(x, y));
    EXPECT_GT(colours.size(), 3u);
}
