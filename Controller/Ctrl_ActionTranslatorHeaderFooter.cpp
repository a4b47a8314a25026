/*
 * Edits header and footer pairs, which are kept in a map by UUID and chained into a sequence: a
 * section's props name the first pair, and each pair can name the next. An edit finds the section
 * of an address, reads its sequence, and adds generators that insert or remove pairs and rewrite
 * the links around them. The document stays unchanged while generators are collected, so the code
 * itself keeps track of pairs that are still to be created. The public functions then execute the
 * collected list as one step.
 */
#include "Controller/Ctrl_ActionTranslator.h"

#include "Adapter/Public/Adp_WordAdapter.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_HeaderFooters.h"
#include "DOM/Public/DOM_HierarchyVisitor.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Compare/DeepCopy.h"
#include "Utils/Public/NodeAddressing/SimpleValueMapKey.h"
#include "Utils/Public/Opt/OptUtils.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

namespace Vorn
{
namespace Controller
{
namespace
{
using DOM::NativeDOMNodeType;
using DOM::NativeNodeAddress;
using NodeAddressing::AddressInList;
using NodeAddressing::AddressInMap;
using PropertyId = DOMCollaboration::PropertyId;

char const* const blocksAdapterMessage = "Unsupported operation for DOMCollaboration::BlocksAdapter";

// The document of a text document or a workbook; the other kinds fail.
class DocumentOfKind final : public DOMCollaboration::DocumentAdapterVisitor
{
public:
    explicit DocumentOfKind(std::string presentationMessage)
        : _presentationMessage(std::move(presentationMessage))
    {
    }

    void visit(DOMCollaboration::PresentationDocumentAdapter const&) override
    {
        VORN_FAIL(_presentationMessage.c_str());
    }
    // Only this kind sets isText, which is what lets findSection look for section tags among the
    // blocks.
    void visit(DOMCollaboration::TextDocumentAdapter const& document) override
    {
        result = &document.getDocument();
        isText = true;
    }
    // Leaves isText false, so a workbook is treated as having just its default section.
    void visit(DOMCollaboration::WorkbookDocumentAdapter const& document) override { result = &document.getDocument(); }
    void visit(DOMCollaboration::BlocksAdapterWithNodeAdapter const&) override { VORN_FAIL(blocksAdapterMessage); }

