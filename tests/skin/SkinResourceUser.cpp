/*
 * Loads skin picture id from the resource path :/skin/<id>.png.
 */
#include "SkinResourceUser.h"

#include <QString>

QImage LoadSkinThroughLibrary(int id)
{
    return QImage(QStringLiteral(":/skin/%1.png").arg(id));
}
