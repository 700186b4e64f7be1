#pragma once

#include "lists/views/ListLineEnv.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qw {

class ListOfSearchResultsObject;

// The search block of the search page: "Search:", the search field and the "Regular Expression" switch
// between margins of 50 points; below them the hit count ("12 hits") and, while a search is still going
// through the document, a "Stop" button; below the count, wrapped to the interface's width, a notice when
// the time limit of a regular expression stopped the search before the end, or when the pattern is not a
// valid regular expression. Pressing Return in the field stores the string with the page's
// list object and searches the document; nothing else starts a search. The field starts with the last
// submitted string and the switch off.
class SearchInterface : public QWidget
{
    Q_OBJECT

public:
    static constexpr int sideMargin = 50;

    SearchInterface(ListOfSearchResultsObject &list, ListLineEnv env, QWidget *parent = nullptr);

    QLineEdit *field() const { return field_; }
    QCheckBox *regularExpressionSwitch() const { return regularExpression_; }
    QLabel *hitCount() const { return count_; }
    QPushButton *stopButton() const { return stop_; }
    // Hidden while there is nothing to say.
    QLabel *notice() const { return notice_; }

    // Runs what Return in the field runs.
    void submit();
    // Reads the count, the searching state and the fonts again.
    void refresh();

protected:
    void changeEvent(QEvent *event) override;

private:
    void outlineControlsBetweenPageAndText();

    ListOfSearchResultsObject &list_;
    ListLineEnv env_;
    QLabel *label_;
    QLineEdit *field_;
    QCheckBox *regularExpression_;
    QLabel *count_;
    QPushButton *stop_;
    QLabel *notice_;
};

} // namespace qw
