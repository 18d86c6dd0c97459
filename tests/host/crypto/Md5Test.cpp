/*
 * Checks the MD5 digest, as lowercase hex, against widely known results, including the one for
 * empty input.
 */
#include "host/crypto/Md5.h"

#include <gtest/gtest.h>

namespace {

TEST(Md5Test, KnownVectors) {
    EXPECT_EQ(Host::Crypto::Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Host::Crypto::Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Host::Crypto::Md5Hex("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
}

}  // namespace
