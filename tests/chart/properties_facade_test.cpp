// The generated Set<Name>/Get<Name> accessors, every one of them, through the engine's store:
// what reaches the engine under which id, what comes back, and which writes redraw.
#include "properties_facade.h"

using namespace facade;

namespace {

// Read-only properties have no write accessor at all.
#define PE_PROPERTY(Name, Id, Kind, Type, CppType, ReadOnly, Published, Redraw, Translator, Group) \
    template <class T>                                                                             \
    constexpr bool kHasSetter##Name = requires {                                                   \
        &T::Set##Name;                                                                             \
    };                                                                                             \
    static_assert(kHasSetter##Name<FacadeProbe> == ((ReadOnly) == 0), #Name);
#include "chart/engine/PropertyTable.def"
#undef PE_PROPERTY

class PropertyFacade : public ::testing::Test {
protected:
    void SetUp() override {
        probe.hObject = EngineCreate(kEngineNewObject, 0, QRect(0, 0, 300, 300), nullptr, 12111);
        ASSERT_NE(probe.hObject, 0);
    }
    void TearDown() override {
        if (probe.hObject != 0) EngineDestroy(probe.hObject);
    }
    HPE h() const { return probe.hObject; }

    FacadeProbe probe;
};

// Every property's case, group by group.
std::vector<FacadeCase> AllCases() {
    std::vector<FacadeCase> all;
    for (std::span<const FacadeCase> group :
         {CasesOfGroup1(), CasesOfGroup2(), CasesOfGroup3(), CasesOfGroup4(), CasesOfGroup5()})
        all.insert(all.end(), group.begin(), group.end());
    return all;
}

}  // namespace

TEST_F(PropertyFacade, EveryPropertyRoundTripsThroughTheEngine) {
    ASSERT_EQ(AllCases().size(), AllProperties().size());
    for (int salt : {0, 1}) {
        for (const FacadeCase& c : AllCases()) {
            const PropertyInfo* p = FindPropertyByName(c.name);
            ASSERT_NE(p, nullptr) << c.name;
            c.run(probe, *p, salt);
        }
    }
    // Nothing written under one id leaked into another: a second pass over the getters still
    // reads the second salt's values.
    for (const FacadeCase& c : AllCases()) {
        const PropertyInfo* p = FindPropertyByName(c.name);
        if (p->kind == PropKind::Int && p->type == PropType::I32 && !p->readOnly) {
            EXPECT_EQ(EngineGetInt(h(), p->id), Sample<int32_t>(*p, 1)) << c.name;
        }
    }
}

TEST_F(PropertyFacade, TranslatedEnumerationsSendEngineCodes) {
    probe.SetPlottingMethod(sgContourColors);
    EXPECT_EQ(EngineGetInt(h(), PropId::PlottingMethod), 24);
    EXPECT_EQ(probe.GetPlottingMethod(), sgContourColors);
    probe.SetPlottingMethod(sgContourLines);
    EXPECT_EQ(EngineGetInt(h(), PropId::PlottingMethod), 23);
    EngineSetInt(h(), PropId::PlottingMethod, 9);
    EXPECT_EQ(probe.GetPlottingMethod(), sgLine);

    probe.SetPlottingMethodII(sgStep2);
    EXPECT_EQ(EngineGetInt(h(), PropId::PlottingMethodII), 21);
    EngineSetInt(h(), PropId::PlottingMethodII, 3);
    EXPECT_EQ(probe.GetPlottingMethodII(), sgLine2);

    probe.SetTALocation(sgOutsideAxis2);
    EXPECT_EQ(EngineGetInt(h(), 2961), 202);
    EXPECT_EQ(probe.GetTALocation(), sgOutsideAxis2);
    probe.SetTALocation(sgInsideOverlap3);
    EXPECT_EQ(EngineGetInt(h(), 2961), 0);

    // any other enumeration travels as its ordinal
    probe.SetLegendLocation(sgLegendLeft);
    EXPECT_EQ(EngineGetInt(h(), PropId::LegendLocation), 2);
    probe.SetExportTypeDef(sgExportPng);
    EXPECT_EQ(EngineGetInt(h(), 2108), 3);
    probe.SetRenderEngine(sgGdiPlus);
    EXPECT_EQ(EngineGetInt(h(), 2153), 2);
    // and comes back unchecked
    EngineSetInt(h(), PropId::LegendLocation, 200);
    EXPECT_EQ(static_cast<int>(probe.GetLegendLocation()), 200);
}

