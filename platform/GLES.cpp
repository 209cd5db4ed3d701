/*
 * Resolves the OES framebuffer-object entry points into the shared gl table through a backend's
 * resolver, and answers whether the current context's extension string names an extension as a
 * whole word. The macros in GLES.h call through that table, so loadGLExtensions has to have run,
 * with a context in place, before any of them is used.
 */
#include "GLES.h"

#include <cstring>

namespace platform {

GLExt gl;

namespace {
template <class F>
void loadProc(F& fn, void* (*getProc)(const char*), const char* name) {
    // The resolver's untyped pointer is cast to the exact function-pointer type of the field; a
    // null result leaves the field null.
    fn = reinterpret_cast<F>(getProc(name));
}
}  // namespace

bool loadGLExtensions(void* (*getProc)(const char*)) {
    auto load = [getProc](auto& fn, const char* name) { loadProc(fn, getProc, name); };
    load(gl.genFramebuffers, "glGenFramebuffersOES");
    load(gl.bindFramebuffer, "glBindFramebufferOES");
    load(gl.deleteFramebuffers, "glDeleteFramebuffersOES");
    load(gl.framebufferRenderbuffer, "glFramebufferRenderbufferOES");
    load(gl.framebufferTexture2D, "glFramebufferTexture2DOES");
    load(gl.checkFramebufferStatus, "glCheckFramebufferStatusOES");
    load(gl.getFramebufferAttachmentParameteriv, "glGetFramebufferAttachmentParameterivOES");
    load(gl.isFramebuffer, "glIsFramebufferOES");
    load(gl.genRenderbuffers, "glGenRenderbuffersOES");
    load(gl.bindRenderbuffer, "glBindRenderbufferOES");
    load(gl.deleteRenderbuffers, "glDeleteRenderbuffersOES");
    load(gl.renderbufferStorage, "glRenderbufferStorageOES");
    load(gl.generateMipmap, "glGenerateMipmapOES");
    // Only the eight functions the framebuffer path needs decide success; the texture attachment,
    // status check, attachment query, isFramebuffer and mipmap generation may stay null.
    return gl.genFramebuffers && gl.bindFramebuffer && gl.deleteFramebuffers &&
           gl.framebufferRenderbuffer && gl.genRenderbuffers && gl.bindRenderbuffer &&
           gl.deleteRenderbuffers && gl.renderbufferStorage;
}

bool hasGLExtension(const char* name) {
    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!ext || !name || !*name) return false;
    size_t n = std::strlen(name);
    // A hit counts only when it is bounded by a space or the ends of the string, so a name that is
    // a prefix of a longer listed name is skipped and the search moves past it.
    for (const char* p = ext; (p = std::strstr(p, name)) != nullptr; p += n) {
        bool startOk = (p == ext) || p[-1] == ' ';
        bool endOk = p[n] == ' ' || p[n] == '\0';
        if (startOk && endOk) return true;
    }
    return false;
}

}  // namespace platform
