#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <cmath>
#include <cstring>

#include "app_support.h"
#include "app/RejectNode.h"
#include "app/ReplaceNode.h"
#include "app/filter.h"
#include "app/incrementspacing.h"
#include "app/selectFrequency.h"
#include "app/topography.h"
#include "base/NumberFormat.h"
#include "base/NumberParse.h"

namespace {

TMeasure Reading(float x, float y = 0, float z = 0, float hz = 110, bool kept = true) {
    TMeasure m{};
    m.Status = kept ? 0 : 1;
    std::strcpy(m.Name, "L1");
    m.XRx = x, m.YRx = y, m.ZRx = z;
    m.Separation = 10;
    m.Hz.Frequency = m.Hx.Frequency = m.Hy.Frequency = m.Current.Frequency = hz;
    m.Frequency = static_cast<uint16_t>(hz);
    m.HzIp = 1;
    return m;
}

// Sets the user's decimal separator for one test.
struct DecimalSeparator {
    explicit DecimalSeparator(char c) : before(UserDecimalSeparator()) { SetUserDecimalSeparator(c); }
    ~DecimalSeparator() { SetUserDecimalSeparator(before); }
    char before;
};

class ProcessingTest : public AppTest {
protected:
    ModalWaiter modal;
    // Works on the next modal dialog, which must be a D.
    template <typename D, typename F>
    void OnDialog(F f) {
        modal.Then([f](QWidget* w) {
            auto* d = qobject_cast<D*>(w);
            if (!d) {
                ADD_FAILURE() << "unexpected dialog " << w->metaObject()->className();
                static_cast<QDialog*>(w)->reject();
                return;
            }
            f(*d);
        });
    }
    TMainFrm& OpenReadings(const std::vector<TMeasure>& readings) {
        TMainFrm& f = Make();
        Open(WriteReadingsFile(Path("survey.zel"), readings, kSystemDravik10));
        EXPECT_EQ(f.DataItems.Count(), static_cast<int>(readings.size()));
        EXPECT_TRUE(f.DataSaved);
        return f;
    }
    TMeasure& M(int i) { return *frm->SurveyData->Measures[static_cast<size_t>(i)]; }
    std::vector<bool> Kept() {
        std::vector<bool> k;
        for (int i = 0; i < frm->DataItems.Count(); ++i) k.push_back(frm->DataItems.Kept(i));
        return k;
    }
};
}  // namespace

TEST(NumberParse, ReadsWithTheGivenSeparatorOnly) {
    struct Case {
        const char* Text;
        char Sep;
        bool Ok;
        double Value;
    } cases[] = {{"12.5", '.', true, 12.5}, {" -3 ", '.', true, -3},  {"2,5", ',', true, 2.5},  {"2.5", ',', false, 0},
                 {"2,5", '.', false, 0},    {"1e3", '.', true, 1000}, {"", '.', false, 0},      {"abc", '.', false, 0},
                 {".5", '.', true, 0.5},    {"5.", '.', true, 5},     {"1e", '.', false, 0},    {"nan", '.', false, 0},
                 {"inf", '.', false, 0},    {"1e999", '.', false, 0}, {"1.2.3", '.', false, 0}, {"+7", '.', true, 7}};
    for (const Case& c : cases) {
        double v = 0;
        EXPECT_EQ(TryTextToFloat(c.Text, c.Sep, v), c.Ok) << c.Text;
        if (c.Ok) {
            EXPECT_DOUBLE_EQ(v, c.Value) << c.Text;
        }
    }
    float f = 0;
    EXPECT_FALSE(TryTextToSingle("1e39", '.', f));
    EXPECT_TRUE(TryTextToSingle("-1e38", '.', f));
    EXPECT_EQ(InvalidFloatMessage("x1"), "'x1' is not a valid floating point value");
    EXPECT_EQ(TextToIntDef(" 12 ", 0), 12);
    EXPECT_EQ(TextToIntDef("abc", 0), 0);
    EXPECT_EQ(TextToIntDef("+-3", 0), 0);
    EXPECT_EQ(TextToIntDef("99999999999", 0), 0);
    EXPECT_EQ(TextToIntDef("1.5", 0), 0);
}

