// The highlight mark on the enlarged card: one set of numbers, read by the art generator to lay the
// card faces out and by the game to place the frame. Every place the script moves the frame to
// must frame its own feature of the painted card, and only that one.
#include <gtest/gtest.h>

#include "core/duel_tables.h"
#include "tests/duel_fixture.h"
#include "tools/art/card_layout.h"

namespace {

duel::DuelTables ShippedTables() {
    duel::DuelTables t;
    std::string error;
    EXPECT_TRUE(duel::LoadDuelTables(duel_test::DataDir() + "/scene/duel.json", t, &error)) << error;
    return t;
}

}  // namespace

TEST(Marks, EveryPlaceFramesItsFeatureAndNoOther) {
    const duel::DuelTables t = ShippedTables();
    art::CardLayout layout;
    std::string error;
    ASSERT_TRUE(art::MakeCardLayout(t, layout, &error)) << error;
    const char* features[] = {"atkDef", "level", "attribute", "type", "effect"};
    for (const auto& [name, place] : t.marks) {
        SCOPED_TRACE(name);
        const art::Box frame = art::MarkBox(t.frame, place);
        const art::Box* own = layout.Feature(place.frames);
        ASSERT_NE(own, nullptr);
        EXPECT_TRUE(frame.Contains(*own)) << "the frame misses part of its feature";
        EXPECT_TRUE(layout.card.Contains(frame)) << "the frame leaves the card";
        for (const char* other : features) {
            if (place.frames == other) continue;
            const art::Box* b = layout.Feature(other);
            EXPECT_FALSE(frame.ContainsPoint((b->l + b->r) / 2, (b->b + b->t) / 2)) << "it also frames " << other;
        }
    }
    // The features the tutorial frames lie inside the card's lower panel or its picture window,
    // never over the name.
    for (const char* f : features) EXPECT_FALSE(layout.Feature(f)->ContainsPoint(0, (layout.name.b + layout.name.t) / 2)) << f;
}

TEST(Marks, EveryLineStepNamesAPlace) {
    const duel::DuelTables t = ShippedTables();
    ASSERT_FALSE(t.lineMarks.empty());
    for (const auto& l : t.lineMarks) EXPECT_NE(t.Mark(l.place), nullptr) << "state " << l.state << " line " << l.line;
}

using duel_test::DuelTest;

TEST_F(DuelTest, TheFrameOnTheEnlargedCardAndTheCardImagesUsesTheTablesGeometry) {
    const duel::DuelTables& t = tutorial.Tables();
    pf::Node* mark = popup->GetMark();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->AnchorMin(), t.frame.anchor);
    EXPECT_EQ(mark->Pivot(), t.frame.pivot);
    EXPECT_EQ(mark->LocalScale(), pf::Vec3(t.frame.scale.x, t.frame.scale.y, 1));
    // A bare card image starts with the frame on its attribute.
    pf::NodeRef image = engine.Instantiate(*assets->Prefab(duel::Pref::ImgCard), popup->GetPopup());
    pf::Node* imageMark = image->Find("imgMark");
    ASSERT_NE(imageMark, nullptr);
    EXPECT_EQ(imageMark->AnchoredPosition(), t.Mark("attribute")->pos);
    EXPECT_EQ(imageMark->SizeDelta(), t.Mark("attribute")->size);
    EXPECT_EQ(imageMark->Pivot(), t.frame.pivot);
}
