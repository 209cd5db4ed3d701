/*
 * Keeps a fixed-capacity array of textured, coloured quads with a matching 16-bit index buffer and
 * draws the first n of them in one indexed call. Slots [0, totalQuads_) are in use; slots beyond
 * are zeroed by resizing or removal and stay so. A failed allocation or an over-large capacity is
 * logged and reported as false, and the atlas keeps its old buffers.
 */
#include "TextureAtlas.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>

#include "Exception.h"
#include "GLCache.h"
#include "GLES.h"
#include "Log.h"
#include "TextureMgr.h"

namespace {
constexpr const char* kFile = "tarvo2d/TextureAtlas";
constexpr size_t kQuadBytes = sizeof(tvV3F_C4B_T2F_Quad);

void logNoMemory() { tv::log("TextureAtlas: not enough memory"); }

// When set, every allocate and resizeCapacity takes the out-of-memory path.
bool g_failAllocations = false;

void logTooLarge(uint32_t capacity) {
    tv::log("TextureAtlas: a capacity of %u quads is more than 16-bit indices can address (at most %u)",
            static_cast<unsigned>(capacity), static_cast<unsigned>(kTextureAtlasMaxCapacity));
}
}  // namespace

// Gives nullptr when the buffers can't be had; the half-made atlas is then released with its
// RefPtr.
tv::RefPtr<TextureAtlas> TextureAtlas::create(Texture2D* texture, uint32_t capacity) {
    tv::RefPtr<TextureAtlas> atlas(new TextureAtlas());
    atlas->setTexture(texture);
    if (!atlas->allocate(capacity)) return nullptr;
    return atlas;
}

tv::RefPtr<TextureAtlas> TextureAtlas::create(const std::string& file, uint32_t capacity) {
    tv::RefPtr<Texture2D> texture = TextureMgr::sharedTextureMgr()->addImage(file);
    return create(texture.get(), capacity);
}

TextureAtlas::~TextureAtlas() = default;

void TextureAtlas::setTexture(Texture2D* texture) {
    // Keeps the texture only when it is non-null and its leaveSheet() is true; otherwise drawing
    // binds texture 0.
    texture_ = texture && texture->leaveSheet() ? texture : nullptr;
}

bool TextureAtlas::allocate(uint32_t capacity) {
    if (capacity > kTextureAtlasMaxCapacity) {
        logTooLarge(capacity);
        return false;
    }
    try {
        if (g_failAllocations) throw std::bad_alloc();
        quads_.resize(capacity);
        indices_.resize(static_cast<size_t>(capacity) * 6);
    } catch (const std::bad_alloc&) {
        logNoMemory();
        return false;
    }
    // Capacity changes only after both resizes succeeded, and any earlier quads count as unused.
    capacity_ = capacity;
    totalQuads_ = 0;
    initIndices();
    return true;
}

void TextureAtlas::setQuads(const tvV3F_C4B_T2F_Quad* quads) {
    // The caller's array must hold capacity_ quads; totalQuads_ is left as it was.
    if (quads && capacity_ > 0 && quads != quads_.data()) std::memcpy(quads_.data(), quads, capacity_ * kQuadBytes);
}

void TextureAtlas::initIndices() {
    // Quad i uses vertices 4i to 4i+3 as two triangles (v, v+1, v+2) and (v+3, v+2, v+1): quad 2
    // gives 8, 9, 10, 11, 10, 9.
    for (uint32_t i = 0; i < capacity_; ++i) {
        uint16_t* six = &indices_[static_cast<size_t>(i) * 6];
        const auto v = static_cast<uint16_t>(i * 4);
        six[0] = v;
        six[1] = static_cast<uint16_t>(v + 1);
        six[2] = static_cast<uint16_t>(v + 2);
        six[3] = static_cast<uint16_t>(v + 3);
        six[4] = static_cast<uint16_t>(v + 2);
        six[5] = static_cast<uint16_t>(v + 1);
    }
}

void TextureAtlas::updateQuad(const tvV3F_C4B_T2F_Quad* quad, uint32_t index) {
    TV_ASSERT_SELF_AT(index < capacity_, kFile, 131, "updateQuadWithTexture: Invalid index");
    // Writing past the used range extends it: with 3 quads used, index 7 makes 8, and slots 3 to 6
    // keep whatever they held.
    totalQuads_ = std::max(totalQuads_, index + 1);
    quads_[index] = *quad;
}

void TextureAtlas::updateQuadColorsAndTexCoords(const tvV3F_C4B_T2F_Quad* quad, uint32_t index) {
    // A slot not yet in use has no vertices to keep, so it takes the whole quad.
    if (index >= totalQuads_) {
        updateQuad(quad, index);
        return;
    }
    tvV3F_C4B_T2F_Quad& q = quads_[index];
    auto take = [](tvV3F_C4B_T2F& to, const tvV3F_C4B_T2F& from) {
        to.colors = from.colors;
        to.texCoords = from.texCoords;
    };
    take(q.tl, quad->tl);
    take(q.bl, quad->bl);
    take(q.tr, quad->tr);
    take(q.br, quad->br);
}

void TextureAtlas::failUpdateIndex() const {
    tv::raiseAssertion("updateQuadVertices", kFile, 131, "updateQuadWithTexture: Invalid index");
}