TEST_F(ProcessingTest, RejectSpacingIgnoresTheRangeAtItsYAndZ) {
    TMainFrm& f = OpenReadings({Reading(0), Reading(10), Reading(15), Reading(20), Reading(30), Reading(15, 5)});
    OnDialog<TRejectNodeFrm>([](TRejectNodeFrm& d) {
        d.XLblx->setText("10");
        EXPECT_EQ(d.X1Lblx->text(), "10");  // typing "From" fills "To"
        d.X1Lblx->setText("20");
        EXPECT_EQ(d.XLblx->text(), "10");  // and not the other way
        d.BitBtn1->click();
    });
    f.Rejectnodespacing1Click();
    EXPECT_EQ(Kept(), (std::vector<bool>{true, false, false, false, true, true}));
    EXPECT_EQ(M(1).Status, 1);
    EXPECT_FALSE(f.DataSaved);
    EXPECT_EQ(f.StatusPanel(0), "Data :3 / 6");
}

TEST_F(ProcessingTest, RejectNodeChecksOrderAndNumbersAndStaysOpen) {
    TMainFrm& f = OpenReadings({Reading(0), Reading(10)});
    OnDialog<TRejectNodeFrm>([this](TRejectNodeFrm& d) {
        d.XLblx->setText("20");
        d.X1Lblx->setText("10");
        d.BitBtn1->click();
        EXPECT_TRUE(d.isVisible());
        d.X1Lblx->setText("30");
        d.ZLblx->setText("1");
        d.Z1Lblx->setText("0");
        d.BitBtn1->click();
        d.Z1Lblx->setText("x");
        d.BitBtn1->click();
        EXPECT_TRUE(d.isVisible());
        d.BitBtn2->click();
    });
    f.Rejectnodespacing1Click();
    ASSERT_EQ(host.messages.size(), 3u);
    EXPECT_EQ(host.messages[0].Text, "Node location must be Xfrom > Xto");
    EXPECT_EQ(host.messages[1].Text, "Node location must be Zfrom > Zto");
    EXPECT_EQ(host.messages[2].Text, "Node location must be 'x' is not a valid floating point value");
    EXPECT_EQ(Kept(), (std::vector<bool>{true, true}));
    EXPECT_TRUE(f.DataSaved);
}

TEST_F(ProcessingTest, ReplaceSpacingMovesTheReadingsOrSaysInputError) {
    TMainFrm& f = OpenReadings({Reading(0), Reading(10), Reading(20)});
    OnDialog<TReplaceNodeFrm>([](TReplaceNodeFrm& d) {
        d.XLblx->setText("10");
        d.X1Lblx->setText("12.5");
        d.Y1Lblx->setText("3");
        d.BitBtn1->click();
    });
    f.Replacenodespacing1Click();
    EXPECT_FLOAT_EQ(M(1).XRx, 12.5f);
    EXPECT_FLOAT_EQ(M(1).YRx, 3.0f);
    EXPECT_FLOAT_EQ(M(2).XRx, 20.0f);
    EXPECT_FALSE(f.DataSaved);

    f.DataSaved = true;
    OnDialog<TReplaceNodeFrm>([](TReplaceNodeFrm& d) {
        d.XLblx->setText("20");
        d.X1Lblx->setText("ten");
        d.BitBtn1->click();
    });
    f.Replacenodespacing1Click();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].Text, "Input error");
    EXPECT_FLOAT_EQ(M(2).XRx, 20.0f);
    EXPECT_TRUE(f.DataSaved);
}

