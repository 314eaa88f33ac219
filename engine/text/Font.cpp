// FreeType face and HarfBuzz font over the same memory; glyph rasterising, and
// colour bitmaps scaled from their strike with a box filter.
#include "engine/text/Font.h"

#include "engine/render/Pixel.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

// The strike a colour face draws from: the smallest at least as large as the
// pixel size (scaled down, it stays sharp), else the largest.
int pickStrike(FT_Face face, float pixelSize) {
    // Sizes are in 1/64 pixel. With strikes of 32, 64 and 128, a pixel size of 40 picks 64, the
    // smallest that fits, and a pixel size of 200 picks 128, the largest there is. The caller
    // makes sure that at least one strike exists.
    int best = 0;
    for (int i = 1; i < face->num_fixed_sizes; ++i) {
        float size = static_cast<float>(face->available_sizes[i].y_ppem) / 64.f;
        float bestSize = static_cast<float>(face->available_sizes[best].y_ppem) / 64.f;
        bool fits = size >= pixelSize;
        bool bestFits = bestSize >= pixelSize;
        if ((fits && (!bestFits || size < bestSize)) || (!fits && !bestFits && size > bestSize)) {
            best = i;
        }
    }
    return best;
}

// A premultiplied BGRA bitmap averaged down (or up) to w x h pixels: each
// target pixel takes the area-weighted mean of the source pixels it covers.
Image scaleColorBitmap(const FT_Bitmap& bitmap, int w, int h) {
    Image out(w, h);
    // Source pixels per target pixel. Scaling 136 columns to 20 gives 6.8, so target column 1
    // covers 6.8 to 13.6: source column 6 weighs 0.2, columns 7 to 12 weigh 1 each and column 13
    // weighs 0.6.
    const float sx = static_cast<float>(bitmap.width) / static_cast<float>(w);
    const float sy = static_cast<float>(bitmap.rows) / static_cast<float>(h);
    for (int y = 0; y < h; ++y) {
        float y0 = static_cast<float>(y) * sy, y1 = y0 + sy;
        uint32_t* dst = out.row(y);
        for (int x = 0; x < w; ++x) {
            float x0 = static_cast<float>(x) * sx, x1 = x0 + sx;
            float sum[4] = {0, 0, 0, 0};
            float area = 0;
            // The upper edge is rounded up to take in a partly covered last row; the check against
            // bitmap.rows keeps float rounding from stepping past the bitmap.
            for (int v = static_cast<int>(y0);
                 v < static_cast<int>(std::ceil(y1)) && v < static_cast<int>(bitmap.rows); ++v) {
                float wy =
                    std::min(y1, static_cast<float>(v + 1)) - std::max(y0, static_cast<float>(v));
                // Rows are pitch bytes apart, which can be more than width * 4.
                const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(v) * bitmap.pitch;
                for (int u = static_cast<int>(x0);
                     u < static_cast<int>(std::ceil(x1)) && u < static_cast<int>(bitmap.width);
                     ++u) {
                    float wxy = wy * (std::min(x1, static_cast<float>(u + 1)) -
                                      std::max(x0, static_cast<float>(u)));
                    const unsigned char* p = row + static_cast<ptrdiff_t>(u) * 4; // B G R A
                    // The sums are kept in R, G, B, A order while the source bytes are B, G, R, A,
                    // hence the swapped indices.
                    sum[0] += wxy * p[2];
                    sum[1] += wxy * p[1];
                    sum[2] += wxy * p[0];
                    sum[3] += wxy * p[3];
                    area += wxy;
                }
            }
            auto channel = [&](int i) {
                return area > 0 ? static_cast<uint32_t>(std::lround(sum[i] / area)) : 0u;
            };
            // Alpha is worked out first because it caps the colours: a premultiplied channel must
            // not exceed its alpha.
            uint32_t a = channel(3);
            dst[x] = pixel::pack(std::min(channel(0), a), std::min(channel(1), a),
                                 std::min(channel(2), a), a);
        }
    }
    return out;
}

