// Clipboard strings as any program may leave them on the clipboard: reading
// never crashes, hangs or raises (a refusal is none), and what reads writes a
// string that reads again to an equal content, which writes the same string.
// What reads is pasted too, into text and a small workbook, and the paste
// undone (Fuzz_Paste.h); and into a range of a small worksheet in the host's
// two calls: it applies and undoes exactly, or is refused with nothing changed.

#include "Fuzz_Harness.h"
#include "Fuzz_Paste.h"

#include "Adapter/Public/Adp_FormatHandler.h"
#include "Controller/Clipboard/Copy/Ctrl_ClipboardContent.h"
#include "Controller/Clipboard/Ctrl_ClipboardManager.h"
#include "Controller/Clipboard/Ctrl_MIMEData.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "Support/ClipboardSamples.h"
#include "Support/TranslatorEnvironment.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
using Vorn::Controller::Clipboard::Content;
namespace DOM = Vorn::DOM;

boost::optional<Content> read(boost::string_ref text, char const* what)
{
    try
    {
        return Content::fromString(text);
    }
    catch (std::exception const& error)
    {
        VornFuzz::finding(std::string(what) + " raised " + error.what());
    }
    catch (...)
    {
        VornFuzz::finding(std::string(what) + " raised");
    }
}
// The MIME data beside a content already read: it holds nothing else.
class NothingElse final : public Vorn::Controller::Clipboard::MIMEData
{
public:
    std::string takeInternalData() override { return {}; }
    bool hasInternalData() const override { return false; }
    std::size_t getMediaDataCount() const override { return 0; }
    Vorn::Controller::Clipboard::MediaBytes getMediaDataByIndex(std::size_t) override { return {}; }
    std::string takePlainText() override { return {}; }
    bool hasPlainText() const override { return false; }
    std::string takeHTML() override { return {}; }
    bool hasHTML() const override { return false; }
    Vorn::Controller::Clipboard::PictureBytes getPictureData() override { return {}; }
};

void pasteInTableRange(Content content, std::string const& text)
{
    namespace Clipboard = Vorn::Controller::Clipboard;
    std::shared_ptr<DOM::Document> const document = VornFuzz::smallWorkbook();
    auto const adapter = VornFuzz::adapterOf(document);
    VornTest::TranslatorEnvironment environment;
    // A host lends the format handler that pasting values into cells reads with.
    environment.iteratorFactory.setFormatHandler(std::make_shared<Vorn::Adapter::FormatHandler const>());
    auto const translator = environment.makeTranslator(adapter);
    DOM::Document const before(*document);
    DOM::NativeNodeAddress const cell(DOM::NativeFixedNodeAddress(DOM::NativeDOMNodeType::WorksheetCollection),
                                      Vorn::NodeAddressing::AddressInList(0),
                                      DOM::NativeFixedNodeAddress(DOM::NativeDOMNodeType::CellCollection),
                                      Vorn::NodeAddressing::AddressInTable(Vorn::RowIndex(0), Vorn::ColumnIndex(0)));
    auto const position = Vorn::Controller::ElementPathUtils::convertPathToCharacterInRun(
        *adapter, cell, environment.iteratorFactory,
        Vorn::Controller::ElementPathUtils::WorkbookIteratorIteratorType::Blocks);
    auto const ignore = [](Vorn::Controller::NativeAddressPair&) {};
    NothingElse mimeData;
    auto& paste = translator->getClipboardManager().getPasteManager();
    try
    {
        auto pasteData = paste.preparePastingInTableRange(position, 0, Vorn::TableRange(0, 0, 1, 2), std::move(content),
                                                          mimeData, Clipboard::PastePolicy::Verbatim);
        if (!pasteData)
            return;
        if (pasteData->isSelectionTooSmall())
            pasteData->resolveSelectionTooSmall(Clipboard::PasteData::SelectionsTooSmallResolution::IncreaseSelection);
        paste.finishPasteTextInTableRange(std::move(pasteData),
                                          Vorn::makeCallableRef<void(Vorn::Controller::NativeAddressPair&)>(ignore));
    }
    catch (std::exception const& error)
    {
        VornFuzz::checkRefusal(error, before, *document, ("a table-range paste of " + text).c_str());
        return;
    }
    if (*document == before)
        return;
    VornFuzz::walk(*adapter, environment.iteratorFactory);
    if (!translator->undo())
        VornFuzz::finding("a table-range paste cannot be undone: " + text);
    if (!(*document == before))
        VornFuzz::finding("undo of a table-range paste does not give back the sheet: " + text);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    boost::optional<Content> const first = read(boost::string_ref(reinterpret_cast<char const*>(data), size), "reading");
    if (!first)
        return 0;
    std::string const written = first->toString();
    boost::optional<Content> second = read(written, "reading a written string");
    if (!second)
        VornFuzz::finding("a written string is refused: " + written);
    if (!VornTest::Clipboard::areContentsEqual(*first, *second))
        VornFuzz::finding("a written string reads to another content: " + written);
    if (second->toString() != written)
        VornFuzz::finding("a content read back writes another string: " + written);
    std::string const input(reinterpret_cast<char const*>(data), size);
    VornFuzz::pasteAndUndo([&input](VornTest::HostMIMEData& clipboard) { clipboard.internal = input; });
    pasteInTableRange(std::move(*second), written);
    return 0;
}
