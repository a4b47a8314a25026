#pragma once

#include "Controller/Clipboard/Copy/Ctrl_ClipboardContent.h"
#include "Controller/Clipboard/Ctrl_ClipboardContext.h"
#include "Controller/Clipboard/Copy/Ctrl_ClipboardCopyManager.h"
#include "Controller/Clipboard/Paste/Ctrl_ClipboardPasteData.h"
#include "Controller/Clipboard/Paste/Ctrl_ClipboardPasteManager.h"
#include "Controller/Ctrl_ModifyingCapabilities.h"

#include <boost/optional.hpp>
#include <boost/utility/string_ref.hpp>

#include <memory>
#include <utility>

namespace Hypodermic
{
class Container;
} // namespace Hypodermic

namespace Vorn
{
namespace Adapter
{
class EditorIteratorFactory;
} // namespace Adapter
namespace Formulas
{
class FormulaEngine;
} // namespace Formulas

namespace Controller
{
class ActionTranslator;
class OperationsHandler;
class PageInfoProvider;

namespace Clipboard
{
// Copy, cut and paste for one translator, over one context.
class Manager
{
public:
    Manager(ActionTranslator& translator, OperationsHandler& operationsHandler,
            Adapter::EditorIteratorFactory const& iteratorFactory, PageInfoProvider const& pageInfo,
            Formulas::FormulaEngine const& formulaEngine, Hypodermic::Container& container);
    Manager(Manager const&) = delete;
    Manager& operator=(Manager const&) = delete;

    Context const& getContext() const { return _context; }
    PasteManager const& getPasteManager() const { return _pasteManager; }
    PasteManager& getPasteManager() { return _pasteManager; }
    CopyManager const& getCopyManager() const { return _copyManager; }

    // Copy and cut go to the copy manager unchanged. Table ranges come with
    // their copy manager forms.
    std::unique_ptr<MIMEData> copy(RTE::CharRange const& range) const { return _copyManager.copy(range); }
    boost::optional<Content> getContent(RTE::CharRange const& range) const { return _copyManager.getContent(range); }
    std::unique_ptr<MIMEData> cut(RTE::CharRange const& range, CopyManager::SelectionCallback const& onSelection)
    {
        return _copyManager.cut(range, onSelection);
    }
    std::unique_ptr<MIMEData> copyTableRange(RTE::CharIterator const& position, unsigned long level,
                                             TableRange const& range) const
    {
        return _copyManager.copyTableRange(position, level, range);
    }
    std::unique_ptr<MIMEData> cutTableRange(RTE::CharIterator const& position, unsigned long level,
                                            TableRange const& range, CopyManager::SelectionCallback const& onSelection)
    {
        return _copyManager.cutTableRange(position, level, range, onSelection);
    }

    // Paste goes to the paste manager unchanged.
    void paste(RTE::CharRange const& range, MIMEData& mimeData, PastePolicy policy,
               PasteManager::SelectionCallback const& onSelection)
    {
        _pasteManager.paste(range, mimeData, policy, onSelection);
    }
    std::unique_ptr<PasteData> preparePastingInTableRange(RTE::CharIterator const& position, unsigned long level,
                                                          TableRange const& range, MIMEData& mimeData,
                                                          PastePolicy policy)
    {
        return _pasteManager.preparePastingInTableRange(position, level, range, mimeData, policy);
    }
    // The paste data is destroyed when this returns, also by an exception.
    void finishPasteTextInTableRange(std::unique_ptr<PasteData> pasteData,
                                     PasteManager::SelectionCallback const& onSelection)
    {
        _pasteManager.finishPasteTextInTableRange(std::move(pasteData), onSelection);
    }
    bool isContentWithValidVersion(boost::string_ref text) const
    {
        return _pasteManager.isContentWithValidVersion(text);
    }

private:
    // The copy and paste managers refer to the context, so they are made
    // after it and destroyed before it.
    Context _context;
    CopyManager _copyManager;
    PasteManager _pasteManager;
};
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
