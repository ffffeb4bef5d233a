// Preloaded into a start-up run: adds up the time spent decoding pictures (QImageReader::read)
// and in fontconfig and FreeType, whoever calls them, until the program asks for the report.
#include <QImage>
#include <QImageReader>
#include <cstdio>
#include <ctime>
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

double nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Account {
    double ms = 0;
    int calls = 0;
    int depth = 0; // fontconfig calls itself through its public entry points
};
Account pictures;
Account fonts;
Account fallbacks; // the part of fonts spent looking for stand-in faces

template <class T> T next(const char* name) {
    return reinterpret_cast<T>(dlsym(RTLD_NEXT, name));
}

// Times one call; only the outermost call of an account counts.
template <class F> auto timed(Account& account, F&& call) {
    struct Scope {
        Account& a;
        double start;
        explicit Scope(Account& account) : a(account), start(a.depth++ == 0 ? nowMs() : 0) {}
        ~Scope() {
            if (--a.depth == 0) {
                a.ms += nowMs() - start;
                ++a.calls;
            }
        }
    } scope(account);
    return call();
}

} // namespace

QImage QImageReader::read() {
    static auto real = next<QImage (*)(QImageReader*)>("_ZN12QImageReader4readEv");
    return timed(pictures, [this] { return real(this); });
}

#define FONT_CALL(ret, name, params, args)                                                         \
    extern "C" ret name params {                                                                   \
        static auto real = next<ret(*) params>(#name);                                             \
        return timed(fonts, [&] { return real args; });                                            \
    }

FONT_CALL(FcFontSet*, FcFontList, (FcConfig * c, FcPattern* p, FcObjectSet* os), (c, p, os))
extern "C" FcFontSet* FcFontSort(FcConfig* c, FcPattern* p, FcBool trim, FcCharSet** cs,
                                 FcResult* r) {
    static auto real =
        next<FcFontSet* (*)(FcConfig*, FcPattern*, FcBool, FcCharSet**, FcResult*)>("FcFontSort");
    return timed(fonts, [&] { return timed(fallbacks, [&] { return real(c, p, trim, cs, r); }); });
}
FONT_CALL(FcPattern*, FcFontMatch, (FcConfig * c, FcPattern* p, FcResult* r), (c, p, r))
FONT_CALL(FcBool, FcConfigSubstitute, (FcConfig * c, FcPattern* p, FcMatchKind k), (c, p, k))
FONT_CALL(FcBool, FcConfigSubstituteWithPat,
          (FcConfig * c, FcPattern* p, FcPattern* pat, FcMatchKind k), (c, p, pat, k))
FONT_CALL(FcPattern*, FcFontRenderPrepare, (FcConfig * c, FcPattern* p, FcPattern* f), (c, p, f))
FONT_CALL(FcBool, FcInit, (), ())
FONT_CALL(FcConfig*, FcInitLoadConfigAndFonts, (), ())
FONT_CALL(FT_Error, FT_Init_FreeType, (FT_Library * l), (l))
FONT_CALL(FT_Error, FT_New_Face, (FT_Library l, const char* path, FT_Long i, FT_Face* f),
          (l, path, i, f))
FONT_CALL(FT_Error, FT_New_Memory_Face,
          (FT_Library l, const FT_Byte* base, FT_Long size, FT_Long i, FT_Face* f),
          (l, base, size, i, f))
FONT_CALL(FT_Error, FT_Load_Glyph, (FT_Face f, FT_UInt g, FT_Int32 flags), (f, g, flags))
FONT_CALL(FT_Error, FT_Render_Glyph, (FT_GlyphSlot s, FT_Render_Mode m), (s, m))

extern "C" void tamlo_probe_report() {
    std::fprintf(stderr, "mark pictures (decoding, %d)|%.3f\n", pictures.calls, pictures.ms);
    std::fprintf(stderr, "mark fonts (fontconfig, FreeType, %d)|%.3f\n", fonts.calls, fonts.ms);
    std::fprintf(stderr, "mark font stand-in searches (%d)|%.3f\n", fallbacks.calls, fallbacks.ms);
}