// What the shaper asks of a face again and again: each character's glyph and
// each glyph's advance. FreeType answers from the cmap and by loading (and
// hinting) the glyph every time; the answers are kept here, exactly as given.
struct ShapingAnswers {
    // Misses are stored as well, so a character the face lacks is looked up only once.
    std::unordered_map<hb_codepoint_t, hb_codepoint_t> glyphs; // 0: the face has none
    std::vector<hb_position_t> advances;                       // by glyph id
    // Parallel to advances and resized together with it. A separate flag is needed because 0 is a
    // valid advance.
    std::vector<uint8_t> known;                                // advance worked out
};

// Looks the character up in the cache and, on first sight, asks the parent font. Asking `font`
// itself would come straight back here through the installed callbacks. A missing character writes
// glyph 0 and returns false.
bool cachedGlyph(hb_font_t* font, ShapingAnswers& answers, hb_codepoint_t unicode,
                 hb_codepoint_t* glyph) {
    auto [found, added] = answers.glyphs.try_emplace(unicode, 0);
    if (added) {
        hb_codepoint_t asked = 0;
        if (hb_font_get_nominal_glyph(hb_font_get_parent(font), unicode, &asked) && asked != 0) {
            found->second = asked;
        }
    }
    *glyph = found->second;
    return found->second != 0;
}

// Both tables grow to the highest glyph id asked so far: glyph 500 on an empty cache makes 501
// entries, of which only the last is then marked known. The advance comes from the parent font, in
// the same 1/64 pixel units that shape() divides out.
hb_position_t cachedAdvance(hb_font_t* font, ShapingAnswers& answers, hb_codepoint_t glyph) {
    if (glyph >= answers.known.size()) {
        answers.known.resize(glyph + 1, 0);
        answers.advances.resize(glyph + 1, 0);
    }
    if (!answers.known[glyph]) {
        answers.advances[glyph] = hb_font_get_glyph_h_advance(hb_font_get_parent(font), glyph);
        answers.known[glyph] = 1;
    }
    return answers.advances[glyph];
}

// HarfBuzz passes back as `data` the pointer given to hb_font_set_funcs, which is the
// ShapingAnswers of this font's Faces.
hb_bool_t nominalGlyph(hb_font_t* font, void* data, hb_codepoint_t unicode, hb_codepoint_t* glyph,
                       void*) {
    return cachedGlyph(font, *static_cast<ShapingAnswers*>(data), unicode, glyph);
}

// The batch form stops at the first character without a glyph and returns how many were mapped
// before it; HarfBuzz handles that character itself and goes on from there.
unsigned nominalGlyphs(hb_font_t* font, void* data, unsigned count,
                       const hb_codepoint_t* firstUnicode, unsigned unicodeStride,
                       hb_codepoint_t* firstGlyph, unsigned glyphStride, void*) {
    auto& answers = *static_cast<ShapingAnswers*>(data);
    for (unsigned i = 0; i < count; ++i) {
        if (!cachedGlyph(font, answers, *firstUnicode, firstGlyph)) {
            return i;
        }
        // Strides are in bytes, since the values may sit inside larger records; the pointers
        // therefore step as char pointers.
        firstUnicode = reinterpret_cast<const hb_codepoint_t*>(
            reinterpret_cast<const char*>(firstUnicode) + unicodeStride);
        firstGlyph =
            reinterpret_cast<hb_codepoint_t*>(reinterpret_cast<char*>(firstGlyph) + glyphStride);
    }
    return count;
}

hb_position_t glyphAdvance(hb_font_t* font, void* data, hb_codepoint_t glyph, void*) {
    return cachedAdvance(font, *static_cast<ShapingAnswers*>(data), glyph);
}

// Fills one advance for each glyph id, with input and output each stepping by its own byte stride.
void glyphAdvances(hb_font_t* font, void* data, unsigned count, const hb_codepoint_t* firstGlyph,
                   unsigned glyphStride, hb_position_t* firstAdvance, unsigned advanceStride,
                   void*) {
    auto& answers = *static_cast<ShapingAnswers*>(data);
    for (unsigned i = 0; i < count; ++i) {
        *firstAdvance = cachedAdvance(font, answers, *firstGlyph);
        firstGlyph = reinterpret_cast<const hb_codepoint_t*>(
            reinterpret_cast<const char*>(firstGlyph) + glyphStride);
        firstAdvance =
            reinterpret_cast<hb_position_t*>(reinterpret_cast<char*>(firstAdvance) + advanceStride);
    }
}

