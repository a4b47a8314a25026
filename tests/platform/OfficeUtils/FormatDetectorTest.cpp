/*
 * Covers the step from typed text to a value with a number format, and the collection of plain
 * text from document blocks. A detector takes the text and a bit mask of the kinds it may look
 * for, and answers with a variant that holds either nothing or a number with its format. The same
 * detection can be delivered as a formula value. The formats it produces are fed back into the
 * format classifier, so both sides must agree on what a code means.
 */
#include "OfficeUtils/Public/OU_FormatDetector.h"

#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "OfficeUtils/Public/OU_FormatType.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::OfficeUtils;

TEST(FormatDetector, PlainDecimalNumbersAreNumbersInAFormatOfTheirDecimals)
{
    struct Case
    {
        char const* text;
        double value;
        char const* code;
    };
    // The code takes its decimals from the text, not from the value: "+0.250" equals 0.25 but
    // keeps three places as 0.000, and "7." has no digit after the point, so it gets 0.
    for (Case const& c : std::vector<Case>{{"12.5", 12.5, "0.0"},
                                           {"-3", -3, "0"},
                                           {"+0.250", 0.25, "0.000"},
                                           {".5", 0.5, "0.0"},
                                           {"7.", 7, "0"}})
    {
        DetectionResult const result = FormatContext::getDefault().getFormatDetectorMatcher().detect(c.text, 63);
        // The pointer form of boost::get gives null for another alternative instead of throwing.
        // It points into result, which therefore has to stay a named variable.
        auto const* number = boost::get<DetectedNumber>(&result);
        ASSERT_NE(number, nullptr) << c.text;
        EXPECT_EQ(number->value, FloatNumber(c.value)) << c.text;
        ASSERT_TRUE(number->props.getFormatProps()) << c.text;
        EXPECT_EQ(number->props.getFormatProps()->getCode(), c.code) << c.text;
        EXPECT_EQ(Parser::calcFormatType(number->props.getFormatProps()), std::uint8_t(FormatType::Number));
    }
}

TEST(FormatDetector, NothingElseIsDetected)
{
    FormatDetectorMatcher const detector;
    // Index 0 of the variant means nothing was detected. Blanks are not trimmed, and exponents,
    // grouping commas, currency signs and repeated signs are all refused rather than partly read.
    for (char const* text : {"", "abc", "-", ".", "1.2.3", "1e5", " 1", "1 ", "1,5", "$3", "--1", "TRUE", "%", "12%%",
                             "12 %", "%12", "a%"})
        EXPECT_EQ(detector.detect(text, 63).which(), 0) << '"' << text << '"';
    // A mask without numbers asks for none.
    EXPECT_EQ(detector.detect("12", DetectDate).which(), 0);
}

TEST(FormatDetector, ANumberWithAPercentSignIsAHundredthOfItInAPercentFormat)
{
    struct Case
    {
        char const* text;
        double value;
        char const* code;
    };
    FormatDetectorMatcher const detector;
    // The decimals again come from the typed number: "-2.5%" has one, giving 0.0%, while its value
    // becomes -2.5 / 100 = -0.025.
    for (Case const& c : std::vector<Case>{{"12%", 0.12, "0%"}, {"-2.5%", -0.025, "0.0%"}, {"100%", 1, "0%"}})
    {
        DetectionResult const result = detector.detect(c.text, 63);
        auto const* number = boost::get<DetectedNumber>(&result);
        ASSERT_NE(number, nullptr) << c.text;
        // Compared with a tolerance, since the scaled value may differ from the literal in its
        // last bits.
        EXPECT_DOUBLE_EQ(number->value.getValue(), c.value) << c.text;
        ASSERT_TRUE(number->props.getFormatProps()) << c.text;
        EXPECT_EQ(number->props.getFormatProps()->getCode(), c.code) << c.text;
        EXPECT_EQ(Parser::calcFormatType(number->props.getFormatProps()), std::uint8_t(FormatType::Percentage));
    }
    // Each kind answers to its own bit.
    EXPECT_EQ(detector.detect("12%", DetectNumber).which(), 0);
    EXPECT_EQ(detector.detect("12", DetectPercentage).which(), 0);
    // A percentage arrives as the same alternative as a plain number; its format is what sets it
    // apart.
    EXPECT_EQ(detector.detect("12%", DetectPercentage).which(), 1);
}

