/*
 * Keeps the process-wide texture cache: a map from key to texture guarded by dictLock_, filled
 * either on the calling thread, which reads, checks and uploads a file, or in the background.
 * addImageAsync queues a request and starts one loading thread the first time; loadingThread pops
 * requests in order, load decodes each into TextureData, and an upload through the shared loading
 * context may follow. finish, posted to the main run loop, then builds the texture, caches it
 * through cacheLoaded and calls back. Paths named by packTogether go through loadPack, which
 * stacks the pictures that qualify into one sheet texture and caches a region of it for each.
 */
#include "TextureMgr.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <vector>

#include "Exception.h"
#include "FileUtils.h"
#include "Log.h"
#include "PVRTexture.h"
#include "RunLoop.h"

namespace {
constexpr const char* kFile = "tarvo2d/TextureMgr";

// Recursive because the constructor takes this lock again while sharedTextureMgr already holds it.
std::recursive_mutex& classLock() {
    static std::recursive_mutex m;
    return m;
}
// Set by the constructor and cleared by the destructor; g_sharedHeldByAccessor records whether the
// accessor's extra reference is still held, so releaseShared gives it up at most once.
TextureMgr* g_shared = nullptr;
bool g_sharedHeldByAccessor = false;

// Compares only the last four characters, lower-cased, so "a.PVR" matches and a path shorter than
// four characters never does.
bool endsWithPVR(const std::string& path) {
    if (path.size() < 4) return false;
    std::string tail = path.substr(path.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
    return tail == ".pvr";
}
// The picture of a resource, or nothing with one line naming it: a file that is missing or cannot
// be read, or one larger than a texture can hold, is left out as if it were not there (whoever
// makes a texture of such an image directly still meets the texture's own check).
tv::RefPtr<Image> readPicture(const std::string& name, const std::string& file) {
    std::string why;
    // why is filled with the reason for failure, which the log line quotes.
    tv::RefPtr<Image> image = Image::createWithContentsOfFile(file, &why);
    if (!image) {
        tv::log("Image is Null: \"%s\" is %s; it is left out", name.c_str(), why.c_str());
        return nullptr;
    }
    // Checked before any decoding, so a picture too large for a texture never reaches
    // Texture2D::create or prepareImage.
    if (!fitsInTexture(image->width(), image->height())) {
        tv::log("TextureMgr: \"%s\" is %u x %u, larger than the supported %u x %u; it is left out", name.c_str(),
                image->width(), image->height(), kMaxTextureSize, kMaxTextureSize);
        return nullptr;
    }
    return image;
}

// A picture read but not made into a texture: named in the log, and left out.
void logUndecodable(const std::string& path) {
    tv::log("TextureMgr: \"%s\" cannot be decoded; it is left out", path.c_str());
}

}  // namespace

// One background request: the call-back and the path. The target is retained by the request
// and released on the main thread after the call-back.
struct TextureMgr::AsyncObject {
    Callback selector;
    tv::Ref* target = nullptr;
    std::string data;
};

// What the loading thread made of a request.
struct TextureMgr::Loaded {
    std::string key;
    bool ok = false;
    TextureData data;
    GLuint name = 0;  // uploaded through the loading context
    std::exception_ptr error;
};

TextureMgr* TextureMgr::sharedTextureMgr() {
    std::lock_guard<std::recursive_mutex> lock(classLock());
    if (!g_shared) {
        // The constructor records m in g_shared, so the return below sees it; the retain is the
        // accessor's own reference.
        TextureMgr* m = new TextureMgr();
        m->retain();
        g_sharedHeldByAccessor = true;
    }
    return g_shared;
}

TextureMgr* TextureMgr::instanceIfExists() {
    std::lock_guard<std::recursive_mutex> lock(classLock());
    return g_shared;
}

void TextureMgr::releaseShared() {
    TextureMgr* m = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(classLock());
        if (!g_shared || !g_sharedHeldByAccessor) return;
        g_sharedHeldByAccessor = false;
        m = g_shared;
    }
    // Released after the lock is let go, so the destructor's join of the loading thread does not
    // run under the class lock.
    m->release();
}