// Everything else the shaper asks goes to the FreeType font underneath.
hb_font_funcs_t* cachingFuncs() {
    // One immutable table serves all outline fonts. The functions hold no state of their own; what
    // differs between fonts arrives through the data pointer.
    static hb_font_funcs_t* funcs = [] {
        hb_font_funcs_t* made = hb_font_funcs_create();
        hb_font_funcs_set_nominal_glyph_func(made, nominalGlyph, nullptr, nullptr);
        hb_font_funcs_set_nominal_glyphs_func(made, nominalGlyphs, nullptr, nullptr);
        hb_font_funcs_set_glyph_h_advance_func(made, glyphAdvance, nullptr, nullptr);
        hb_font_funcs_set_glyph_h_advances_func(made, glyphAdvances, nullptr, nullptr);
        hb_font_funcs_make_immutable(made);
        return made;
    }();
    return funcs;
}

FT_Library library() {
    // One library for the process; fonts are used on the main thread only.
    static FT_Library lib = [] {
        // A failed start leaves null for the rest of the process, and Font::load then returns null
        // on each call.
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            l = nullptr;
        }
        return l;
    }();
    return lib;
}

} // namespace

// Owns the FreeType face and the HarfBuzz font made from it. It lives on the heap behind a
// unique_ptr, so the address of `answers` given to HarfBuzz stays the same when ownership moves
// from load into the Font.
struct Font::Faces {
    FT_Face face = nullptr;
    hb_font_t* shaper = nullptr;
    ShapingAnswers answers; // the shaper's, for outline faces
    // The shaper goes first, as it uses the face and holds its own reference to it; FT_Done_Face
    // then gives up the reference taken in load. `answers` is destroyed after this body, so it
    // outlives the shaper.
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
    // Accepts sizes above 0 and up to 4096; writing the test as !(pixelSize > 0) refuses NaN as
    // well.
    if (!bytes || bytes->empty() || !library() || !(pixelSize > 0) || pixelSize > 4096) {
        return nullptr;
    }
    auto faces = std::make_unique<Faces>();
    // FreeType reads the buffer in place instead of copying it, so the bytes are handed on to the
    // Font and must stay unchanged while the face is in use.
    if (FT_New_Memory_Face(library(), bytes->data(), static_cast<FT_Long>(bytes->size()), 0,
                           &faces->face) != 0) {
        return nullptr;
    }
    FT_Face face = faces->face;
    // Only colour faces without outlines count here. A scalable face takes the outline branch even
    // if it has colour glyphs.
    const bool color = FT_HAS_COLOR(face) && !FT_IS_SCALABLE(face) && face->num_fixed_sizes > 0;
    float strike = pixelSize;
    if (color) {
        // A bitmap face has fixed strikes only: glyphs are drawn from one and
        // scaled, and HarfBuzz measures from the face's own tables at the
        // pixel size.
        int index = pickStrike(face, pixelSize);
        if (FT_Select_Size(face, index) != 0) {
            return nullptr;
        }
        strike = static_cast<float>(face->available_sizes[index].y_ppem) / 64.f;
        // hb_font_create takes its own reference to the face, so the local one can be dropped at
        // once.
        hb_face_t* shapingFace = hb_ft_face_create_referenced(face);
        faces->shaper = hb_font_create(shapingFace);
        hb_face_destroy(shapingFace);
        // HarfBuzz positions are wanted in 1/64 pixel: a size of 20 gives a scale of 1280, and
        // shape() divides by 64 again.
        int scale = static_cast<int>(std::lround(pixelSize * 64));
        hb_font_set_scale(faces->shaper, scale, scale);
    } else {
        // The size is passed in 1/64 point, and at 72 dpi one point is one pixel.
        auto size26 = static_cast<FT_F26Dot6>(std::lround(pixelSize * 64));
        if (FT_Set_Char_Size(face, 0, size26, 72, 72) != 0) {
            return nullptr;
        }
        // The caching functions go on a sub-font, so the FreeType functions stay intact on the
        // parent, where cache misses are answered. The sub-font keeps the parent alive after the
        // local reference is dropped.
        hb_font_t* outlines = hb_ft_font_create_referenced(face);
        faces->shaper = hb_font_create_sub_font(outlines);
        hb_font_destroy(outlines);
        hb_font_set_funcs(faces->shaper, cachingFuncs(), &faces->answers, nullptr);
    }
    if (!faces->shaper) {
        return nullptr;
    }
    auto font = std::unique_ptr<Font>(
        new Font(std::move(faces), std::move(bytes), pixelSize, std::move(path)));
    // The constructor read its metrics from the selected strike, so they are brought to the
    // requested size here. A 128 pixel strike at size 32 gives a factor of 0.25, and an ascender
    // of 120 becomes 30.
    if (color) {
        font->color_ = true;
        font->bitmapScale_ = strike > 0 ? pixelSize / strike : 1;
        font->ascender_ *= font->bitmapScale_;
        font->lineHeight_ = font->lineHeight_ * font->bitmapScale_;
    }
    return font;
}

