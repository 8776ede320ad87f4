// Merging the UI's batches: quads that share no pixel with what is drawn between them join an
// earlier batch drawn alike; one that overlaps keeps its place. (Whole screens drawn merged and
// unmerged are compared pixel for pixel by the culling tests.)
#include "platform/render/ui_draw.h"
#include "render/render_support.h"

namespace {
class UiBatchesTest : public GameTest {};

// Where batch `b`'s quads lie: their lowest x.
std::vector<float> lefts(const UIDrawList& l, const UIBatch& b) {
  std::vector<float> x;
  for (size_t i = b.first; i < b.first + b.count; i += 6) x.push_back(l.verts[i].x);
  return x;
}

TEST_F(UiBatchesTest, AQuadJoinsAnEarlierBatchOnlyPastQuadsItDoesNotOverlap) {
  startGame("StartScene");
  const Color see(1, 1, 1, 0.5f), solid(1, 1, 1, 1);  // blended, and drawn without blending
  struct Case {
    const char* name;
    float opaqueLeft;  // the opaque quad between the two blended ones, 100 wide
    size_t batches;
  };
  // The blended quads stand at x 0..100 and 200..300.
  for (const Case& c : {Case{"apart", 400, 2}, Case{"touching", 300, 2}, Case{"over the second", 250, 3}}) {
    SCOPED_TRACE(c.name);
    UIDrawList l;
    addSpriteQuads(l, "solid", {0, 0}, {100, 100}, 1, see);
    addSpriteQuads(l, "solid", {c.opaqueLeft, 0}, {c.opaqueLeft + 100, 100}, 1, solid);
    addSpriteQuads(l, "solid", {200, 0}, {300, 100}, 1, see);
    ASSERT_EQ(l.batches.size(), 3u);
    const size_t verts = l.verts.size();
    mergeBatches(l);
    ASSERT_EQ(l.batches.size(), c.batches);
    EXPECT_EQ(l.verts.size(), verts);
    if (c.batches == 2) {
      EXPECT_EQ(lefts(l, l.batches[0]), (std::vector<float>{0, 200})) << "the blended ones together, in order";
      EXPECT_EQ(lefts(l, l.batches[1]), std::vector<float>{c.opaqueLeft});
    } else {
      EXPECT_EQ(lefts(l, l.batches[2]), std::vector<float>{200}) << "still drawn over the opaque one";
    }
  }
}
}  // namespace

// The atlas level a quad shows: the largest one wherever it is drawn at least at its size, else
// the mipmaps (also at exactly half its size, which the mipmaps show as their second level).
TEST(AtlasLevelTest, AQuadIsDrawnFromOneLevelOnlyWhereItShowsThatLevelExactly) {
  const Vec2 atlas(1024, 512);
  struct Case {
    const char* name;
    Vec2 pixels, texels;
    AtlasLevel level;
  };
  for (const Case& c : {Case{"enlarged", {130, 130}, {124, 124}, AtlasLevel::Full},
                        Case{"texel for pixel", {124, 124}, {124, 124}, AtlasLevel::Full},
                        Case{"a corner at half size", {17, 17}, {34, 34}, AtlasLevel::Mipmapped},
                        Case{"an edge stretched one way, halved the other", {326, 17}, {28, 34}, AtlasLevel::Mipmapped},
                        Case{"slightly shrunk", {100, 100}, {124, 124}, AtlasLevel::Mipmapped},
                        Case{"enlarged one way, slightly shrunk the other", {200, 100}, {124, 124}, AtlasLevel::Mipmapped},
                        Case{"far smaller", {4, 4}, {26, 26}, AtlasLevel::Mipmapped}}) {
    SCOPED_TRACE(c.name);
    Vec2 t0(0.25f, 0.5f), t1 = t0 + c.texels / atlas, p0(10, 20);
    EXPECT_EQ(atlasLevelOf(p0, p0 + c.pixels, t0, t1, atlas), c.level);
    EXPECT_EQ(atlasLevelOf(p0, p0 + c.pixels, t1, t0, atlas), c.level) << "mirrored";
  }
  EXPECT_EQ(atlasLevelOf({5, 5}, {5, 30}, {0, 0}, {0.1f, 0.1f}, atlas), AtlasLevel::Mipmapped) << "no width";
}
