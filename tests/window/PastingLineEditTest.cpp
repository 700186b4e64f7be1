#include "window/PastingLineEdit.h"

#include "support/ClipboardSamples.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace qw::test {
namespace {

// A program may offer its text only in a text/plain form with a charset that QLineEdit does not read: the
// field takes it from its key, the slot the Edit menu calls, as a typed edit (textEdited, which titles
// store from).
TEST(PastingLineEditTest, PastesPlainTextInAnyCharset)
{
    for (const auto &[type, bytes] : plainTextInCharsets) {
        PastingLineEdit field;
        const QSignalSpy edits(&field, &QLineEdit::textEdited);
        QGuiApplication::clipboard()->setMimeData(clipboardWithForm(type, bytes));
        QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(field.text(), QStringLiteral("caf\u00E9\tbar")) << type.toStdString();
        EXPECT_EQ(edits.count(), 1) << type.toStdString();
        QMetaObject::invokeMethod(&field, "paste");
        EXPECT_EQ(field.text(), QStringLiteral("caf\u00E9\tbarcaf\u00E9\tbar")) << type.toStdString();
        field.setReadOnly(true);
        field.paste();
        EXPECT_EQ(field.text().size(), 16) << "a read-only field takes no paste";
    }
}

} // namespace
} // namespace qw::test