TextureMgr::TextureMgr() {
    std::lock_guard<std::recursive_mutex> lock(classLock());
    TV_ASSERT_AT(g_shared == nullptr, kFile, 72, "Attempted to allocate a second instance of a singleton.");
    textures_.reserve(10);
    g_shared = this;
}

TextureMgr::~TextureMgr() {
    {
        // Set under queueLock_ so the waiting loading thread sees it when woken; it then returns
        // without taking another request, leaving the queue for the loop below.
        std::lock_guard<std::mutex> lock(queueLock_);
        stopping_ = true;
    }
    queueReady_.notify_all();
    if (loader_.joinable()) loader_.join();
    // Requests that never reached the loading thread are answered with no texture.
    for (auto& request : queue_) {
        // finish with no result releases the request's target and calls back with nullptr, keeping
        // the promise that every request calls back.
        platform::RunLoop::main().post([request] { finish(request, nullptr); });
    }
    queue_.clear();
    {
        std::lock_guard<std::recursive_mutex> lock(dictLock_);
        textures_.clear();
    }
    {
        std::lock_guard<std::mutex> lock(contextLock_);
        // Dropped only after the join, because the loading thread makes this context current while
        // uploading.
        auxContext_ = nullptr;
    }
    std::lock_guard<std::recursive_mutex> lock(classLock());
    if (g_shared == this) {
        g_shared = nullptr;
        g_sharedHeldByAccessor = false;
    }
}

size_t TextureMgr::count() {
    std::lock_guard<std::recursive_mutex> lock(dictLock_);
    return textures_.size();
}

tv::RefPtr<Texture2D> TextureMgr::addImage(const std::string& path) {
    // The same check guards every public add; addCGImage checks for a null image instead.
    TV_ASSERT_SELF_AT(!path.empty(), kFile, 166, "TextureMgr: fileimage MUST not be nill");
    std::lock_guard<std::recursive_mutex> lock(dictLock_);
    auto it = textures_.find(path);
    // A cached key is returned before any pack is consulted, so a picture already cached keeps its
    // texture.
    if (it != textures_.end()) return it->second;
    // A packed picture comes with the pictures of its pack that the cache does not hold: read
    // there, it needs no second try here when it fails.
    if (!endsWithPVR(path)) {
        for (const Pack& pack : packs_) {
            if (std::find(pack.paths.begin(), pack.paths.end(), path) == pack.paths.end()) continue;
            loadPack(pack);
            it = textures_.find(path);
            return it != textures_.end() ? it->second : nullptr;
        }
    }
    std::string file;
    // file receives the path to open; a PVR path is cached under the full path, matching the key
    // that load uses in the background.
    std::string full = FileUtils::fullPathFromRelativePath(path, &file);
    if (full.empty()) return nullptr;
    if (endsWithPVR(path)) return addPVRTCImageLocked(full, file);
    tv::RefPtr<Image> image = file.empty() ? nullptr : readPicture(path, file);
    if (!image) return nullptr;
    tv::RefPtr<Texture2D> texture = Texture2D::create(image.get());
    if (!texture) {
        logUndecodable(path);
        return nullptr;
    }
    textures_[path] = texture;
    return texture;
}

tv::RefPtr<Texture2D> TextureMgr::addPVRTCImage(const std::string& path) {
    TV_ASSERT_SELF_AT(!path.empty(), kFile, 223, "TextureMgr: fileimage MUST not be nill");
    std::lock_guard<std::recursive_mutex> lock(dictLock_);
    // openablePath returns an empty string for a name it refuses, and addPVRTCImageLocked logs and
    // refuses it.
    return addPVRTCImageLocked(path, FileUtils::openablePath(path));
}

tv::RefPtr<Texture2D> TextureMgr::addPVRTCImageLocked(const std::string& key, const std::string& file) {
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second;
    if (file.empty()) {
        // Neither this refusal nor a failed PVR load caches anything, so the next request tries
        // again.
        tv::log("TextureMgr: refused \"%s\": it is not inside the resource root", key.c_str());
        return nullptr;
    }
    tv::RefPtr<Texture2D> texture = Texture2D::createWithPVRTCFile(file);
    if (texture) textures_[key] = texture;
    return texture;
}

