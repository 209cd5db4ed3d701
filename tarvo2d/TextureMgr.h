#pragma once
// TextureMgr: the process-wide texture cache. Turns image files, PVR files, raw PVRTC files and
// images into textures and keeps each under a key, so every later request for the same key gets
// the same texture:
//   addImage, addImageAsync      the path as given; a path ending in ".pvr" (any case) is kept
//                                under its full path
//   addPVRTCImage                the path as given
//   addCGImage(image)            the image's address in upper-case hexadecimal (at least 8 digits)
//   addCGImage(image, key)       the key
// The cache holds one reference to each texture; emptying it leaves the textures that others hold
// alive.
//
// Asynchronous loads run on one loading thread, in the order asked: the file is decoded there and
// uploaded through a loading context in the share group of the context current when the load was
// asked (or, without one, on the main thread); the texture is cached and the call-back made on
// the main thread, through the main run loop. A request that cannot be served still calls back,
// with no texture.
//
// Locks: dictLock guards the dictionary on every thread; contextLock guards the loading context.
// Lock order contextLock before dictLock; no call-back runs while dictLock is held.
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "GLContext.h"
#include "Ref.h"
#include "Selector.h"
#include "Texture2D.h"

class TextureMgr : public tv::Ref {
public:
    // Called back with the texture, or nullptr when the request could not be served.
    using Callback = tv::Selector<Texture2D*>;

    // The instance, made on first use; this accessor keeps one reference to it, which
    // releaseShared gives up (the director does when it ends).
    static TextureMgr* sharedTextureMgr();
    static TextureMgr* instanceIfExists();
    static void releaseShared();

    // Records itself as the shared instance; a second instance while one exists fails an
    // assertion.
    TextureMgr();
    ~TextureMgr() override;

    // The texture of an image or PVR file, or nullptr (nothing cached) when it cannot be loaded.
    tv::RefPtr<Texture2D> addImage(const std::string& path);
    // Calls selector on target with the texture of the file: at once when it is cached, else later
    // on the main thread. The target is kept alive until then.
    void addImageAsync(const std::string& path, tv::Ref* target, Callback selector);
    tv::RefPtr<Texture2D> addPVRTCImage(const std::string& path);
    // A raw PVRTC file (no header) of a square picture `width` pixels wide.
    tv::RefPtr<Texture2D> addPVRTCImage(const std::string& path, int bpp, bool hasAlpha, int width);
    tv::RefPtr<Texture2D> addCGImage(Image* image);
    tv::RefPtr<Texture2D> addCGImage(Image* image, const std::string& key);

    // Pictures that plain sprites draw one after another, to share one texture so that a run of
    // their sprites is one draw. From now on, whenever addImage is asked for one of them that is
    // not cached, each of them that is not cached either and can is loaded as a region of one
    // sheet (Texture2D::createRegion), stacked in its own padded block: at first all of them, and
    // again those that emptying the cache (in either way) dropped, while those still cached keep
    // their textures (one left to load alone loads on its own texture). Meant for pictures that
    // texture nodes draw: one given to an atlas (atlas sprites, atlas nodes and their labels), a
    // grid or a grabber leaves its sheet for a texture of its own (Texture2D::leaveSheet), as
    // those use a texture whole.
    // A picture joins only where sampling at its edges stays as it was on a texture of its own:
    // its top row clear, and its bottom row and right column clear where they meet the end of
    // its own texture; the rest, PVR files and what does not fit load on their own. Background
    // loads of these pictures load them on their own too.
    // Sampling stays each picture's own: setting a packed picture's texture parameters to other
    // than the sheet's moves that picture to a texture of its own (the same Texture2D, still the
    // one cached and shown), so its sheet-mates draw as before; for that each region keeps its
    // picture's texels on the CPU.
    void packTogether(const std::vector<std::string>& paths);

    // Forgets every texture (the memory warning).
    void removeAllTextures();
    // Forgets the textures nobody but the cache holds.
    void removeUnusedTextures();
    // Forgets every key of that texture; nullptr does nothing.
    void removeTexture(Texture2D* texture);

    // The number of cached keys (tests and diagnostics).
    size_t count();

private:
    struct AsyncObject;
    struct Loaded;

    // Cached under `key`, loaded from `file` ("" when the name was refused).
    tv::RefPtr<Texture2D> addPVRTCImageLocked(const std::string& key, const std::string& file);
    // Runs on the loading thread: decodes the request and, with a loading context, uploads it.
    void loadingThread();
    std::shared_ptr<Loaded> load(const std::string& path);
    // Runs on the main thread: makes the texture, caches it, calls back.
    static void finish(const std::shared_ptr<AsyncObject>& request, const std::shared_ptr<Loaded>& loaded);
    tv::RefPtr<Texture2D> cacheLoaded(const std::string& key, tv::RefPtr<Texture2D> texture);

    struct Pack {
        std::vector<std::string> paths;
    };
    // Loads the pack's pictures that are not cached into one sheet and caches each part under
    // its path (dictLock held). A picture still cached stays on the texture it has, so no
    // picture is cached on two.
    void loadPack(const Pack& pack);

    std::unordered_map<std::string, tv::RefPtr<Texture2D>> textures_;
    std::vector<Pack> packs_;
    std::recursive_mutex dictLock_;
    std::mutex contextLock_;
    tv::RefPtr<platform::GLContext> auxContext_;

    std::mutex queueLock_;
    std::condition_variable queueReady_;
    std::deque<std::shared_ptr<AsyncObject>> queue_;
    bool stopping_ = false;
    std::thread loader_;
};