// The first characters have a one-byte answer each: 0 not asked yet, 1 absent, 2 present.
// Characters beyond the table are looked up in the face on each call.
bool Font::hasGlyph(char32_t c) const {
    if (c < sizeof commonCoverage_) {
        uint8_t& known = commonCoverage_[c];
        if (known == 0) {
            known = FT_Get_Char_Index(faces_->face, static_cast<FT_ULong>(c)) != 0 ? 2 : 1;
        }
        return known == 2;
    }
    return FT_Get_Char_Index(faces_->face, static_cast<FT_ULong>(c)) != 0;
}

Font::Font(std::unique_ptr<Faces> faces, Bytes bytes, float pixelSize, std::string path)
    : faces_(std::move(faces)), bytes_(std::move(bytes)), pixelSize_(pixelSize),
      path_(std::move(path)) {
    // These metrics exist only once a size has been selected, which load does before it constructs
    // the Font. They are in 1/64 pixel.
    const FT_Size_Metrics& m = faces_->face->size->metrics;
    ascender_ = static_cast<float>(m.ascender) / 64.f;
    lineHeight_ = static_cast<float>(m.height) / 64.f;
    if (lineHeight_ <= 0) {
        lineHeight_ = pixelSize_;
    }
}

// Defined here because Faces is complete only in this file, and the unique_ptr needs its
// destructor.
Font::~Font() = default;

// Shapes the text as a single run, with direction, script and language guessed from its content.
// Clusters are character indices into `text`. This form neither reads nor fills the shaping cache.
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

