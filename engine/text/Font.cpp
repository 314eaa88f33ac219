// FreeType face and HarfBuzz font over the same memory; glyph rasterising.
#include "engine/text/Font.h"

#include "engine/render/Pixel.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <cmath>

namespace engine {

namespace {

FT_Library library() {
    // One library for the process; fonts are used on the main thread only.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            l = nullptr;
        }
        return l;
    }();
    return lib;
}

} // namespace

struct Font::Faces {
    FT_Face face = nullptr;
    hb_font_t* shaper = nullptr;
    ~Faces() {
        if (shaper) {
            hb_font_destroy(shaper);
        }
        if (face) {
            FT_Done_Face(face);
        }
    }
};

std::unique_ptr<Font> Font::load(Bytes bytes, float pixelSize, std::string path) {
    if (!bytes || bytes->empty() || !library() || !(pixelSize > 0) || pixelSize > 4096) {
        return nullptr;
    }
    auto faces = std::make_unique<Faces>();
    if (FT_New_Memory_Face(library(), bytes->data(), static_cast<FT_Long>(bytes->size()), 0,
                           &faces->face) != 0) {
        return nullptr;
    }
    auto size26 = static_cast<FT_F26Dot6>(std::lround(pixelSize * 64));
    if (FT_Set_Char_Size(faces->face, 0, size26, 72, 72) != 0) {
        return nullptr;
    }
    faces->shaper = hb_ft_font_create_referenced(faces->face);
    if (!faces->shaper) {
        return nullptr;
    }
    return std::unique_ptr<Font>(
        new Font(std::move(faces), std::move(bytes), pixelSize, std::move(path)));
}

Font::Font(std::unique_ptr<Faces> faces, Bytes bytes, float pixelSize, std::string path)
    : faces_(std::move(faces)), bytes_(std::move(bytes)), pixelSize_(pixelSize),
      path_(std::move(path)) {
    const FT_Size_Metrics& m = faces_->face->size->metrics;
    ascender_ = static_cast<float>(m.ascender) / 64.f;
    lineHeight_ = static_cast<float>(m.height) / 64.f;
    if (lineHeight_ <= 0) {
        lineHeight_ = pixelSize_;
    }
}

Font::~Font() = default;

std::vector<ShapedGlyph> Font::shape(std::u32string_view text) const {
    std::vector<ShapedGlyph> out;
    if (text.empty()) {
        return out;
    }
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data()),
                        static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(faces_->shaper, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    out.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        out.push_back({info[i].codepoint, info[i].cluster, pos[i].x_advance / 64.f,
                       pos[i].x_offset / 64.f, pos[i].y_offset / 64.f});
    }
    hb_buffer_destroy(buffer);
    return out;
}

const Glyph& Font::glyph(uint32_t glyphId) {
    if (auto found = glyphs_.find(glyphId); found != glyphs_.end()) {
        ++hits_;
        return found->second;
    }
    ++misses_;
    Glyph& glyph = glyphs_[glyphId];
    FT_Face face = faces_->face;
    if (FT_Load_Glyph(face, glyphId, FT_LOAD_DEFAULT) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        return glyph; // an empty glyph draws nothing, as a space does
    }
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.width == 0 || bitmap.rows == 0) {
        return glyph;
    }
    glyph.left = face->glyph->bitmap_left;
    glyph.top = face->glyph->bitmap_top;
    glyph.image.reset(static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows));
    for (int y = 0; y < glyph.image.height(); ++y) {
        const unsigned char* src = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
        uint32_t* dst = glyph.image.row(y);
        for (int x = 0; x < glyph.image.width(); ++x) {
            uint32_t c = src[x];
            dst[x] = pixel::pack(c, c, c, c);
        }
    }
    return glyph;
}

void Font::clearGlyphCache() {
    glyphs_.clear();
    ++generation_;
    hits_ = 0;
    misses_ = 0;
}

} // namespace engine
