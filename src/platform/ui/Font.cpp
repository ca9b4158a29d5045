/*
 * Bakes a TrueType font into one texture and a map from code points to glyphs. Load reads the
 * file, takes the line metrics and packs the listed ranges into a one-byte coverage buffer. It
 * then turns the packer's results into glyphs with y up and copies the coverage into the texture's
 * alpha. The texture is stored last, so loaded() does not turn true on a bake that stopped early.
 */
#include "platform/ui/Font.hpp"

#include <stb_truetype.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "platform/core/Log.hpp"

namespace isl {

namespace {
// A run of consecutive code points: {0x2190, 6} covers 0x2190 to 0x2195.
struct Range {
  int first, count;
};
// Latin text, a bullet, arrows, check marks, triangles: what labels and icons use.
constexpr Range kRanges[] = {{32, 95},    {160, 224},  {0x2022, 1}, {0x2026, 1},
                             {0x2190, 6}, {0x2713, 2}, {0x2715, 2}, {0x25B2, 1},
                             {0x25B6, 1}, {0x25BC, 1}, {0x25C0, 1}, {0x25CF, 1}};
constexpr int kAtlasSize = 1024;
}  // namespace

bool FontAtlas::Load(const std::string& path, float bakeEm) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), {});
  stbtt_fontinfo info;
  if (ttf.empty() ||
      !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
    Log::Error("cannot read the font " + path);
    return false;
  }
  bakeEm_ = bakeEm;
  float scale = stbtt_ScaleForMappingEmToPixels(&info, bakeEm);
  int asc, desc, gap;
  stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
  ascent_ = asc * scale;
  descent_ = desc * scale;
  lineGap_ = gap * scale;

  std::vector<unsigned char> alpha(static_cast<size_t>(kAtlasSize) * kAtlasSize);
  stbtt_pack_context pc;
  if (!stbtt_PackBegin(&pc, alpha.data(), kAtlasSize, kAtlasSize, 0, 2, nullptr)) {
    Log::Error("cannot pack the font " + path);
    return false;
  }
  stbtt_PackSetOversampling(&pc, 1, 1);
  std::vector<std::vector<stbtt_packedchar>> packed;
  std::vector<stbtt_pack_range> ranges;
  for (const Range& r : kRanges) packed.emplace_back(r.count);
  for (size_t k = 0; k < std::size(kRanges); ++k) {
    stbtt_pack_range pr{};
    // STBTT_POINT_SIZE makes the packer map the em to bakeEm pixels, as `scale` does above, so
    // glyph quads and line metrics share one size.
    pr.font_size = STBTT_POINT_SIZE(bakeEm);
    pr.first_unicode_codepoint_in_range = kRanges[k].first;
    pr.num_chars = kRanges[k].count;
    // The packer writes through this pointer, so `packed` must stay alive and unresized until
    // stbtt_PackFontRanges returns.
    pr.chardata_for_range = packed[k].data();
    ranges.push_back(pr);
  }
  int ok = stbtt_PackFontRanges(&pc, ttf.data(), 0, ranges.data(), static_cast<int>(ranges.size()));
  stbtt_PackEnd(&pc);
  // A full atlas only warns; the load goes on and still succeeds.
  if (!ok) Log::Warning("font atlas too small for every glyph of " + path);

  for (size_t k = 0; k < std::size(kRanges); ++k) {
    for (int i = 0; i < kRanges[k].count; ++i) {
      uint32_t cp = static_cast<uint32_t>(kRanges[k].first + i);
      // Glyphs the font lacks are left out, so they fall back to '?'.
      if (cp > 32 && stbtt_FindGlyphIndex(&info, static_cast<int>(cp)) == 0) continue;
      const stbtt_packedchar& pcd = packed[k][i];
      Glyph g;
      g.x0 = pcd.xoff;
      g.x1 = pcd.xoff2;
      g.y0 = -pcd.yoff2;  // stb measures y down
      g.y1 = -pcd.yoff;
      // The texture's rows run bottom to top, so v flips.
      g.u0 = pcd.x0 / float(kAtlasSize);
      g.u1 = pcd.x1 / float(kAtlasSize);
      // A glyph on atlas rows 0 to 48 gets v1 = 1 and v0 = 1 - 48/1024, about 0.953.
      g.v0 = 1.0f - pcd.y1 / float(kAtlasSize);
      g.v1 = 1.0f - pcd.y0 / float(kAtlasSize);
      g.advance = pcd.xadvance;
      glyphs_[cp] = g;
    }
  }

  auto tex = std::make_shared<Texture>(kAtlasSize, kAtlasSize);
  tex->name = "font:" + path;
  auto& px = tex->pixels();
  for (int y = 0; y < kAtlasSize; ++y) {
    // Texture row 0 comes from bake row 1023, which is the flip the v coordinates above rely on.
    const unsigned char* src = &alpha[static_cast<size_t>(kAtlasSize - 1 - y) * kAtlasSize];
    uint8_t* dst = &px[static_cast<size_t>(y) * kAtlasSize * 4];
    for (int x = 0; x < kAtlasSize; ++x) {
      dst[x * 4 + 0] = dst[x * 4 + 1] = dst[x * 4 + 2] = 255;
      dst[x * 4 + 3] = src[x];
    }
  }
  tex->MarkChanged();
  texture_ = std::move(tex);
  return true;
}

const Glyph* FontAtlas::Find(uint32_t cp) const {
  auto it = glyphs_.find(cp);
  if (it != glyphs_.end()) return &it->second;
  // Both borrow the space glyph. The recursion goes one level deep, since a plain space fails this
  // test and falls through to '?'.
  if (cp == '\t' || cp == 0xA0) return Find(' ');
  it = glyphs_.find('?');
  return it == glyphs_.end() ? nullptr : &it->second;
}

}  // namespace isl