// Shapes text[start, start + length) with its surroundings as context, and remembers the result.
// Reported clusters count from the start of the whole text, not from the run.
std::vector<ShapedGlyph> Font::shape(std::u32string_view text, std::size_t start,
                                     std::size_t length, const RunProperties& run) const {
    std::vector<ShapedGlyph> out;
    if (length == 0) {
        return out;
    }
    // The whole text is in the key: the characters around the run shape it too.
    std::u32string key;
    key.reserve(text.size() + 8);
    // The key is start, length, direction, script, language, 0, text. A run of 5 at 3, left to
    // right in "en", begins 3, 5, 0, script, 'e', 'n', 0. Pixel size is not needed, as each Font
    // has its own cache.
    key.push_back(static_cast<char32_t>(start));
    key.push_back(static_cast<char32_t>(length));
    key.push_back(run.rightToLeft ? 1 : 0);
    key.push_back(static_cast<char32_t>(run.script));
    for (const char* c = run.language ? run.language : ""; *c; ++c) {
        key.push_back(static_cast<char32_t>(static_cast<unsigned char>(*c)));
    }
    // Ends the variable-length language, so that its characters cannot be confused with the
    // beginning of the text.
    key.push_back(0);
    key.append(text);
    if (auto found = shaped_.find(key); found != shaped_.end()) {
        ++shapeHits_;
        return found->second;
    }
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data()),
                        static_cast<int>(text.size()), static_cast<unsigned>(start),
                        static_cast<int>(length));
    // Direction, script and language must be set before the guess below, which would otherwise
    // choose them from the characters. A script of 0 or an empty language is left for it to fill
    // in.
    hb_buffer_set_direction(buffer, run.rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    if (run.script != 0) {
        hb_buffer_set_script(buffer, static_cast<hb_script_t>(run.script));
    }
    if (run.language && run.language[0] != 0) {
        hb_buffer_set_language(buffer, hb_language_from_string(run.language, -1));
    }
    hb_buffer_guess_segment_properties(buffer); // fills in only what is still unset
    hb_shape(faces_->shaper, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    out.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        // Set when breaking the text before this glyph's cluster could change the shaping, so that
        // both sides would have to be shaped again.
        bool unsafe =
            (hb_glyph_info_get_glyph_flags(&info[i]) & HB_GLYPH_FLAG_UNSAFE_TO_BREAK) != 0;
        out.push_back({info[i].codepoint, info[i].cluster, pos[i].x_advance / 64.f,
                       pos[i].x_offset / 64.f, pos[i].y_offset / 64.f, unsafe});
    }
    hb_buffer_destroy(buffer);
    // An estimate of the entry's memory, taken before the key is moved away. With "en" and 20
    // characters of text the key has 27 elements and counts 108 bytes.
    std::size_t bytes = key.size() * sizeof(char32_t) + out.size() * sizeof(ShapedGlyph) + 64;
    // When the next entry would pass the limit, the whole cache is dropped rather than single
    // entries. A result too large on its own is returned but not stored, so shapedBytes_ stays
    // within SHAPED_CACHE_BYTES.
    if (shapedBytes_ + bytes > SHAPED_CACHE_BYTES) {
        shaped_.clear();
        shapedBytes_ = 0;
    }
    if (bytes <= SHAPED_CACHE_BYTES) {
        shaped_.emplace(std::move(key), out);
        shapedBytes_ += bytes;
    }
    return out;
}

// Returns the rasterised glyph, drawing it on first use. The reference points into glyphs_, so it
// must not be used after clearGlyphCache.
const Glyph& Font::glyph(uint32_t glyphId) {
    if (auto found = glyphs_.find(glyphId); found != glyphs_.end()) {
        ++hits_;
        return found->second;
    }
    ++misses_;
    // The entry is made before rasterising, so a glyph that fails to load or has no pixels stays
    // cached as an empty one and is not tried again.
    Glyph& glyph = glyphs_[glyphId];
    FT_Face face = faces_->face;
    if (color_) {
        if (FT_Load_Glyph(face, glyphId, FT_LOAD_COLOR) != 0) {
            return glyph;
        }
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_BGRA || bitmap.width == 0 || bitmap.rows == 0) {
            return glyph;
        }
        // At least one pixel each way, so a tiny glyph does not vanish. At a scale of 0.25 a 136 x
        // 128 bitmap becomes 34 x 32, and the bearings below shrink by the same factor.
        int w = std::max(1, static_cast<int>(std::lround(bitmap.width * bitmapScale_)));
        int h = std::max(1, static_cast<int>(std::lround(bitmap.rows * bitmapScale_)));
        glyph.left = static_cast<int>(std::lround(face->glyph->bitmap_left * bitmapScale_));
        glyph.top = static_cast<int>(std::lround(face->glyph->bitmap_top * bitmapScale_));
        glyph.image = scaleColorBitmap(bitmap, w, h);
        return glyph;
    }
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
            // Coverage goes into all four channels, which is premultiplied white: a coverage of
            // 128 gives half-transparent white that can be tinted when drawn.
            uint32_t c = src[x];
            dst[x] = pixel::pack(c, c, c, c);
        }
    }
    return glyph;
}

// Drops the rasterised glyphs and restarts their counters; shaped runs are kept. The generation
// goes up, so a value noted before the clear no longer matches.
void Font::clearGlyphCache() {
    glyphs_.clear();
    ++generation_;
    hits_ = 0;
    misses_ = 0;
}

} // namespace engine
