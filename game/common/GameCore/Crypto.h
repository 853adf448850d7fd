// Crypto.h — AES-256-CBC with PKCS#7 padding (OpenSSL), the build's key pair, and the text codec
// of the packaged files.
//
// Contract:
//   - The ciphertext is the bare output of the cipher: no salt, no IV, no header. It is what
//     `openssl enc -aes-256-cbc -K <key hex> -iv <iv hex> -nosalt` produces.
//   - AesCbcDecrypt throws DataError naming `what` on a wrong key, bad padding or a length that is
//     not a whole number of blocks; it never returns partial plain text.
//   - BuildAesKey/BuildAesIv come from data/settings/build.ini via the generated BuildSettings.h;
//     never write a key into a source file.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace GameCore {

// A 256-bit AES key.
using AesKey = std::array<std::uint8_t, 32>;
// A 128-bit CBC initialisation vector.
using AesIv = std::array<std::uint8_t, 16>;

// The key of the packaged data, from the build settings.
AesKey BuildAesKey();
// The IV of the packaged data, from the build settings.
AesIv BuildAesIv();

// Encrypts bytes (PKCS#7 padded; the output is 1 to 16 bytes longer than the input).
std::vector<std::uint8_t> AesCbcEncrypt(std::span<const std::uint8_t> plain, const AesKey& key,
                                        const AesIv& iv);
// Decrypts and unpads; `what` names the data in the error message.
std::vector<std::uint8_t> AesCbcDecrypt(std::span<const std::uint8_t> cipher, const AesKey& key,
                                        const AesIv& iv, std::string_view what);

// Bytes to UTF-8 text: a leading byte-order mark (UTF-8, UTF-16 LE or BE) selects the encoding and
// is dropped; without one the bytes are taken as UTF-8. Throws DataError naming `what` for an odd
// UTF-16 length.
std::string DecodeText(std::span<const std::uint8_t> bytes, std::string_view what);

// Lower-case hex of bytes ("0a1b...").
std::string ToHex(std::span<const std::uint8_t> bytes);

}  // namespace GameCore
