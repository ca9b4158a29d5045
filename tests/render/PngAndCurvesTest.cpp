/*
 * Checks PNG encoding and decoding on plain bytes, then tone curves and the colour grade made from
 * them, without drawing anything. The PNG tests encode an image, decode it again and compare, once
 * by way of a real file. The curve tests try single points first, then the whole grade, both as a
 * 256-step lookup table and applied directly to a colour.
 */
#include <gtest/gtest.h>

#include "platform/render/ColorCorrectionCurves.hpp"
#include "platform/render/Png.hpp"
#include "support/TestApp.hpp"

namespace isl {
namespace {

TEST(Png, RoundTripKeepsPixelsAndRowOrder) {
  for (int channels : {3, 4}) {
    PixelImage img;
    img.width = 5;
    img.height = 3;
    img.channels = channels;
    // At most 60 bytes, and a step of 7 repeats no value within 256, so swapped rows or channels
    // cannot go unnoticed.
    for (int i = 0; i < img.width * img.height * channels; ++i)
      img.pixels.push_back(static_cast<uint8_t>(i * 7 + 3));
    std::vector<uint8_t> png = EncodePNG(img);
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
    PixelImage back;
    ASSERT_TRUE(DecodePNG(png, back).ok);
    EXPECT_EQ(back.width, 5);
    EXPECT_EQ(back.height, 3);
    EXPECT_EQ(back.channels, channels);
    EXPECT_EQ(back.pixels, img.pixels);
  }
}

TEST(Png, BottomRowInMemoryIsTheBottomOfTheFile) {
  Texture tex(2, 2);
  auto& p = tex.pixels();
  // Bottom row red, top row blue.
  for (int i = 0; i < 2; ++i) {
    p[i * 4 + 0] = 255, p[i * 4 + 1] = 0, p[i * 4 + 2] = 0;
    // Eight bytes make one row of two RGBA pixels, so this offset reaches the second row, the top
    // one.
    p[8 + i * 4 + 0] = 0, p[8 + i * 4 + 1] = 0, p[8 + i * 4 + 2] = 255;
  }
  std::vector<uint8_t> png = EncodePNG(tex);
  test::TempDir dir;
  std::string path = dir.path + "/t.png";
  ASSERT_TRUE(WriteFileBytes(path, png).ok);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ReadFileBytes(path, bytes).ok);
  PixelImage back;
  ASSERT_TRUE(DecodePNG(bytes, back).ok);
  EXPECT_EQ(back.channels, 3);  // 24-bit RGB unless asked for alpha
  EXPECT_EQ(back.pixels[0], 255);
  EXPECT_EQ(back.pixels[2], 0);
  // Decoded rows are six bytes long, so this is the blue of the top row's first pixel.
  EXPECT_EQ(back.pixels[6 + 2], 255);
}

TEST(Png, BadInputFailsClearly) {
  PixelImage back;
  Status st = DecodePNG({1, 2, 3, 4, 5}, back);
  EXPECT_FALSE(st.ok);
  EXPECT_FALSE(st.message.empty());
  EXPECT_FALSE(DecodePNG({}, back).ok);
  PixelImage wrong;
  wrong.width = 4;
  wrong.height = 4;
  wrong.pixels.resize(3);  // too short
  EXPECT_TRUE(EncodePNG(wrong).empty());
  EXPECT_FALSE(WriteFileBytes("/nonexistent-dir/x.png", {1}).ok);
}

TEST(Curves, ToneCurvesPassThroughTheirPointsClampAndDefaultToIdentity) {
  // The points are given out of order on purpose: the curve must sort them by time.
  AnimationCurve c = SmoothCurveThrough({{0.5f, 0.8f}, {0, 0}, {1, 1}});
  EXPECT_FLOAT_EQ(EvaluateToneCurve(c, 0), 0);
  EXPECT_FLOAT_EQ(EvaluateToneCurve(c, 0.5f), 0.8f);
  EXPECT_FLOAT_EQ(EvaluateToneCurve(c, 1), 1);
  EXPECT_GT(EvaluateToneCurve(c, 0.25f), 0.25f);
  EXPECT_FLOAT_EQ(EvaluateToneCurve(AnimationCurve(), 0.3f), 0.3f);  // no keys: unchanged
  // Before the first key the curve holds that key's value, 0.1.
  EXPECT_FLOAT_EQ(EvaluateToneCurve(SmoothCurveThrough({{0.2f, 0.1f}, {0.8f, 0.9f}}), 0), 0.1f);
  // The curve itself reaches 2 here; the tone value is limited to 1.
  EXPECT_FLOAT_EQ(EvaluateToneCurve(AnimationCurve::Linear(0, 0, 0.5f, 2), 0.5f), 1.0f);
}

TEST(Curves, DefaultGradeIsAnSCurveAndIdentityCurvesLeaveColoursAlone) {
  ColorCorrectionCurves cc;
  auto lut = cc.BuildLookup();
  EXPECT_LT(lut[64 * 3], 64);    // shadows deeper
  EXPECT_GT(lut[192 * 3], 192);  // highlights brighter
  // The table must never step down, or a smooth gradient would reverse in brightness.
  for (int i = 1; i < 256; ++i) EXPECT_GE(lut[i * 3], lut[(i - 1) * 3]);
  cc.redChannel = cc.greenChannel = cc.blueChannel = AnimationCurve::Linear(0, 0, 1, 1);
  cc.saturation = 1;
  lut = cc.BuildLookup();
  // Entries are three bytes per input level; offset 1 is green.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(lut[i * 3 + 1], i);
  Color c = cc.Apply({0.2f, 0.5f, 0.7f});
  EXPECT_NEAR(c.g, 0.5f, 1e-5f);
  cc.saturation = 0;  // grey
  c = cc.Apply({0.2f, 0.5f, 0.7f});
  EXPECT_NEAR(c.r, c.b, 1e-5f);
}

}  // namespace
}  // namespace isl
