#pragma once

#include "model/DocumentModel.h"
#include "model/ParagraphItem.h"

namespace qw {

// A movie embedded in a paragraph's or note's text. The video is a file in the document's resources named
// by movieFileName; its displayed aspect ratio (height / width) is kept for sizing. Reading the video and
// export come with the items library (MovieFile).
class Movie : public ParagraphItem
{
public:
    static QString entityName() { return EntityName::movie; }
    static QString identifierKey() { return QStringLiteral("id"); }
    static FetchRequest fetchRequest() { return FetchRequest(entityName()); }

    ParagraphItemKind kind() const override { return ParagraphItemKind::movie; }
    QString resourceFileKey() const override { return QStringLiteral("movieFileName"); }

    QString movieFileName() const { return value(QStringLiteral("movieFileName")).toString(); }
    double movieAspectRatio() const { return value(QStringLiteral("movieAspectRatio")).toDouble(); }
    void setMovieAspectRatio(double ratio) { setValue(QStringLiteral("movieAspectRatio"), ratio); }
};

} // namespace qw
