#include "window_checks.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRubberBand>
#include <QSizeGrip>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QTableView>
#include <QTabBar>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <cmath>
#include <map>

#include "chart/line/LineChart.h"
#include "support/Artefacts.h"

namespace gallery {
namespace {

// The widget and its descendants that are shown in the same window as it.
QList<QWidget*> Shown(QWidget* root) {
    QList<QWidget*> list{root};
    for (QWidget* c : root->findChildren<QWidget*>()) {
        if (c->window() != root->window() || !c->isVisibleTo(root->window())) continue;
        list << c;
    }
    return list;
}

// Runs check(widget, faults) on every shown widget of type T.
template <typename T, typename F>
QStringList EachShown(QWidget* w, F check) {
    QStringList faults;
    for (QWidget* x : Shown(w))
        if (auto* t = qobject_cast<T*>(x)) check(t, faults);
    return faults;
}

QString Size(const QSize& s) { return QString("%1x%2").arg(s.width()).arg(s.height()); }

QString Overflow(const QWidget* w, const QString& text, const QSize& need, const QRect& box) {
    return QString("%1: text \"%2\" needs %3, has %4").arg(Describe(w), text, Size(need), Size(box.size()));
}

bool Fits(const QSize& need, const QRect& box) { return need.width() <= box.width() && need.height() <= box.height(); }

void CheckLabel(QLabel* l, QStringList& faults) {
    const QString text = l->text();
    if (text.isEmpty()) return;
    QRect box = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    const bool rich = l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    QSize need;
    if (rich) {
        QTextDocument doc;
        doc.setDefaultFont(l->font());
        doc.setDocumentMargin(0);
        doc.setHtml(text);
        if (l->wordWrap()) doc.setTextWidth(box.width());
        need = QSize(int(std::ceil(doc.idealWidth())), int(std::ceil(doc.size().height())));
    } else {
        const int flags =
            Qt::TextExpandTabs | (l->buddy() ? Qt::TextShowMnemonic : 0) | (l->wordWrap() ? Qt::TextWordWrap : 0);
        need = l->fontMetrics()
                   .boundingRect(QRect(0, 0, l->wordWrap() ? box.width() : 100000, 100000), flags, text)
                   .size();
    }
    if (!Fits(need, box)) faults << Overflow(l, text, need, box);
}

// The room a button gives its caption: the contents rectangle of its style, less the indicator or icon.
QRect ButtonTextBox(QAbstractButton* b) {
    QStyle* st = b->style();
    if (auto* cb = qobject_cast<QCheckBox*>(b)) {
        QStyleOptionButton o;
        o.initFrom(cb);
        o.text = cb->text();
        return st->subElementRect(QStyle::SE_CheckBoxContents, &o, cb);
    }
    if (auto* rb = qobject_cast<QRadioButton*>(b)) {
        QStyleOptionButton o;
        o.initFrom(rb);
        o.text = rb->text();
        return st->subElementRect(QStyle::SE_RadioButtonContents, &o, rb);
    }
    if (auto* pb = qobject_cast<QPushButton*>(b)) {
        QStyleOptionButton o;
        o.initFrom(pb);
        o.text = pb->text();
        o.icon = pb->icon();
        o.iconSize = pb->iconSize();
        if (pb->isDefault()) o.features |= QStyleOptionButton::DefaultButton;
        if (pb->isFlat()) o.features |= QStyleOptionButton::Flat;
        QRect r = st->subElementRect(QStyle::SE_PushButtonContents, &o, pb);
        if (!pb->icon().isNull()) r.setLeft(r.left() + pb->iconSize().width() + 4);
        return r;
    }
    return b->contentsRect();
}

void CheckButton(QAbstractButton* b, QStringList& faults) {
    const QString text = b->text();
    if (text.isEmpty()) return;
    if (auto* tb = qobject_cast<QToolButton*>(b)) {
        if (tb->toolButtonStyle() == Qt::ToolButtonIconOnly && !tb->icon().isNull()) return;
        // The caption inside the button's frame, less the arrow of a menu button.
        QStyleOptionToolButton o;
        o.initFrom(tb);
        const int frame = tb->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, tb);
        QRect box = tb->rect().adjusted(frame, frame, -frame, -frame);
        if (tb->popupMode() == QToolButton::MenuButtonPopup || tb->menu())
            box.setRight(box.right() - tb->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &o, tb));
        const QSize need = tb->fontMetrics().size(Qt::TextShowMnemonic, tb->text());
        if (!Fits(need, box)) faults << Overflow(b, text, need, box);
        return;
    }
    const QSize need = b->fontMetrics().size(Qt::TextShowMnemonic, text);
    const QRect box = ButtonTextBox(b);
    if (!Fits(need, box)) faults << Overflow(b, text, need, box);
}

