#pragma once

#include "CollaborationEngine/Public/CE_Types.h"
#include "DOM/Public/DOM_Block.h"
#include "DOM/Public/DOM_Fwd.h"
#include "DOM/Public/DOM_NodeAddress.h"
#include "DOM/Public/DOM_SharedStyle.h"
#include "DOMCollaboration/Public/DC_DOMNodeAdapter.h"

#include <memory>

namespace Vorn
{
namespace DOM
{
class Theme;
class ColorMap;
} // namespace DOM

namespace DOMCollaboration
{
class PresentationDocumentAdapter;
class TextDocumentAdapter;
class WorkbookDocumentAdapter;
class BlocksAdapterWithNodeAdapter;

// One visit per kind of document adapter.
class DocumentAdapterVisitor
{
public:
    virtual ~DocumentAdapterVisitor() = default;
    virtual void visit(PresentationDocumentAdapter const& document) = 0;
    virtual void visit(TextDocumentAdapter const& document) = 0;
    virtual void visit(WorkbookDocumentAdapter const& document) = 0;
    virtual void visit(BlocksAdapterWithNodeAdapter const& document) = 0;
};

// The document being edited, as the collaboration layer addresses it: every
// node has a native address (the document model's path) and an operation
// address (the engine's path, which counts removed items), and a node
// adapter in either form, reached from the root adapters.
//
// The document adapter does not make the document const: a const adapter
// still hands out mutable node adapters, as it shares its document.
class DocumentAdapterWithNodeAdapter
{
public:
    virtual ~DocumentAdapterWithNodeAdapter() = default;

    // The address of the same live node in the other form. These walk the
    // document from the root adapters; an address that names no node throws
    // InvalidAddressError (DC_ElementPathUtils.h).
    virtual CollaborationEngine::OperationNodeAddress toOperationAddress(DOM::NativeNodeAddress const& address) const;
    virtual DOM::NativeNodeAddress toNativeAddress(CollaborationEngine::OperationNodeAddress const& address) const;

    // The adapters of the document root, one per form and constness; none
    // for a document adapter without a document tree.
    virtual std::unique_ptr<NativeNodeAdapter> createRootNodeAdapter() const;
    virtual std::unique_ptr<ConstNativeNodeAdapter> createConstRootNodeAdapter() const;
    virtual std::unique_ptr<OperationNodeAdapter> createOperationRootNodeAdapter() const;
    virtual std::unique_ptr<ConstOperationNodeAdapter> createConstOperationRootNodeAdapter() const;

    // The root adapter of one form, chosen at compile time.
    template <typename Tag, typename NodeType, bool IsConst>
    std::unique_ptr<DOMNodeAdapter<Tag, NodeType, IsConst>> createRootNodeAdapterOfForm() const;

    // Calls the visit of the adapter's kind; an adapter of none of the four
    // kinds calls nothing.
    virtual void accept(DocumentAdapterVisitor& visitor) const;

    // The text whose tombstones number the blocks (in a workbook the
    // worksheets) of the main text; null without a document tree.
    virtual DOM::TextWithTombstones* getMainTextWithTombstones() const;

    // Makes the shared styles of this document.
    DOM::SharedObjectFactory const& getSharedObjectFactory() const { return _factory; }

    // The look the document's surroundings give its text (a block list cut
    // out of a cell carries the cell's); null for none, as for a document.
    std::shared_ptr<DOM::ParaProps const> const& getOuterParaProps() const { return _outerParaProps; }
    std::shared_ptr<DOM::RunProps const> const& getOuterRunProps() const { return _outerRunProps; }
    void setOuterProps(std::shared_ptr<DOM::ParaProps const> paraProps, std::shared_ptr<DOM::RunProps const> runProps)
    {
        _outerParaProps = std::move(paraProps);
        _outerRunProps = std::move(runProps);
    }

    // Cell look from the surroundings: the cell props the document's cells
    // start from (their borders are the default borders of a table range),
    // and the theme with its colour map that names resolve against; each
    // null when absent.
    std::shared_ptr<DOM::CellProps const> const& getOuterCellProps() const { return _outerCellProps; }
    void setOuterCellProps(std::shared_ptr<DOM::CellProps const> props) { _outerCellProps = std::move(props); }
    DOM::Theme const* getTheme() const { return _theme.get(); }
    DOM::ColorMap const* getColorMap() const { return _colorMap.get(); }
    void setTheme(std::shared_ptr<DOM::Theme const> theme, std::shared_ptr<DOM::ColorMap const> colorMap)
    {
        _theme = std::move(theme);
        _colorMap = std::move(colorMap);
    }

protected:
    DocumentAdapterWithNodeAdapter() = default;
    DocumentAdapterWithNodeAdapter(DocumentAdapterWithNodeAdapter const&) = default;
    DocumentAdapterWithNodeAdapter& operator=(DocumentAdapterWithNodeAdapter const&) = default;

private:
    DOM::SharedObjectFactory _factory;
    std::shared_ptr<DOM::ParaProps const> _outerParaProps;
    std::shared_ptr<DOM::RunProps const> _outerRunProps;
    // Cell look from the surroundings.
    std::shared_ptr<DOM::CellProps const> _outerCellProps;
    std::shared_ptr<DOM::Theme const> _theme;
    std::shared_ptr<DOM::ColorMap const> _colorMap;
};

template <>
inline std::unique_ptr<NativeNodeAdapter>
DocumentAdapterWithNodeAdapter::createRootNodeAdapterOfForm<DOM::NativeNodeAddressTag, DOM::NativeDOMNodeType, false>()
    const
{
    return createRootNodeAdapter();
}

template <>
inline std::unique_ptr<ConstNativeNodeAdapter>
DocumentAdapterWithNodeAdapter::createRootNodeAdapterOfForm<DOM::NativeNodeAddressTag, DOM::NativeDOMNodeType, true>()
    const
{
    return createConstRootNodeAdapter();
}

template <>
inline std::unique_ptr<OperationNodeAdapter>
DocumentAdapterWithNodeAdapter::createRootNodeAdapterOfForm<CollaborationEngine::OperationNodeAddressTag, unsigned long,
                                                            false>() const
{
    return createOperationRootNodeAdapter();
}

template <>
inline std::unique_ptr<ConstOperationNodeAdapter>
DocumentAdapterWithNodeAdapter::createRootNodeAdapterOfForm<CollaborationEngine::OperationNodeAddressTag, unsigned long,
                                                            true>() const
{
    return createConstOperationRootNodeAdapter();
}

// The base of the adapters over a whole document model.
class DocumentAdapter
{
public:
    DOM::Document& getDocument() const { return *_document; }
    std::shared_ptr<DOM::Document> const& getDocumentPtr() const { return _document; }

protected:
    // The document is required ("plainPtr").
    explicit DocumentAdapter(std::shared_ptr<DOM::Document> document);
    DocumentAdapter(DocumentAdapter const&) = default;
    DocumentAdapter& operator=(DocumentAdapter const&) = default;
    ~DocumentAdapter() = default;

private:
    std::shared_ptr<DOM::Document> _document;
};

// A text document: a main text, headers and footers, comments, notes, styles.
class TextDocumentAdapter final : public DocumentAdapterWithNodeAdapter, public DocumentAdapter
{
public:
    // The document must be a text document.
    explicit TextDocumentAdapter(std::shared_ptr<DOM::Document> document);