TEST_F(ProcessingTest, ModifySpacingSwitchesFunctionAndAppliesIt) {
    TMainFrm& f = OpenReadings({Reading(1, 2, 3), Reading(4, 5, 6, 110, false)});
    OnDialog<TIncrementSpacingFrm>([](TIncrementSpacingFrm& d) {
        auto cell = [&d](int r, int c) { return d.StringGrid1->item(r, c)->text().toStdString(); };
        EXPECT_EQ(cell(0, 0), "Increment spacing");
        EXPECT_EQ(cell(0, 1), "Values of incr.");
        EXPECT_EQ(cell(1, 0), "(X) Spacing ");
        EXPECT_EQ(cell(3, 0), "(Z) Spacing ");
        d.StringGrid1->item(1, 1)->setText("7");
        d.MultiplyRb->click();
        EXPECT_EQ(cell(0, 0), "Multiply spacing");
        EXPECT_EQ(cell(0, 1), "Multiply by");
        EXPECT_EQ(cell(1, 1), "1");
        d.IncrementRb->click();
        EXPECT_EQ(cell(1, 1), "0");
        EXPECT_EQ(cell(2, 1), "0");
        d.MultiplyRb->click();
        d.StringGrid1->item(1, 1)->setText("2");
        d.StringGrid1->item(3, 1)->setText("bad");
        d.BitBtn1->click();
        EXPECT_TRUE(d.isVisible());
        d.StringGrid1->item(3, 1)->setText("0.5");
        d.BitBtn3->click();
        d.BitBtn1->click();
    });
    f.Incrementspacing1Click();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].Text, "'bad' is not a valid floating point value");
    EXPECT_EQ(helpShown, std::vector<int>{1000});
    EXPECT_FLOAT_EQ(M(0).XRx, 2.0f);
    EXPECT_FLOAT_EQ(M(0).YRx, 2.0f);
    EXPECT_FLOAT_EQ(M(0).ZRx, 1.5f);
    EXPECT_FLOAT_EQ(M(1).XRx, 4.0f);  // ignored readings stay
    EXPECT_FALSE(f.DataSaved);

    // Cancel: nothing changes, but the flags were copied before the dialog.
    f.DataSaved = true;
    f.DataItems.SetKept(0, false);
    OnDialog<TIncrementSpacingFrm>([](TIncrementSpacingFrm& d) { d.BitBtn2->click(); });
    f.Incrementspacing1Click();
    EXPECT_EQ(M(0).Status, 1);
    EXPECT_TRUE(f.DataSaved);
    EXPECT_FLOAT_EQ(M(0).XRx, 2.0f);
}

TEST_F(ProcessingTest, AverageWithTiltWarnsAndCancelStillMarksUnsaved) {
    TMeasure a = Reading(10), b = Reading(10);
    a.HzIp = 2, b.HzIp = 4;
    a.XRTilt = 0.1f;
    TMainFrm& f = OpenReadings({a, b});
    host.Answer(IdCancel);
    f.Averagesamespacing1Click();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].Text, "Warning : \"In/Out of phase Rx Tilt correction\" will be executed.");
    EXPECT_EQ(host.messages[0].Caption, "Warning");
    EXPECT_EQ(host.messages[0].Buttons, MsgButtons::OkCancel);
    EXPECT_FALSE(f.DataSaved);
    EXPECT_FLOAT_EQ(M(0).XRTilt, 0.1f);
    EXPECT_FLOAT_EQ(M(0).HzIp, 2.0f);
    EXPECT_EQ(Kept(), (std::vector<bool>{true, true}));

    host.Answer(IdOk);
    f.Averagesamespacing1Click();
    EXPECT_EQ(host.messages.size(), 2u);
    EXPECT_NE(Kept(), (std::vector<bool>{true, true}));  // the second reading went into the first
}

TEST_F(ProcessingTest, AverageWithoutTiltAsksNothing) {
    TMainFrm& f = OpenReadings({Reading(10), Reading(10)});
    f.Averagesamespacing1Click();
    EXPECT_TRUE(host.messages.empty());
    EXPECT_FALSE(f.DataSaved);
}

