#pragma once

// The JSON forms of the records a style snapshot holds, for cereal's JSON
// archives (the host's) and the project's own pair. Style::serialize writes
// and reads them itself; these overloads give a host the same forms for the
// records on their own:
//  - a shared record: {"ptr_wrapper": {"id": n, "data": ...}}, ids numbered
//    once per archive for every record and shared style written into it,
//    with bit 31 set where the data follows; an id met again must name a
//    record of the same type;
//  - an optional: {"hasValue": b, "value": ...}, "value" only when b;
//  - a three-state flag: {"value": 1, 0 or -1}; reading keeps 1 as true, 0
//    as false and any other number as unset.
// Readers raise cereal::Exception and leave the target as it was. Include
// this header wherever one of these types is written or read on its own with
// these archives, so that every such place uses the same form.

#include "DOM/Public/DOM_Fwd.h"
#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_Styles.h"
#include "DOM/Public/DOM_TrackChanges.h"
#include "Utils/Public/Numbers.h"

#include <boost/optional.hpp>

#include <memory>

namespace cereal
{
class JSONInputArchive;
class JSONOutputArchive;
} // namespace cereal

namespace Vorn
{
namespace Serialization
{
class JSONInputArchive;
class JSONOutputArchive;
} // namespace Serialization
} // namespace Vorn

// The records that travel as shared records, and as optionals.
#define VORN_STYLE_JSON_SHARED_RECORDS(X)                                                                              \
    X(Vorn::DOM::ParaProps)                                                                                            \
    X(Vorn::DOM::RunProps)                                                                                             \
    X(Vorn::DOM::TableProps)                                                                                           \
    X(Vorn::DOM::CellProps)                                                                                            \
    X(Vorn::DOM::Hyperlink)                                                                                            \
    X(Vorn::DOM::RowProps)                                                                                             \
    X(Vorn::DOM::ColumnProps)                                                                                          \
    X(Vorn::DOM::TrackedParaProps)                                                                                     \
    X(Vorn::DOM::TrackedRunProps)                                                                                      \
    X(Vorn::DOM::TrackedParent)                                                                                        \
    X(Vorn::DOM::TrackedAction)

#define VORN_STYLE_JSON_OPTIONALS(X)                                                                                   \
    X(Vorn::DOM::UserInfo)                                                                                             \
    X(Vorn::DOM::DateTime)                                                                                             \
    X(Vorn::DOM::TrackChangesInfo)                                                                                     \
    X(unsigned char)                                                                                                   \
    X(float)

namespace cereal
{
#define VORN_STYLE_JSON_DECLARE_SHARED(Type, Input, Output)                                                            \
    void load(Input& archive, std::shared_ptr<Type const>& record);                                                    \
    void save(Output& archive, std::shared_ptr<Type const> const& record);
#define VORN_STYLE_JSON_DECLARE_OPTIONAL(Type, Input, Output)                                                          \
    void load(Input& archive, boost::optional<Type>& value);                                                           \
    void save(Output& archive, boost::optional<Type> const& value);

#define VORN_STYLE_JSON_DECLARE_STOCK_SHARED(Type) VORN_STYLE_JSON_DECLARE_SHARED(Type, JSONInputArchive, JSONOutputArchive)
#define VORN_STYLE_JSON_DECLARE_OWN_SHARED(Type)                                                                       \
    VORN_STYLE_JSON_DECLARE_SHARED(Type, Vorn::Serialization::JSONInputArchive, Vorn::Serialization::JSONOutputArchive)
#define VORN_STYLE_JSON_DECLARE_STOCK_OPTIONAL(Type)                                                                   \
    VORN_STYLE_JSON_DECLARE_OPTIONAL(Type, JSONInputArchive, JSONOutputArchive)
#define VORN_STYLE_JSON_DECLARE_OWN_OPTIONAL(Type)                                                                     \
    VORN_STYLE_JSON_DECLARE_OPTIONAL(Type, Vorn::Serialization::JSONInputArchive, Vorn::Serialization::JSONOutputArchive)

VORN_STYLE_JSON_SHARED_RECORDS(VORN_STYLE_JSON_DECLARE_STOCK_SHARED)
VORN_STYLE_JSON_SHARED_RECORDS(VORN_STYLE_JSON_DECLARE_OWN_SHARED)
VORN_STYLE_JSON_OPTIONALS(VORN_STYLE_JSON_DECLARE_STOCK_OPTIONAL)
VORN_STYLE_JSON_OPTIONALS(VORN_STYLE_JSON_DECLARE_OWN_OPTIONAL)

// The three-state flag (Vorn::BoolOpt).
void load(JSONInputArchive& archive, boost::optional<bool>& flag);
void save(JSONOutputArchive& archive, boost::optional<bool> const& flag);
void load(Vorn::Serialization::JSONInputArchive& archive, boost::optional<bool>& flag);
void save(Vorn::Serialization::JSONOutputArchive& archive, boost::optional<bool> const& flag);

#undef VORN_STYLE_JSON_DECLARE_SHARED
#undef VORN_STYLE_JSON_DECLARE_OPTIONAL
#undef VORN_STYLE_JSON_DECLARE_STOCK_SHARED
#undef VORN_STYLE_JSON_DECLARE_OWN_SHARED
#undef VORN_STYLE_JSON_DECLARE_STOCK_OPTIONAL
#undef VORN_STYLE_JSON_DECLARE_OWN_OPTIONAL
} // namespace cereal