TEST(FormatDetector, AsAFormulaValueANumberKeepsItsFormatAndTheRestIsEmpty)
{
    FormatDetectorMatcher const detector;
    FormulaModel::FormulaValue const percent = detector.detectFormulaValue("50%", 63);
    // Yields a pair of the value and its format properties, or nothing if the formula value is not
    // a number.
    auto const number = FormulaModel::asFormulaNumberOpt(percent);
    ASSERT_TRUE(number);
    EXPECT_DOUBLE_EQ(number->first, 0.5);
    ASSERT_TRUE(number->second.getFormatProps());
    EXPECT_EQ(number->second.getFormatProps()->getCode(), "0%");
    // Undetected text is not handed back as a string; the caller receives the variant's first
    // alternative.
    EXPECT_EQ(detector.detectFormulaValue("abc", 63).which(), 0);
}

TEST(FormatType, AFormatThatStatesItsTypeIsNotReadFromItsCode)
{
    EXPECT_EQ(Parser::calcFormatType(DOM::CellFormat("@")), std::uint8_t(FormatType::Text));
    // The stated type wins although the code alone would classify as text.
    EXPECT_EQ(Parser::calcFormatType(DOM::CellFormat("@", std::uint8_t(FormatType::Custom))),
              std::uint8_t(FormatType::Custom));
    // Equality includes the stated type, so two formats with the same code can still differ.
    EXPECT_NE(DOM::CellFormat("0"), DOM::CellFormat("0", std::uint8_t(FormatType::Number)));
}

TEST(TextFromBlocks, TextRunsOfParagraphsJoinedByLineFeeds)
{
    DOM::BlockVector blocks;
    auto first = std::make_unique<DOM::Paragraph>();
    first->getRuns().push_back(std::make_unique<DOM::TextRun>("ab"));
    first->getRuns().push_back(std::make_unique<DOM::TextRun>("c"));
    blocks.push_back(std::move(first));
    // Placed between paragraphs to show that a table adds neither text nor a line feed.
    blocks.push_back(std::make_unique<DOM::Table>(1, 1));
    blocks.push_back(std::make_unique<DOM::Paragraph>());
    auto last = std::make_unique<DOM::Paragraph>();
    last->getRuns().push_back(std::make_unique<DOM::TextRun>("d"));
    blocks.push_back(std::move(last));
    // The three paragraphs give "abc", "" and "d", joined by two line feeds. The empty paragraph
    // thus leaves a blank line, and no line feed follows the last one.
    EXPECT_EQ(getTextFromBlocks(blocks, RunInsertionStrategy::TextRunsOnly,
                                BlockInsertionStrategy::LineFeedBetweenParagraphs),
              "abc\n\nd");
    EXPECT_EQ(getTextFromBlocks(DOM::BlockVector(), RunInsertionStrategy::TextRunsOnly,
                                BlockInsertionStrategy::LineFeedBetweenParagraphs),
              "");
    // One block: a paragraph's text runs, nothing of any other block.
    EXPECT_EQ(getTextFromBlock(*blocks.front(), RunInsertionStrategy::TextRunsOnly), "abc");
    // Index 1 is the table, which yields an empty string instead of failing.
    EXPECT_EQ(getTextFromBlock(*blocks[1], RunInsertionStrategy::TextRunsOnly), "");
    DOM::Paragraph withTab;
    withTab.getRuns().push_back(std::make_unique<DOM::TabRun>());
    withTab.getRuns().push_back(std::make_unique<DOM::TextRun>("x"));
    // The tab run is skipped entirely; not even a blank stands in for it.
    EXPECT_EQ(getTextFromPara(withTab, RunInsertionStrategy::TextRunsOnly), "x");
}
} // namespace
