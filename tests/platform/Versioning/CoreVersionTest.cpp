/*
 * Checks the text header that carries a version in front of other data. It holds a mark with the
 * layout, the total length, the mask of selected parts, the version parts and a checksum, with
 * numbers in uppercase hexadecimal. Saving writes zeros for parts outside the mask; loading checks
 * the header, keeps the requested parts and leaves the stream at the first byte after it.
 * Compatibility then compares just the parts the caller selects.
 */
#include "Versioning/Public/Ver_CoreVersion.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace
{
using namespace Vorn::Versioning;

// Written as 11 in hexadecimal. It selects the first and the last of the five parts, major and
// format.
constexpr VersionMask clipboardMask = 17;

std::string header(CoreVersion const& version, VersionMask mask)
{
    std::ostringstream out;
    version.save(out, mask);
    return out.str();
}

// Loads from `bytes`, and gives the bytes the load left in the stream.
CoreVersion loadFrom(std::string const& bytes, VersionMask mask, std::string& rest)
{
    std::istringstream in(bytes);
    CoreVersion const version = CoreVersion::load(in, mask);
    // Reads straight from the stream buffer, so whitespace is kept and an end already reached
    // simply gives an empty rest.
    rest.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return version;
}

TEST(CoreVersionTest, HeaderIsThirtyBytesOfTextWithTheSelectedParts)
{
    CoreVersion const version(3, 4, 5, 6, 7);
    // 1E is the length, 30. The sum of the first 28 characters is 1518, and 1518 modulo 256 is
    // 238, written EE. Minor, patch and build lie outside the mask and appear as zeros.
    EXPECT_EQ(header(version, clipboardMask), "VRNV1E11" "0003" "0000" "0000" "0000" "0007" "EE");
    // Compares the 28 characters before the checksum, with mask 1F and all five parts present.
    EXPECT_EQ(header(version, VersionPart::All).substr(0, 28), "VRNV1E1F" "0003" "0004" "0005" "0006" "0007");
    EXPECT_EQ(header(CoreVersion::getCurrent(), clipboardMask).size(), CoreVersion::headerLength);
}

TEST(CoreVersionTest, LoadStopsRightAfterTheHeader)
{
    CoreVersion const version(1, 2, 3, 4, 5);
    // A mask of 0 is included: such a header still has full length, carries zeros and is
    // compatible with anything under that mask.
    for (VersionMask mask : {clipboardMask, VersionPart::All, VersionMask{0}, VersionPart::Minor | VersionPart::Build})
    {
        std::string rest;
        // The JSON behind the header stands for the real content and must be left untouched.
        CoreVersion const back = loadFrom(header(version, mask) + "{\"value0\":1}", mask, rest);
        EXPECT_EQ(rest, "{\"value0\":1}");
        EXPECT_TRUE(back.isCompatible(version, mask));
        // Parts the mask leaves out are not carried.
        EXPECT_EQ(back.getMinor(), (mask & VersionPart::Minor) ? 2 : 0);
    }
    std::string rest;
    EXPECT_EQ(loadFrom(header(version, VersionPart::All), VersionPart::All, rest), version);
    EXPECT_EQ(rest, "");
    // A header saved with more parts than asked for reads the ones asked for.
    EXPECT_EQ(loadFrom(header(version, VersionPart::All), clipboardMask, rest), CoreVersion(1, 0, 0, 0, 5));
}

TEST(CoreVersionTest, ReadsAndSkipsTheLongerHeaderOfALaterLayout)
{
    // 34 bytes: one further part after the five, covered by the sum.
    std::string later = "VRNV2211" "0001" "0000" "0000" "0000" "0002" "ABCD";
    // Sums the 32 characters before the checksum. The two digits appended below are the low byte
    // of that sum, which completes the 34 bytes announced by 22 in hexadecimal.
    unsigned sum = 0;
    for (char c : later)
        sum += static_cast<unsigned char>(c);
    char const hex[] = "0123456789ABCDEF";
    later += hex[(sum >> 4) & 0xF];
    later += hex[sum & 0xF];
    std::string rest;
    EXPECT_EQ(loadFrom(later + "{}", clipboardMask, rest), CoreVersion(1, 0, 0, 0, 2));
    EXPECT_EQ(rest, "{}");
}

TEST(CoreVersionTest, RefusesShortForeignAndGarbledHeaders)
{
    std::string const good = header(CoreVersion(1, 0, 0, 0, 1), clipboardMask);
    std::string flipped = good;
    // Index 10 is a digit of the major part. Changing 0001 to 0011 keeps it valid hexadecimal, but
    // the sum no longer matches.
    flipped[10] = '1';
    std::string lowerCase = good;
    // Index 6 is the first digit of the mask, and a lowercase digit does not belong to the format.
    lowerCase[6] = 'b';
    std::string badSum = good;
    // Picks a digit that differs from the current one, so the checksum is wrong whatever it was.
    badSum.back() = badSum.back() == '0' ? '1' : '0';
    // Also covers an empty stream, headers cut after 6 and 29 bytes, a foreign mark, plain JSON
    // with no header, and 30 zero bytes.
    for (std::string const& bytes : {
             std::string(), std::string("{\"v"), good.substr(0, 6), good.substr(0, 29),
             std::string("VRNX") + good.substr(4), std::string("{\"value0\":{\"_copiedBlocks\":[]}}"),
             std::string(30, '\0'), flipped, lowerCase, badSum,
             // Impossible lengths: shorter than the layout, not a whole part more.
             std::string("VRNV1D") + good.substr(6), std::string("VRNV1F") + good.substr(6) + "0",
             // A length that runs past the end.
             std::string("VRNVFF") + good.substr(6)})
    {
        std::istringstream in(bytes);
        EXPECT_THROW(CoreVersion::load(in, clipboardMask), VersionConversionError) << bytes;
    }
    // The parts asked for must be in the header.
    std::istringstream in(good);
    // The header was saved with major and format alone, so a request for all parts must fail
    // instead of returning zeros for the others.
    EXPECT_THROW(CoreVersion::load(in, VersionPart::All), VersionConversionError);
    // A stream that throws on failure still gives a VersionConversionError.
    std::istringstream throwing("VRNV");
    throwing.exceptions(std::ios::failbit | std::ios::badbit | std::ios::eofbit);
    EXPECT_THROW(CoreVersion::load(throwing, clipboardMask), VersionConversionError);
}

TEST(CoreVersionTest, CompatibilityComparesTheSelectedPartsOnly)
{
    CoreVersion const current = CoreVersion::getCurrent();
    // Differs in minor, patch and build, which the clipboard mask ignores, so it is compatible
    // under that mask but not when all parts count.
    CoreVersion const patched(current.getMajor(), current.getMinor() + 1, current.getPatch() + 1,
                              current.getBuild() + 1, current.getFormat());
    CoreVersion const nextFormat(current.getMajor(), current.getMinor(), current.getPatch(), current.getBuild(),
                                 current.getFormat() + 1);
    CoreVersion const nextMajor(current.getMajor() + 1, current.getMinor(), current.getPatch(), current.getBuild(),
                                current.getFormat());
    EXPECT_TRUE(patched.isCompatible(current, clipboardMask));
    EXPECT_FALSE(nextFormat.isCompatible(current, clipboardMask));
    EXPECT_FALSE(nextMajor.isCompatible(current, clipboardMask));
    EXPECT_FALSE(patched.isCompatible(current, VersionPart::All));
    EXPECT_TRUE(nextFormat.isCompatible(current, VersionPart::Major));
    // With no part selected there is nothing to differ, so even another major version is
    // compatible.
    EXPECT_TRUE(nextMajor.isCompatible(current, 0));
    EXPECT_TRUE(current.isCompatible(current, VersionPart::All));

    // Through the header: what an incompatible build wrote reads back as incompatible.
    std::string rest;
    EXPECT_FALSE(loadFrom(header(nextFormat, clipboardMask), clipboardMask, rest).isCompatible(current, clipboardMask));
    EXPECT_TRUE(loadFrom(header(patched, clipboardMask), clipboardMask, rest).isCompatible(current, clipboardMask));
}
} // namespace
