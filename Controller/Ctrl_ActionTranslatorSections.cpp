/*
 * Turns requests for page props and page numbers into operations on header/footer pairs and on the
 * section props that name them. A section names its first pair by UUID and each pair names the
 * next, so the pairs form chains that may loop and that several sections may share. Whole-document
 * page props are set pair by pair, while a range is resolved to its sections, or to one
 * worksheet's pair in a workbook. The document is only read while generators are collected in a
 * sink, so pointers and references into its pairs and blocks hold until the public update calls
 * execute the result.
 */
#include "Controller/Ctrl_ActionTranslator.h"

#include "Adapter/Public/Adp_EditorIteratorFactory.h"
#include "Adapter/Public/Adp_HeaderFooterIteratorImpl.h"
#include "Adapter/Public/Adp_WordAdapter.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtils.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_HeaderFooters.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOM/Public/DOM_Props.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Compare/DeepCompare.h"
#include "Utils/Public/Opt/OptUtils.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Vorn
{
namespace Controller
{
namespace
{
using DOM::NativeDOMNodeType;
using DOM::NativeNodeAddress;
using NodeAddressing::AddressInList;
using PropertyId = DOMCollaboration::PropertyId;
using PagePropsPtr = ActionTranslator::PagePropsPtr;

// The pair's props with the members the request sets overriding them.
PagePropsPtr overridden(PagePropsPtr const& current, PagePropsPtr const& request)
{
    // The copy leaves the current props untouched, as they are still needed for the comparison and
    // as the old value of the operation.
    std::shared_ptr<DOM::PageProps> result = current ? std::make_shared<DOM::PageProps>(*current) : nullptr;
    DOM::override(result, request);
    return result;
}

// Compares what the pointers refer to. overridden returns a new object, so comparing addresses
// would report a change even when the request sets only values that are already there.
bool arePagePropsEqual(PagePropsPtr const& a, PagePropsPtr const& b)
{
    return ComparisonDetails::arePointersDeeplyEqual(a, b);
}

void addSetPagePropsOpGenerators(UUID const& pair, PagePropsPtr const& oldProps, PagePropsPtr const& newProps,
                                 OperationGeneratorsSink& sink)
{
    OperationsFactory::addSetPropsOpGenerators<PropertyId::PageProps>(
        makeHeaderFooterPairAddress(pair), NativeDOMNodeType::HeaderFooter, oldProps, newProps, sink);
}

// The block index of the nearest section tag at or before the position; 0
// when there is none.
std::uint64_t sectionTagIndexBefore(RTE::CharIterator const& position)
{
    // A result of 0 can mean a tag in block 0 or no tag at all. The caller tells them apart by
    // looking at the type of block 0.
    boost::optional<RTE::CharIterator> const tag = Adapter::findPrevSectionTagCharIt(position);
    if (!tag)
        return 0;
    return getIndexInList(derefOpt(getAddressToCollectionElement(*tag, NativeDOMNodeType::BlockCollection, false)),
                          0);
}

// A section being given new page props: its props and the node that holds
// them (the document properties or a section tag).
struct SectionNode
{
    // Held by value, so the old props stay at hand while a changed copy is built next to them.
    DOM::SectionProps props;
    NativeNodeAddress address;
    NativeDOMNodeType nodeType;
};

// The pairs of a section's chain from its first pair, each once.
std::vector<DOM::HeaderFooterPair const*> chainOf(DOM::HeaderFooterPairs const& pairs, UUID const& first)
{
    // A chain ends at a UUID that finds no pair or at a pair already visited. For A naming B and B
    // naming itself the result is A, B, and without the visited set the walk would not end. The
    // pointers refer to entries of pairs.
    std::vector<DOM::HeaderFooterPair const*> chain;
    std::set<UUID> visited;
    DOM::HeaderFooterPair const* pair = first.isNil() ? nullptr : pairs.find(first);
    while (pair != nullptr && visited.insert(pair->getUUID()).second)
    {
        chain.push_back(pair);
        pair = pairs.find(pair->getNextUUID());
    }
    return chain;
}

// Every pair of the section gets its own props overridden by the request. A
// chain another section shares (or none at all) is copied under new UUIDs
// first, and the section names the copy.
void addUpdatePagePropsOfSectionOpGenerators(SectionNode const& section, PagePropsPtr const& request,
                                             DOM::HeaderFooterPairs const& pairs, std::size_t sectionsNamingFirst,
                                             OperationGeneratorsSink& sink)
{
    UUID const& first = section.props.headerFooterUUID;
    std::vector<DOM::HeaderFooterPair const*> const chain = chainOf(pairs, first);
    // Without pairs the request is measured against empty props, so one that sets nothing writes
    // nothing.
    if (chain.empty())
    {
        PagePropsPtr const none = std::make_shared<DOM::PageProps const>();
        if (arePagePropsEqual(none, overridden(none, request)))
            return;
    }
    else
    {
        // One pair that would change is enough to go on. Stopping here otherwise keeps a shared
        // chain from being copied for a request that alters nothing.
        bool anyChange = false;
        for (auto const* pair : chain)
            anyChange =
                anyChange || !arePagePropsEqual(pair->getPageProps(), overridden(pair->getPageProps(), request));
        if (!anyChange)
            return;
    }

    // The pairs can be edited in place when this section alone names the first one. Each pair has
    // the request laid over its own props, so differences the request does not touch remain.
    if (!first.isNil() && sectionsNamingFirst < 2)
    {
        for (auto const* pair : chain)
            addSetPagePropsOpGenerators(pair->getUUID(), pair->getPageProps(),
                                        overridden(pair->getPageProps(), request), sink);
        return;
    }

    // The UUID is generated before the pair that will carry it is built, because the section props
    // have to name it. In the loop below current is likewise the UUID of the copy being made.
    UUID current = UUID::generate();
    DOM::SectionProps renamed = section.props;
    renamed.headerFooterUUID = current;
    OperationsFactory::addSetPropsOpGenerators<PropertyId::SectionProps>(section.address, section.nodeType,
                                                                          section.props, renamed, sink);
    // Maps the UUID of each pair already copied to that of its copy, so that a chain that loops
    // back is closed on the copies and not on the pairs they were made from.
    std::map<UUID, UUID> copies;
    DOM::HeaderFooterPair const* pair = chain.empty() ? nullptr : chain.front();
    while (pair != nullptr)
    {
        DOM::HeaderFooterPair copy = *pair;
        copy.setUUID(current);
        copy.setPageProps(overridden(pair->getPageProps(), request));
        // Refers to the source pair and not to the copy, so it is still valid after the copy has
        // been moved away.
        UUID const& next = pair->getNextUUID();
        // The copy took over the nil next UUID, so the chain ends here without further changes.
        if (next.isNil())
        {
            OperationsFactory::addInsertHeaderFooterOpGenerators(std::move(copy), sink);
            return;
        }
        // Has to be recorded before the lookup, as a pair can name itself. For A naming B and B
        // naming B, A is copied as u1 naming u2. Then B is entered as u2, its next UUID B is found
        // at once, and the copy u2 names itself.
        copies[pair->getUUID()] = current;
        auto const met = copies.find(next);
        if (met != copies.end())
        {
            copy.setNextUUID(met->second);
            OperationsFactory::addInsertHeaderFooterOpGenerators(std::move(copy), sink);
            return;
        }
        // The next copy's UUID is fixed now, because this copy has to name it before it is
        // inserted.
        current = UUID::generate();
        copy.setNextUUID(current);
        OperationsFactory::addInsertHeaderFooterOpGenerators(std::move(copy), sink);
        // Past a UUID that names no pair the last copy names nothing either.
        pair = pairs.find(next);
    }
}

// How many sections, the default one and every section tag of the body,
// name the pair first.
std::size_t countSectionsNaming(DOM::SectionProps const& defaultSection, DOM::BlockVector const& blocks,
                                UUID const& uuid)
{
    // A nil UUID would count the sections that name no pair, which is why the caller also tests
    // for nil before it edits in place. Only sections that name the pair first are counted, not
    // chains that reach it later.
    std::size_t count = defaultSection.headerFooterUUID == uuid ? 1 : 0;
    for (auto const& block : blocks)
        if (auto const* tag = dynamic_cast<DOM::SectionTag const*>(block.get()))
            count += tag->getProps().headerFooterUUID == uuid ? 1 : 0;
    return count;
}

// The start of a pair's header or footer text; text documents only.
RTE::CharIterator makeHeaderFooterTextBegin(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter,
                                            Adapter::EditorIteratorFactory const& factory,
                                            DOM::HeaderFooterPairs const& pairs, UUID const& uuid,
                                            DOM::HeaderFooterType type)
{
    if (dynamic_cast<DOMCollaboration::BlocksAdapterWithNodeAdapter const*>(&adapter) != nullptr)
        VORN_FAIL("Unsupported operation for DOMCollaboration::BlocksAdapter");
    if (dynamic_cast<DOMCollaboration::TextDocumentAdapter const*>(&adapter) == nullptr)
        VORN_FAIL((std::string(__PRETTY_FUNCTION__) + " is not implemented").c_str());
    return factory.makeCharIterator<Adapter::HeaderFooterIteratorImpl>(pairs, uuid, type, false);
}

// Takes the props by value, so the caller's object is unchanged and can be passed on as the old
// value.
DOM::SectionProps withStart(DOM::SectionProps props, UUID const& first, DOM::StartPageNumberOpt const& start)
{
    props.headerFooterUUID = first;
    props.startingPageNumber = start;
    return props;
}
} // namespace

void ActionTranslator::updatePagePropsForWholeDocument(PagePropsPtr const& props)
{
    executeOperationsAndKeepEditingStateForRedo(createUpdatePagePropsOpGeneratorsForWholeDocument(props));
}

// No chain needs to be copied here, even when sections share one: each pair of the document gets
// the same request, so no section sees a change meant for another. Pairs that already have the
// requested values add no operation.
OperationGenerators ActionTranslator::createUpdatePagePropsOpGeneratorsForWholeDocument(PagePropsPtr const& props)
{
    StoreToVectorOperationGeneratorsSink sink;
    for (auto const& entry : derefOpt(getHeadersFooters(*_adapter)))
        addUpdatePagePropsForHeaderFooterOpGenerators(
            props, HeaderFooterInfo{entry.second.getUUID(), entry.second.getPageProps()}, sink);
    return sink.takeOperationGenerators();
}

// Works from the UUID and props alone, without a lookup, so it also serves a pair whose insertion
// is in the sink but not yet executed.
void ActionTranslator::addUpdatePagePropsForHeaderFooterOpGenerators(PagePropsPtr const& props,
                                                                     HeaderFooterInfo const& pair,
                                                                     StoreToVectorOperationGeneratorsSink& sink)
{
    PagePropsPtr const updated = overridden(pair.pageProps, props);
    if (!arePagePropsEqual(pair.pageProps, updated))
        addSetPagePropsOpGenerators(pair.uuid, pair.pageProps, updated, sink);
}

// Finds the pair by view item index, starting from the default section. When no pair belongs to
// the index, nothing is added.
void ActionTranslator::addUpdatePagePropsForHeaderFooterOpGenerators(PagePropsPtr const& props,
                                                                     DOM::ViewItemIndex index,
                                                                     StoreToVectorOperationGeneratorsSink& sink)
{
    DOM::HeaderFooterPairs const& pairs = derefOpt(getHeadersFooters(*_adapter));
    if (DOM::HeaderFooterPair const* pair = DOM::getHeaderFooter(getDefaultSectionProps(*_adapter), pairs, index))
        addUpdatePagePropsForHeaderFooterOpGenerators(props, HeaderFooterInfo{pair->getUUID(), pair->getPageProps()},
                                                      sink);
}

// An index at or past the number of pairs asks for a new pair: with 2 pairs, index 2 inserts one
// and index 1 does not. The insertion goes into the sink first, so that the new pair exists by the
// time an operation sets its props.
void ActionTranslator::updatePagePropsForRange(RTE::CharRange const& range, PagePropsPtr const& props,
                                               boost::optional<DOM::ViewItemIndex> const& index)
{
    OperationsWithSelectionRange ops;
    boost::optional<HeaderFooterInfo> inserted;
    if (index && index->get() >= derefOpt(getHeadersFooters(*_adapter)).size())
    {
        NativeAddress const address =
            derefOpt(getAddressToCollectionElement(range.getBegin(), NativeDOMNodeType::BlockCollection, false));
        inserted = addInsertHeaderFooterToSequenceOpGenerators(address, DOM::HeaderFooterType::Header, *index, ops);
    }
    addUpdatePagePropsForSectionOpGenerators(range, props, inserted, ops.sink);
    executeOperationsAndKeepEditingStateForRedo(ops.sink.takeOperationGenerators());
}

void ActionTranslator::addUpdatePagePropsForSectionOpGenerators(RTE::CharRange const& range,
                                                                PagePropsPtr const& props,
                                                                boost::optional<HeaderFooterInfo> const& inserted,
                                                                StoreToVectorOperationGeneratorsSink& sink)
{
    // A workbook has no section tags to search for, so it is handled apart: the pair belongs to
    // the worksheet in which the range begins.
    if (dynamic_cast<DOMCollaboration::WorkbookDocumentAdapter const*>(&*_adapter) != nullptr)
    {
        // The new pair cannot be looked up in the document before the operations are executed, so
        // its UUID and props are handed in.
        if (inserted)
        {
            addUpdatePagePropsForHeaderFooterOpGenerators(props, *inserted, sink);
            return;
        }
        NativeAddress const worksheet =
            derefOpt(getAddressToCollectionElement(range.getBegin(), NativeDOMNodeType::WorksheetCollection, true));
        // The worksheet's index is taken from the address item at position 1. The count is tested
        // first, so that an address with fewer items yields null for derefPtr instead of a read
        // past the end.
        AddressInList const& item =
            derefPtr(worksheet.getItemsCount() > 1 ? worksheet.getItemAs<AddressInList>(1) : nullptr);
        addUpdatePagePropsForHeaderFooterOpGenerators(props, DOM::ViewItemIndex(item.getIndex()), sink);
        return;
    }

    DOM::HeaderFooterPairs const& pairs = derefOpt(getHeadersFooters(*_adapter));
    DOM::SectionProps const defaultSection = getDefaultSectionProps(*_adapter);
    DOM::BlockVector const& blocks = derefPtr(_adapter->getMainTextWithTombstones()).getBlocks();
    // Each end of the range belongs to the section opened by the nearest tag at or before it. With
    // tags in blocks 4 and 9, a range from block 5 to block 10 gives 4 and 9, so the loop visits 4
    // to 9 and handles the two tags.
    std::uint64_t const begin = sectionTagIndexBefore(range.getBegin());
    std::uint64_t const end = sectionTagIndexBefore(range.getEnd());
    bool const fromDocumentStart = range.getBegin().isBegin();

    auto const process = [&](SectionNode const& section)
    {
        // The count reflects the document before any of these operations. When two sections in the
        // range share one chain, both count 2 and each gets a copy of its own.
        addUpdatePagePropsOfSectionOpGenerators(
            section, props, pairs, countSectionsNaming(defaultSection, blocks, section.props.headerFooterUUID), sink);
    };
    for (std::uint64_t i = begin; i <= end && i < blocks.size(); ++i)
    {
        auto const* sectionTag = dynamic_cast<DOM::SectionTag const*>(&derefPtr(blocks[i]));
        if (fromDocumentStart || sectionTag == nullptr)
        {
            // The default section has no tag. When a range starts before the first tag, the index
            // is 0 and block 0 is an ordinary block, which stands for the default section here.
            // Other blocks without a tag are passed over.
            if (i == 0)
                process(SectionNode{defaultSection,
                                    DOM::NodeAddressUtils::makeAddress(NativeDOMNodeType::DocumentProperties),
                                    NativeDOMNodeType::DocumentProperties});
            continue;
        }
        // The same index selects the block and forms the tag's address, so blocks and addresses
        // must be counted alike.
        process(SectionNode{sectionTag->getProps(),
                            DOM::NodeAddressUtils::makeAddress(NativeDOMNodeType::BlockCollection, AddressInList(i)),
                            NativeDOMNodeType::Section});
    }
}

void ActionTranslator::updatePageNumberForWholeDocument(DOM::PageNumberOpt const& number, DOM::HeaderFooterType type,
                                                        bool firstPage, DOM::StartPageNumberOpt const& startPage)
{
    executeOperationsAndKeepEditingStateForRedo(
        createUpdatePageNumberOpGeneratorsForWholeDocument(number, type, firstPage, startPage));
}

// Sets the number on one side of the pairs, clears it on the other, and then adds or removes a
// leading pair so that the first page does or does not take part. The leading pair, if there is
// one, is left out of the numbering. Everything is collected and returned, and the caller executes
// it.
OperationGenerators ActionTranslator::createUpdatePageNumberOpGeneratorsForWholeDocument(
    DOM::PageNumberOpt const& number, DOM::HeaderFooterType type, bool firstPage,
    DOM::StartPageNumberOpt const& startPage)
{
    OperationsWithSelectionRange ops;
    DOM::HeaderFooterPairs const& pairs = derefOpt(getHeadersFooters(*_adapter));
    DOM::SectionProps const defaultSection = getDefaultSectionProps(*_adapter);
    DOM::HeaderFooterPair const* leading = DOM::getLeadingHeaderFooterIfUnique(defaultSection, pairs);

    for (auto const& entry : pairs)
    {
        DOM::HeaderFooterPair const& pair = entry.second;
        // Compares addresses, which works because the loop refers to the entries in place. A copy
        // of the entry would not match.
        if (&pair == leading)
            continue;
        bool const header = type == DOM::HeaderFooterType::Header;
        // For a type that is neither header nor footer no number changes, but the first page and
        // the starting number below are still handled.
        if (!header && type != DOM::HeaderFooterType::Footer)
            continue;
        DOM::PageNumberOpt const& current = header ? pair.getHeaderPageNumber() : pair.getFooterPageNumber();
        DOM::PageNumberOpt const& other = header ? pair.getFooterPageNumber() : pair.getHeaderPageNumber();
        NativeAddress const address = makeHeaderFooterPairAddress(pair.getUUID());
        if (number != current)
        {
            // An empty text gets a line break before the number is set. The range from start to
            // start covers nothing, so no text is replaced.
            if (pair.isEmpty(type))
            {
                RTE::CharIterator const start =
                    makeHeaderFooterTextBegin(*_adapter, _iteratorFactory, pairs, pair.getUUID(), type);
                addReplaceTextOpGenerators(RTE::CharRange(start, start), "\n", nullptr, ops);
            }
            if (header)
                OperationsFactory::addSetPropsOpGenerators<PropertyId::HeaderPageNumber>(
                    address, NativeDOMNodeType::HeaderFooter, current, number, ops.sink);
            else
                OperationsFactory::addSetPropsOpGenerators<PropertyId::FooterPageNumber>(
                    address, NativeDOMNodeType::HeaderFooter, current, number, ops.sink);
        }
        // Stands outside the check above, so the opposite side is cleared even when the wanted
        // number was already in place. A pair thus has a number on one side at most.
        if (other)
        {
            if (header)
                OperationsFactory::addSetPropsOpGenerators<PropertyId::FooterPageNumber>(
                    address, NativeDOMNodeType::HeaderFooter, other, boost::none, ops.sink);
            else
                OperationsFactory::addSetPropsOpGenerators<PropertyId::HeaderPageNumber>(
                    address, NativeDOMNodeType::HeaderFooter, other, boost::none, ops.sink);
        }
    }

    // True when the first page is already as requested: included with no leading pair, or left out
    // with one. Only the starting number may differ then. Past this test, firstPage being set
    // implies that leading is not null, which the next branch relies on.
    if (firstPage == (leading == nullptr))
    {
        if (defaultSection.startingPageNumber != startPage)
            addUpdateDefaultSectionPropsOpGenerators(
                defaultSection, withStart(defaultSection, defaultSection.headerFooterUUID, startPage), ops.sink);
    }
    else if (firstPage)
    {
        // The leading pair goes. A pair after it that is gone (a removal
        // elsewhere can leave that) leaves the section naming none.
        DOM::HeaderFooterPair const* hdrFtr = pairs.find(leading->getNextUUID());
        // Skipping one pair keeps the others in step when two alternate. For the chain L, B, C, B,
        // C the section then names C, giving C, B, C, so the second place still holds B. A pair
        // that names itself yields itself, and one with a nil next UUID is taken as it is.
        UUID first;
        if (hdrFtr != nullptr)
            first = hdrFtr->getNextUUID().isNil() ? hdrFtr->getUUID() : hdrFtr->getNextUUID();
        addUpdateDefaultSectionPropsOpGenerators(defaultSection, withStart(defaultSection, first, startPage),
                                                 ops.sink);
        // The section names its new first pair before the leading pair is removed, so no step
        // leaves it naming a removed pair.
        OperationsFactory::addRemoveHeaderFooterOpGenerators(leading->getUUID(), ops.sink);
    }
    else
    {
        // The new leading pair is given no page number, which is what keeps the number off the
        // first page.
        DOM::HeaderFooterPair title(UUID::generate());
        DOM::HeaderFooterPair const* first = defaultSection.headerFooterUUID.isNil()
                                                 ? nullptr
                                                 : pairs.find(defaultSection.headerFooterUUID);
        if (first == nullptr)
            title.setPageProps(Adapter::WordAdapter::makeDefaultPageProps());
        else
        {
            title.setPageProps(first->getPageProps());
            // The same step in reverse: with A and B alternating, the title is followed by B, so
            // the second place holds B as before. If A names itself or nothing, the title is
            // followed by A.
            title.setNextUUID(first->getNextUUID().isNil() ? first->getUUID() : first->getNextUUID());
        }
        // Has to come before the title is moved into the insertion, as its UUID is read here. The
        // pair is then inserted before the section is made to name it.
        DOM::SectionProps updated = withStart(defaultSection, title.getUUID(), startPage);
        OperationsFactory::addInsertHeaderFooterOpGenerators(std::move(title), ops.sink);
        addUpdateDefaultSectionPropsOpGenerators(defaultSection, std::move(updated), ops.sink);
    }
    return ops.sink.takeOperationGenerators();
}
} // namespace Controller
} // namespace Vorn
