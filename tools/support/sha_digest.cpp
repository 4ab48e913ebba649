/*
 * Computes SHA-256 and SHA-1 digests of bytes held in memory, and writes bytes as hex text. The
 * portable versions are compiled whether or not Nettle is there; ZP_HAVE_NETTLE decides which ones
 * the functions outside the namespace use. Each portable hash keeps its running state in a local
 * array, which padAndCompress drives forward by calling the hash's lambda on one 64-byte block
 * after another. The final state is then stored big-endian as the digest.
 */
#include "tools/support/sha_digest.h"

#include <algorithm>
#include <bit>

#if ZP_HAVE_NETTLE
#include <nettle/sha1.h>
#include <nettle/sha2.h>
#endif

namespace {

// Works byte by byte, so p needs no alignment and the host's byte order does not matter: 01 02 03
// 04 gives 0x01020304. The bytes are widened before the shift, as a plain uint8_t would become a
// signed int and reach its sign bit.
uint32_t loadBig32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

void storeBig32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

// Both hashes pad the same way: a 1 bit, zeros, and the length in bits as a
// big-endian 64-bit number, to a whole number of 64-byte blocks. `compress`
// runs over every block; the message is walked in place, only the tail copied.
template <class Compress>
void padAndCompress(std::span<const uint8_t> bytes, Compress compress) {
    // Rounds down to full blocks: 150 bytes give 128, so two blocks are read in place and 22 bytes
    // go to the tail.
    const size_t whole = bytes.size() / 64 * 64;
    for (size_t at = 0; at < whole; at += 64) compress(bytes.data() + at);
    // At most 63 bytes are left over, so two blocks hold them with the padding. Starting from
    // zeros supplies the fill between the 0x80 mark and the length.
    std::array<uint8_t, 128> tail{};
    const size_t left = bytes.size() - whole;
    std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(whole), bytes.end(), tail.begin());
    tail[left] = 0x80;
    // The mark and the 8 length bytes must fit behind the rest: 55 bytes left make exactly 64,
    // while 56 make 65 and need a second block.
    const size_t blocks = left + 1 + 8 <= 64 ? 1 : 2;
    // Counts the whole message, not just the tail. Widening comes before the multiplication, so a
    // 32-bit size_t does not overflow from 512 MiB on.
    const uint64_t bits = static_cast<uint64_t>(bytes.size()) * 8;
    storeBig32(tail.data() + blocks * 64 - 8, static_cast<uint32_t>(bits >> 32));
    storeBig32(tail.data() + blocks * 64 - 4, static_cast<uint32_t>(bits));
    for (size_t b = 0; b < blocks; ++b) compress(tail.data() + b * 64);
}

constexpr std::array<uint32_t, 64> kSha256Rounds = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

}  // namespace

// The high half of a byte comes first and leading zeros stay, so 0x0A becomes "0a"; an empty range
// gives an empty string.
std::string hexDigits(std::span<const uint8_t> bytes) {
    constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const uint8_t b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

namespace portable_digest {

Sha256Digest sha256(std::span<const uint8_t> bytes) {
    std::array<uint32_t, 8> h = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    // The state is captured by reference because each block starts from the result of the one
    // before it.
    padAndCompress(bytes, [&h](const uint8_t* block) {
        std::array<uint32_t, 64> w{};
        for (int i = 0; i < 16; ++i) w[i] = loadBig32(block + 4 * i);
        // Each word is built from words 2, 7, 15 and 16 places back, so the loop must run upward.
        // The sums are meant to wrap at 32 bits.
        for (int i = 16; i < 64; ++i) {
            const uint32_t s0 =
                std::rotr(w[i - 15], 7) ^ std::rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const uint32_t s1 =
                std::rotr(w[i - 2], 17) ^ std::rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        // These are copies, not references: h must keep the values from before the block until
        // they are added back below.
        auto [a, b, c, d, e, f, g, k] = h;
        for (int i = 0; i < 64; ++i) {
            const uint32_t t1 = k + (std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25)) +
                                ((e & f) ^ (~e & g)) + kSha256Rounds[i] + w[i];
            const uint32_t t2 = (std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22)) +
                                ((a & b) ^ (a & c) ^ (b & c));
            // Moved from the last variable to the first, so that each value is passed on before it
            // is overwritten. t1 and t2 are taken beforehand because they need the old values.
            k = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        const std::array<uint32_t, 8> add = {a, b, c, d, e, f, g, k};
        for (int i = 0; i < 8; ++i) h[i] += add[i];
    });
    Sha256Digest out{};
    for (int i = 0; i < 8; ++i) storeBig32(out.data() + 4 * i, h[i]);
    return out;
}

Sha1Digest sha1(std::span<const uint8_t> bytes) {
    std::array<uint32_t, 5> h = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    padAndCompress(bytes, [&h](const uint8_t* block) {
        std::array<uint32_t, 80> w{};
        for (int i = 0; i < 16; ++i) w[i] = loadBig32(block + 4 * i);
        // Reaches back 16 words at most, which is why the first 16 come straight from the block.
        for (int i = 16; i < 80; ++i)
            w[i] = std::rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
        auto [a, b, c, d, e] = h;
        for (int i = 0; i < 80; ++i) {
            uint32_t f = 0, k = 0;
            if (i < 20) {
                // Takes the bit of c where b has a 1 and the bit of d where it has a 0.
                f = (b & c) | (~b & d);
                k = 0x5A827999;
            } else if (i < 40) {
                f = b ^ c ^ d;
                k = 0x6ED9EBA1;
            } else if (i < 60) {
                // Sets each bit that at least two of b, c and d have set.
                f = (b & c) | (b & d) | (c & d);
                k = 0x8F1BBCDC;
            } else {
                f = b ^ c ^ d;
                k = 0xCA62C1D6;
            }
            const uint32_t t = std::rotl(a, 5) + f + e + k + w[i];
            e = d;
            d = c;
            // Must run before b is overwritten, and t is computed ahead of all these moves because
            // it uses the old a and e.
            c = std::rotl(b, 30);
            b = a;
            a = t;
        }
        const std::array<uint32_t, 5> add = {a, b, c, d, e};
        for (int i = 0; i < 5; ++i) h[i] += add[i];
    });
    Sha1Digest out{};
    for (int i = 0; i < 5; ++i) storeBig32(out.data() + 4 * i, h[i]);
    return out;
}

}  // namespace portable_digest

#if ZP_HAVE_NETTLE

// The context must be initialised before the update. Asking for out.size() bytes gets the full
// digest; a smaller count would cut it short.
Sha256Digest sha256(std::span<const uint8_t> bytes) {
    sha256_ctx context;
    sha256_init(&context);
    sha256_update(&context, bytes.size(), bytes.data());
    Sha256Digest out{};
    sha256_digest(&context, out.size(), out.data());
    return out;
}

Sha1Digest sha1(std::span<const uint8_t> bytes) {
    sha1_ctx context;
    sha1_init(&context);
    sha1_update(&context, bytes.size(), bytes.data());
    Sha1Digest out{};
    sha1_digest(&context, out.size(), out.data());
    return out;
}

#else

Sha256Digest sha256(std::span<const uint8_t> bytes) { return portable_digest::sha256(bytes); }
Sha1Digest sha1(std::span<const uint8_t> bytes) { return portable_digest::sha1(bytes); }

#endif
