/* Loaded with LD_PRELOAD into a test binary: every glReadPixels also writes what it read to
 * $TV_DUMP_DIR/NNNNN.rgba (a "W H FORMAT TYPE\n" line, then the bytes), so two builds' render
 * tests can be compared frame by frame. The test binary must run its tests in one process and
 * in a fixed order. */
#define _GNU_SOURCE
#include <GLES/gl.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

static int counter;

void glReadPixels(GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, void* pixels) {
    static void (*real)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
    if (!real) real = (void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*))dlsym(RTLD_NEXT, "glReadPixels");
    real(x, y, w, h, format, type, pixels);
    const char* dir = getenv("TV_DUMP_DIR");
    if (!dir || !pixels || w <= 0 || h <= 0) return;
    size_t bpp = (format == GL_RGBA && type == GL_UNSIGNED_BYTE) ? 4 : (type == GL_UNSIGNED_BYTE ? 3 : 2);
    char path[4096];
    snprintf(path, sizeof path, "%s/%05d.rgba", dir, counter++);
    FILE* f = fopen(path, "wb");
    if (!f) return;
    fprintf(f, "%d %d %d %d %x %x\n", x, y, w, h, format, type);
    fwrite(pixels, 1, (size_t)w * (size_t)h * bpp, f);
    fclose(f);
}
