#pragma once

#include "DOM/Public/DOM_Document.h"
#include "FilterUtils/Public/FU_OperationReport.h"
#include "Utils/Public/Streams/BufferBasedInputStream.h"

#include <boost/optional.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Vorn
{
namespace HTMLFilter
{
// How an import reads its input. Default settings (everything empty or
// unset) leave every choice to the filter; their meaning is the host's.
struct ImportSettings
{
    // Where the input came from, for its relative references.
    std::string baseURL;
    // The font of text that names none.
    boost::optional<std::string> defaultFontName;
};

struct ImportResult
{
    // Null when the filter could not make a document of the input.
    std::unique_ptr<DOM::Document> document;
    // The input ends inside a paragraph: its last paragraph joins the text
    // after the place it is pasted at.
    bool joinLastParagraph = false;
};

// The host's HTML reader: HTML to a document model. The host registers one in
// the container it hands the translator, or none (then nothing pastes HTML).
class Filter
{
public:
    using Messages = std::vector<OperationReport::Message>;
    using InputStream = BufferBasedInputStream<std::string>;

    virtual ~Filter() = default;

    // Reads the whole stream, which owns the HTML text, and adds to messages
    // what it has to tell. The string and the integer are the host's
    // (the clipboard passes an empty string and 1).
    virtual ImportResult importDocument(Messages& messages, std::shared_ptr<InputStream> input,
                                        ImportSettings const& settings, std::string const& sourceName,
                                        int options) = 0;

protected:
    Filter() = default;
    Filter(Filter const&) = default;
    Filter& operator=(Filter const&) = default;
};
} // namespace HTMLFilter
} // namespace Vorn
