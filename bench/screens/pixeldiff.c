/* pixeldiff A B: two pictures of raw RGBA bytes of one size, compared pixel by pixel. Prints the
 * pixels that differ, how many of them differ in more than one channel, and the largest
 * difference per channel (on a 16-bit 5-6-5 view one step reads back as 8 or 9 in red and
 * blue, 4 or 5 in green). A read-back dump starts with one line of text (where and how it was
 * read), skipped here. */
#include <stdio.h>
#include <stdlib.h>

static unsigned char* slurp(const char* path, long* size) {
    FILE* f = fopen(path, "rb");
    if (!f) return NULL;
    fseek(f, 0, SEEK_END);
    *size = ftell(f);
    fseek(f, 0, SEEK_SET);
    unsigned char* p = malloc(*size > 0 ? (size_t)*size : 1);
    if (p && fread(p, 1, (size_t)*size, f) != (size_t)*size) {
        free(p);
        p = NULL;
    }
    fclose(f);
    return p;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: pixeldiff A B\n");
        return 2;
    }
    long na = 0, nb = 0;
    unsigned char* a = slurp(argv[1], &na);
    unsigned char* b = slurp(argv[2], &nb);
    long skip = 0;
    if (a && na % 4 != 0) {
        while (skip < na && skip < 128 && a[skip] != '\n') ++skip;
        ++skip;
    }
    if (!a || !b || na != nb || (na - skip) % 4 != 0) {
        printf("cannot compare (missing or of another size)\n");
        return 2;
    }
    long pixels = 0, multi = 0;
    int most[4] = {0, 0, 0, 0};
    for (long i = skip; i < na; i += 4) {
        int channels = 0;
        for (int c = 0; c < 4; ++c) {
            int d = abs((int)a[i + c] - (int)b[i + c]);
            if (d == 0) continue;
            ++channels;
            if (d > most[c]) most[c] = d;
        }
        if (channels) ++pixels;
        if (channels > 1) ++multi;
    }
    printf("%ld pixels, %ld in more than one channel, largest difference r %d g %d b %d a %d\n", pixels, multi,
           most[0], most[1], most[2], most[3]);
    return pixels != 0;
}
