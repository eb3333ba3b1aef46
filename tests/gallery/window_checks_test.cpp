#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QStyleOptionHeader>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "window_checks.h"
#include "chart/line/LineChart.h"

using namespace gallery;

namespace {
void Show(QWidget& w) {
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
}

// Shows w at size with its children at the given places.
void Place(QWidget& w, QSize size, std::initializer_list<std::pair<QWidget*, QRect>> children) {
    for (const auto& [child, place] : children) child->setGeometry(place);
    w.resize(size);
    Show(w);
}
}  // namespace

// Each check finds its fault on a small window made to have it, and nothing on the same window mended.
TEST(WindowChecks, TextWiderThanItsBox) {
    QWidget w;
    auto* label = new QLabel("A caption far too long for its box", &w);
    auto* button = new QPushButton("&Another long caption", &w);
    Place(w, {300, 100}, {{label, {5, 5, 60, 20}}, {button, {5, 40, 60, 30}}});
    const QStringList faults = TextOverflows(&w);
    ASSERT_EQ(faults.size(), 2) << Lines(faults);
    EXPECT_TRUE(faults[0].contains("A caption far too long")) << faults[0].toStdString();
    EXPECT_TRUE(faults[1].contains("QPushButton")) << faults[1].toStdString();

    label->setGeometry(5, 5, label->sizeHint().width(), label->sizeHint().height());
    button->setGeometry(5, 40, button->sizeHint().width(), button->sizeHint().height());
    EXPECT_EQ(TextOverflows(&w), QStringList());
    // A label cut in height is found too.
    label->resize(label->width(), 5);
    EXPECT_EQ(TextOverflows(&w).size(), 1);
}

TEST(WindowChecks, SiblingsOverlapOrLeaveTheirParent) {
    QWidget w;
    auto* a = new QPushButton("A", &w);
    auto* b = new QPushButton("B", &w);
    Place(w, {200, 50}, {{a, {0, 0, 50, 30}}, {b, {40, 0, 50, 30}}});
    EXPECT_EQ(SiblingOverlaps(&w).size(), 1) << Lines(SiblingOverlaps(&w));
    b->move(50, 0);  // touching is not overlapping
    EXPECT_EQ(SiblingOverlaps(&w), QStringList());
    b->move(170, 0);
    ASSERT_EQ(SiblingOverlaps(&w).size(), 1);
    EXPECT_TRUE(SiblingOverlaps(&w)[0].contains("reaches out of"));
    b->hide();  // hidden widgets are not seen
    EXPECT_EQ(SiblingOverlaps(&w), QStringList());
}

namespace {
// A header that cuts its captions short on the right, as a header of ours may.
class ElidingHeader : public QHeaderView {
public:
    ElidingHeader() : QHeaderView(Qt::Horizontal) {}

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* o, int logical) const override {
        QHeaderView::initStyleOptionForIndex(o, logical);
        o->text = fontMetrics().elidedText(o->text, Qt::ElideRight, sectionSize(logical) - 8);
    }
};
}  // namespace

TEST(WindowChecks, HeadersAsDrawn) {
    QStandardItemModel model(2, 3);
    model.setHorizontalHeaderLabels({"HX Mod(mGamma)", "HZ Mod(mGamma)", "#"});
    QTableView view;
    view.setModel(&model);
    view.resize(400, 200);
    view.horizontalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (int c = 0; c < 3; ++c) view.setColumnWidth(c, 60);
    Show(view);
    // Qt's header clips the captions on the left: both read "d(mGamma)" or so.
    EXPECT_EQ(DuplicateHeaders(&view).size(), 1) << Lines(DuplicateHeaders(&view));
    EXPECT_EQ(TextOverflows(&view).size(), 2) << Lines(TextOverflows(&view));
    for (int c = 0; c < 2; ++c) view.setColumnWidth(c, 150);
    EXPECT_EQ(DuplicateHeaders(&view), QStringList());
    EXPECT_EQ(TextOverflows(&view), QStringList());

    // Elided by the header: no overflow, but the same text twice and no tool tips.
    model.setHorizontalHeaderLabels({"Mod HX(mGamma)", "Mod HZ(mGamma)", "#"});
    auto* header = new ElidingHeader;
    view.setHorizontalHeader(header);
    header->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    header->show();
    for (int c = 0; c < 3; ++c) view.setColumnWidth(c, 40);
    EXPECT_EQ(DuplicateHeaders(&view).size(), 1) << Lines(DuplicateHeaders(&view));
    EXPECT_EQ(TextOverflows(&view).size(), 2) << Lines(TextOverflows(&view));
    EXPECT_TRUE(TextOverflows(&view)[0].contains("no tool tip"));
    for (int c = 0; c < 2; ++c)
        model.setHeaderData(c, Qt::Horizontal, model.headerData(c, Qt::Horizontal), Qt::ToolTipRole);
    EXPECT_EQ(TextOverflows(&view), QStringList());

    // Two lines in a header one line high.
    model.setHeaderData(2, Qt::Horizontal, "#\nrow");
    header->setFixedHeight(view.fontMetrics().height() + 4);
    EXPECT_EQ(TextOverflows(&view).size(), 1) << Lines(TextOverflows(&view));
}