TEST_F(PropertyFacade, BooleansAreZeroOrOneAndReadByTheLowByte) {
    probe.SetGridInFront(true);
    EXPECT_EQ(EngineGetInt(h(), PropId::GridInFront), 1);
    probe.SetGridInFront(false);
    EXPECT_EQ(EngineGetInt(h(), PropId::GridInFront), 0);
    EngineSetInt(h(), PropId::GridInFront, 0x100);
    EXPECT_FALSE(probe.GetGridInFront());
    EngineSetInt(h(), PropId::GridInFront, 0x2FF);
    EXPECT_TRUE(probe.GetGridInFront());
    EngineSetInt(h(), PropId::FilterOn, 0x10000);
    EXPECT_FALSE(probe.GetFilterOn());
    EngineSetInt(h(), PropId::ZoomWindowShowing, 0x80);
    EXPECT_TRUE(probe.GetZoomWindowShowing());

    // a boolean element passes as a 32-bit 0 or 1
    probe.SetSubsetObstacles(5, true);
    int32_t raw = -1;
    EngineGetItem(h(), PropId::SubsetObstacles, 5, &raw);
    EXPECT_EQ(raw, 1);
    probe.SetCustomMenuState(1, 2, sgChecked);
    raw = -1;
    EngineGetCell(h(), 2668, 1, 2, &raw);
    EXPECT_EQ(raw, 1);
    EXPECT_EQ(probe.GetCustomMenuState(1, 2), sgChecked);
}

TEST_F(PropertyFacade, TextsReadBackAtMost1255Units) {
    struct Case {
        const char* what;
        size_t length;
        std::function<void(const std::u16string&)> set;
        std::function<std::u16string()> get;
    };
    const Case cases[] = {
        {"SubTitle", 2000, [&](const std::u16string& s) { probe.SetSubTitle(s); }, [&] { return probe.GetSubTitle(); }},
        {"LeftMargin", 1300, [&](const std::u16string& s) { probe.SetLeftMargin(s); },
         [&] { return probe.GetLeftMargin(); }},
        {"CustomMenuText[3]", 1300, [&](const std::u16string& s) { probe.SetCustomMenuText(3, s); },
         [&] { return probe.GetCustomMenuText(3); }},
        {"DataPointLabels[1,4]", 1256, [&](const std::u16string& s) { probe.SetDataPointLabels(1, 4, s); },
         [&] { return probe.GetDataPointLabels(1, 4); }},
        {"MainTitle exact", 1255, [&](const std::u16string& s) { probe.SetMainTitle(s); },
         [&] { return probe.GetMainTitle(); }},
        {"MainTitle empty", 0, [&](const std::u16string& s) { probe.SetMainTitle(s); },
         [&] { return probe.GetMainTitle(); }},
    };
    for (const Case& c : cases) {
        std::u16string text;
        for (size_t i = 0; i < c.length; ++i) text += static_cast<char16_t>(u'A' + i % 26);
        c.set(text);
        EXPECT_EQ(c.get(), text.substr(0, 1255)) << c.what;
    }
    // An engine that fills the whole buffer without a NUL still yields 1255 units.
    std::vector<char16_t> full(kEngineTextBuffer, u'z');
    EXPECT_EQ(FacadeProbe::PeTextFromBuffer(full.data()), std::u16string(1255, u'z'));

    std::u16string third = u"Section \u03c1a";
    probe.SetCustomMenuText(3, third);
    EXPECT_EQ(probe.GetCustomMenuText(3), third);
    EXPECT_EQ(probe.GetCustomMenuText(4), u"");
}

