#include "platform/Result.h"

#include <gtest/gtest.h>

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