TEST_F(ProcessingTest, SelectFrequencyOnlyAt110AndTheDialogKeepsItsState) {
    TMainFrm& f = OpenReadings({Reading(0, 0, 0, 110, false), Reading(1, 0, 0, 220), Reading(2, 0, 0, 56320),
                                Reading(3, 0, 0, 100, false), Reading(4, 0, 0, 100)});
    OnDialog<TSelectFrequencyFrm>([](TSelectFrequencyFrm& d) {
        EXPECT_TRUE(d.FreqGb->isVisible());
        EXPECT_FALSE(d.SelectOneFrequencyRB->isVisible());
        EXPECT_FALSE(d.TrueInPhaseGb->isVisible());
        EXPECT_EQ(d.windowTitle(), "Frequency");
        for (QCheckBox* box : d.FreqCb) {
            EXPECT_TRUE(box->isChecked());
            box->setChecked(TSelectFrequencyFrm::Tag(box) == 110);
        }
        EXPECT_EQ(d.FreqCb[9]->text(), "56320 Hz");
        EXPECT_EQ(TSelectFrequencyFrm::Tag(d.FreqCb[9]), 56320);
        d.BitBtn1->click();
    });
    f.Selectfrequency1Click();
    EXPECT_EQ(Kept(), (std::vector<bool>{true, false, false, false, true}));
    EXPECT_FALSE(f.DataSaved);

    f.DataSaved = true;
    OnDialog<TSelectFrequencyFrm>([](TSelectFrequencyFrm& d) {
        EXPECT_TRUE(d.FreqCb[0]->isChecked());
        EXPECT_FALSE(d.FreqCb[1]->isChecked());
        d.BitBtn2->click();
    });
    f.Selectfrequency1Click();
    EXPECT_TRUE(f.DataSaved);
}

TEST_F(ProcessingTest, TxRxCorrectionRefusesSameSpacingWithoutADialog) {
    TMainFrm& f = OpenReadings({Reading(10), Reading(10), Reading(20)});
    // A dialog opened here would be a fault: close it so that the test ends.
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "a dialog opened";
            static_cast<QDialog*>(w)->reject();
        }
    });
    guard.start(0);
    f.TxRxDistanceCorrectionClick();
    guard.stop();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].Text,
              "Some data have the same spacing - please reject some points or apply an \"Average same spacing\" from "
              "\"Processing / Spacing\" menu");
    EXPECT_TRUE(f.DataSaved);
}

TEST_F(ProcessingTest, TxRxCorrectionShowsTheOneFrequencyGroup) {
    TMainFrm& f = OpenReadings({Reading(10), Reading(20)});
    OnDialog<TSelectFrequencyFrm>([](TSelectFrequencyFrm& d) {
        EXPECT_FALSE(d.FreqGb->isVisible());
        EXPECT_TRUE(d.SelectOneFrequencyRB->isVisible());
        EXPECT_TRUE(d.TrueInPhaseGb->isVisible());
        EXPECT_EQ(d.OneFrequencyIndex(), 0);
        EXPECT_EQ(d.TrueInPhaseTxt->text(), "0");
        d.TrueInPhaseTxt->setText("not a number");
        d.BitBtn1->click();
    });
    f.TxRxDistanceCorrectionClick();
    EXPECT_TRUE(f.DataSaved);  // a text that is not a number ends the command

    OnDialog<TSelectFrequencyFrm>([](TSelectFrequencyFrm& d) {
        EXPECT_EQ(d.TrueInPhaseTxt->text(), "not a number");  // the dialog kept it
        d.TrueInPhaseTxt->setText("95");
        d.BitBtn1->click();
    });
    f.TxRxDistanceCorrectionClick();
    EXPECT_FALSE(f.DataSaved);
}