void TextureAtlas::insertQuad(const tvV3F_C4B_T2F_Quad* quad, uint32_t index) {
    TV_ASSERT_SELF_AT(index < capacity_, kFile, 141, "updateQuadWithTexture: Invalid index");
    // Moving the later quads up needs a free slot at the end, and a quad past the last one
    // would leave a hole of slots nobody filled.
    TV_ASSERT_SELF_AT(totalQuads_ < capacity_, kFile, 142, "insertQuad: the atlas is full");
    TV_ASSERT_SELF_AT(index <= totalQuads_, kFile, 143, "insertQuad: Invalid index");
    totalQuads_++;
    // Counts the quads after index: with 4 used and index 1, the count becomes 5 and slots 1 to 3
    // move to 2 to 4.
    const uint32_t remaining = totalQuads_ - index - 1;
    if (remaining > 0) std::memmove(&quads_[index + 1], &quads_[index], remaining * kQuadBytes);
    quads_[index] = *quad;
}

void TextureAtlas::insertQuadFromIndex(uint32_t from, uint32_t to) {
    TV_ASSERT_SELF_AT(to < totalQuads_, kFile, 159, "insertQuadFromIndex:atIndex: Invalid index");
    TV_ASSERT_SELF_AT(from < totalQuads_, kFile, 160, "insertQuadFromIndex:atIndex: Invalid index");
    if (from == to) return;
    // Moves one quad and shifts those between: from 1 to 4 moves 2 to 4 down to 1 to 3, from 4 to
    // 1 moves 1 to 3 up to 2 to 4; the saved copy then lands at to.
    const tvV3F_C4B_T2F_Quad moved = quads_[from];
    if (to > from) {
        std::memmove(&quads_[from], &quads_[from + 1], (to - from) * kQuadBytes);
    } else {
        std::memmove(&quads_[to + 1], &quads_[to], (from - to) * kQuadBytes);
    }
    quads_[to] = moved;
}

void TextureAtlas::removeQuadAtIndex(uint32_t index) {
    TV_ASSERT_SELF_AT(index < totalQuads_, kFile, 181, "removeQuadAtIndex: Invalid index");
    const uint32_t remaining = totalQuads_ - index - 1;
    if (remaining > 0) std::memmove(&quads_[index], &quads_[index + 1], remaining * kQuadBytes);
    totalQuads_--;
    // Clears the slot the shift left behind, so unused slots stay zero.
    quads_[totalQuads_] = tvV3F_C4B_T2F_Quad{};
}

void TextureAtlas::removeAllQuads() {
    std::fill_n(quads_.begin(), totalQuads_, tvV3F_C4B_T2F_Quad{});
    totalQuads_ = 0;
}

bool TextureAtlas::resizeCapacity(uint32_t n) {
    if (n == capacity_) return true;
    if (n > kTextureAtlasMaxCapacity) {
        logTooLarge(n);
        return false;
    }
    // Both buffers are made aside and put in place only when both could be had: when memory runs
    // out the atlas keeps its quads and capacity, so its owner stays in step with it.
    std::vector<tvV3F_C4B_T2F_Quad> quads;
    std::vector<uint16_t> indices;
    try {
        if (g_failAllocations) throw std::bad_alloc();
        quads.resize(n);
        indices.resize(static_cast<size_t>(n) * 6);
    } catch (const std::bad_alloc&) {
        logNoMemory();
        return false;
    }
    // Shrinking drops the quads at n and beyond; the new slots past them start zeroed.
    totalQuads_ = std::min(totalQuads_, n);
    std::copy_n(quads_.begin(), totalQuads_, quads.begin());
    quads_.swap(quads);
    indices_.swap(indices);
    capacity_ = n;
    // The swapped-in index buffer is empty until rebuilt for the new capacity.
    initIndices();
    return true;
}

void TextureAtlas::drawNumberOfQuads(uint32_t n) const {
    // Clamped to capacity, not to the quads in use, so unused zeroed slots may be drawn.
    n = std::min(n, capacity_);
    tv::glcache::loadMatrix();
    glBindTexture(GL_TEXTURE_2D, texture_ ? texture_->name() : 0);
    // An atlas of capacity 0 has no buffers to point at.
    if (quads_.empty()) return;
    // The three arrays are interleaved in one buffer, so each pointer starts at its field's offset
    // and steps one whole vertex.
    const auto* base = reinterpret_cast<const uint8_t*>(quads_.data());
    constexpr GLsizei stride = sizeof(tvV3F_C4B_T2F);
    glVertexPointer(3, GL_FLOAT, stride, base + offsetof(tvV3F_C4B_T2F, vertices));
    glColorPointer(4, GL_UNSIGNED_BYTE, stride, base + offsetof(tvV3F_C4B_T2F, colors));
    glTexCoordPointer(2, GL_FLOAT, stride, base + offsetof(tvV3F_C4B_T2F, texCoords));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT, indices_.data());
}

// Affects every atlas, not just one.
void TextureAtlas::failAllocationsForTesting(bool fail) { g_failAllocations = fail; }

std::string TextureAtlas::description() const {
    char buf[64];
    // The address is printed as eight hex digits after the class name, then the count of quads in
    // use.
    std::snprintf(buf, sizeof buf, " = %08X | totalQuads =  %i>",
                  static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)), static_cast<int>(totalQuads_));
    return "<" + className() + buf;
}