    std::unique_ptr<NativeNodeAdapter> createRootNodeAdapter() const override;
    std::unique_ptr<ConstNativeNodeAdapter> createConstRootNodeAdapter() const override;
    std::unique_ptr<OperationNodeAdapter> createOperationRootNodeAdapter() const override;
    std::unique_ptr<ConstOperationNodeAdapter> createConstOperationRootNodeAdapter() const override;
    void accept(DocumentAdapterVisitor& visitor) const override { visitor.visit(*this); }
    DOM::TextWithTombstones* getMainTextWithTombstones() const override;
};

// A workbook: its worksheets are the tables of the main text, addressed by
// the worksheet collection (F4) in both forms.
class WorkbookDocumentAdapter final : public DocumentAdapterWithNodeAdapter, public DocumentAdapter
{
public:
    // The document must be a workbook.
    explicit WorkbookDocumentAdapter(std::shared_ptr<DOM::Document> document);

    std::unique_ptr<NativeNodeAdapter> createRootNodeAdapter() const override;
    std::unique_ptr<ConstNativeNodeAdapter> createConstRootNodeAdapter() const override;
    std::unique_ptr<OperationNodeAdapter> createOperationRootNodeAdapter() const override;
    std::unique_ptr<ConstOperationNodeAdapter> createConstOperationRootNodeAdapter() const override;
    void accept(DocumentAdapterVisitor& visitor) const override { visitor.visit(*this); }
    DOM::TextWithTombstones* getMainTextWithTombstones() const override;
};

// A presentation: its slides' shapes are blocks of the main text.
class PresentationDocumentAdapter final : public DocumentAdapterWithNodeAdapter, public DocumentAdapter
{
public:
    // The document must be a presentation.
    explicit PresentationDocumentAdapter(std::shared_ptr<DOM::Document> document);

    std::unique_ptr<NativeNodeAdapter> createRootNodeAdapter() const override;
    std::unique_ptr<ConstNativeNodeAdapter> createConstRootNodeAdapter() const override;
    std::unique_ptr<OperationNodeAdapter> createOperationRootNodeAdapter() const override;
    std::unique_ptr<ConstOperationNodeAdapter> createConstOperationRootNodeAdapter() const override;
    void accept(DocumentAdapterVisitor& visitor) const override { visitor.visit(*this); }
    DOM::TextWithTombstones* getMainTextWithTombstones() const override;
};

// The base of the adapters over a bare list of blocks.
class BlocksAdapter
{
public:
    DOM::BlockVector& getBlocks() const;
    DOM::TextWithTombstones& getTextWithTombstones() const { return *_text; }

protected:
    // The text is required ("plainPtr").
    explicit BlocksAdapter(std::shared_ptr<DOM::TextWithTombstones> text);
    BlocksAdapter(BlocksAdapter const&) = default;
    BlocksAdapter& operator=(BlocksAdapter const&) = default;
    ~BlocksAdapter() = default;

private:
    std::shared_ptr<DOM::TextWithTombstones> _text;
};

// A temporary document made of one block list (content being prepared for
// the clipboard, say): its blocks are at [F5] natively and [F34] in the
// operation form.
class BlocksAdapterWithNodeAdapter final : public DocumentAdapterWithNodeAdapter, public BlocksAdapter
{
public:
    explicit BlocksAdapterWithNodeAdapter(std::shared_ptr<DOM::TextWithTombstones> text);

    std::unique_ptr<NativeNodeAdapter> createRootNodeAdapter() const override;
    std::unique_ptr<ConstNativeNodeAdapter> createConstRootNodeAdapter() const override;
    std::unique_ptr<OperationNodeAdapter> createOperationRootNodeAdapter() const override;
    std::unique_ptr<ConstOperationNodeAdapter> createConstOperationRootNodeAdapter() const override;
    void accept(DocumentAdapterVisitor& visitor) const override { visitor.visit(*this); }
    DOM::TextWithTombstones* getMainTextWithTombstones() const override;
};
} // namespace DOMCollaboration
} // namespace Vorn
