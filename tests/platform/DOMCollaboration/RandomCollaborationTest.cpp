// Several clients of one in-process server edit one text at random, undo
// and redo at random, and have their messages delivered in a random
// interleaving; once everything is delivered every copy deeply equals the
// server's. VORN_RANDOM_SEEDS multiplies the number of seeds for a long run.

#include "platform/DOMCollaboration/RandomEdits.h"

#include <gtest/gtest.h>

#include <sstream>


namespace
{
using namespace DCTest;

std::shared_ptr<DOM::Document> startingText()
{
    return textDocument(blocks(paragraph(textRun("alpha"), textRun("beta", true)), paragraph(textRun("gamma")),
                               paragraph(textRun("delta")), table({"left", "right"})));
}

struct Edit
{
    char const* name;
    Make make;
};

std::vector<Edit> const& edits()
{
    static std::vector<Edit> const all{
        {"typing", typing},
        {"typing", typing},
        {"typing", typing},
        {"removing", removing},
        {"removing", removing},
        {"removingARun", removingARun},
        {"removingAcross", removingAcross},
        {"splitting", splitting},
        {"joining", joining},
        {"paragraphProperty", paragraphProperty},
        {"runProperty", runProperty},
        {"typingInACell", typingInACell},
        {"rowInsert", lineInsertIn<CE::RowAxisTag, DOM::RowData>},
        {"columnInsert", lineInsertIn<CE::ColumnAxisTag, DOM::ColumnData>},
        {"rowWithCells", lineWithCellsIn<CE::RowAxisTag, DOM::RowData>},
        {"columnWithCells", lineWithCellsIn<CE::ColumnAxisTag, DOM::ColumnData>},
        {"rowRemove", lineRemoveIn<CE::RowAxisTag>},
        {"columnRemove", lineRemoveIn<CE::ColumnAxisTag>},
        {"rowStyle",
         [](Replica const& r, Random& random) { return lineStyleIn<CE::RowAxisTag, DOM::RowStyle>(r, random, 46); }},
        {"columnStyle",
         [](Replica const& r, Random& random) { return lineStyleIn<CE::ColumnAxisTag, DOM::ColumnStyle>(r, random, 47); }},
    };
    return all;
}

struct Shape
{
    std::size_t clients;
    unsigned editsPerClient;
};

// One seeded run; the first failure stops it with the seed and what failed.
void runSeed(unsigned seed, Shape const& run)
{
    Random random(seed);
    Room room(startingText, run.clients);
    std::vector<unsigned> made(run.clients, 0);
    unsigned remaining = static_cast<unsigned>(run.clients) * run.editsPerClient;
    std::string last;
    try
    {
        while (remaining > 0)
        {
            std::size_t const who = pick(random, run.clients);
            if (made[who] == run.editsPerClient)
                continue;
            ++made[who];
            --remaining;
            unsigned long const choice = pick(random, 10);
            if (choice == 0)
            {
                last = "undo";
                room.client(who).undo();
            }
            else if (choice == 1)
            {
                last = "redo";
                room.client(who).redo();
            }
            else
            {
                Edit const& edit = edits()[pick(random, edits().size())];
                last = edit.name;
                try
                {
                    std::shared_ptr<CE::Operation const> const made(edit.make(room.replica(who), random));
                    room.edit(who, {[made](DC::DocumentAdapterWithNodeAdapter const&) { return made->cloneUnique(); }});
                }
                catch (std::exception const&)
                {
                    // The document offers no such edit just now; the unit took back what it applied.
                }
            }
            // Some messages travel, in a random order of links and directions.
            for (unsigned long i = 0, n = pick(random, 4); i < n; ++i)
            {
                std::size_t const link = pick(random, run.clients);
                last = "delivery to " + std::string(pick(random, 2) == 0 ? "server" : "client");
                if (last.back() == 'r')
                    room.toServer(link);
                else
                    room.toClient(link);
            }
        }
        last = "the final deliveries";
        room.deliverAll();
    }
    catch (std::exception const& error)
    {
        FAIL() << "seed " << seed << ", at " << last << ": " << error.what();
    }
    for (std::size_t i = 0; i < run.clients; ++i)
        EXPECT_TRUE(*room.replica(i).document == *room.serverReplica().document)
            << "seed " << seed << ": client " << i << " differs in "
            << firstDifference(*room.replica(i).document, *room.serverReplica().document) << "; it reads " << ::testing::PrintToString(room.replica(i).lines())
            << ", the server " << ::testing::PrintToString(room.serverReplica().lines());
}

TEST(RandomCollaboration, FourClientsOfTwoHundredEditsConverge)
{
    for (unsigned seed = 1, n = randomSeedCount(3); seed <= n; ++seed)
        runSeed(seed, Shape{4, 200});
}

TEST(RandomCollaboration, ThreeToFiveClientsConverge)
{
    for (unsigned seed = 1, n = randomSeedCount(6); seed <= n; ++seed)
        runSeed(1000 + seed, Shape{3 + seed % 3, 60});
}
} // namespace
