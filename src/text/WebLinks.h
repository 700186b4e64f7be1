#pragma once

#include <QString>
#include <QStringView>
#include <QUrl>

#include <functional>
#include <optional>

namespace qw {

// Web addresses in text: finding the one the user just finished typing, and opening a link's address in
// the user's browser.
//
// An address starts with "http://", "https://" or "www." at the start of a word (an opening bracket or
// quote before it is not part of it) and ends before the character typed after it. Full stops, commas,
// closing quotes and unmatched closing brackets at its end are the sentence's, not the address's.
struct WebLinks
{
    // An address found in a paragraph's text: `length` UTF-16 units from `start`, and the link it becomes
    // ("www." addresses go to https).
    struct Address
    {
        int start = 0;
        int length = 0;
        QString href;
        friend bool operator==(const Address &, const Address &) = default;
    };

    // Whether typing `typed` after an address finishes it: white space, or a character no address holds.
    // Full stops, commas and brackets do not finish one (they may stand inside it), but they are cut off
    // its end once white space follows.
    static bool finishesAddress(QChar typed);
    // The address whose word ends at `end` (the position of the character typed after it), if that word
    // is one.
    static std::optional<Address> addressBefore(QStringView text, int end);

    // The link's address when it is one a browser (or mail program) should open: http, https or mailto.
    // Other schemes (files, programs) are never opened from a document's text.
    static std::optional<QUrl> openableUrl(const QString &href);

    // Hands the address to the desktop (QDesktopServices, which runs xdg-open); false when nothing took it.
    static bool open(const QUrl &url);
    // Tests see what would be opened instead; an empty function goes back to the desktop.
    using Opener = std::function<bool(const QUrl &)>;
    static void setOpener(Opener opener);
};

} // namespace qw
