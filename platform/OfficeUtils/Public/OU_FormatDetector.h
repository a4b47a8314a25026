#pragma once

#include "DOM/Public/DOM_Block.h"
#include "DOM/Public/DOM_CellFormat.h"
#include "FormulaModel/Public/FM_FormulaValue.h"
#include "Utils/Public/Numbers.h"

#include <boost/variant.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace Vorn
{
namespace OfficeUtils
{
// What a detected value brings along: the format it was typed in.
class FormulaValueProps
{
public:
    FormulaValueProps() = default;
    explicit FormulaValueProps(std::shared_ptr<DOM::CellFormat const> format)
        : _format(std::move(format))
    {
    }
    std::shared_ptr<DOM::CellFormat const> const& getFormatProps() const { return _format; }

private:
    std::shared_ptr<DOM::CellFormat const> _format;
};

// A text that reads as a number.
struct DetectedNumber
{
    FloatNumber value;
    FormulaValueProps props;
};

// Nothing, or a number; kinds the mask does not ask for are not detected.
using DetectionResult = boost::variant<boost::blank, DetectedNumber>;

// The kinds of value detect may look for, as mask bits.
enum DetectionKind : std::uint32_t
{
    DetectNumber = 1,
    DetectPercentage = 2,
    DetectCurrency = 4,
    DetectDate = 8,
    DetectTime = 16,
    DetectBoolean = 32,
    DetectAllKinds = 63,
};

// Reads typed text as a value. Only plain decimal numbers are recognised
// here: an optional sign, digits, at most one decimal point with digits on
// at least one side of it, and nothing else (no spaces, no exponent, no
// grouping). Such a number gets a number format with as many decimals as
// were typed ("0", "0.0", ...). With DetectPercentage in the mask, such a
// number directly followed by one '%' is a hundredth of it in a percent
// format of the same decimals ("0%", "0.0%", ...).
class FormatDetectorMatcher
{
public:
    DetectionResult detect(std::string const& text, std::uint32_t mask) const;
    // The same as a formula-model value: a number with its format, or the
    // empty value.
    FormulaModel::FormulaValue detectFormulaValue(std::string text, std::uint32_t mask) const;
};

// The formatting conventions a formula engine works in.
class FormatContext
{
public:
    FormatDetectorMatcher const& getFormatDetectorMatcher() const { return _detector; }

    // The context of the English locale, alive for the whole program.
    static FormatContext const& getDefault()
    {
        static FormatContext const context;
        return context;
    }

private:
    FormatDetectorMatcher _detector;
};

// How runs and blocks become text: 0 takes the text of text runs only, and
// 0 joins paragraphs with a line feed (blocks other than paragraphs give
// nothing and no separator).
enum class RunInsertionStrategy : std::uint8_t
{
    TextRunsOnly = 0,
};
enum class BlockInsertionStrategy : std::uint8_t
{
    LineFeedBetweenParagraphs = 0,
};
std::string getTextFromBlocks(DOM::BlockVector const& blocks, RunInsertionStrategy runs,
                              BlockInsertionStrategy blocksStrategy);
std::string getTextFromPara(DOM::Paragraph const& paragraph, RunInsertionStrategy runs);
// A paragraph's text; nothing for any other block.
std::string getTextFromBlock(DOM::Block const& block, RunInsertionStrategy runs);
} // namespace OfficeUtils
} // namespace Vorn
