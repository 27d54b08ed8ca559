// Tooltips whose text comes from a server or a peer (nicknames, countries,
// room names): shown as the plain text they are. QToolTip renders anything
// that looks like markup as rich text, so the text is escaped first.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

class QWidget;

namespace PlainToolTip {

// What QToolTip is given for text: markup that shows text as it is.
QString AsShown(const QString& text);

// QToolTip::showText with text shown as plain text.
void Show(const QPoint& globalPos, const QString& text, QWidget* widget, const QRect& rect, int msecShowTime = -1);

}  // namespace PlainToolTip