TEST_F(ProcessingTest, AdjustWithGpsIgnoresRowsOutsideTheList) {
    TMainFrm& f = OpenReadings({Reading(0), Reading(10)});
    for (const char* answer : {"0", "word", "3", "-1"}) {
        host.AnswerInput(true, answer);
        f.LatLongtoDisatnce1Click();
        EXPECT_TRUE(f.DataSaved) << answer;
    }
    host.AnswerInput(false, "1");
    f.LatLongtoDisatnce1Click();
    EXPECT_TRUE(f.DataSaved);
    ASSERT_EQ(host.prompts.size(), 5u);
    EXPECT_EQ(host.prompts[0], "Adjust X spacing with GPS Position: Enter first # of reference point");
    EXPECT_EQ(host.proposals[0], "1");
    host.AnswerInput(true, "2");
    f.LatLongtoDisatnce1Click();
    EXPECT_FALSE(f.DataSaved);
}

TEST_F(ProcessingTest, ChangeNameKeeps23Characters) {
    TMainFrm& f = OpenReadings({Reading(0), Reading(10, 0, 0, 110, false)});
    host.AnswerInput(true, "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234");
    f.Changename1Click();
    ASSERT_EQ(host.prompts.size(), 1u);
    EXPECT_EQ(host.prompts[0], "Change name...(23 char max): Input new name");
    EXPECT_EQ(host.proposals[0], "name");
    EXPECT_EQ(std::string(M(0).Name), "ABCDEFGHIJKLMNOPQRSTUVW");
    EXPECT_EQ(std::string(M(1).Name), "ABCDEFGHIJKLMNOPQRSTUVW");  // every reading, kept or not
    EXPECT_FALSE(f.DataSaved);
}

TEST_F(ProcessingTest, SeparationPromptsReadTheUserDecimalSeparator) {
    DecimalSeparator comma(',');
    TMeasure a = Reading(0), b = Reading(10);
    b.Separation = 2.5f;
    TMainFrm& f = OpenReadings({a, b});
    host.AnswerInput(true, "2.5");  // not a number with a comma separator: silence
    f.Rejectseparation1Click();
    EXPECT_TRUE(f.DataSaved);
    EXPECT_TRUE(host.messages.empty());
    host.AnswerInput(true, "2,5");
    f.Rejectseparation1Click();
    EXPECT_EQ(Kept(), (std::vector<bool>{true, false}));
    EXPECT_EQ(host.prompts[0], "Reject Tx Rx separation...: Input separation");
    EXPECT_EQ(host.proposals[0], "0");

    host.AnswerInput(true, "10");
    f.Selectseparation1Click();
    ASSERT_EQ(host.prompts.size(), 3u);
    EXPECT_EQ(host.prompts[2], "Select Tx Rx separation...: Input separation");
    EXPECT_EQ(Kept(), (std::vector<bool>{true, false}));
    host.AnswerInput(true, "2,5");
    f.Selectseparation1Click();
    EXPECT_EQ(Kept(), (std::vector<bool>{false, true}));
}

TEST_F(ProcessingTest, PhaseCorrectionCancelAndWord) {
    TMainFrm& f = OpenReadings({Reading(0)});
    host.AnswerInput(false, "5");
    f.Phasecorrection1Click();
    host.AnswerInput(true, "five");
    f.Phasecorrection1Click();
    EXPECT_TRUE(f.DataSaved);
    ASSERT_EQ(host.prompts.size(), 2u);
    EXPECT_EQ(host.prompts[0], "Phase correction (mRd): Input value ");
    EXPECT_EQ(host.proposals[0], "");
    host.AnswerInput(true, "5");
    f.Phasecorrection1Click();
    EXPECT_FALSE(f.DataSaved);
}

