// Number labels: the cell each character picks (atlases of one row or several), characters outside
// the atlas, characters mapped to cells of their own (signs after the digits), and a missing atlas that keeps
// the label's text and size but shows nothing.
#include "engine/2d/NumberLabel.h"

#include "AssetFolderTest.h"
#include "PictureFixtures.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/RenderQueue.h"

#include <gtest/gtest.h>

namespace {

using engine::NumberLabel;

class NumberLabelTest : public test::AssetFolderTest {
protected:
    void TearDown() override {
        engine::AutoreleasePool::instance().drain();
        AssetFolderTest::TearDown();
    }
    static engine::RenderQueue drawn(NumberLabel* label) {
        engine::RenderQueue queue;
        label->visit(queue, engine::Transform::identity(), 255, engine::kWhite);
        return queue;
    }
};

TEST_F(NumberLabelTest, EachCharacterPicksItsCell) {
    // Two rows of five 10 x 20 cells, '0' to '9', and a partial sixth column that is no cell.
    write("digits.png", test::encodePng(55, 40, test::makePattern(55, 40)));
    NumberLabel* label = NumberLabel::create("07:", "digits.png", 10, 20, '0');
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), engine::Size(30, 20));
    label->setPosition(100, 50);
    const engine::RenderQueue queue = drawn(label);
    ASSERT_EQ(queue.size(), 2u); // ':' is cell 10: outside the atlas, it draws nothing
    const engine::RenderQuad& zero = queue.getQuads()[0];
    const engine::RenderQuad& seven = queue.getQuads()[1];
    EXPECT_FLOAT_EQ(zero.vertices[0].x, 100);
    EXPECT_FLOAT_EQ(zero.vertices[3].y, 70);
    EXPECT_FLOAT_EQ(seven.vertices[0].x, 110);
    // '7' is cell 7: second row, third column. v = 0 is the atlas's top row.
    EXPECT_FLOAT_EQ(seven.vertices[2].u, 20.0f / 55);
    EXPECT_FLOAT_EQ(seven.vertices[2].v, 0.5f);
    EXPECT_FLOAT_EQ(seven.vertices[1].u, 30.0f / 55);
    EXPECT_FLOAT_EQ(seven.vertices[1].v, 1.0f);
    EXPECT_TRUE(seven.simple);

    label->setString("12345");
    EXPECT_EQ(label->getContentSize(), engine::Size(50, 20));
    label->setColor({255, 0, 0});
    EXPECT_FALSE(drawn(label).getQuads()[0].simple);
}

TEST_F(NumberLabelTest, AMappedCharacterDrawsWithItsOwnCellAndTheTextStaysAsWritten) {
    // One row of twelve 10 x 20 cells: '0' to '9', then two signs.
    write("signs.png", test::encodePng(120, 20, test::makePattern(120, 20)));
    NumberLabel* label = NumberLabel::create("-25", "signs.png", 10, 20, '0');
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(drawn(label).size(), 2u); // '-' comes before '0': no cell of its own yet
    struct Case {
        char c;
        int cell;
        size_t quads;
        float u0; // of the first character's quad
    };
    const Case cases[] = {
        {'-', 11, 3, 110.0f / 120},
        {'-', 10, 3, 100.0f / 120}, // a second mapping replaces the first
        {'-', 12, 2, 20.0f / 120},  // outside the atlas: nothing, as for any character
        {'-', -1, 2, 20.0f / 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        label->mapCharacter(c.c, c.cell);
        const engine::RenderQueue queue = drawn(label);
        ASSERT_EQ(queue.size(), c.quads);
        EXPECT_FLOAT_EQ(queue.getQuads()[0].vertices[0].u, c.u0);
        EXPECT_EQ(label->getString(), "-25");
        EXPECT_EQ(label->getContentSize(), engine::Size(30, 20));
    }
    // A mapping leaves the other characters alone: '2' is still cell 2, drawn second.
    label->mapCharacter('-', 11);
    EXPECT_FLOAT_EQ(drawn(label).getQuads()[1].vertices[0].u, 20.0f / 120);
}

TEST_F(NumberLabelTest, AMissingAtlasKeepsTextAndSize) {
    NumberLabel* label = NumberLabel::create("120", "num/none.png", 14, 25, '0');
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "120");
    EXPECT_EQ(label->getContentSize(), engine::Size(42, 25));
    EXPECT_EQ(drawn(label).size(), 0u);
    EXPECT_EQ(logLinesMentioning("num/none.png"), 1u);
    EXPECT_EQ(NumberLabel::create("1", "num/none.png", 0, 25, '0'), nullptr);
}

} // namespace