void CheckGroupBox(QGroupBox* g, QStringList& faults) {
    if (g->title().isEmpty()) return;
    QStyleOptionGroupBox o;
    o.initFrom(g);
    o.text = g->title();
    o.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (g->isCheckable()) o.subControls |= QStyle::SC_GroupBoxCheckBox;
    const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, g);
    const QSize need = g->fontMetrics().size(Qt::TextShowMnemonic, g->title());
    // The style sizes the title's room from the same metrics, give or take a pixel of rounding.
    if (!g->rect().contains(label) || label.width() + 1 < need.width())
        faults << Overflow(g, g->title(), need, label.intersected(g->rect()));
}

void CheckTabBar(QTabBar* t, QStringList& faults) {
    for (int i = 0; i < t->count(); ++i) {
        if (!t->isTabVisible(i)) continue;
        const QRect r = t->tabRect(i);
        if (!t->rect().contains(r) && t->elideMode() == Qt::ElideNone)
            faults << QString("%1: tab \"%2\" reaches out of the tab bar").arg(Describe(t), t->tabText(i));
    }
    // A tab that only the arrows bring into view is one the user may never find.
    for (auto* arrow : t->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        if (arrow->isVisibleTo(t)) {
            faults << QString("%1: the tabs need the scroll arrows").arg(Describe(t));
            break;
        }
}

// A masked edit is a field of fixed width (a serial number's five places): all of it must show.
void CheckMaskedEdit(QLineEdit* e, QStringList& faults) {
    if (e->inputMask().isEmpty()) return;
    QStyleOptionFrame o;
    o.initFrom(e);
    o.rect = e->rect();
    o.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, e) : 0;
    o.midLineWidth = 0;
    o.state |= QStyle::State_Sunken;
    // The room QLineEdit draws its text in: the style's contents, less the text margins and the two
    // pixels it keeps on each side.
    const QRect box = e->style()
                          ->subElementRect(QStyle::SE_LineEditContents, &o, e)
                          .marginsRemoved(e->textMargins())
                          .adjusted(2, 0, -2, 0);
    const QString field = e->displayText();
    const QSize need(e->fontMetrics().horizontalAdvance(field) + 1, e->fontMetrics().height());
    if (!Fits(need, box)) faults << Overflow(e, field, need, box);
}

struct HeaderSection {
    int logical;
    QString text;   // the caption of the model
    QString own;    // the text the header draws, wrapped or elided as it chooses
    QString drawn;  // that text as seen: lines too wide are clipped as the alignment clips them
    QRect label;    // the room of the caption
    QSize need;     // the drawn text's size
};

// The header's own style option, its text included: a header that wraps or elides its captions does it there.
// (Qt's own header draws the whole caption, clipped, whatever its elide mode.)
struct HeaderAccess : QHeaderView {
    using QHeaderView::initStyleOptionForIndex;
};

// The part of a line too wide for its box that stays in sight.
QString Clipped(const QFontMetrics& fm, QString line, int width, Qt::Alignment align) {
    bool fromLeft = align & Qt::AlignRight;
    while (!line.isEmpty() && fm.horizontalAdvance(line) > width) {
        line.remove(fromLeft ? 0 : line.size() - 1, 1);
        if (align & Qt::AlignHCenter) fromLeft = !fromLeft;
    }
    return line;
}

std::vector<HeaderSection> Sections(QHeaderView* h) {
    std::vector<HeaderSection> out;
    QAbstractItemModel* m = h->model();
    if (!m) return out;
    const int count = h->orientation() == Qt::Horizontal ? m->columnCount(h->rootIndex()) : m->rowCount(h->rootIndex());
    const auto init = &HeaderAccess::initStyleOptionForIndex;
    for (int logical = 0; logical < count; ++logical) {
        if (h->isSectionHidden(logical) || h->sectionSize(logical) <= 0) continue;
        const int pos = h->sectionViewportPosition(logical);
        QRect r = h->orientation() == Qt::Horizontal ? QRect(pos, 0, h->sectionSize(logical), h->height())
                                                     : QRect(0, pos, h->width(), h->sectionSize(logical));
        if (!r.intersects(h->viewport()->rect())) continue;
        QStyleOptionHeader o;
        (h->*init)(&o, logical);
        o.rect = r;
        // The font the caption is drawn in: the style makes the captions of sections with a selected
        // cell bold.
        QFont font = h->font();
        if (o.state & QStyle::State_On) font.setBold(true);
        const QFontMetrics fm(font);
        HeaderSection s{logical,
                        m->headerData(logical, h->orientation(), Qt::DisplayRole).toString(),
                        o.text,
                        {},
                        h->style()->subElementRect(QStyle::SE_HeaderLabel, &o, h),
                        {}};
        const QStringList lines = o.text.split('\n');
        QStringList drawn;
        int wide = 0;
        for (const QString& line : lines) {
            wide = std::max(wide, fm.horizontalAdvance(line));
            drawn << Clipped(fm, line, s.label.width(), o.textAlignment);
        }
        s.drawn = drawn.join('\n');
        s.need = QSize(wide, fm.height() + fm.lineSpacing() * int(lines.size() - 1));
        out.push_back(s);
    }
    return out;
}

