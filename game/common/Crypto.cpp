// Crypto.cpp — OpenSSL EVP calls for AES-256-CBC, and BOM-aware text decoding.
#include "GameCore/Crypto.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <memory>

#include "BuildSettings.h"
#include "GameCore/DataError.h"

namespace GameCore {

namespace {

// Encrypts and decrypts whole buffers with AES-256-CBC and turns decrypted bytes into UTF-8 text
// or hex. Both directions run through RunCipher, which reports failure by its return value and an
// error string; AesCbcEncrypt and AesCbcDecrypt turn that into a DataError. DecodeText chooses a
// decoder from the leading bytes and hands UTF-16 to FromUtf16, which emits each code point
// through AppendUtf8. Nothing is kept between calls here except OpenSSL's own error queue, which
// is read and emptied on failure.
struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

std::string OpenSslError() {
    // Takes the oldest queued error, so it has to run before the clear; the clear then drops the
    // rest, which would otherwise be reported by a later, unrelated failure.
    unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) return "unknown OpenSSL error";
    char buf[256];
    ERR_error_string_n(code, buf, sizeof buf);
    return buf;
}

// Runs the cipher one way over the whole input; returns false at the final block on failure.
bool RunCipher(bool encrypt, std::span<const std::uint8_t> in, const AesKey& key, const AesIv& iv,
               std::vector<std::uint8_t>& out, std::string& error) {
    CipherContext ctx(EVP_CIPHER_CTX_new());
    if (!ctx) {
        error = OpenSslError();
        return false;
    }
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) !=
        1) {
        error = OpenSslError();
        return false;
    }
    // Padding adds at most one 16-byte block, so this is enough room in either direction; the real
    // length is set at the end.
    out.resize(in.size() + 16);
    int written = 0, final = 0;
    // The final call appends after what the update wrote. Encrypting 20 bytes, the update writes
    // 16 and the final call 16 more with the padding, 32 in all. When decrypting, the final call
    // checks and strips the padding.
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, in.data(), static_cast<int>(in.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), out.data() + written, &final) != 1) {
        error = OpenSslError();
        // The update may already have written decrypted blocks when the final call fails; clearing
        // keeps partial output from the caller.
        out.clear();
        return false;
    }
    out.resize(static_cast<size_t>(written + final));
    return true;
}

// Expects a code point that is not a surrogate, which FromUtf16 ensures by substituting U+FFFD.
// U+20AC takes the three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& s, char32_t cp) {
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string FromUtf16(std::span<const std::uint8_t> b, bool bigEndian, std::string_view what) {
    if (b.size() % 2 != 0) throw DataError(std::string(what) + ": UTF-16 text with an odd number of bytes");
    std::string s;
    // Only a starting size: a unit from 0x800 up takes three UTF-8 bytes for its two, and the
    // string then grows.
    s.reserve(b.size());
    auto unit = [&](size_t i) -> char16_t {
        return bigEndian ? char16_t((b[i] << 8) | b[i + 1]) : char16_t((b[i + 1] << 8) | b[i]);
    };
    for (size_t i = 0; i < b.size(); i += 2) {
        char32_t cp = unit(i);
        // A high surrogate needs another unit after it; one at the very end of the input falls
        // through to the lone-surrogate branch.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 2 < b.size()) {
            char32_t lo = unit(i + 2);
            if (lo >= 0xDC00 && lo < 0xE000) {
                // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
                // The extra step of i skips the low half, which would otherwise be decoded again
                // as a lone surrogate.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                i += 2;
            } else {
                // i is not moved here, so the unit that followed is still decoded by itself: D83D
                // 0041 gives U+FFFD and then "A".
                cp = 0xFFFD;
            }
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;  // a lone surrogate, as a UTF-16 decoder replaces it
        }
        AppendUtf8(s, cp);
    }
    return s;
}

}  // namespace

AesKey BuildAesKey() {
    return BuildSettings::AesKey;
}
AesIv BuildAesIv() {
    return BuildSettings::AesIv;
}

std::vector<std::uint8_t> AesCbcEncrypt(std::span<const std::uint8_t> plain, const AesKey& key,
                                        const AesIv& iv) {
    std::vector<std::uint8_t> out;
    std::string error;
    if (!RunCipher(true, plain, key, iv, out, error)) throw DataError("encryption failed: " + error);
    return out;
}

std::vector<std::uint8_t> AesCbcDecrypt(std::span<const std::uint8_t> cipher, const AesKey& key,
                                        const AesIv& iv, std::string_view what) {
    // Padding makes even an empty text one full block long, so an empty input cannot be valid
    // ciphertext and is refused along with uneven lengths.
    if (cipher.empty() || cipher.size() % 16 != 0) {
        throw DataError(
            std::string(what) + ": cannot decrypt: " + std::to_string(cipher.size()) +
            " bytes is not a whole number of 16-byte blocks (the file is truncated or not encrypted)");
    }
    std::vector<std::uint8_t> out;
    std::string error;
    if (!RunCipher(false, cipher, key, iv, out, error)) {
        throw DataError(std::string(what) +
                        ": cannot decrypt (wrong key or IV, or a damaged file): " + error);
    }
    return out;
}

std::string DecodeText(std::span<const std::uint8_t> b, std::string_view what) {
    if (b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
        return std::string(reinterpret_cast<const char*>(b.data()) + 3, b.size() - 3);
    }
    // The mark is cut off before decoding, so FF FE 41 00 yields "A" and a mark alone yields an
    // empty string.
    if (b.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE) return FromUtf16(b.subspan(2), false, what);
    if (b.size() >= 2 && b[0] == 0xFE && b[1] == 0xFF) return FromUtf16(b.subspan(2), true, what);
    return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

std::string ToHex(std::span<const std::uint8_t> bytes) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string s;
    s.reserve(bytes.size() * 2);
    // High half first, so the byte 0x0A becomes "0a" and each byte gives exactly two digits.
    for (auto v : bytes) {
        s += Digits[v >> 4];
        s += Digits[v & 15];
    }
    return s;
}

}  // namespace GameCore