// The style draws the captions of columns with a selected cell in bold: a caption that fits in the
// regular font may not fit then.
TEST(WindowChecks, HeadersOfSelectedColumnsInBold) {
    QStandardItemModel model(3, 2);
    model.setHorizontalHeaderLabels({"Tx<->Rx(m)", "Loop"});
    QTableView view;
    view.setModel(&model);
    view.resize(400, 200);
    view.horizontalHeader()->setHighlightSections(true);
    Show(view);
    QStyleOptionHeader o;
    o.initFrom(view.horizontalHeader());
    o.rect = QRect(0, 0, 200, 30);
    const int margins = 200 - view.style()->subElementRect(QStyle::SE_HeaderLabel, &o, view.horizontalHeader()).width();
    view.setColumnWidth(0, view.fontMetrics().horizontalAdvance("Tx<->Rx(m)") + margins);
    EXPECT_EQ(TextOverflows(&view), QStringList());
    view.selectRow(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(TextOverflows(&view).size(), 1) << Lines(TextOverflows(&view));
}

// Cells in sight cut short, check box included; cells scrolled out of sight are not looked at.
TEST(WindowChecks, CellsCutShort) {
    QStandardItemModel model(200, 2);
    for (int r = 0; r < 200; ++r) {
        auto* number = new QStandardItem(QString::number(r + 1));
        number->setCheckable(true);
        model.setItem(r, 0, number);
        model.setItem(r, 1, new QStandardItem(r == 150 ? "25.2800006866455" : "25.28"));
    }
    QTableView view;
    view.setModel(&model);
    view.resize(300, 200);
    Show(view);
    view.setColumnWidth(0, view.sizeHintForIndex(model.index(0, 0)).width() + 1);
    view.setColumnWidth(1, view.sizeHintForIndex(model.index(0, 1)).width() + 1);
    EXPECT_EQ(TextOverflows(&view), QStringList());
    view.scrollTo(model.index(150, 0));
    QCoreApplication::processEvents();
    const QStringList faults = TextOverflows(&view);
    ASSERT_EQ(faults.size(), 2) << Lines(faults);
    EXPECT_TRUE(faults[0].contains(", 0 \"1")) << faults[0].toStdString();
    EXPECT_TRUE(faults[1].contains("25.2800006866455")) << faults[1].toStdString();
    view.setColumnWidth(0, view.columnWidth(0) - 1);  // the grid line's pixel counts
    view.scrollTo(model.index(0, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(TextOverflows(&view).size(), 1) << Lines(TextOverflows(&view));
}

TEST(WindowChecks, SeriesColourAgainstTheBackground) {
    EXPECT_DOUBLE_EQ(Contrast(Qt::white, Qt::white), 1.0);
    EXPECT_NEAR(Contrast(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_LT(Contrast(Qt::yellow, Qt::white), kMinLineContrast);
    EXPECT_GT(Contrast(Qt::blue, Qt::white), kMinLineContrast);

    TLineChart chart;
    chart.resize(300, 200);
    for (QColor c : {QColor(Qt::blue), QColor(Qt::white), QColor(Qt::yellow), QColor(Qt::darkGreen)}) {
        TChartSeries s;
        s.Color = c;
        s.AddXY(0, 1);
        s.AddXY(1, 2);
        chart.AddSeries(s);
    }
    chart.Series(3).Active = false;
    chart.Series(3).Color = Qt::white;  // not drawn: no fault
    Show(chart);
    const QStringList faults = SeriesColourClashes(&chart);
    ASSERT_EQ(faults.size(), 2) << Lines(faults);
    EXPECT_TRUE(faults[0].contains("#ffffff"));
    EXPECT_TRUE(faults[1].contains("#ffff00"));
    chart.BackColor = Qt::black;
    EXPECT_EQ(SeriesColourClashes(&chart).size(), 1);  // now blue is the one lost
}

TEST(WindowChecks, ToolBarButtonsBehindTheOverflowArrow) {
    QMainWindow w;
    QToolBar* bar = w.addToolBar("Tools");
    for (const char* t : {"Open", "Save", "Print", "Help topics"}) bar->addAction(t);
    w.setCentralWidget(new QWidget);
    w.resize(120, 100);
    Show(w);
    EXPECT_FALSE(ToolBarOverflows(&w).isEmpty());
    w.resize(600, 100);
    QTest::qWait(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(ToolBarOverflows(&w), QStringList());
    EXPECT_EQ(AllFaults(&w), QStringList());
}

TEST(WindowChecks, TabsThatNeedTheScrollArrows) {
    QTabWidget w;
    for (const char* t : {"Raw text report", "General status", "Loop 0 capacitors tuning", "Test mode"})
        w.addTab(new QWidget, t);
    w.resize(200, 100);
    Show(w);
    const QStringList faults = TextOverflows(&w);
    EXPECT_TRUE(faults.filter("need the scroll arrows").size() == 1) << Lines(faults);
    w.resize(w.sizeHint().expandedTo({700, 100}));
    QCoreApplication::processEvents();
    EXPECT_EQ(TextOverflows(&w), QStringList());
}

TEST(WindowChecks, MaskedEditShowsItsWholeField) {
    QWidget w;
    auto* edit = new QLineEdit(&w);
    edit->setInputMask("00000;_");
    auto* plain = new QLineEdit("a text far longer than its edit, which scrolls as edits do", &w);
    Place(w, {300, 80}, {{edit, {5, 5, 20, 25}}, {plain, {5, 40, 40, 25}}});
    const QStringList faults = TextOverflows(&w);
    ASSERT_EQ(faults.size(), 1) << Lines(faults);
    EXPECT_TRUE(faults[0].contains("\"_____\"")) << faults[0].toStdString();
    edit->resize(edit->sizeHint().width(), 25);
    EXPECT_EQ(TextOverflows(&w), QStringList());
}

TEST(WindowChecks, ShootWritesThePicture) {
    QLabel l("picture");
    l.resize(100, 30);
    const QString path = Shoot(&l, "window_checks_label");
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(path.startsWith(Folder()));
    EXPECT_EQ(QImage(path).size(), l.size() * l.devicePixelRatio());
}
