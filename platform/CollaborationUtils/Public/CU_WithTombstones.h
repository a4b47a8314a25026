#pragma once

namespace Vorn
{
namespace CollaborationUtils
{
// Whether a question about the content of a text counts its removed
// elements (tombstones) too.
enum class WithTombstones : int
{
    No = 0,
    Yes = 1,
};
} // namespace CollaborationUtils
} // namespace Vorn
