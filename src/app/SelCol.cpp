#include "app/SelCol.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TSelectColumnsFrm::TSelectColumnsFrm(const TabColumn& flags, QWidget* parent) : QDialog(parent) {
    setWindowTitle("Select columns");
    setWindowFlag(Qt::Tool);
    setSizeGripEnabled(true);
    resize(640, 160);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Check column to display", this));
    TabMesureCLstView = new QTableWidget(1, kColumnCount + 1, this);
    TabMesureCLstView->verticalHeader()->hide();
    TabMesureCLstView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TabMesureCLstView->setHorizontalHeaderItem(0, new QTableWidgetItem("-"));
    TabMesureCLstView->setColumnWidth(0, 72);
    TabMesureCLstView->setItem(0, 0, new QTableWidgetItem("Visible"));
    for (int id = 0; id < kColumnCount; ++id) {
        const QString caption = QString::fromLatin1(ColumnCaptions[static_cast<size_t>(id)]);
        TabMesureCLstView->setHorizontalHeaderItem(id + 1, new QTableWidgetItem(caption));
        TabMesureCLstView->setColumnWidth(id + 1, 10 * static_cast<int>(caption.size()));
        tags_[static_cast<size_t>(id)] = flags[static_cast<size_t>(id)] == 1 ? 1 : 0;
        auto* item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignCenter);
        TabMesureCLstView->setItem(0, id + 1, item);
        Show(id);
    }
    connect(TabMesureCLstView->horizontalHeader(), &QHeaderView::sectionClicked, this, &TSelectColumnsFrm::HeaderClick);
    layout->addWidget(TabMesureCLstView);

    auto* buttons = new QHBoxLayout;
    OkBtn = new QPushButton("OK", this);
    CancelBtn = new QPushButton("Cancel", this);
    ButtonSelectAll = new QPushButton("Select All", this);
    ButtonSelectNone = new QPushButton("Select None", this);
    for (QPushButton* b : {OkBtn, CancelBtn, ButtonSelectAll, ButtonSelectNone}) buttons->addWidget(b);
    layout->addLayout(buttons);
    OkBtn->setDefault(true);
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonSelectAll, &QPushButton::clicked, this, &TSelectColumnsFrm::ButtonSelectAllClick);
    connect(ButtonSelectNone, &QPushButton::clicked, this, &TSelectColumnsFrm::ButtonSelectNoneClick);
}

void TSelectColumnsFrm::Show(int id) {
    TabMesureCLstView->item(0, id + 1)->setText(tags_[static_cast<size_t>(id)] ? "Yes" : "No");
}

QString TSelectColumnsFrm::CellText(int id) const { return TabMesureCLstView->item(0, id + 1)->text(); }

void TSelectColumnsFrm::HeaderClick(int section) {
    if (section < 1 || section > kColumnCount) return;
    auto& tag = tags_[static_cast<size_t>(section - 1)];
    tag = tag ? 0 : 1;
    Show(section - 1);
}

void TSelectColumnsFrm::ButtonSelectAllClick() {
    for (int id = 0; id < kColumnCount; ++id) tags_[static_cast<size_t>(id)] = 1, Show(id);
}

void TSelectColumnsFrm::ButtonSelectNoneClick() {
    for (int id = 0; id < kColumnCount; ++id) tags_[static_cast<size_t>(id)] = 0, Show(id);
}