TEST_F(PropertyFacade, RealsAndCellsTravelInTheirOwnWidth) {
    probe.SetXData(2, 7, 1.5f);
    EXPECT_EQ(probe.GetXData(2, 7), 1.5f);
    static_assert(std::is_same_v<decltype(probe.GetXData(0, 0)), float>);
    static_assert(std::is_same_v<decltype(probe.GetPedoXDataII(0, 0)), double>);
    static_assert(std::is_same_v<decltype(probe.GetFontSizeGlobalCntl()), float>);
    static_assert(std::is_same_v<decltype(probe.GetManualMinY()), double>);

    probe.SetPedoXDataII(0, 5, 1.0 / 3.0);
    probe.SetPedoXData(0, 5, 0.1f);
    double wide = 0;
    EngineGetCell(h(), 2006, 0, 5, &wide);
    EXPECT_EQ(wide, 1.0 / 3.0);
    float narrow = 0;
    EngineGetCell(h(), 2005, 0, 5, &narrow);
    EXPECT_EQ(narrow, 0.1f);

    probe.SetGraphAnnotationFontSize(4, 1.5f);
    float item = 0;
    EngineGetItem(h(), 3188, 4, &item);
    EXPECT_EQ(item, 1.5f);
    EXPECT_EQ(probe.GetGraphAnnotationFontSize(4), 1.5f);

    probe.SetFontSizeGlobalCntl(0.85f);
    float scalar = 0;
    EngineGetValue(h(), PropId::FontSizeGlobalCntl, &scalar);
    EXPECT_EQ(scalar, 0.85f);
    probe.SetNullDataValueX(-999999.0);
    EXPECT_EQ(probe.GetNullDataValueX(), -999999.0);

    probe.SetSubsetColors(50, 0x00FF8040u);
    EXPECT_EQ(probe.GetSubsetColors(50), 0x00FF8040u);
    probe.SetGraphForeColor(0xFF030201u);  // alpha in the high byte, red in the low one
    EXPECT_EQ(EngineGetInt(h(), PropId::GraphForeColor), static_cast<int32_t>(0xFF030201u));
    EXPECT_EQ(probe.GetGraphForeColor(), 0xFF030201u);
}

TEST_F(PropertyFacade, BestFitCoefficientsFoldTwoIndexes) {
    const double coefficient23 = 2.75, coefficient12 = -0.5;
    EngineSetItem(h(), 3058, 23, &coefficient23);
    EngineSetItem(h(), 3058, 12, &coefficient12);
    EXPECT_EQ(probe.GetBestFitCoeffs(2, 3), coefficient23);
    EXPECT_EQ(probe.GetBestFitCoeffs(0, 12), coefficient12);
    EXPECT_EQ(probe.GetBestFitCoeffs(1, 2), coefficient12);
    EXPECT_EQ(probe.GetBestFitCoeffs(3, 2), 0.0);
}

TEST_F(PropertyFacade, OnlyTheListedWritesRedrawAtDesignTime) {
    struct Case {
        const char* what;
        std::function<void()> write;
        bool redraws;
    };
    const Case cases[] = {
        {"GraphForeColor", [&] { probe.SetGraphForeColor(1); }, true},
        {"AllowPopup", [&] { probe.SetAllowPopup(true); }, false},
        {"MainTitle", [&] { probe.SetMainTitle(u"x"); }, true},
        {"GridStyle", [&] { probe.SetGridStyle(sgDot); }, true},
        {"FocalRect", [&] { probe.SetFocalRect(true); }, false},
        {"FontSizeMSCntl", [&] { probe.SetFontSizeMSCntl(1.2f); }, true},
        {"FontSizeCPCntl", [&] { probe.SetFontSizeCPCntl(1.2f); }, false},
        {"ShowLegend", [&] { probe.SetShowLegend(true); }, true},
        {"ShowLegendMenu", [&] { probe.SetShowLegendMenu(sgGrayMenu); }, false},
        {"ScrollingVertZoom", [&] { probe.SetScrollingVertZoom(true); }, true},
        {"RenderEngine", [&] { probe.SetRenderEngine(sgGdiPlus); }, false},
        {"SubsetColors", [&] { probe.SetSubsetColors(0, 255); }, false},
        {"XData", [&] { probe.SetXData(0, 0, 1.0f); }, false},
    };
    for (const Case& c : cases) {
        const int before = probe.redraws;
        c.write();
        EXPECT_EQ(probe.redraws - before, c.redraws ? 1 : 0) << c.what;
    }
}

TEST_F(PropertyFacade, ObjectTypeIsTheEnginesAnswer) {
    EXPECT_EQ(probe.GetObjectType(), EngineGetInt(h(), PropId::ObjectType));
}

TEST(PropertyFacadeNoObject, AccessorsOnAMissingObjectReadNothing) {
    FacadeProbe none;  // hObject 0: the engine could not make a chart
    none.SetMainTitle(u"lost");
    none.SetXData(0, 0, 2.0f);
    EXPECT_EQ(none.GetMainTitle(), u"");
    EXPECT_EQ(none.GetXData(0, 0), 0.0f);
    EXPECT_FALSE(none.GetPainting());
}