    // Points into the visited document and does not own it. It is set once a visit has succeeded,
    // because the other kinds fail.
    DOM::Document const* result = nullptr;
    bool isText = false;

private:
    std::string _presentationMessage;
};

DocumentOfKind documentOfKind(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter,
                              std::string presentationMessage)
{
    DocumentOfKind kind(std::move(presentationMessage));
    adapter.accept(kind);
    return kind;
}

std::string notImplemented(char const* signature)
{
    return std::string(signature) + " is not implemented";
}

// Looks at the first item alone, as the address of anything inside a header or footer begins with
// that collection. An empty address counts as outside.
bool isInHeaderFooter(NativeNodeAddress const& address)
{
    if (address.isEmpty())
        return false;
    auto const* fixed = address.getItemAs<DOM::NativeFixedNodeAddress>(0);
    return fixed != nullptr && fixed->getNodeType() == NativeDOMNodeType::HeaderFooterCollection;
}

// Works on its own copy, so the caller can still record the unchanged props as the old value.
DOM::SectionProps withFirstPair(DOM::SectionProps props, UUID const& uuid)
{
    props.headerFooterUUID = uuid;
    return props;
}

// Copies of a pair's content get lists of their own.
void giveListsOwnUUIDs(DOM::TextWithTombstones& text, UUID const& owner)
{
    DOM::applyFunctorHierarchyVisitor(
        text,
        [&owner](DOM::Paragraph& paragraph)
        {
            // Paragraphs without numbering are left as they are.
            if (auto const& numRef = paragraph.getNumRef())
            {
                DOM::NumberingRef renamed = *numRef;
                // The new UUID is combined from the old one and the owner instead of being
                // generated, so that paragraphs of one list still belong together in the copy. A
                // list without a UUID enters as a default one.
                renamed.setListTagUUID(UUID::combine(numRef->getListTagUUID().value_or(UUID()), owner));
                paragraph.setNumRef(std::make_unique<DOM::NumberingRef>(std::move(renamed)));
            }
            return false;
        },
        [](auto&) { return false; });
}

// A section: its props and, unless it is the default section, the address
// of the section tag that begins it and carries them.
struct Section
{
    DOM::SectionProps props;
    boost::optional<NativeNodeAddress> tag;
};

// Searches backwards from the addressed block for the nearest section tag. With tags at blocks 0
// and 5, block 7 and block 5 both belong to the tag at 5, and block 3 to the tag at 0. Without a
// tag at or before the block, the default section applies.
Section findSection(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter, NativeNodeAddress const& address)
{
    DocumentOfKind const kind = documentOfKind(adapter, blocksAdapterMessage);
    DOM::Document const& document = *kind.result;
    Section section{document.getProps().defaultSectionProps, boost::none};
    DOM::BlockVector const& blocks = document.getMainText().getBlocks();
    // Returns before the address is looked at, so workbooks and empty texts accept an address
    // without a block index.
    if (!kind.isText || blocks.empty())
        return section;
    // The block index is the second item, after the collection itself. Shorter addresses are not
    // valid in a text with blocks.
    AddressInList const& item =
        derefPtr(address.getItemsCount() > 1 ? address.getItemAs<AddressInList>(1) : nullptr);
    std::size_t const originalBlockIndex = item.getIndex();
    VORN_ASSERT(originalBlockIndex < blocks.size());
    // Counts down including both ends without letting the unsigned index wrap: block 2 visits 2, 1
    // and 0.
    for (std::size_t i = originalBlockIndex + 1; i-- > 0;)
        if (auto const* tag = dynamic_cast<DOM::SectionTag const*>(&derefPtr(blocks[i])))
            return Section{tag->getProps(),
                           DOM::NodeAddressUtils::makeAddress(NativeDOMNodeType::BlockCollection, AddressInList(i))};
    return section;
}

// Writes the props where the section keeps them: at its tag, or in the document properties for the
// default section. Only the second path skips an update that changes nothing.
void addUpdateSectionPropsOpGenerators(Section const& section, DOM::SectionProps newProps,
                                       OperationGeneratorsSink& sink)
{
    if (section.tag)
        OperationsFactory::addSetPropsOpGenerators<PropertyId::SectionProps>(
            *section.tag, NativeDOMNodeType::Section, section.props, std::move(newProps), sink);
    else
        ActionTranslator::addUpdateDefaultSectionPropsOpGenerators(section.props, std::move(newProps), sink);
}

// Changes the link stored in the first argument's pair. The other two UUIDs are the pair it named
// before and the one it is to name now.
void addSetNextHeaderFooterUUIDOpGenerators(UUID const& pair, UUID const& oldUUID, UUID const& newUUID,
                                            OperationGeneratorsSink& sink)
{
    OperationsFactory::addSetPropsOpGenerators<PropertyId::NextHeaderFooterUUID>(
        makeHeaderFooterPairAddress(pair), NativeDOMNodeType::HeaderFooter, oldUUID, newUUID, sink);
}

// A copy of the template under a new UUID, or a new pair with a default page
// and one empty text of the type.
DOM::HeaderFooterPair makeHeaderFooterPairForSequence(ActionTranslator const& translator, DOM::HeaderFooterType type,
                                                      DOM::HeaderFooterPair const* from)
{
    DOM::HeaderFooterPair pair;
    if (from != nullptr)
        pair = *from;
    else
    {
        pair.setPageProps(Adapter::WordAdapter::makeDefaultPageProps());
        ActionTranslator::setNewHeaderOrFooter(*translator.getAdapter(), pair, type, translator.getTrackInfo());
    }
    // Has to come after the assignment above, which would otherwise overwrite it with the
    // template's UUID.
    pair.setUUID(UUID::generate());
    return pair;
}

// Appends the pair after the one last names; last then names it.
void addInsertHeaderFooterPairOpGenerators(DOM::HeaderFooterPair pair, UUID& last,
                                           ActionTranslator::HeaderFooterCreatedCallback const& onCreated,
                                           OperationGeneratorsSink& sink)
{
    // Read now because the pair is moved away in the next statement.
    UUID const uuid = pair.getUUID();
    OperationsFactory::addInsertHeaderFooterOpGenerators(std::move(pair), sink);
    // The old value recorded is the last pair's own UUID, whatever it names.
    addSetNextHeaderFooterUUIDOpGenerators(last, last, uuid, sink);
    // Runs in the order of appending, so a listener can extend its own copy of the sequence.
    onCreated(uuid);
    // Lets calls be chained: with last at A, appending B and then C links A to B and B to C.
    last = uuid;
}

// The optional reference is bound to the tag inside section, so section has to outlive the call.
void giveSectionFirstPair(ActionTranslator& translator, Section const& section, DOM::HeaderFooterPair pair,
                          OperationsWithSelectionRange& ops)
{
    boost::optional<NativeNodeAddress const&> tag;
    if (section.tag)
        tag = *section.tag;
    translator.addInsertHeaderFooterOpGenerators(section.props, tag, std::move(pair), ops);
}

bool isSectionTagAt(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter, NativeNodeAddress const& address)
{
    DocumentOfKind const kind = documentOfKind(adapter, blocksAdapterMessage);
    // Two items are a collection and an index, which means a block at the top level. Longer
    // addresses lead into a block.
    if (!kind.isText || address.getItemsCount() != 2)
        return false;
    auto const* item = address.getItemAs<AddressInList>(1);
    DOM::BlockVector const& blocks = kind.result->getMainText().getBlocks();
    return item != nullptr && item->getIndex() < blocks.size() &&
           dynamic_cast<DOM::SectionTag const*>(blocks[item->getIndex()].get()) != nullptr;
}
} // namespace

// The result refers into the document, not to the temporary visitor. The signature of the calling
// function becomes part of the failure message for presentations.
boost::optional<DOM::HeaderFooterPairs const&> getHeadersFooters(
    DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter)
{
    return documentOfKind(adapter, notImplemented(__PRETTY_FUNCTION__)).result->getHeadersFooters();
}

DOM::SectionProps getDefaultSectionProps(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter)
{
    return documentOfKind(adapter, notImplemented(__PRETTY_FUNCTION__)).result->getProps().defaultSectionProps;
}

// Gives the props alone; code that wants to change them needs the tag from findSection too.
DOM::SectionProps findSectionProps(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter,
                                   NativeNodeAddress const& address)
{
    return findSection(adapter, address).props;
}

// Lists the UUIDs from the section's first pair onwards, so the position in the vector is the
// index that the sequence edits use.
std::vector<UUID> getHeaderFooterSequence(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter,
                                          NativeNodeAddress const& address)
{
    return DOM::getHeaderFooterSequence(findSectionProps(adapter, address), derefOpt(getHeadersFooters(adapter)));
}

// The pair is found by key and not by position, so the address keeps its meaning when other pairs
// are inserted or removed.
NativeNodeAddress makeHeaderFooterPairAddress(UUID const& uuid)
{
    return DOM::NodeAddressUtils::makeAddress(NativeDOMNodeType::HeaderFooterCollection,
                                              AddressInMap(std::make_shared<NodeAddressing::UUIDMapKey const>(uuid)));
}

// Leads to the first block of the text. Cutting off the last item gives the block collection,
// which is how a block is inserted into an empty text.
NativeNodeAddress makeHeaderFooterTextAddress(UUID const& uuid, DOM::HeaderFooterType type)
{
    return DOM::NodeAddressUtils::makeAddress(
        makeHeaderFooterPairAddress(uuid),
        type == DOM::HeaderFooterType::Header ? NativeDOMNodeType::Header : NativeDOMNodeType::Footer,
        NativeDOMNodeType::BlockCollection, AddressInList(0));
}

ActionTranslator::HeaderFooterCreatedCallback const& ActionTranslator::ignoreCreatedHeaderFooter()
{
    // Both objects are static, so the returned reference and the callable behind it outlive the
    // call.
    static auto const ignore = [](UUID const&) {};
    static auto const reference = makeCallableRef<void(UUID const&)>(ignore);
    return reference;
}

void ActionTranslator::insertHeaderFooterToSequence(NativeAddress const& address, DOM::HeaderFooterType type,
                                                    DOM::ViewItemIndex index, SelectionCallback const& onSelection)
{
    OperationsWithSelectionRange ops;
    addInsertHeaderFooterToSequenceOpGenerators(address, type, index, ops);
    executeOperationsAndSetSelection(_operationsHandler, ops, onSelection);
}

void ActionTranslator::removeHeaderFooterFromSequence(NativeAddress const& address, DOM::ViewItemIndex index)
{
    StoreToVectorOperationGeneratorsSink sink;
    addRemoveHeaderFooterFromSequenceOpGenerators(address, index, sink);
    executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
}

void ActionTranslator::swapHeadersFootersInSequence(NativeAddress const& address, DOM::ViewItemIndex first,
                                                    DOM::ViewItemIndex second)
{
    StoreToVectorOperationGeneratorsSink sink;
    addSwapHeadersFootersInSequenceOpGenerators(address, first, second, sink);
    executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
}

void ActionTranslator::insertHeaderFooter(NativeAddress const& address, DOM::HeaderFooterType type,
                                          DOM::ViewItemIndex index, SelectionCallback const& onSelection)
{
    OperationsWithSelectionRange ops;
    addInsertHeaderFooterOpGenerators(address, type, index, ops);
    executeOperationsAndSetSelection(_operationsHandler, ops, onSelection);
}

void ActionTranslator::removeHeaderFooter(UUID const& uuid)
{
    StoreToVectorOperationGeneratorsSink sink;
    addRemoveHeaderFooterOpGenerators(uuid, sink);
    executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
}

void ActionTranslator::toggleTitlePageHeaderFooter(SelectionCallback const& onSelection)
{
    OperationsWithSelectionRange ops;
    // The type matters when there is no first pair to copy, as the title pair then gets a header,
    // and for where the selection goes.
    addToggleTitlePageHeaderFooterOpGenerators(DOM::HeaderFooterType::Header, ops);
    executeOperationsAndSetSelection(_operationsHandler, ops, onSelection);
}

// Makes the pair the first one of a section. The pair is inserted before the props name it.
void ActionTranslator::addInsertHeaderFooterOpGenerators(DOM::SectionProps const& section,
                                                         boost::optional<NativeAddress const&> sectionTag,
                                                         DOM::HeaderFooterPair pair,
                                                         OperationsWithSelectionRange& ops)
{
    // Built first, because it needs the UUID of the pair that is moved away below.
    DOM::SectionProps updated = withFirstPair(section, pair.getUUID());
    OperationsFactory::addInsertHeaderFooterOpGenerators(std::move(pair), ops.sink);
    Section target{section, boost::none};
    // An address that does not lead to a section tag is disregarded, and the change goes to the
    // default section's props.
    if (sectionTag && isSectionTagAt(*_adapter, *sectionTag))
        target.tag = *sectionTag;
    addUpdateSectionPropsOpGenerators(target, std::move(updated), ops.sink);
}

// Inserts a blank pair at position k of a sequence of n pairs, filling any gap before it. For A, B
// and k = 1 the result is A, X, B. For k = 4, two copies of B fill positions 2 and 3, X takes 4
// and another copy of B follows. The callback reports pairs in order when k is at or past the end,
// and is not called when X goes in front of an existing pair.
boost::optional<ActionTranslator::HeaderFooterInfo> ActionTranslator::addInsertHeaderFooterToSequenceOpGenerators(
    NativeAddress const& address, DOM::HeaderFooterType type, DOM::ViewItemIndex index,
    OperationsWithSelectionRange& ops, HeaderFooterCreatedCallback const& onCreated)
{
    if (isInHeaderFooter(address))
        return boost::none;
    Section const section = findSection(*_adapter, address);
    DOM::HeaderFooterPairs const& pairs = derefOpt(getHeadersFooters(*_adapter));
    std::vector<UUID> const sequence = DOM::getHeaderFooterSequence(section.props, pairs);
    std::size_t const n = sequence.size();
    std::size_t const k = index.get();

    DOM::HeaderFooterPair const* templatePair = nullptr;
    // The pair that the next append links from. In an empty sequence it has no use until makeFirst
    // sets it.
    UUID last;
    if (n > 0)
    {
        DOM::HeaderFooterPair const* lastHeaderFooter = pairs.find(sequence[n - 1]);
        VORN_ASSERT(lastHeaderFooter);
        templatePair = lastHeaderFooter;
        last = sequence[n - 1];
    }
    auto const make = [&](DOM::HeaderFooterPair const* from)
    { return makeHeaderFooterPairForSequence(*this, type, from); };
    auto const append = [&](DOM::HeaderFooterPair pair)
    { addInsertHeaderFooterPairOpGenerators(std::move(pair), last, onCreated, ops.sink); };
    // Reporting also moves last to the new pair, which is right only if the sequence was empty.
    // When other pairs follow, the end of the sequence stays where it was.
    auto const makeFirst = [&](DOM::HeaderFooterPair pair, bool report)
    {
        UUID const uuid = pair.getUUID();
        giveSectionFirstPair(*this, section, std::move(pair), ops);
        if (report)
        {
            onCreated(uuid);
            last = uuid;
        }
    };

    // Fills the gap up to the requested position: with n = 1 and k = 3 it creates pairs 1 and 2.
    // It does nothing when k is at most n.
    for (std::size_t position = n; position < k; ++position)
    {
        // Reached only for an empty sequence. The section has to name this pair, as there is no
        // earlier one to link from.
        if (position == 0)
            makeFirst(make(nullptr), true);
        else
            append(make(templatePair));
    }

    // The inserted pair is blank even if a template exists; copies are used just for the pairs
    // around it.
    DOM::HeaderFooterPair inserted = make(nullptr);
    // Taken before the pair is moved into one of the branches below.
    HeaderFooterInfo const result{inserted.getUUID(), inserted.getPageProps()};
    if (k < n && k > 0)
    {
        // The link forward is part of the inserted pair itself, so only the link of the pair
        // before it needs an operation of its own.
        inserted.setNextUUID(sequence[k]);
        DOM::HeaderFooterPair const* prevHeaderFooter = pairs.find(sequence[k - 1]);
        VORN_ASSERT(prevHeaderFooter);
        OperationsFactory::addInsertHeaderFooterOpGenerators(std::move(inserted), ops.sink);
        addSetNextHeaderFooterUUIDOpGenerators(sequence[k - 1], prevHeaderFooter->getNextUUID(), result.uuid,
                                                    ops.sink);
    }
    else if (k == 0 && n > 0)
    {
        // In front of the sequence, the link forward is set by a separate operation after the
        // insertion, which needs the value it replaces.
        UUID const currentNext = inserted.getNextUUID();
        makeFirst(std::move(inserted), false);
        addSetNextHeaderFooterUUIDOpGenerators(result.uuid, currentNext, sequence[0], ops.sink);
    }
    else if (k > 0)
    {
        append(std::move(inserted));
        // Another pair follows the inserted one, so that it does not become the last of the
        // sequence. It is a copy of the former last pair, or blank if there was none.
        append(make(templatePair));
    }
    else
    {
        // First pair of an empty sequence. It is reported so that last is set before the following
        // append links from it.
        makeFirst(std::move(inserted), true);
        append(make(nullptr));
    }
    return result;
}

// Takes the pair at the index out of the chain and then removes it. In A, B, C, removing index 1
// links A to C, and removing index 0 makes the section name B. An index past the end or an address
// inside a header or footer changes nothing.
void ActionTranslator::addRemoveHeaderFooterFromSequenceOpGenerators(NativeAddress const& address,
                                                                     DOM::ViewItemIndex index,
                                                                     StoreToVectorOperationGeneratorsSink& sink)
{
    if (isInHeaderFooter(address))
        return;
    Section const section = findSection(*_adapter, address);
    std::vector<UUID> const sequence =
        DOM::getHeaderFooterSequence(section.props, derefOpt(getHeadersFooters(*_adapter)));
    std::size_t const n = sequence.size();
    std::size_t const k = index.get();
    if (k >= n)
        return;
    if (k == 0)
    {
        if (n > 1)
            addUpdateSectionPropsOpGenerators(section, withFirstPair(section.props, sequence[1]), sink);
    }
    else
        addSetNextHeaderFooterUUIDOpGenerators(sequence[k - 1], sequence[k],
                                                    k + 1 < n ? sequence[k + 1] : UUID(), sink);
    // Comes after the relinking, which still deals with the pair's neighbours.
    OperationsFactory::addRemoveHeaderFooterOpGenerators(sequence[k], sink);
}

// Swaps two pairs by rewriting links; the pairs themselves stay untouched. In A, B, C, D, swapping
// 0 and 2 makes the section name C and links C to B, B to A and A to D. If the higher index lies
// past the end, the missing pairs are created first.
void ActionTranslator::addSwapHeadersFootersInSequenceOpGenerators(NativeAddress const& address,
                                                                   DOM::ViewItemIndex first,
                                                                   DOM::ViewItemIndex second,
                                                                   StoreToVectorOperationGeneratorsSink& sink)
{
    if (first == second)
        return;
    // The order of the arguments does not matter; from here on, lo is below hi.
    std::size_t const lo = std::min(first.get(), second.get());
    std::size_t const hi = std::max(first.get(), second.get());
    if (isInHeaderFooter(address))
        return;
    Section const section = findSection(*_adapter, address);
    std::vector<UUID> sequence =
        DOM::getHeaderFooterSequence(section.props, derefOpt(getHeadersFooters(*_adapter)));
    std::size_t headerFooterSequenceSize = sequence.size();
    // A lower index past the end leaves nothing to swap. The size is tested first because 0 - 1
    // would wrap, and an empty sequence goes on to be filled.
    if (headerFooterSequenceSize > 0 && lo > headerFooterSequenceSize - 1)
        return;
    if (hi >= headerFooterSequenceSize)
    {
        OperationsWithSelectionRange filling;
        // The new pairs are not in the document yet, so the local sequence is extended from the
        // reports.
        auto const onCreated = [&](UUID const& uuid)
        {
            sequence.push_back(uuid);
            ++headerFooterSequenceSize;
        };
        // Since hi is at or past the end, each pair created here is reported, including the one
        // that follows hi. With n = 2 and hi = 3 the sequence grows to 5.
        addInsertHeaderFooterToSequenceOpGenerators(address, DOM::HeaderFooterType::Header, DOM::ViewItemIndex(hi),
                                                    filling, makeCallableRef<void(UUID const&)>(onCreated));
        // These generators have to precede the link changes below, which address the new pairs.
        // The selection in filling is not used.
        sink.add(filling.sink.takeOperationGenerators());
    }
    std::size_t const lowerIndexToSwapInHeaderFooterSequence = lo;
    std::size_t const upperIndexToSwapInHeaderFooterSequence = hi;
    VORN_ASSERT(lowerIndexToSwapInHeaderFooterSequence < headerFooterSequenceSize);
    VORN_ASSERT(upperIndexToSwapInHeaderFooterSequence < headerFooterSequenceSize);
    VORN_ASSERT(upperIndexToSwapInHeaderFooterSequence > 0U);

    std::size_t const n = headerFooterSequenceSize;
    UUID const lower = sequence[lo];
    // In range because lo is below hi, and hi has just been checked against the size.
    UUID const lowerNext = sequence[lo + 1];
    UUID const upper = sequence[hi];
    UUID const upperPrev = sequence[hi - 1];
    UUID const upperNext = hi < n - 1 ? sequence[hi + 1] : upper;
    // Whatever named the lower pair must now name the upper one: the pair before it, or the
    // section if the lower pair comes first.
    if (lo > 0)
        addSetNextHeaderFooterUUIDOpGenerators(sequence[lo - 1], lower, upper, sink);
    else
        addUpdateSectionPropsOpGenerators(section, withFirstPair(section.props, upper), sink);
    // For neighbours, lowerNext is the upper pair itself, so the general case would link it to
    // itself. In A, B, C, D, swapping 1 and 2 links C straight to B.
    if (hi == lo + 1)
        addSetNextHeaderFooterUUIDOpGenerators(upper, upperNext, lower, sink);
    else
    {
        addSetNextHeaderFooterUUIDOpGenerators(upper, upperNext, lowerNext, sink);
        // The pair just before the upper position now leads to the lower one. It lies between the
        // two swapped pairs.
        addSetNextHeaderFooterUUIDOpGenerators(upperPrev, upper, lower, sink);
    }
    if (hi < n - 1)
        addSetNextHeaderFooterUUIDOpGenerators(lower, lowerNext, upperNext, sink);
}

void ActionTranslator::addRemoveHeaderFooterOpGenerators(UUID const& uuid, OperationGeneratorsSink& sink)
{
    DOM::SectionProps const defaultSection = getDefaultSectionProps(*_adapter);
    // If the default section starts with this pair, its link is cleared first, so that the props
    // do not name a pair that is gone.
    if (defaultSection.headerFooterUUID == uuid)
        addUpdateDefaultSectionPropsOpGenerators(defaultSection, withFirstPair(defaultSection, UUID()), sink);
    OperationsFactory::addRemoveHeaderFooterOpGenerators(uuid, sink);
}

// Adds a text of the given type for the page at the index. If a pair is already shown there and
// lacks that text, the text goes into it; otherwise the section gets a new pair.
void ActionTranslator::addInsertHeaderFooterOpGenerators(NativeAddress const& address, DOM::HeaderFooterType type,
                                                         DOM::ViewItemIndex index, OperationsWithSelectionRange& ops)
{
    DOM::HeaderFooterPairs const& pairs = derefOpt(getHeadersFooters(*_adapter));
    Section const section = findSection(*_adapter, address);

    DOM::HeaderFooterPair pair(UUID::generate());
    pair.setPageProps(Adapter::WordAdapter::makeDefaultPageProps());
    setNewHeaderOrFooter(*_adapter, pair, type, getTrackInfo());
    NativeAddress const start = makeHeaderFooterTextAddress(pair.getUUID(), type);
    // Holds for the case where the new pair is inserted, and is overwritten below if a shown pair
    // is filled instead.
    ops.selectionRange = NativeAddressPair(start, start);

    DOM::HeaderFooterPair const* shown = DOM::getHeaderFooter(section.props, pairs, index);
    // The new pair then serves just as the source of a first block and is not inserted itself.
    if (shown != nullptr && shown->isEmpty(type))
    {
        NativeAddress const shownStart = makeHeaderFooterTextAddress(shown->getUUID(), type);
        ops.selectionRange = NativeAddressPair(shownStart, shownStart);
        // Block 0 of the empty text. The block is copied because the local pair keeps ownership of
        // its own.
        OperationsFactory::addInsertBlockOpGenerators(shownStart.getTrimmedAtEnd(1), 0,
                                                      deepCopy(pair.getHeaderOrFooter(type).getBlocks().front()),
                                                      ops.sink);
        return;
    }
    // Without a pair, or over one with a text of that type, the new pair
    // alone becomes the sequence of the section the address lies in.
    giveSectionFirstPair(*this, section, std::move(pair), ops);
}

// Switches a separate first pair for the default section on or off. If the section names A,
// switching on inserts a copy T that links to A and makes the section name T. Switching off makes
// the section name the pair after the leading one and removes the leading one.
void ActionTranslator::addToggleTitlePageHeaderFooterOpGenerators(DOM::HeaderFooterType type,
                                                                  OperationsWithSelectionRange& ops)
{
    DOM::HeaderFooterPairs const& pairs = derefOpt(getHeadersFooters(*_adapter));
    DOM::SectionProps const defaultSection = getDefaultSectionProps(*_adapter);
    if (DOM::HeaderFooterPair const* leading = DOM::getLeadingHeaderFooterIfUnique(defaultSection, pairs))
    {
        addUpdateDefaultSectionPropsOpGenerators(defaultSection,
                                                 withFirstPair(defaultSection, leading->getNextUUID()), ops.sink);
        OperationsFactory::addRemoveHeaderFooterOpGenerators(leading->getUUID(), ops.sink);
        return;
    }
    // A nil UUID means that the section has no pair, so the map is not searched for it.
    DOM::HeaderFooterPair const* first =
        defaultSection.headerFooterUUID.isNil() ? nullptr : pairs.find(defaultSection.headerFooterUUID);
    DOM::HeaderFooterPair title(UUID::generate());
    if (first != nullptr)
    {
        // The assignment below replaces the whole pair including its UUID, so the generated one is
        // kept aside and put back.
        UUID const uuid = title.getUUID();
        title = *first;
        title.setUUID(uuid);
        // Without this, numbered paragraphs in the title pair would share their list UUIDs with
        // the pair they were copied from.
        giveListsOwnUUIDs(title.getHeader(), uuid);
        giveListsOwnUUIDs(title.getFooter(), uuid);
        // Replaces the link copied from the first pair, so that the former first pair follows the
        // title pair.
        title.setNextUUID(first->getUUID());
    }
    else
        setNewHeaderOrFooter(*_adapter, title, type, getTrackInfo());
    // A copied pair may lack a text of this type. There is then no place for the selection, and
    // the range stays as it was.
    if (!title.isEmpty(type))
    {
        NativeAddress const start = makeHeaderFooterTextAddress(title.getUUID(), type);
        ops.selectionRange = NativeAddressPair(start, start);
    }
    // No tag is passed, so the default section is the one that names the title pair.
    addInsertHeaderFooterOpGenerators(defaultSection, boost::none, std::move(title), ops);
}

void ActionTranslator::addUpdateDefaultSectionPropsOpGenerators(DOM::SectionProps oldProps,
                                                                DOM::SectionProps newProps,
                                                                OperationGeneratorsSink& sink)
{
    // Equal props add no generator, so an update without effect leaves the list of operations as
    // it was.
    if (oldProps == newProps)
        return;
    OperationsFactory::addSetPropsOpGenerators<PropertyId::SectionProps>(
        DOM::NodeAddressUtils::makeAddress(NativeDOMNodeType::DocumentProperties),
        NativeDOMNodeType::DocumentProperties,
        std::move(oldProps), std::move(newProps), sink);
}
} // namespace Controller
} // namespace Vorn
