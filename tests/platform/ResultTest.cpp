#include "platform/Result.h"

#include <gtest/gtest.h>

#include <vector>

using qw::Error;
using qw::Result;
using qw::Status;

TEST(Result, HoldsEitherAValueOrTheError)
{
    const Result<int> value = 7;
    ASSERT_TRUE(value.ok());
    EXPECT_EQ(*value, 7);

    const Result<int> failure = Error{QStringLiteral("Quirewright_Error"), 3, QStringLiteral("It failed."), {}};
    ASSERT_FALSE(failure.ok());
    EXPECT_EQ(failure.error().code, 3);
    EXPECT_EQ(failure.error().localizedDescription, QStringLiteral("It failed."));
}

TEST(Result, StatusIsSuccessUnlessGivenAnError)
{
    EXPECT_TRUE(Status().ok());
    const Status failed = Error{QStringLiteral("D"), 1, QStringLiteral("No."), {}};
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().domain, QStringLiteral("D"));
}

namespace {

// Counts the instances alive, to tell whether a value outlived the result it came from.
struct Counted
{
    static inline int alive = 0;
    Counted() { ++alive; }
    Counted(const Counted &) { ++alive; }
    Counted(Counted &&) noexcept { ++alive; }
    ~Counted() { --alive; }
};

Result<std::vector<Counted>> twoCounted()
{
    return std::vector<Counted>(2);
}

} // namespace

// Taking the value of a temporary result (a fetch looped over at once) must leave the caller a value of
// its own: a reference into the temporary dangles once the temporary is gone, before a loop body runs.
TEST(Result, TheValueOfATemporaryResultOutlivesIt)
{
    ASSERT_EQ(Counted::alive, 0);
    {
        const std::vector<Counted> &byValue = twoCounted().value();
        EXPECT_EQ(Counted::alive, 2);
        EXPECT_EQ(byValue.size(), 2u);
    }
    {
        const std::vector<Counted> &byDereference = *twoCounted();
        EXPECT_EQ(Counted::alive, 2);
        EXPECT_EQ(byDereference.size(), 2u);
    }
    int visited = 0;
    for (const Counted &element : twoCounted().value()) {
        (void)element;
        EXPECT_EQ(Counted::alive, 2);
        ++visited;
    }
    EXPECT_EQ(visited, 2);
    EXPECT_EQ(Counted::alive, 0);
}