QString Squeezed(QString s) { return s.remove(QRegularExpression("\\s")); }

void CheckHeader(QHeaderView* h, QStringList& faults) {
    for (const HeaderSection& s : Sections(h)) {
        if (s.text.isEmpty() || !s.label.isValid()) continue;  // a collapsed header shows nothing
        if (!Fits(s.need, s.label))
            faults << QString("%1: section %2 \"%3\" needs %4, has %5")
                          .arg(Describe(h))
                          .arg(s.logical)
                          .arg(s.drawn, Size(s.need), Size(s.label.size()));
        const QString tip = h->model()->headerData(s.logical, h->orientation(), Qt::ToolTipRole).toString();
        if (Squeezed(s.own) != Squeezed(s.text) && tip != s.text)
            faults << QString("%1: section %2 shows \"%3\" with no tool tip of \"%4\"")
                          .arg(Describe(h))
                          .arg(s.logical)
                          .arg(s.own, s.text);
    }
}

// The cells in sight of a table whose text the view cuts short: a cell is drawn in its column less the
// grid line, and the delegate's size hint is what its check box, margins and text need. One fault per
// column.
void CheckCells(QTableView* t, QStringList& faults) {
    const QAbstractItemModel* m = t->model();
    if (!m || m->rowCount() == 0) return;
    const QRect sight = t->viewport()->rect();
    const int firstRow = std::max(0, t->rowAt(sight.top()));
    int lastRow = t->rowAt(sight.bottom());
    if (lastRow < 0) lastRow = m->rowCount() - 1;
    const int firstColumn = std::max(0, t->columnAt(sight.left()));
    int lastColumn = t->columnAt(sight.right());
    if (lastColumn < 0) lastColumn = m->columnCount() - 1;
    const int grid = t->showGrid() ? 1 : 0;
    for (int c = firstColumn; c <= lastColumn; ++c) {
        if (t->isColumnHidden(c)) continue;
        const int room = t->columnWidth(c) - grid;
        for (int r = firstRow; r <= lastRow; ++r) {
            const QModelIndex index = m->index(r, c);
            const QString text = index.data().toString();
            if (text.isEmpty() || t->isRowHidden(r)) continue;
            const int need = t->sizeHintForIndex(index).width();
            if (need > room) {
                faults << QString("%1: cell %2, %3 \"%4\" needs %5, has %6")
                              .arg(Describe(t))
                              .arg(r)
                              .arg(c)
                              .arg(text)
                              .arg(need)
                              .arg(room);
                break;
            }
        }
    }
}

bool Stacks(QWidget* parent, QWidget* child) {
    // Scroll areas, rubber bands and size grips sit over their siblings by design.
    return qobject_cast<QAbstractScrollArea*>(parent) || qobject_cast<QRubberBand*>(child) ||
           qobject_cast<QSizeGrip*>(child) || child->objectName().startsWith("qt_scrollarea");
}

}  // namespace

QString Folder() { return QString::fromStdString(ArtefactsFolder().string()); }

QString Shoot(QWidget* w, const QString& name) {
    if (!QDir().mkpath(Folder())) return {};
    const QString path = QDir(Folder()).filePath(name + ".png");
    return w->grab().save(path) ? path : QString();
}

QString Describe(const QWidget* w) {
    QString d = w->metaObject()->className();
    if (!w->objectName().isEmpty()) d += " " + w->objectName();
    if (auto* l = qobject_cast<const QLabel*>(w))
        d += " \"" + l->text().left(40) + "\"";
    else if (auto* b = qobject_cast<const QAbstractButton*>(w))
        d += " \"" + b->text() + "\"";
    else if (auto* g = qobject_cast<const QGroupBox*>(w))
        d += " \"" + g->title() + "\"";
    if (w->isWindow() && !w->windowTitle().isEmpty()) d += " [" + w->windowTitle() + "]";
    return d;
}