TEST_F(ProcessingTest, OverloadSortAndTiltRunTheCommonSteps) {
    TMeasure over = Reading(5);
    over.Hz.Ovld = 1;
    TMainFrm& f = OpenReadings({Reading(30), over, Reading(10)});
    f.Ignoreoverloaddata1Click();
    EXPECT_EQ(Kept(), (std::vector<bool>{true, false, true}));
    EXPECT_FALSE(f.DataSaved);
    f.SortbyXspacinglowestfirst1Click();
    EXPECT_FLOAT_EQ(M(0).XRx, 5.0f);
    EXPECT_FLOAT_EQ(M(2).XRx, 30.0f);
    EXPECT_EQ(Kept(), (std::vector<bool>{false, true, true}));  // the flags move with their readings
    f.DataSaved = true;
    f.Tiltcorrection1Click();
    EXPECT_FALSE(f.DataSaved);
    // The file image follows the readings.
    EXPECT_EQ(f.SurveyData->FileStream.Size(), kFileHeaderSize + 3 * static_cast<int64_t>(kMeasureSize));
}

TEST_F(ProcessingTest, FilteringShowsTheLimitsAndAppliesThem) {
    TMeasure a = Reading(0), b = Reading(10);
    a.HzIp = -12.3f;
    b.HzIp = 45.0f;
    TMainFrm& f = OpenReadings({a, b});
    OnDialog<TFilterFrm>([](TFilterFrm& d) {
        EXPECT_EQ(d.Edits[0]->text(), "-12.3");
        EXPECT_EQ(d.Edits[1]->text(), "45.0");
        EXPECT_EQ(d.Edits[1]->objectName(), "Edit2");
        d.Edits[1]->setText("20");
        d.BitBtn3->click();
        d.BitBtn1->click();
    });
    f.Filtering1Click();
    EXPECT_EQ(helpShown, std::vector<int>{1600});
    EXPECT_EQ(Kept(), (std::vector<bool>{true, false}));
    EXPECT_FALSE(f.DataSaved);
}

// The proposals round outward, so OK without an edit keeps every reading, ties included.
TEST_F(ProcessingTest, UnchangedFilterLimitsKeepEveryReading) {
    struct Case {
        float value;
        const char* asMinimum;
        const char* asMaximum;
    } cases[] = {
        {5.25f, "5.2", "5.3"},      {-5.25f, "-5.3", "-5.2"}, {0.15f, "0.1", "0.2"},   {-0.25f, "-0.3", "-0.2"},
        {-12.3f, "-12.3", "-12.3"}, {45, "45.0", "45.0"},     {-0.04f, "-0.1", "0.0"}, {0, "0.0", "0.0"},
    };
    for (const Case& c : cases) {
        TFilterLimits limits{};
        for (auto& range : limits.Limits) range = {c.value, c.value};
        TFilterFrm d(nullptr, &limits);
        for (int k = 0; k < 12; ++k)
            EXPECT_EQ(d.Edits[static_cast<size_t>(k)]->text(), k % 2 ? c.asMaximum : c.asMinimum) << c.value;
    }

    // Each percentage with its extremes on ties of the one-decimal text.
    std::vector<TMeasure> readings;
    for (int i = 0; i < 4; ++i) {
        TMeasure m = Reading(static_cast<float>(10 * i));
        for (int k = 0; k < 6; ++k)
            m.Percent(k) = i % 2 ? 5.25f + static_cast<float>(k) : -0.25f - static_cast<float>(k);
        readings.push_back(m);
    }
    readings[2].HzIp = 5.35f;  // a float just below 5.35
    TMainFrm& f = OpenReadings(readings);
    OnDialog<TFilterFrm>([](TFilterFrm& d) {
        EXPECT_EQ(d.Edits[1]->text(), "5.4");
        d.BitBtn1->click();
    });
    f.Filtering1Click();
    EXPECT_EQ(Kept(), (std::vector<bool>{true, true, true, true}));
}