tv::RefPtr<Texture2D> TextureMgr::addPVRTCImage(const std::string& path, int bpp, bool hasAlpha, int width) {
    TV_ASSERT_SELF_AT(!path.empty(), kFile, 201, "TextureMgr: fileimage MUST not be nill");
    TV_ASSERT_SELF_AT(bpp == 2 || bpp == 4, kFile, 202, "TextureMgr: bpp must be either 2 or 4");
    std::lock_guard<std::recursive_mutex> lock(dictLock_);
    auto it = textures_.find(path);
    if (it != textures_.end()) return it->second;
    std::string file;
    if (FileUtils::fullPathFromRelativePath(path, &file).empty()) return nullptr;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        tv::log("TextureMgr: cannot read \"%s\"", path.c_str());
        return nullptr;
    }
    // The whole file is read before the width check below, so a non-positive width fails only
    // after the file is found readable.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (width <= 0) {
        tv::log("TextureMgr: \"%s\" has no size", path.c_str());
        return nullptr;
    }
    tv::RefPtr<Texture2D> texture = Texture2D::createWithPVRTCData(bytes.data(), bytes.size(), 0, bpp, hasAlpha,
                                                                   static_cast<uint32_t>(width));
    if (texture) textures_[path] = texture;
    return texture;
}

tv::RefPtr<Texture2D> TextureMgr::addCGImage(Image* image) {
    TV_ASSERT_SELF_AT(image != nullptr, kFile, 240, "TextureMgr: image MUST not be nill");
    char key[32];
    // A 32-byte buffer holds the widest pointer's 16 hex digits; two images at the same address at
    // different times share one key.
    std::snprintf(key, sizeof key, "%08" PRIXPTR, reinterpret_cast<uintptr_t>(image));
    return addCGImage(image, key);
}

tv::RefPtr<Texture2D> TextureMgr::addCGImage(Image* image, const std::string& key) {
    TV_ASSERT_SELF_AT(image != nullptr, kFile, 249, "TextureMgr: image MUST not be nill");
    std::lock_guard<std::recursive_mutex> lock(dictLock_);
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second;
    tv::RefPtr<Texture2D> texture = Texture2D::create(image);
    // A failed texture is not cached, so the next call with the same key tries again.
    if (texture) textures_[key] = texture;
    return texture;
}

void TextureMgr::removeAllTextures() {
    std::lock_guard<std::recursive_mutex> lock(dictLock_);
    textures_.clear();
}

void TextureMgr::packTogether(const std::vector<std::string>& paths) {
    std::lock_guard<std::recursive_mutex> lock(dictLock_);
    for (const Pack& pack : packs_) {
        // Only an identical list, in the same order, counts as a repeat; a reordered or
        // overlapping list is kept as another pack.
        if (pack.paths == paths) return;
    }
    packs_.push_back({paths});
}

namespace {

// A clear texel is all zeros: premultiplied colour under no alpha, like the padding around it.
bool texelClear(const uint8_t* texel, uint32_t bytes) {
    // The all-zero test is why the edge checks below accept padding: padding texels are zeros too.
    return std::all_of(texel, texel + bytes, [](uint8_t b) { return b == 0; });
}

bool rowClear(const TextureData& d, uint32_t bytes, uint32_t y) {
    const uint8_t* row = d.levels[0].data() + static_cast<size_t>(y) * d.pixelsWide * bytes;
    // Only the content width is scanned; texels past it are padding.
    for (uint32_t x = 0; x < static_cast<uint32_t>(d.contentSize.width); ++x) {
        if (!texelClear(row + static_cast<size_t>(x) * bytes, bytes)) return false;
    }
    return true;
}

bool columnClear(const TextureData& d, uint32_t bytes, uint32_t x) {
    for (uint32_t y = 0; y < static_cast<uint32_t>(d.contentSize.height); ++y) {
        if (!texelClear(d.levels[0].data() + (static_cast<size_t>(y) * d.pixelsWide + x) * bytes, bytes)) {
            return false;
        }
    }
    return true;
}

}  // namespace

