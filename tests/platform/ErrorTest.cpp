/*
 * Checks how errors are made, wrapped around a cause and folded from a list into one, and how
 * alerts turn errors into a title and a text. One helper makes numbered errors, so the tables can
 * spell out the whole expected string. The two kinds of text use different separators: combined
 * error descriptions break lines with carriage returns, alert lists with newlines and tabs. An
 * empty list yields neither an error nor an alert.
 */
#include "platform/Alert.h"
#include "platform/Error.h"
#include "platform/RecordingErrorPresenter.h"

#include <gtest/gtest.h>

using qw::Alert;
using qw::Error;

namespace {

const QString domain = qw::quirewrightErrorDomain;

// Makes errors with codes 1 to count and the texts "Problem 1.", "Problem 2." and so on. Only the
// first gets the domain "First", so a folded error reveals whose domain it took over.
std::vector<Error> errors(int count)
{
    std::vector<Error> made;
    for (int i = 1; i <= count; ++i)
        made.push_back(qw::customErrorWithDomain(i == 1 ? QStringLiteral("First") : domain, i,
                                                 QStringLiteral("Problem %1.").arg(i)));
    return made;
}

TEST(Error, MadeFromAMessageKeepsItUnchanged)
{
    const Error error = qw::customErrorWithDomain(domain, 7, QStringLiteral("Could not copy the file."));
    // Compared with the literal text instead of the constant, so that a changed domain string is
    // noticed.
    EXPECT_EQ(error.domain, QStringLiteral("Quirewright_Error"));
    EXPECT_EQ(error.code, 7);
    EXPECT_EQ(error.localizedDescription, QStringLiteral("Could not copy the file."));
    // Qt's == treats null and empty strings as equal, so this does not tell which of the two comes
    // back.
    EXPECT_EQ(qw::customErrorWithDomain(domain, 1, QString()).localizedDescription, QString());
}

TEST(Error, WrappingPutsTheMessageInFrontOfTheReason)
{
    const Error cause = qw::customErrorWithDomain(QStringLiteral("Files"), 4, QStringLiteral("Disk full."));
    const Error wrapped = qw::customErrorWithDomain(cause, domain, 12, QStringLiteral("Could not save."));
    EXPECT_EQ(wrapped.localizedDescription, QStringLiteral("Could not save.\rReason: Disk full."));
    // Domain and code come from the arguments; of the cause, with its "Files" and 4, only the
    // description goes into the new text.
    EXPECT_EQ(wrapped.domain, domain);
    EXPECT_EQ(wrapped.code, 12);

    // The "Reason:" label appears only when both texts exist. An empty message leaves the cause's
    // text alone, and a cause without a description leaves the message alone.
    EXPECT_EQ(qw::customErrorWithDomain(cause, domain, 1, QString()).localizedDescription, QStringLiteral("Disk full."));
    const Error silentCause = qw::customErrorWithDomain(domain, 1, QString());
    EXPECT_EQ(qw::customErrorWithDomain(silentCause, domain, 1, QStringLiteral("Could not save.")).localizedDescription,
              QStringLiteral("Could not save."));
}

TEST(Error, FoldingListsAtMostSixReasons)
{
    struct Case
    {
        int count;
        QString message;
        QString expected;
    };
    // One error is named after "Reason:" without a number, and the label stays even when the
    // message is empty, unlike in wrapping. Two errors become a numbered list in which each entry
    // ends with a carriage return. Of seven errors, the seventh is left out and "..." closes the
    // text.
    const std::vector<Case> cases{
        {1, QStringLiteral("Could not open."), QStringLiteral("Could not open.\rReason: Problem 1.")},
        {1, QString(), QStringLiteral("Reason: Problem 1.")},
        {2, QString(), QStringLiteral("Reasons:\r1 : Problem 1.\r2 : Problem 2.\r")},
        {6, QStringLiteral("Could not open."),
         QStringLiteral("Could not open.\rReasons:\r1 : Problem 1.\r2 : Problem 2.\r3 : Problem 3.\r4 : Problem 4.\r"
                        "5 : Problem 5.\r6 : Problem 6.\r...")},
        {7, QString(),
         QStringLiteral("Reasons:\r1 : Problem 1.\r2 : Problem 2.\r3 : Problem 3.\r4 : Problem 4.\r"
                        "5 : Problem 5.\r6 : Problem 6.\r...")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        const std::optional<Error> folded = qw::customErrorFromErrors(errors(c.count), 33, c.message);
        ASSERT_TRUE(folded);
        EXPECT_EQ(folded->localizedDescription, c.expected);
        // The domain is that of the first error in the list, while the code is the caller's 33.
        EXPECT_EQ(folded->domain, QStringLiteral("First"));
        EXPECT_EQ(folded->code, 33);
    }
    EXPECT_FALSE(qw::customErrorFromErrors({}, 1, QStringLiteral("Nothing.")));
}

TEST(Alert, PresentingAnErrorShowsItsDescriptionInACriticalAlert)
{
    const Error error = qw::customErrorWithDomain(domain, 3, QStringLiteral("The file is damaged."));
    EXPECT_EQ(qw::alertPresentingError(error),
              (Alert{Alert::Style::Critical, QStringLiteral("An Error Occurred."), QStringLiteral("The file is damaged.")}));
    EXPECT_EQ(qw::alertPresentingError(error, QStringLiteral("Could not open the document.")).messageText,
              QStringLiteral("Could not open the document."));
    // An empty title passed on purpose is kept; the default applies only when the argument is left
    // out.
    EXPECT_EQ(qw::alertPresentingError(error, QString()).messageText, QString());
}

TEST(Alert, ListingErrorsOfAnActivity)
{
    struct Case
    {
        int count;
        // Absent and empty are separate rows because both must give the title without an activity.
        std::optional<QString> activity;
        QString messageText;
        QString informativeText;
    };
    // Shared by the rows for four and five errors: an alert lists at most four, so the fifth shows
    // only as "...".
    const QString four = QStringLiteral("Errors:\n\t1. Problem 1. \n\t2. Problem 2. \n\t3. Problem 3. \n\t4. Problem 4. \n");
    const std::vector<Case> cases{
        {1, std::nullopt, QStringLiteral("An error occurred."), QStringLiteral("Error: Problem 1.")},
        {1, QStringLiteral("while saving"), QStringLiteral("An error ocurred  while saving."),
         QStringLiteral("Error: Problem 1.")},
        {1, QString(), QStringLiteral("An error occurred."), QStringLiteral("Error: Problem 1.")},
        {2, std::nullopt, QStringLiteral("Several error occurred."),
         QStringLiteral("Errors:\n\t1. Problem 1. \n\t2. Problem 2. \n")},
        {4, QStringLiteral("while printing"), QStringLiteral("Several errors ocurred while printing."), four},
        {5, std::nullopt, QStringLiteral("Several error occurred."), four + QStringLiteral("...")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        const std::optional<Alert> alert = qw::alertForErrors(errors(c.count), c.activity);
        ASSERT_TRUE(alert);
        // Lists of errors are shown as informational, whereas alertPresentingError makes a
        // critical alert.
        EXPECT_EQ(alert->style, Alert::Style::Informational);
        EXPECT_EQ(alert->messageText, c.messageText);
        EXPECT_EQ(alert->informativeText, c.informativeText);
    }
    EXPECT_FALSE(qw::alertForErrors({}));
}

TEST(Alert, RecordingPresenterKeepsWhatWouldBeShown)
{
    qw::RecordingErrorPresenter presenter;
    presenter.presentError(qw::customErrorWithDomain(domain, 1, QStringLiteral("No space left.")));
    // Must be an ASSERT: calling front() on an empty vector is undefined.
    ASSERT_EQ(presenter.alerts().size(), 1u);
    EXPECT_EQ(presenter.alerts().front().informativeText, QStringLiteral("No space left."));
}

} // namespace