// Under a decimal comma the proposals are written with a comma, so OK on the unchanged dialog keeps
// every reading; a value typed with a point is refused, and the limits read before it are written.
TEST_F(ProcessingTest, FilterDialogInACommaLocaleProposesCommaValues) {
    DecimalSeparator comma(',');
    TFilterLimits limits{};
    limits.Limits[0] = {-12.3f, 45.0f};
    limits.Limits[1] = {5.25f, 5.25f};
    ScriptedHost prompts;
    TFilterFrm d(nullptr, &limits, &prompts);
    EXPECT_EQ(d.Edits[0]->text(), "-12,3");
    EXPECT_EQ(d.Edits[1]->text(), "45,0");
    EXPECT_EQ(d.Edits[2]->text(), "5,2");
    EXPECT_EQ(d.Edits[3]->text(), "5,3");
    d.Edits[3]->setText("5.5");
    d.BitBtn1->click();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].Text, "Please enter valid numeric value ");
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_FLOAT_EQ(limits.Limits[1].Min, 5.2f);
    d.Edits[11]->setText("1e39");  // beyond a 32-bit float
    d.Edits[3]->setText("5,5");
    d.BitBtn1->click();
    EXPECT_EQ(prompts.messages.size(), 2u);
    d.Edits[11]->setText("7");
    d.BitBtn1->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_FLOAT_EQ(limits.Limits[0].Min, -12.3f);
    EXPECT_FLOAT_EQ(limits.Limits[0].Max, 45.0f);
    EXPECT_FLOAT_EQ(limits.Limits[1].Max, 5.5f);
    EXPECT_FLOAT_EQ(limits.Limits[5].Max, 7.0f);
    EXPECT_EQ(prompts.messages.size(), 2u);

    // The survey filtered through the unchanged dialog keeps every reading.
    std::vector<TMeasure> readings;
    for (int i = 0; i < 4; ++i) {
        TMeasure m = Reading(static_cast<float>(10 * i));
        for (int k = 0; k < 6; ++k)
            m.Percent(k) = i % 2 ? 5.25f + static_cast<float>(k) : -12.35f - static_cast<float>(k);
        readings.push_back(m);
    }
    TMainFrm& f = OpenReadings(readings);
    OnDialog<TFilterFrm>([](TFilterFrm& dialog) {
        EXPECT_EQ(dialog.Edits[0]->text(), "-12,4");
        dialog.BitBtn1->click();
        if (dialog.isVisible()) dialog.reject();  // refused: no hang
    });
    f.Filtering1Click();
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(Kept(), (std::vector<bool>{true, true, true, true}));
}

