#pragma once

#include "CollaborationUtils/Public/CU_IndexRange.h"
#include "CollaborationUtils/Public/CU_IndexTags.h"
#include "DOM/Public/DOM_Fwd.h"
#include "DOM/Public/DOM_NodeAddress.h"
#include "DOMCollaboration/Public/DC_PropertyId.h"
#include "Utils/Public/ReadonlyVector.h"
#include "Utils/Public/UUID/UUID.h"

#include <memory>
#include <string>
#include <vector>

namespace Vorn
{
namespace CollaborationEngine
{
class DataValue;
} // namespace CollaborationEngine

namespace DOMCollaboration
{
// A read-only view of the objects an operation removed from a list.
template <typename T>
using RemovedObjects =
    ReadonlyVector<std::vector<std::unique_ptr<T>>, ReadonlyFixedVectorDetails::DerefAndMakeConstFunctor>;

// The removed row and column data a row or column removal reports.
using RemovedRowStyles = DOM::SparseData<DOM::RowColumnStyle<DOM::RowPropsImpl<DOM::MemberTrait::Value>>>;
using RemovedColumnStyles = DOM::SparseData<DOM::RowColumnStyle<DOM::ColumnPropsImpl<DOM::MemberTrait::Value>>>;

// What the document operation executor reports while it applies operations,
// one interface per kind of node property or collection, made from the list
// in DC_ExecutorEvents.def. Addresses are native; indices count live items
// only. The interfaces that are never owned through their own pointer have
// protected destructors.
// An event's argument list without its parentheses, for forwarding it.
#define VORN_UNPARENTHESIZE(...) __VA_ARGS__

#define VORN_EXECUTOR_DESTRUCTOR_FIRST_Virtual(Name) virtual ~Name() = default;
#define VORN_EXECUTOR_DESTRUCTOR_FIRST_Protected(Name)
#define VORN_EXECUTOR_DESTRUCTOR_LAST_Virtual(Name)
#define VORN_EXECUTOR_DESTRUCTOR_LAST_Protected(Name) \
protected:                                             \
    ~Name() = default;
#define VORN_EXECUTOR_INTERFACE(Name, Destructor) \
    class Name                                    \
    {                                             \
    public:                                       \
        VORN_EXECUTOR_DESTRUCTOR_FIRST_##Destructor(Name)
#define VORN_EXECUTOR_EVENT(name, parameters, arguments) virtual void name parameters = 0;
#define VORN_EXECUTOR_INTERFACE_END(Name, Destructor) \
    VORN_EXECUTOR_DESTRUCTOR_LAST_##Destructor(Name)  \
    }                                                 \
    ;
#include "DOMCollaboration/Public/DC_ExecutorEvents.def"
#undef VORN_EXECUTOR_DESTRUCTOR_FIRST_Virtual
#undef VORN_EXECUTOR_DESTRUCTOR_FIRST_Protected
#undef VORN_EXECUTOR_DESTRUCTOR_LAST_Virtual
#undef VORN_EXECUTOR_DESTRUCTOR_LAST_Protected

// The three lists of a text: characters, runs and blocks.
class TextWithTombstonesChangedObserver : public CharCollectionChangedObserver,
                                          public RunCollectionChangedObserver,
                                          public BlockCollectionChangedObserver
{
};

// Everything the executor reports, to the one observer it holds (weakly).
class ExecutorNotificationObserver : public RunPropsChangedObserver,
                                     public ParaPropsChangedObserver,
                                     public FramePropsChangedObserver,
                                     public CellPropsChangedObserver,
                                     public HeaderFooterPairPropsChangedObserver,
                                     public DocumentPropsChangedObserver,
                                     public TextWithTombstonesChangedObserver,
                                     public CellCollectionChangedObserver,
                                     public HeaderFooterCollectionChangedObserver,
                                     public ConditionalFormatCollectionChangedObserver,
                                     public ConditionalFormatChangedObserver,
                                     public FrameCollectionChangedObserver,
                                     public TablePropsChangedObserver,
                                     public ScriptCollectionChangedObserver,
                                     public CommentCollectionChangedObserver,
                                     public CommentPropsChangedObserver,
                                     public NoteCollectionChangedObserver,
                                     public NotePropsChangedObserver,
                                     public FieldBlockPropsChangedObserver,
                                     public SectionPropsChangedObserver,
                                     public TextStyleCollectionChangedObserver,
                                     public TextStylePropsChangedObserver,
                                     public TableStyleCollectionChangedObserver,
                                     public TableStylePropsChangedObserver
{
public:
    ~ExecutorNotificationObserver() override = default;
};
} // namespace DOMCollaboration
} // namespace Vorn
