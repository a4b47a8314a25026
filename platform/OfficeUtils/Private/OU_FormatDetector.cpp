/*
 * Turns typed text into a number with a matching cell format, and flattens document blocks into
 * plain text. Detection checks the mask first, then scans the characters by hand, and parses the
 * value only once the whole text is known to fit. The text functions build on one another, from
 * blocks to paragraphs to text runs.
 */
#include "OfficeUtils/Public/OU_FormatDetector.h"

#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "OfficeUtils/Public/OU_FormatType.h"

#include <cctype>
#include <locale>
#include <sstream>

namespace Vorn
{
namespace OfficeUtils
{
namespace
{
bool isDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}
} // namespace

DetectionResult FormatDetectorMatcher::detect(std::string const& typed, std::uint32_t mask) const
{
    bool const percent = !typed.empty() && typed.back() == '%';
    // A trailing percent sign needs its own bit: "5%" with only DetectNumber in the mask finds
    // nothing.
    if (percent ? (mask & DetectPercentage) == 0 : (mask & DetectNumber) == 0)
        return boost::blank();
    // Typed "12.50%" leaves "12.50" here, which counts two decimals and gives the code "0.00%" and
    // the value 0.125.
    std::string const text = percent ? typed.substr(0, typed.size() - 1) : typed;
    if (text.empty())
        return boost::blank();
    std::size_t at = text[0] == '-' || text[0] == '+' ? 1 : 0;
    std::size_t integerDigits = 0;
    std::size_t decimals = 0;
    bool point = false;
    for (; at < text.size(); ++at)
    {
        char const c = text[at];
        // A second point falls through to the digit test and fails there, as a second '%' or an
        // inner sign does.
        if (c == '.' && !point)
            point = true;
        else if (!isDigit(c))
            return boost::blank();
        else if (point)
            ++decimals;
        else
            ++integerDigits;
    }
    // A lone sign or point gets through the loop, so the digits are counted: "-." stops here while
    // ".5" and "5." pass.
    if (integerDigits + decimals == 0)
        return boost::blank();
    std::string code = "0";
    if (decimals > 0)
        code += "." + std::string(decimals, '0');
    if (percent)
        code += "%";
    DetectedNumber number;
    // Read in the classic locale: the host's locale may use another decimal point.
    std::istringstream stream(text);
    stream.imbue(std::locale::classic());
    double value = 0;
    stream >> value;
    number.value = FloatNumber(percent ? value / 100 : value);
    number.props = FormulaValueProps(std::make_shared<DOM::CellFormat const>(
        std::move(code), std::uint8_t(percent ? FormatType::Percentage : FormatType::Number)));
    return number;
}

FormulaModel::FormulaValue FormatDetectorMatcher::detectFormulaValue(std::string text, std::uint32_t mask) const
{
    DetectionResult const result = detect(text, mask);
    if (auto const* number = boost::get<DetectedNumber>(&result))
        return FormulaModel::FormulaNumber{number->value.getValue(), number->props.getFormatProps()};
    return FormulaModel::FormulaEmpty();
}

std::string getTextFromPara(DOM::Paragraph const& paragraph, RunInsertionStrategy)
{
    std::string text;
    // Other kinds of run make the cast yield null and add nothing.
    for (auto const& run : paragraph.getRuns())
        if (auto const* textRun = dynamic_cast<DOM::TextRun const*>(run.get()))
            text += textRun->getText();
    return text;
}

std::string getTextFromBlock(DOM::Block const& block, RunInsertionStrategy runs)
{
    auto const* paragraph = dynamic_cast<DOM::Paragraph const*>(&block);
    return paragraph != nullptr ? getTextFromPara(*paragraph, runs) : std::string();
}

std::string getTextFromBlocks(DOM::BlockVector const& blocks, RunInsertionStrategy runs, BlockInsertionStrategy)
{
    std::string text;
    bool first = true;
    for (auto const& block : blocks)
    {
        auto const* paragraph = dynamic_cast<DOM::Paragraph const*>(block.get());
        if (paragraph == nullptr)
            continue;
        // The flag decides on the separator, not an empty text: an empty paragraph followed by "a"
        // gives a line feed and then "a".
        if (!first)
            text += '\n';
        first = false;
        text += getTextFromPara(*paragraph, runs);
    }
    return text;
}
} // namespace OfficeUtils
} // namespace Vorn
