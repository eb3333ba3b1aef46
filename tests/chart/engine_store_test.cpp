#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine_support.h"

namespace {

std::u16string ReadText(HPE h, int id) {
    char16_t buf[kEngineTextBuffer + 8];
    std::fill(std::begin(buf), std::end(buf), u'#');
    EngineGetText(h, id, buf);
    EXPECT_EQ(buf[kEngineTextBuffer], u'#') << "wrote past the buffer";
    return buf;
}

}  // namespace

// Every property of the table goes into the store under its id and comes back in its own width.
TEST(EngineStore, EveryPropertyRoundTrips) {
    TestChart c;
    int n = 0;
    for (const PropertyInfo& p : AllProperties()) {
        if (p.id == PropId::ObjectType) continue;  // the engine answers that one itself
        ++n;
        const int32_t iv = p.id * 3 + 1;
        const float fv = static_cast<float>(p.id) + 0.25f;
        const double dv = p.id + 0.125;
        const std::u16string tv = u"t" + std::u16string(static_cast<size_t>(p.id % 7 + 1), u'x');
        auto writeElem = [&](auto&& put) {
            if (p.type == PropType::Text)
                put(static_cast<const void*>(tv.c_str()));
            else if (p.type == PropType::F32)
                put(static_cast<const void*>(&fv));
            else if (p.type == PropType::F64)
                put(static_cast<const void*>(&dv));
            else
                put(static_cast<const void*>(&iv));
        };
        auto checkElem = [&](auto&& get) {
            unsigned char buf[kEngineTextBuffer * 2 + 16];
            std::memset(buf, 0xAB, sizeof buf);
            get(static_cast<void*>(buf));
            if (p.type == PropType::Text) {
                EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(buf)), tv) << p.name;
            } else if (p.type == PropType::F32) {
                float f;
                std::memcpy(&f, buf, 4);
                EXPECT_EQ(f, fv) << p.name;
                EXPECT_EQ(buf[4], 0xAB) << p.name << ": an f32 read wrote 8 bytes";
            } else if (p.type == PropType::F64) {
                double d;
                std::memcpy(&d, buf, 8);
                EXPECT_EQ(d, dv) << p.name;
            } else {
                int32_t i;
                std::memcpy(&i, buf, 4);
                EXPECT_EQ(i, iv) << p.name;
                EXPECT_EQ(buf[4], 0xAB) << p.name;
            }
        };
        switch (p.kind) {
        case PropKind::Int:
            EngineSetInt(c.h, p.id, iv);
            EXPECT_EQ(EngineGetInt(c.h, p.id), iv) << p.name;
            break;
        case PropKind::Real:
            writeElem([&](const void* v) { EngineSetValue(c.h, p.id, v, 0); });
            checkElem([&](void* v) { EngineGetValue(c.h, p.id, v); });
            break;
        case PropKind::Text:
            EngineSetText(c.h, p.id, tv.c_str());
            EXPECT_EQ(ReadText(c.h, p.id), tv) << p.name;
            break;
        case PropKind::Item:
            writeElem([&](const void* v) { EngineSetItem(c.h, p.id, 3, v); });
            checkElem([&](void* v) { EngineGetItem(c.h, p.id, 3, v); });
            break;
        case PropKind::Cell:
            writeElem([&](const void* v) { EngineSetCell(c.h, p.id, 2, 7, v); });
            checkElem([&](void* v) { EngineGetCell(c.h, p.id, 2, 7, v); });
            break;
        }
    }
    EXPECT_GT(n, 600);
}

TEST(EngineStore, TextIsCutAtTheBuffer) {
    TestChart c;
    const std::u16string longText(2000, u'a');
    EngineSetText(c.h, PropId::SubTitle, longText.c_str());
    EXPECT_EQ(ReadText(c.h, PropId::SubTitle), std::u16string(1255, u'a'));
    EngineSetText(c.h, PropId::MainTitle, nullptr);
    EXPECT_EQ(ReadText(c.h, PropId::MainTitle), u"");
}

TEST(EngineStore, CellsAreDenseAndGrow) {
    TestChart c;
    EngineSetInt(c.h, PropId::Subsets, 2);
    EngineSetInt(c.h, PropId::Points, 3);
    c.Cell(kIdXData, 1, 2, 1.5f);
    c.Cell(kIdXData, 5, 900, 2.5f);  // beyond the sizes: the array grows
    float v = 0;
    EngineGetCell(c.h, kIdXData, 1, 2, &v);
    EXPECT_EQ(v, 1.5f);
    EngineGetCell(c.h, kIdXData, 5, 900, &v);
    EXPECT_EQ(v, 2.5f);
    EngineGetCell(c.h, kIdXData, 0, 0, &v);
    EXPECT_EQ(v, 0.0f);
    // Outside anything written, and negative indexes, read 0 and write nothing.
    v = 9;
    EngineGetCell(c.h, kIdXData, 100, 100000, &v);
    EXPECT_EQ(v, 0.0f);
    c.Cell(kIdXData, -1, 0, 3.0f);
    EngineGetCell(c.h, kIdXData, -1, 0, &v);
    EXPECT_EQ(v, 0.0f);
    // A far corner would need gigabytes: the write is dropped and what is stored stays.
    for (int id : {static_cast<int>(kIdXData), PropId::DataPointLabels}) {
        const std::u16string t = u"far";
        const float f = 4.5f;
        EngineSetCell(c.h, id, 4095, (1 << 20) - 1, id == kIdXData ? static_cast<const void*>(&f) : t.c_str());
    }
    v = 9;
    EngineGetCell(c.h, kIdXData, 4095, (1 << 20) - 1, &v);
    EXPECT_EQ(v, 0.0f);
    EngineGetCell(c.h, kIdXData, 5, 900, &v);
    EXPECT_EQ(v, 2.5f);
    // A stale handle reads nothing and crashes nothing.
    v = 7;
    EngineGetCell(12345, kIdXData, 0, 0, &v);
    EXPECT_EQ(v, 7.0f);
    EXPECT_EQ(EngineGetInt(12345, PropId::Subsets), 0);
}

TEST(EngineStore, ObjectsFromATemplateTakeItsPropertiesAndOwnIt) {
    EnsureChartApp();
    const HPE tmpl = EngineCreate(kEngineNewObject, 0, QRect(0, 0, 300, 300), nullptr, 12111);
    ASSERT_NE(tmpl, 0);
    EXPECT_NE(tmpl, kEngineNewObject);
    EngineSetInt(tmpl, PropId::GridStyle, 2);
    EngineSetText(tmpl, PropId::XAxisLabel, u"mid point (m)");
    struct NoHost : EngineHost {
        void EngineCommand(int) override {}
        void EngineInvalidate(const int32_t*) override {}
        void EngineScrolled(bool, int, int) override {}
    } host;
    const HPE real = EngineCreate(tmpl, 0, QRect(0, 0, 200, 100), &host, 100);
    ASSERT_NE(real, 0);
    EXPECT_NE(real, tmpl);
    EXPECT_EQ(EngineGetInt(real, PropId::GridStyle), 2);
    EXPECT_EQ(ReadText(real, PropId::XAxisLabel), u"mid point (m)");
    // Later writes to one do not reach the other.
    EngineSetInt(real, PropId::GridStyle, 3);
    EXPECT_EQ(EngineGetInt(tmpl, PropId::GridStyle), 2);
    EXPECT_EQ(EngineCreate(99999, 0, QRect(), nullptr, 1), 0);
    EngineDestroy(real);
    EXPECT_FALSE(EngineExists(real));
    EXPECT_FALSE(EngineExists(tmpl));
}
