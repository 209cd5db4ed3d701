#pragma once
// OpenGL ES 1.1 with the OES framebuffer-object extension. The extension's functions are not
// exported by the system library, so they are loaded once a context exists
// (platform::loadGLExtensions) and called through these pointers.
#include <GLES/gl.h>
#include <GLES/glext.h>

namespace platform {
struct GLExt {
    PFNGLGENFRAMEBUFFERSOESPROC genFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFEROESPROC bindFramebuffer = nullptr;
    PFNGLDELETEFRAMEBUFFERSOESPROC deleteFramebuffers = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFEROESPROC framebufferRenderbuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DOESPROC framebufferTexture2D = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSOESPROC checkFramebufferStatus = nullptr;
    PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVOESPROC getFramebufferAttachmentParameteriv = nullptr;
    PFNGLISFRAMEBUFFEROESPROC isFramebuffer = nullptr;
    PFNGLGENRENDERBUFFERSOESPROC genRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFEROESPROC bindRenderbuffer = nullptr;
    PFNGLDELETERENDERBUFFERSOESPROC deleteRenderbuffers = nullptr;
    PFNGLRENDERBUFFERSTORAGEOESPROC renderbufferStorage = nullptr;
    PFNGLGENERATEMIPMAPOESPROC generateMipmap = nullptr;
};
// Filled by the first context that is made current.
extern GLExt gl;
// Loads the pointers through the given resolver; returns false when the framebuffer functions
// are missing.
bool loadGLExtensions(void* (*getProc)(const char*));
// Whether the current context's extension string lists the name.
bool hasGLExtension(const char* name);
}  // namespace platform

#define glGenFramebuffersOES ::platform::gl.genFramebuffers
#define glBindFramebufferOES ::platform::gl.bindFramebuffer
#define glDeleteFramebuffersOES ::platform::gl.deleteFramebuffers
#define glFramebufferRenderbufferOES ::platform::gl.framebufferRenderbuffer
#define glFramebufferTexture2DOES ::platform::gl.framebufferTexture2D
#define glCheckFramebufferStatusOES ::platform::gl.checkFramebufferStatus
#define glGetFramebufferAttachmentParameterivOES ::platform::gl.getFramebufferAttachmentParameteriv
#define glIsFramebufferOES ::platform::gl.isFramebuffer
#define glGenRenderbuffersOES ::platform::gl.genRenderbuffers
#define glBindRenderbufferOES ::platform::gl.bindRenderbuffer
#define glDeleteRenderbuffersOES ::platform::gl.deleteRenderbuffers
#define glRenderbufferStorageOES ::platform::gl.renderbufferStorage
#define glGenerateMipmapOES ::platform::gl.generateMipmap
