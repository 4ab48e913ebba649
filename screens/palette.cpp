#include "screens/palette.h"

#include <algorithm>
#include <cstring>

#include "common/screen_size.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define ZP_BYTE_PERMUTE 1
#endif

namespace {

#ifdef ZP_BYTE_PERMUTE

// With AVX-512 VBMI a 256-entry byte table fits in four registers and one
// permute looks up 64 pixels at once, per colour byte. The table lookup of one
// pixel at a time costs over three times a copy of the frame; this costs less.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void convertByPermutes(
    uint32_t* framebuffer, const uint8_t* picture, const uint32_t* colours) {
    alignas(64) uint8_t planes[3][256];  // blue, green and red bytes of the colours
    for (int i = 0; i < 256; ++i) {
        for (int k = 0; k < 3; ++k) planes[k][i] = static_cast<uint8_t>(colours[i] >> (8 * k));
    }
    __m512i table[3][4];
    for (int k = 0; k < 3; ++k) {
        for (int q = 0; q < 4; ++q) table[k][q] = _mm512_load_si512(planes[k] + 64 * q);
    }
    // The unpacks below interleave within 128-bit lanes; indices reordered first
    // (position 16l + 4k + d takes pixel 16k + 4l + d) come out in picture order.
    alignas(64) uint8_t order[64];
    for (int l = 0; l < 4; ++l) {
        for (int k = 0; k < 4; ++k) {
            for (int d = 0; d < 4; ++d)
                order[16 * l + 4 * k + d] = static_cast<uint8_t>(16 * k + 4 * l + d);
        }
    }
    const __m512i reorder = _mm512_load_si512(order);
    const __m512i zero = _mm512_setzero_si512();

    static_assert(kPictureBytes % 64 == 0);
    for (int32_t n = 0; n < kPictureBytes; n += 64) {
        // The zero-masked form: GCC 12 warns about the undefined source the plain one uses.
        const __m512i index =
            _mm512_maskz_permutexvar_epi8(~__mmask64{0}, reorder, _mm512_loadu_si512(picture + n));
        const __mmask64 upperHalf = _mm512_movepi8_mask(index);  // index bit 7
        __m512i bytes[3];
        for (int k = 0; k < 3; ++k) {
            const __m512i lower = _mm512_permutex2var_epi8(table[k][0], index, table[k][1]);
            const __m512i upper = _mm512_permutex2var_epi8(table[k][2], index, table[k][3]);
            bytes[k] = _mm512_mask_blend_epi8(upperHalf, lower, upper);
        }
        const __m512i blueGreenLow = _mm512_unpacklo_epi8(bytes[0], bytes[1]);
        const __m512i blueGreenHigh = _mm512_unpackhi_epi8(bytes[0], bytes[1]);
        const __m512i redLow = _mm512_unpacklo_epi8(bytes[2], zero);
        const __m512i redHigh = _mm512_unpackhi_epi8(bytes[2], zero);
        _mm512_storeu_si512(framebuffer + n, _mm512_unpacklo_epi16(blueGreenLow, redLow));
        _mm512_storeu_si512(framebuffer + n + 16, _mm512_unpackhi_epi16(blueGreenLow, redLow));
        _mm512_storeu_si512(framebuffer + n + 32, _mm512_unpacklo_epi16(blueGreenHigh, redHigh));
        _mm512_storeu_si512(framebuffer + n + 48, _mm512_unpackhi_epi16(blueGreenHigh, redHigh));
    }
}

bool hasBytePermutes() {
    static const bool supported = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512bw");
    }();
    return supported;
}

#endif

// One table load and one store per pixel, four indices per load: on random
// bytes this takes 0.7 of the one-index loop, whose own counting and index
// loads held it to about a pixel per cycle; on smooth pictures (runs of near
// indices) both take about as long. Paired or vector stores, gathers and a
// table of index pairs gained nothing more.
// Kept out of line: inlined beside the table, GCC packs the four pixels into
// one vector store, which costs a third more than the four plain stores.
__attribute__((noinline)) void convertByTable(uint32_t* framebuffer, const uint8_t* picture,
                                              const uint32_t* colours) {
    static_assert(kPictureBytes % 4 == 0);
    for (int32_t n = 0; n < kPictureBytes; n += 4) {
        uint32_t four;
        std::memcpy(&four, picture + n, sizeof four);
        // Bytes in memory order whatever the byte order of the machine.
        uint8_t index[4];
        std::memcpy(index, &four, sizeof index);
        framebuffer[n] = colours[index[0]];
        framebuffer[n + 1] = colours[index[1]];
        framebuffer[n + 2] = colours[index[2]];
        framebuffer[n + 3] = colours[index[3]];
    }
}

bool g_portableOnly = false;

}  // namespace

const char* picturePathName(PicturePath path) {
    return path == PicturePath::BytePermute ? "AVX-512 VBMI" : "portable";
}

bool picturePathAvailable(PicturePath path) {
    if (path == PicturePath::Portable) return true;
#ifdef ZP_BYTE_PERMUTE
    return hasBytePermutes();
#else
    return false;
#endif
}

PicturePath currentPicturePath() {
    if (!g_portableOnly && picturePathAvailable(PicturePath::BytePermute)) {
        return PicturePath::BytePermute;
    }
    return PicturePath::Portable;
}

void forcePortablePicturePath(bool force) { g_portableOnly = force; }

bool drawPictureBy(PicturePath path, uint32_t* framebuffer, const uint8_t* picture,
                   const uint8_t* palette) {
    if (!picturePathAvailable(path)) return false;
    // One lookup table per picture instead of a conversion per pixel.
    uint32_t colours[256];
    static const uint8_t kBlack[kPaletteBytes] = {};
    const uint8_t* entries = palette ? palette : kBlack;
    for (int i = 0; i < 256; ++i) colours[i] = paletteColour(entries + 3 * i);
    if (!picture) {
        std::fill(framebuffer, framebuffer + kPictureBytes, colours[0]);
        return true;
    }
#ifdef ZP_BYTE_PERMUTE
    if (path == PicturePath::BytePermute) {
        convertByPermutes(framebuffer, picture, colours);
        return true;
    }
#endif
    convertByTable(framebuffer, picture, colours);
    return true;
}

void drawPicture(uint32_t* framebuffer, const uint8_t* picture, const uint8_t* palette) {
    drawPictureBy(currentPicturePath(), framebuffer, picture, palette);
}
