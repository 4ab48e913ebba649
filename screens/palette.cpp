#include "screens/palette.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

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

// Two pixels per table load and per 64-bit store, from a table of every index
// pair (512 KB). One table load and one store per pixel held the loop to about
// a pixel per cycle, 3× a copy of the frame; 32-bit stores also leave too few
// framebuffer lines in flight, so each 64-byte line is fetched for writing a
// kilobyte ahead. The table is rebuilt only when the colours change.
struct PairTable {
    alignas(64) uint64_t pixels[1 << 16];  // indexed by two indices as they lie in memory
    uint32_t colours[256];
    bool filled = false;
};

void fillPairs(PairTable& table, const uint32_t* colours) {
    if (table.filled && std::equal(colours, colours + 256, table.colours)) return;
    if constexpr (std::endian::native == std::endian::little) {
        // Key (second << 8) | first; the first pixel is the low half.
        for (uint32_t second = 0; second < 256; ++second) {
            const uint64_t high = static_cast<uint64_t>(colours[second]) << 32;
            uint64_t* row = table.pixels + (second << 8);
            for (uint32_t first = 0; first < 256; ++first) row[first] = high | colours[first];
        }
    } else {
        for (uint32_t first = 0; first < 256; ++first) {
            for (uint32_t second = 0; second < 256; ++second) {
                const uint8_t index[2] = {static_cast<uint8_t>(first),
                                          static_cast<uint8_t>(second)};
                uint16_t key;
                std::memcpy(&key, index, sizeof key);
                const uint32_t two[2] = {colours[first], colours[second]};
                std::memcpy(table.pixels + key, two, sizeof two);
            }
        }
    }
    std::copy(colours, colours + 256, table.colours);
    table.filled = true;
}

__attribute__((noinline)) void convertByPairs(uint32_t* __restrict framebuffer,
                                              const uint8_t* __restrict picture,
                                              const uint64_t* __restrict pairs) {
    static_assert(kPictureBytes % 16 == 0);
    constexpr int32_t kWriteAhead = 256;  // pixels: a kilobyte
    for (int32_t n = 0; n < kPictureBytes; n += 16) {
#if defined(__GNUC__) || defined(__clang__)
        // Clamped: even an address past the frame must not be formed.
        __builtin_prefetch(framebuffer + std::min(n + kWriteAhead, kPictureBytes - 1), 1);
#endif
        for (int32_t k = 0; k < 16; k += 2) {
            uint16_t key;
            std::memcpy(&key, picture + n + k, sizeof key);
            std::memcpy(framebuffer + n + k, pairs + key, sizeof(uint64_t));
        }
    }
}

PairTable& pairTable() {
    // Per thread, so that threads may draw at once; allocated on first use.
    thread_local const std::unique_ptr<PairTable> table = std::make_unique<PairTable>();
    return *table;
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
    PairTable& pairs = pairTable();
    fillPairs(pairs, colours);
    convertByPairs(framebuffer, picture, pairs.pixels);
    return true;
}

void drawPicture(uint32_t* framebuffer, const uint8_t* picture, const uint8_t* palette) {
    drawPictureBy(currentPicturePath(), framebuffer, picture, palette);
}
