/*
 * Builds fixed clipboard contents for tests and compares two of them member by member. Small
 * helpers make a one-run paragraph, a table whose cells show their position, and verbatim data for
 * such a table. These parts come together in one content with its members filled, which is then
 * returned by name beside three smaller ones. The UUIDs are literals, so repeated builds carry the
 * same identifiers, and two of them are used twice to tie parts of the full content together.
 */
#pragma once

// Clipboard contents the clipboard string tests, the fuzz target's seeds and
// the clipboard benchmark share, and the deep comparison of two contents.

#include "Controller/Clipboard/Copy/Ctrl_ClipboardContent.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_NamedStyles.h"
#include "Support/DocumentBuilders.h"
#include "Utils/Public/Compare/DeepCompare.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace VornTest
{
namespace Clipboard
{
using Vorn::CellIndex;
using Vorn::UUID;
using Vorn::Controller::Clipboard::Content;
namespace DOM = Vorn::DOM;

// Equal members; the field values, which have no accessor, are left to the
// strings the two contents write.
inline bool areContentsEqual(Content const& a, Content const& b)
{
    // The verbatim and media maps are reached through non-const references, but the comparison
    // only reads them.
    auto& mutableA = const_cast<Content&>(a);
    auto& mutableB = const_cast<Content&>(b);
    // Blocks and frames are held through pointers, so they need the deep comparison: == on the
    // vectors would compare addresses and find two separately built contents different.
    return Vorn::areDeeplyEqual(a.getBlocks(), b.getBlocks()) && Vorn::areDeeplyEqual(a.getFrames(), b.getFrames()) &&
           a.getStyles() == b.getStyles() && a.getNotes() == b.getNotes() &&
           mutableA.getVerbatimContent() == mutableB.getVerbatimContent() &&
           mutableA.getMediaDataMap() == mutableB.getMediaDataMap() && a.getLists() == b.getLists() &&
           a.getEditingSessionID() == b.getEditingSessionID() &&
           a.shouldJoinLastParaOnPaste() == b.shouldJoinLastParaOnPaste();
}

inline std::unique_ptr<DOM::Paragraph> line(std::string text)
{
    return Documents::paragraphOf(Documents::runs(Documents::text(std::move(text))));
}

// A table of rows x columns cells, each holding one paragraph of its text.
inline std::unique_ptr<DOM::Table> tableOf(unsigned long rows, unsigned long columns, UUID const& uuid)
{
    // For 2 x 3 the texts run from "0:0" to "1:2", so a cell that moved can be told by its text.
    // With zero rows or columns no cell is set.
    auto table = std::make_unique<DOM::Table>(rows, columns, uuid);
    for (unsigned long row = 0; row < rows; ++row)
        for (unsigned long column = 0; column < columns; ++column)
            table->setCell(row, column,
                           Documents::cellOf(Documents::blocks(line(std::to_string(row) + ":" + std::to_string(column)))));
    return table;
}

inline Content::VerbatimData sampleVerbatimData()
{
    Content::VerbatimData data;
    // The positions here and below fit the 2 x 3 table this data is paired with in the full
    // content; the largest is (1, 2). The three values cover a number, a boolean and an error.
    data.valueBlocks.emplace_back(CellIndex(0, 1), DOM::BlockValue<Vorn::FloatNumber>{Vorn::FloatNumber(2.0)});
    data.valueBlocks.emplace_back(CellIndex(1, 0), DOM::BlockValue<bool>{true});
    data.valueBlocks.emplace_back(CellIndex(1, 2), DOM::BlockValue<DOM::FormulaErrorType>{DOM::FormulaErrorType::Value});
    data.formulaValueBlocks.emplace_back(CellIndex(0, 0), DOM::BlockValue<Vorn::FloatNumber>{Vorn::FloatNumber(0.5)});
    // Once the C++ escapes are resolved the formula reads =B1*"x\y", so its text holds both quotes
    // and a backslash.
    data.formulas.emplace_back(CellIndex(0, 0), "=B1*\"x\\y\"");
    data.arrayFormulas.emplace_back("{=A1:B1*2}", CellIndex(1, 1));
    // Set through back(), so it must follow the insertion directly; from (1, 1) to (1, 2) the
    // array formula covers two cells.
    data.arrayFormulas.back().lastIdx = CellIndex(1, 2);
    return data;
}

// Every member filled: blocks (text, a table with its verbatim data, a
// field block), saved styles, notes with and without an extent, media, a
// list, field values, a session and the join flag.
inline Content everyMember()
{
    // Used both for the saved style and as the parent of the first paragraph's style, so the two
    // must change together or the parent is no longer among the saved styles.
    UUID const styleID = UUID::fromString("00000000-0000-0000-0000-0000000000a1").value();
    DOM::Styles source;
    source.getTextStyles().insert(DOM::NamedTextStyle(styleID, std::string("Heading \"1\"")));
    DOM::ParagraphStyle inheriting;
    inheriting.setParentUUID(DOM::ParentUUID(styleID));
    // Here the tab is a character inside the text, unlike the tab run of the next paragraph; the
    // rest is a two-byte UTF-8 letter and the control byte 0x01.
    auto styled = line("first\tline \xc3\xa9\x01");
    styled->setSharedStyle(Documents::factory().create(inheriting));

    UUID const tableID = UUID::fromString("00000000-0000-0000-0000-0000000000b1").value();
    Content::Blocks blocks = Documents::blocks(
        std::move(styled), Documents::paragraphOf(Documents::runs(Documents::tab(), Documents::lineBreak())),
        tableOf(2, 3, tableID),
        std::make_unique<DOM::FieldBlock>(DOM::BlockValue<Vorn::FloatNumber>{Vorn::FloatNumber(42.0)}));

    Content::Notes notes;
    DOM::Note withExtent(UUID::fromString("00000000-0000-0000-0000-0000000000c2").value(),
                         Documents::blocks(line("note")));
    withExtent.setExtent(Vorn::Size2D<float>(0.1f, 2.0f));
    notes.insert(std::move(withExtent));
    // Inserted after the note with the higher identifier, so insertion order and identifier order
    // differ.
    notes.insert(DOM::Note(UUID::fromString("00000000-0000-0000-0000-0000000000c1").value()));

    Content::VerbatimMap verbatim;
    // The key has to be the UUID given to the table in the blocks, since that is what links the
    // data to it.
    verbatim.emplace(tableID, sampleVerbatimData());
    Content::MediaDataMap media;
    media.emplace("m1", Content::MediaData("https://example.org/m/1", 0));
    media.emplace("m2", Content::MediaData("", 1));
    Content::Lists lists{DOM::NumberedList(UUID::fromString("00000000-0000-0000-0000-0000000000d1").value())};
    Content::FieldValues fields;
    fields.fieldBlockValues.push_back(Documents::blocks(line("42")));
    // An empty block list after a filled one, as the run values below pair "7" with an empty
    // string.
    fields.fieldBlockValues.emplace_back();
    fields.fieldRunValues = {"7", ""};

    return Content(std::move(blocks), std::move(notes),
                   UUID::fromString("00000000-0000-0000-0000-0000000000e1").value(), source, std::move(verbatim),
                   std::move(media), std::move(lists), std::move(fields), true);
}

inline std::vector<std::unique_ptr<DOM::Frame>> sampleFrames()
{
    std::vector<std::unique_ptr<DOM::Frame>> frames;
    // Pushed one at a time because an initializer list would have to copy the unique_ptrs. This
    // first frame keeps its default state.
    frames.push_back(std::make_unique<DOM::Frame>());
    auto picture = std::make_unique<DOM::Frame>(DOM::OneCellAnchor{CellIndex(1, 2), {}},
                                                Vorn::Size2D<float>(10.0f, 20.5f));
    picture->setName("picture");
    picture->setMediaID("m1");
    frames.push_back(std::move(picture));
    return frames;
}

// The small contents and the full one, by name: what the seeds start from.
inline std::vector<std::pair<std::string, Content>> sampleContents()
{
    std::vector<std::pair<std::string, Content>> samples;
    samples.emplace_back("empty", Content(Content::Blocks()));
    samples.emplace_back("two-paragraphs", Content(Documents::blocks(line("a"), line("b")), true));
    // No media is passed along, although the picture names "m1"; an entry of that name is given
    // only to the full content.
    samples.emplace_back("frames", Content(sampleFrames(), UUID::fromString("00000000-0000-0000-0000-0000000000f1").value()));
    samples.emplace_back("every-member", everyMember());
    return samples;
}
} // namespace Clipboard
} // namespace VornTest
