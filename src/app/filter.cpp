#include "app/DialogButtons.h"
#include "app/filter.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "base/NumberFormat.h"
#include "base/NumberParse.h"

namespace {
// One decimal, rounded outward: a minimum never above the value and a maximum never below it once
// read back, so that the unchanged dialog keeps every reading ("%.1f" showed a maximum of 5.25 as
// 5.2). Written with the user's decimal separator, with which OK reads it.
QString OneDecimal(float value, bool upward) {
    const auto text = [](double tenths) {
        char chars[64];
        // + 0.0: no "-0.0".
        const auto [end, ec] =
            std::to_chars(chars, chars + sizeof chars, tenths / 10.0 + 0.0, std::chars_format::fixed, 1);
        return ec == std::errc() ? std::string(chars, end) : std::string("0.0");
    };
    double tenths = std::nearbyint(static_cast<double>(value) * 10.0);  // the product is exact
    std::string shown = text(tenths);
    // The nearest tenth, else the next one outward.
    for (int step = 0; step < 2 && std::isfinite(value); ++step) {
        float back = 0;
        if (TryTextToSingle(shown, '.', back) && (upward ? back >= value : back <= value)) break;
        tenths += upward ? 1.0 : -1.0;
        shown = text(tenths);
    }
    std::replace(shown.begin(), shown.end(), '.', UserDecimalSeparator());
    return QString::fromStdString(shown);
}
}  // namespace

TFilterFrm::TFilterFrm(QWidget* owner, TFilterLimits* limits, Host* host, std::function<void(int)> showHelp)
    : QDialog(owner), limits_(limits), host_(host), showHelp_(std::move(showHelp)) {
    setWindowTitle(QGuiApplication::applicationDisplayName());
    auto* box = new QGroupBox("Filtering data", this);
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel("Min value", box), 0, 1);
    grid->addWidget(new QLabel("Max value", box), 0, 2);
    const char* const rows[] = {"HZ Ip", "HX Ip", "HY Ip", "HZ Op", "HX Op", "HY Op"};
    for (int r = 0; r < 6; ++r) {
        grid->addWidget(new QLabel(rows[r], box), r + 1, 0);
        for (int k = 0; k < 2; ++k) {
            QLineEdit* edit = new QLineEdit(box);
            edit->setObjectName(QString("Edit%1").arg(2 * r + k + 1));
            if (limits_) {
                const TFilterLimits::Range& range = limits_->Limits[r];
                edit->setText(k == 0 ? OneDecimal(range.Min, false) : OneDecimal(range.Max, true));
            }
            grid->addWidget(edit, r + 1, k + 1);
            Edits[static_cast<size_t>(2 * r + k)] = edit;
        }
    }
    QHBoxLayout* buttons = MakeOkCancelRow(this, BitBtn1, BitBtn2);
    connect(BitBtn1, &QPushButton::clicked, this, &TFilterFrm::BitBtn1Click);
    BitBtn3 = new QPushButton("Help", this);
    connect(BitBtn3, &QPushButton::clicked, this, &TFilterFrm::BitBtn3Click);
    buttons->addWidget(BitBtn3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(buttons);
}

void TFilterFrm::BitBtn1Click() {
    for (size_t i = 0; i < Edits.size(); ++i) {
        float value = 0;
        if (!TryTextToSingle(Edits[i]->text().toStdString(), UserDecimalSeparator(), value)) {
            if (host_)
                host_->MessageBox("Please enter valid numeric value ",
                                  QGuiApplication::applicationDisplayName().toStdString(), MsgButtons::Ok,
                                  MsgIcon::None);
            return;
        }
        if (limits_) (i % 2 == 0 ? limits_->Limits[i / 2].Min : limits_->Limits[i / 2].Max) = value;
    }
    accept();
}

void TFilterFrm::BitBtn3Click() {
    if (showHelp_) showHelp_(1600);
}
