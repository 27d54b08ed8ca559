// Shared helpers of the skin tests.
#pragma once

#include "SkinTable.h"

#include <QColor>
#include <QImage>
#include <QString>

inline QString SkinFile(int id)
{
    return QStringLiteral(QUILLO_SKIN_DIR "/%1.png").arg(id);
}

// The generated picture, as the client gets it (from the resources).
inline QImage SkinPicture(int id)
{
    return QImage(QStringLiteral(":/skin/%1.png").arg(id)).convertToFormat(QImage::Format_ARGB32);
}

inline bool SamePixels(const QImage& a, const QImage& b)
{
    return a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}
