/*
 * Checks the quads that a drawn frame puts in the overlay: how many, in what order, and with which
 * texture, colour, place and clip. A test loads a scene, then DrawFrame steps the application with
 * a temporary behaviour that copies the quads out during OnGUI, after the widgets have added
 * theirs. Pixel values rest on a 1280 x 720 screen unless a test sets another size. The wrapping
 * test calls the text layout directly and draws nothing.
 */
#include <gtest/gtest.h>

#include "platform/ui/Gui.hpp"
#include "support/UiTestSupport.hpp"

using namespace isl;

namespace {

class DrawTest : public test::UiFixture {
 protected:
  DrawTest() { app->set_drawing(true); }
  // The quads of one drawn frame, read before the overlay is cleared.
  std::vector<OverlayQuad> DrawFrame() {
    // OnGUI assigns rather than appends, so of the two frames stepped the later one remains. The
    // node is created after the scene's own, and the crosshair test needs this OnGUI to come after
    // the crosshair's, or that quad would be missing from the copy.
    struct Grab : Behaviour {
      std::vector<OverlayQuad>* out = nullptr;
      void OnGUI() override { *out = app().System<Overlay2D>().quads(); }
    };
    std::vector<OverlayQuad> quads;
    auto& g = app->activeScene().CreateNode("grab").AddComponent<Grab>();
    g.out = &quads;
    Step(2);
    app->Destroy(g.node());
    return quads;
  }
};

TEST_F(DrawTest, TextDrawsGlyphsInTheirMarkupColours) {
  Text* t = nullptr;
  LoadScene([&](Scene& s) {
    SceneNode& c = uikit::CreateCanvas(s, "C");
    t = &uikit::CreateText(c, "T", "ab <color=red>cd</color>", 20, {{0.5f, 0.5f}, {300, 40}, {}});
  });
  auto quads = DrawFrame();
  ASSERT_EQ(quads.size(), 4u);  // the space has no quad
  FontSet fonts = app->System<UiSystem>().fonts();
  ASSERT_TRUE(fonts.regular && fonts.regular->loaded());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(quads[i].texture, fonts.regular->texture());
  EXPECT_EQ(quads[0].color, Color::White());
  EXPECT_EQ(quads[3].color, Color::Red());
  // Left to right along one baseline, inside the label.
  EXPECT_LT(quads[0].corners[0].x, quads[1].corners[0].x);
  // The label is 300 wide and centred at x = 640, so it starts at 490.
  EXPECT_GE(quads[0].corners[0].x, 490);
  // Bold glyphs come from a font with its own texture; the glyph count stays the same.
  t->bold = true;
  auto bold = DrawFrame();
  ASSERT_EQ(bold.size(), 4u);
  EXPECT_EQ(bold[0].texture, fonts.bold->texture());
}

TEST_F(DrawTest, WrappingAndAlignment) {
  FontSet fonts = app->System<UiSystem>().fonts();
  ASSERT_TRUE(fonts.regular);
  auto runs = ParseRichText("one two three four", Color::White());
  TextSettings st;
  st.fontSize = 20;
  st.rect = {0, 0, 1000, 100};
  auto wide = LayoutText(fonts, runs, st);
  EXPECT_EQ(wide.lineWidths.size(), 1u);
  // The width is that of the text itself, not of the 1000 wide rectangle. Six tenths of it is too
  // little for one line and enough for two, with no pixel size of the font written into the test.
  st.rect.width = wide.width * 0.6f;
  auto narrow = LayoutText(fonts, runs, st);
  EXPECT_EQ(narrow.lineWidths.size(), 2u);
  for (float w : narrow.lineWidths) EXPECT_LE(w, st.rect.width);
  // Without wrapping the line may run past the rectangle, which is still the narrow one.
  st.wrap = false;
  EXPECT_EQ(LayoutText(fonts, runs, st).lineWidths.size(), 1u);
  // A line break is kept; right alignment ends lines at the right edge.
  st.wrap = true;
  st.rect = {0, 0, 400, 100};
  st.alignment = TextAnchor::UpperRight;
  auto two = LayoutText(fonts, ParseRichText("a\nbb", Color::White()), st);
  ASSERT_EQ(two.lineWidths.size(), 2u);
  ASSERT_EQ(two.glyphs.size(), 3u);
  // The glyphs are a, b, b, as the line break has none, so index 2 ends the second line. The
  // tolerance of 3 allows for the gap a letter's shape may leave before its advance ends.
  EXPECT_NEAR(two.glyphs[2].box.x + two.glyphs[2].box.width, 400, 3);
  EXPECT_GT(two.glyphs[0].box.y, two.glyphs[1].box.y);  // the first line is above
  // A word longer than the line is broken rather than lost.
  st.rect.width = 30;
  // With no space to break at, the ten letters have to be split between letters.
  auto longWord = LayoutText(fonts, ParseRichText("abcdefghij", Color::White()), st);
  EXPECT_EQ(longWord.glyphs.size(), 10u);
  EXPECT_GT(longWord.lineWidths.size(), 1u);
}

TEST_F(DrawTest, GroupAlphaMasksAndHiddenNodes) {
  Image *a = nullptr, *inList = nullptr;
  SceneNode* hidden = nullptr;
  LoadScene([&](Scene& s) {
    SceneNode& c = uikit::CreateCanvas(s, "C");
    a = &uikit::CreateImage(c, "A", {{0.5f, 0.5f}, {100, 100}, {-300, 0}}, Color{1, 0, 0, 0.8f});
    a->node().AddComponent<CanvasGroup>().alpha = 0.5f;
    SceneNode& vp = uikit::CreateRect(c, "Viewport", {{0.5f, 0.5f}, {200, 200}, {200, 0}});
    vp.AddComponent<RectMask>();
    inList = &uikit::CreateImage(vp, "Row", {{0.5f, 0.5f}, {300, 50}, {}}, Color::Blue());
    hidden = &uikit::CreateImage(c, "Hidden", {{0.5f, 0.5f}, {10, 10}, {}}, Color::Green()).node();
  });
  hidden->SetActive(false);
  auto quads = DrawFrame();
  // One quad for each visible image: the canvas, the viewport and the hidden node add none.
  ASSERT_EQ(quads.size(), 2u);
  // The image's alpha 0.8 times the group's 0.5.
  EXPECT_FLOAT_EQ(quads[0].color.a, 0.4f);
  EXPECT_FALSE(quads[0].clip);
  EXPECT_TRUE(quads[1].clip);
  // The viewport is 200 wide around x = 640 + 200 = 840, so it starts at 740. The clip is the
  // mask's rectangle, not that of the row, which is 300 wide.
  EXPECT_FLOAT_EQ(quads[1].clipRect.x, 740);
  EXPECT_FLOAT_EQ(quads[1].clipRect.width, 200);
  (void)a;
  (void)inList;
}

TEST_F(DrawTest, OnGuiTexturesAreCentredOverTheWidgets) {
  struct Crosshair : Behaviour {
    TexturePtr tex = std::make_shared<Texture>(32, 16);
    void OnGUI() override { Gui::DrawTexture(app(), Gui::CenteredRect(app(), *tex, 0.5f), tex); }
  };
  Crosshair* ch = nullptr;
  LoadScene([&](Scene& s) {
    SceneNode& c = uikit::CreateCanvas(s, "C");
    uikit::CreateImage(c, "Under", {{0.5f, 0.5f}, {50, 50}, {}}, Color::Gray());
    ch = &s.CreateNode("Aim").AddComponent<Crosshair>();
  });
  // An odd size tells integer halves from real ones: 1281 / 2 gives 640, not 640.5. The 32 x 16
  // texture at scale 0.5 is 16 x 8, hence 8 and 4 to each side of the centre.
  app->System<Overlay2D>().SetScreenSize(1281, 721);
  auto quads = DrawFrame();
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_EQ(quads[1].texture, ch->tex);
  // Integer halves of the screen, the texture's size times the scale.
  EXPECT_FLOAT_EQ(quads[1].corners[0].x, 640 - 8);
  EXPECT_FLOAT_EQ(quads[1].corners[0].y, 360 - 4);
  EXPECT_FLOAT_EQ(quads[1].corners[2].x, 640 + 8);
}

TEST_F(DrawTest, NothingIsDrawnWhileTheApplicationDoesNotDraw) {
  LoadScene([&](Scene& s) {
    SceneNode& c = uikit::CreateCanvas(s, "C");
    uikit::CreateImage(c, "I", {{0.5f, 0.5f}, {50, 50}, {}}, Color::Gray());
  });
  // The constructor turned drawing on; left on, this image would give a quad.
  app->set_drawing(false);
  Step();
  EXPECT_TRUE(app->System<Overlay2D>().quads().empty());
}

}  // namespace
