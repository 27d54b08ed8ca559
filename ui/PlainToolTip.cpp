#include "PlainToolTip.h"

#include <QTextDocument>
#include <QToolTip>

QString PlainToolTip::AsShown(const QString& text) {
    // White space as it is: the tooltips line their columns up with blanks.
    return Qt::convertFromPlainText(text, Qt::WhiteSpacePre);
}

void PlainToolTip::Show(const QPoint& globalPos, const QString& text, QWidget* widget, const QRect& rect,
                        int msecShowTime) {
    QToolTip::showText(globalPos, AsShown(text), widget, rect, msecShowTime);
}