TEST_F(ProcessingTest, CommandsDoNothingWithoutAStore) {
    TMainFrm& f = Make();
    f.SortbyXspacinglowestfirst1Click();
    f.Averagesamespacing1Click();
    f.Filtering1Click();
    f.Incrementspacing1Click();
    f.Inserttopograhy1Click();
    f.TxRxDistanceCorrectionClick();
    host.AnswerInput(true, "3");
    f.Rejectseparation1Click();
    EXPECT_TRUE(f.DataSaved);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(ProcessingTest, InsertTopographyWritesTheEditedElevations) {
    TMainFrm& f = OpenReadings({Reading(0), Reading(10), Reading(10, 0, 0, 220), Reading(20, 0, 0, 110, false)});
    // The busy panel in its processing form while the grid is made.
    QString panelText, labelText;
    bool barHidden = false;
    host.onProcessMessages = [&] {
        if (!f.DownloadGB->isVisibleTo(&f) || !panelText.isEmpty()) return;
        panelText = f.ProgressBarLbl->text();
        for (QLabel* l : f.DownloadGB->findChildren<QLabel*>())
            if (l != f.ProgressBarLbl) labelText = l->text();
        barHidden = f.ProgressBar1->isHidden();
    };
    int rows = 0;
    OnDialog<TTopographyFrm>([&rows](TTopographyFrm& d) {
        rows = d.StringGrid1->rowCount();
        ASSERT_EQ(d.StringGrid1->rowCount(), 2);
        d.StringGrid1->item(1, 2)->setText("12.5");
        d.BitBtn1->click();
    });
    f.Inserttopograhy1Click();
    host.onProcessMessages = nullptr;
    EXPECT_EQ(panelText, "Topography update ... ");
    EXPECT_EQ(labelText, "Please wait, processing can take a few minutes...");
    EXPECT_TRUE(barHidden);
    EXPECT_EQ(rows, 2);  // the two kept positions
    EXPECT_FLOAT_EQ(M(0).ZRx, 0.0f);
    EXPECT_FLOAT_EQ(M(1).ZRx, 12.5f);
    EXPECT_FLOAT_EQ(M(2).ZRx, 12.5f);
    EXPECT_FALSE(f.DataSaved);
    // The busy panel is back in its download form, hidden.
    EXPECT_TRUE(f.DownloadGB->isHidden());
    EXPECT_FALSE(f.StopDownload->isHidden());
    EXPECT_FALSE(f.ProgressBar1->isHidden());
    EXPECT_EQ(f.ProgressBarLbl->text(), "");
    bool downloadText = false;
    for (QLabel* l : f.DownloadGB->findChildren<QLabel*>())
        downloadText |= l->text() == "Please wait during data download ...";
    EXPECT_TRUE(downloadText);

    f.DataSaved = true;
    OnDialog<TTopographyFrm>([](TTopographyFrm& d) {
        d.StringGrid1->item(0, 2)->setText("7");
        d.BitBtn2->click();
    });
    f.Inserttopograhy1Click();
    EXPECT_FLOAT_EQ(M(0).ZRx, 0.0f);
    EXPECT_TRUE(f.DataSaved);
}

// The topography window lets messages run while it matches a track: the main window keeps the store
// it was opened for until the command ends, and a close waits for it.
TEST_F(ProcessingTest, InsertTopographyHoldsTheStoreWhileItsWindowIsOpen) {
    TMainFrm& f = OpenReadings({Reading(0), Reading(10)});
    const std::string other = WriteReadingsFile(Path("other.zel"), {Reading(5)}, kSystemDravik10);
    f.show();
    const TCorvex* store = f.SurveyData.get();
    OnDialog<TTopographyFrm>([&](TTopographyFrm& d) {
        f.OpenDataFile(other, true);
        f.close();
        d.StringGrid1->item(1, 2)->setText("12.5");
        d.BitBtn1->click();
    });
    f.Inserttopograhy1Click();
    EXPECT_EQ(f.SurveyData.get(), store);
    EXPECT_FLOAT_EQ(M(1).ZRx, 12.5f);
    EXPECT_TRUE(f.isVisible());
    host.Answer(IdYes);  // "Quit without saving ?"
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.isHidden());
}

TEST_F(ProcessingTest, InsertTopographyReachesReadingsBetweenTheShownDecimals) {
    // The grid shows 10.01 and 12.35; the readings still get their node's elevation. A reading
    // without a position has no node: it is named, not passed over in silence.
    TMainFrm& f = OpenReadings(
        {Reading(10.005f), Reading(12.3456f, 0.004f), Reading(10.005f, 0, 0, 220), Reading(std::nanf(""))});
    OnDialog<TTopographyFrm>([](TTopographyFrm& d) {
        ASSERT_EQ(d.StringGrid1->rowCount(), 2);
        d.StringGrid1->item(0, 2)->setText("101");
        d.StringGrid1->item(1, 2)->setText("102");
        d.BitBtn1->click();
    });
    f.Inserttopograhy1Click();
    EXPECT_FLOAT_EQ(M(0).ZRx, 101.0f);
    EXPECT_FLOAT_EQ(M(1).ZRx, 102.0f);
    EXPECT_FLOAT_EQ(M(2).ZRx, 101.0f);
    EXPECT_FLOAT_EQ(M(3).ZRx, 0.0f);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].Text, "1 reading(s) got no elevation: no node of the grid is at their position");
}