std::string Lines(const QStringList& faults) { return faults.join('\n').toStdString(); }

QStringList TextOverflows(QWidget* w) {
    QStringList faults;
    for (QWidget* x : Shown(w)) {
        if (auto* l = qobject_cast<QLabel*>(x))
            CheckLabel(l, faults);
        else if (auto* b = qobject_cast<QAbstractButton*>(x))
            CheckButton(b, faults);
        else if (auto* g = qobject_cast<QGroupBox*>(x))
            CheckGroupBox(g, faults);
        else if (auto* t = qobject_cast<QTabBar*>(x))
            CheckTabBar(t, faults);
        else if (auto* h = qobject_cast<QHeaderView*>(x))
            CheckHeader(h, faults);
        else if (auto* e = qobject_cast<QLineEdit*>(x))
            CheckMaskedEdit(e, faults);
        else if (auto* t = qobject_cast<QTableView*>(x))
            CheckCells(t, faults);
    }
    return faults;
}

QStringList SiblingOverlaps(QWidget* w) {
    QStringList faults;
    for (QWidget* parent : Shown(w)) {
        QList<QWidget*> kids;
        for (QWidget* c : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!c->isWindow() && c->isVisibleTo(w->window()) && !c->geometry().isEmpty() && !Stacks(parent, c))
                kids << c;
        for (int i = 0; i < kids.size(); ++i) {
            if (!parent->rect().contains(kids[i]->geometry()) &&
                !qobject_cast<QAbstractScrollArea*>(parent->parentWidget()))
                faults << QString("%1 reaches out of %2 (%3 in %4x%5)")
                              .arg(Describe(kids[i]), Describe(parent))
                              .arg(QString("%1,%2 %3").arg(kids[i]->x()).arg(kids[i]->y()).arg(Size(kids[i]->size())))
                              .arg(parent->width())
                              .arg(parent->height());
            for (int j = i + 1; j < kids.size(); ++j)
                if (kids[i]->geometry().intersects(kids[j]->geometry()))
                    faults
                        << QString("%1 overlaps %2 in %3").arg(Describe(kids[i]), Describe(kids[j]), Describe(parent));
        }
    }
    return faults;
}

QStringList DuplicateHeaders(QWidget* w) {
    return EachShown<QHeaderView>(w, [](QHeaderView* h, QStringList& faults) {
        std::map<QString, int> seen;
        for (const HeaderSection& s : Sections(h)) {
            if (s.drawn.isEmpty()) continue;
            auto [it, fresh] = seen.emplace(s.drawn, s.logical);
            if (!fresh)
                faults << QString("%1: sections %2 and %3 both show \"%4\"")
                              .arg(Describe(h))
                              .arg(it->second)
                              .arg(s.logical)
                              .arg(s.drawn);
        }
    });
}

double Contrast(const QColor& a, const QColor& b) {
    auto luminance = [](const QColor& c) {
        auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QStringList SeriesColourClashes(QWidget* w) {
    return EachShown<TLineChart>(w, [](TLineChart* chart, QStringList& faults) {
        for (int i = 0; i < chart->SeriesCount(); ++i) {
            const TChartSeries& s = chart->Series(i);
            if (!s.Active || s.Points.empty()) continue;
            const double c = Contrast(s.Color, chart->BackColor);
            if (c < kMinLineContrast)
                faults << QString("%1: series %2 \"%3\" in %4 on %5, contrast %6")
                              .arg(Describe(chart))
                              .arg(i)
                              .arg(s.Title, s.Color.name(), chart->BackColor.name())
                              .arg(c, 0, 'f', 2);
        }
    });
}

QStringList ToolBarOverflows(QWidget* w) {
    return EachShown<QToolBar>(w, [](QToolBar* bar, QStringList& faults) {
        for (QAction* a : bar->actions()) {
            if (!a->isVisible() || a->isSeparator()) continue;
            QWidget* item = bar->widgetForAction(a);
            if (item && !item->isVisibleTo(bar))
                faults << QString("%1: \"%2\" is behind the overflow arrow")
                              .arg(Describe(bar), a->text().isEmpty() ? Describe(item) : a->text());
        }
    });
}

QStringList AllFaults(QWidget* w) {
    return TextOverflows(w) + SiblingOverlaps(w) + DuplicateHeaders(w) + SeriesColourClashes(w) + ToolBarOverflows(w);
}

}  // namespace gallery