void TextureMgr::loadPack(const Pack& pack) {
    struct Member {
        const std::string* path;
        TextureData data;
        uint32_t y = 0;
    };
    // Read once: what cannot join the sheet is cached on its own texture here.
    std::vector<Member> joined, alone;
    uint32_t width = 0, height = 0, bytes = 0;
    for (const std::string& path : pack.paths) {
        // Pictures already cached and PVR files stay out of the sheet and out of the alone list:
        // loadPack never reloads them.
        if (textures_.count(path) || endsWithPVR(path)) continue;
        std::string file;
        if (FileUtils::fullPathFromRelativePath(path, &file).empty() || file.empty()) continue;
        tv::RefPtr<Image> image = readPicture(path, file);
        Member member{&path, {}, 0};
        if (!image) continue;
        if (!Texture2D::prepareImage(image.get(), &member.data)) {
            logUndecodable(path);
            continue;
        }
        const TextureData& d = member.data;
        const size_t texelCount = static_cast<size_t>(d.pixelsWide) * d.pixelsHigh;
        // Only uncompressed single-level data whose byte count divides evenly by the texels can be
        // copied row by row; bytes per texel is that quotient, e.g. 64 x 32 texels in 8192 bytes
        // gives 4.
        const bool plain = !d.compressedFormat && d.levels.size() == 1 && texelCount != 0 &&
                           d.levels[0].size() % texelCount == 0;
        // Every joined picture must match the first joined one in format and premultiplication,
        // because the sheet takes both from it.
        const bool alike = joined.empty() || (d.format == joined[0].data.format &&
                                              d.premultipliedAlpha == joined[0].data.premultipliedAlpha);
        if (!plain || !alike) {
            alone.push_back(std::move(member));
            continue;
        }
        bytes = static_cast<uint32_t>(d.levels[0].size() / texelCount);
        // Sampling at the picture's edges must meet what it met on its own texture: clamping
        // repeats the top row (and the bottom row and right column where the content fills its
        // texture), while in the sheet these edges meet the neighbouring block.
        const uint32_t contentW = static_cast<uint32_t>(d.contentSize.width);
        const uint32_t contentH = static_cast<uint32_t>(d.contentSize.height);
        // Example: content 60 x 30 in a 64 x 32 texture needs only its top row clear, since its
        // bottom row and right column meet zero padding; content 64 x 32 filling its texture needs
        // the bottom row and right column clear as well.
        const bool edgesClear = rowClear(d, bytes, 0) && (contentH != d.pixelsHigh || rowClear(d, bytes, contentH - 1)) &&
                                (contentW != d.pixelsWide || columnClear(d, bytes, contentW - 1));
        // The sheet grows by stacking: its width is the widest member so far, its height the sum
        // of their heights.
        if (!edgesClear || !fitsInTexture(std::max(width, d.pixelsWide), height + d.pixelsHigh)) {
            alone.push_back(std::move(member));
            continue;
        }
        // Example: a 64 x 32 picture then a 128 x 64 one sit at y 0 and 32, leaving width 128 and
        // height 96 before rounding.
        member.y = height;
        height += d.pixelsHigh;
        width = std::max(width, d.pixelsWide);
        joined.push_back(std::move(member));
    }
    tv::RefPtr<Texture2D> sheet;
    // One joined picture gains nothing from a sheet; with no sheet every joined member falls
    // through to the alone list below.
    if (joined.size() >= 2) {
        TextureData data;
        data.format = joined[0].data.format;
        data.premultipliedAlpha = joined[0].data.premultipliedAlpha;
        // The sheet's content is its whole rounded size; the area past the stacked blocks stays at
        // the zeros of the fill below.
        data.pixelsWide = texturePowerOfTwo(width);
        data.pixelsHigh = texturePowerOfTwo(height);
        data.contentSize = tv::Size(static_cast<float>(data.pixelsWide), static_cast<float>(data.pixelsHigh));
        std::vector<uint8_t> texels(static_cast<size_t>(data.pixelsWide) * data.pixelsHigh * bytes, 0);
        for (const Member& m : joined) {
            const TextureData& d = m.data;
            for (uint32_t y = 0; y < d.pixelsHigh; ++y) {
                // Each row is copied at full padded width into sheet row m.y + y, whose stride is
                // the sheet's width, so the part of the row right of a narrower block stays zero.
                std::copy_n(d.levels[0].data() + static_cast<size_t>(y) * d.pixelsWide * bytes,
                            static_cast<size_t>(d.pixelsWide) * bytes,
                            texels.data() + (static_cast<size_t>(m.y + y) * data.pixelsWide) * bytes);
            }
        }
        data.levels.push_back(std::move(texels));
        sheet = Texture2D::createWithTextureData(data);
    }
    for (Member& m : joined) {
        tv::RefPtr<Texture2D> region;
        // The member's texels move into the region, which keeps them on the CPU.
        if (sheet) region = Texture2D::createRegion(sheet.get(), 0, m.y, std::move(m.data));
        if (region) {
            textures_[*m.path] = region;
        } else {
            // A failed sheet or region sends the picture to its own texture, which still uses its
            // decoded data.
            alone.push_back(std::move(m));
        }
    }
    for (const Member& m : alone) {
        if (tv::RefPtr<Texture2D> texture = Texture2D::createWithTextureData(m.data)) {
            textures_[*m.path] = texture;
        } else {
            logUndecodable(*m.path);
        }
    }
}

void TextureMgr::removeUnusedTextures() {
    std::lock_guard<std::recursive_mutex> lock(dictLock_);
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of one means the cache holds the only reference.
        if (it->second->retainCount() == 1) {
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureMgr::removeTexture(Texture2D* texture) {
    if (!texture) return;
    std::lock_guard<std::recursive_mutex> lock(dictLock_);
    for (auto it = textures_.begin(); it != textures_.end();) {
        // Every key mapped to this texture is erased, not just the first.
        if (it->second.get() == texture) {
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// Asynchronous loading

void TextureMgr::addImageAsync(const std::string& path, tv::Ref* target, Callback selector) {
    TV_ASSERT_SELF_AT(!path.empty(), kFile, 142, "TextureMgr: fileimage MUST not be nill");
    tv::RefPtr<Texture2D> cached;
    {
        std::lock_guard<std::recursive_mutex> lock(dictLock_);
        auto it = textures_.find(path);
        if (it != textures_.end()) cached = it->second;
    }
    // A cached texture is answered at once on the calling thread, without retaining the target or
    // posting to the run loop.
    if (cached) {
        if (selector) selector(target, cached.get());
        return;
    }
    {
        // The loading context shares the objects of the context this thread draws with.
        std::lock_guard<std::mutex> lock(contextLock_);
        // Made once, by the first call that has a current context, and shared with that context;
        // without it, uploads fall back to the main thread in finish.
        if (!auxContext_ && platform::GLContext::currentContext()) {
            auxContext_ = platform::GLContext::create(platform::kRenderingAPIOpenGLES1,
                                                      platform::GLContext::currentContext());
        }
    }
    auto request = std::make_shared<AsyncObject>();
    request->selector = selector;
    request->target = target;
    request->data = path;
    // This reference is given up by finish, on the main thread.
    if (target) target->retain();
    {
        std::lock_guard<std::mutex> lock(queueLock_);
        queue_.push_back(std::move(request));
        // The loading thread is started at the first request, under queueLock_ so two callers
        // cannot both start it.
        if (!loader_.joinable()) loader_ = std::thread([this] { loadingThread(); });
    }
    queueReady_.notify_one();
}

void TextureMgr::loadingThread() {
    for (;;) {
        std::shared_ptr<AsyncObject> request;
        {
            std::unique_lock<std::mutex> lock(queueLock_);
            queueReady_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            request = std::move(queue_.front());
            queue_.pop_front();
        }
        std::shared_ptr<Loaded> loaded = load(request->data);
        if (loaded->ok) {
            std::lock_guard<std::mutex> lock(contextLock_);
            platform::GLBackend* backend = platform::glBackend();
            // The loading context is made current through the backend alone: which context the
            // main thread has current must not change under it.
            if (auxContext_ && backend && backend->makeCurrent(auxContext_->native())) {
                // A zero name means the upload failed; ok is then cleared, so finish does not try
                // again on the main thread and calls back with no texture.
                loaded->name = Texture2D::uploadTextureData(loaded->data);
                if (loaded->name) {
                    glFinish();  // complete before the main thread's context samples it
                    // Once uploaded the texels are no longer needed; createWithName gets the rest
                    // of the description.
                    loaded->data.levels.clear();
                } else {
                    loaded->ok = false;
                }
                backend->makeCurrent(nullptr);
            }
        }
        platform::RunLoop::main().post([request, loaded] { finish(request, loaded); });
    }
}

// Never returns null: a failure yields ok false, with error set when an exception was caught.
std::shared_ptr<TextureMgr::Loaded> TextureMgr::load(const std::string& path) {
    auto loaded = std::make_shared<Loaded>();
    loaded->key = path;
    try {
        std::string file;
        std::string full = FileUtils::fullPathFromRelativePath(path, &file);
        if (full.empty()) return loaded;
        if (endsWithPVR(path)) {
            // The key becomes the full path, as addImage uses for a PVR file, so both paths share
            // one cache entry.
            loaded->key = full;
            tv::RefPtr<PVRTexture> pvr = file.empty() ? nullptr : PVRTexture::createUnpacked(file);
            if (!pvr) return loaded;
            TextureData& d = loaded->data;
            d.compressedFormat = pvr->internalFormat();
            d.bpp = pvr->bitsPerPixel();
            d.pixelsWide = pvr->width();
            d.pixelsHigh = pvr->height();
            d.contentSize = tv::Size(static_cast<float>(pvr->width()), static_cast<float>(pvr->height()));
            d.levels = pvr->imageData();
            loaded->ok = true;
        } else {
            tv::RefPtr<Image> image = file.empty() ? nullptr : readPicture(path, file);
            loaded->ok = image && Texture2D::prepareImage(image.get(), &loaded->data);
        }
    } catch (...) {
        // A failed consistency check is raised again on the main thread.
        loaded->ok = false;
        loaded->error = std::current_exception();
    }
    return loaded;
}

tv::RefPtr<Texture2D> TextureMgr::cacheLoaded(const std::string& key, tv::RefPtr<Texture2D> texture) {
    std::lock_guard<std::recursive_mutex> lock(dictLock_);
    auto it = textures_.find(key);
    // A synchronous load of the same key may have finished first; the loaded texture is then
    // dropped and the cached one is called back.
    if (it != textures_.end()) return it->second;  // loaded meanwhile: keep the first
    textures_[key] = texture;
    return texture;
}

void TextureMgr::finish(const std::shared_ptr<AsyncObject>& request, const std::shared_ptr<Loaded>& loaded) {
    // The target's reference from the request is given up here, whatever happens.
    tv::RefPtr<tv::Ref> target(request->target);
    if (request->target) request->target->release();
    request->target = nullptr;
    // A rethrow happens after the target is released and before any call-back, so the selector is
    // not called for that request.
    if (loaded && loaded->error) std::rethrow_exception(loaded->error);
    tv::RefPtr<Texture2D> texture;
    // A nonzero name means the loading thread already uploaded; otherwise decoded data is uploaded
    // here, only if this thread has a current context.
    if (loaded && loaded->name) {
        texture = Texture2D::createWithName(loaded->name, loaded->data);
    } else if (loaded && loaded->ok) {
        if (platform::GLContext::currentContext()) {
            texture = Texture2D::createWithTextureData(loaded->data);
        } else {
            tv::log("TextureMgr: no GL context to upload \"%s\"", loaded->key.c_str());
        }
    }
    if (texture) {
        // Caches only while an instance exists; after the cache is gone the texture still reaches
        // the call-back.
        if (TextureMgr* cache = instanceIfExists()) texture = cache->cacheLoaded(loaded->key, texture);
    }
    if (request->selector) request->selector(target.get(), texture.get());
}
