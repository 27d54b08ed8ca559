// Pictures put together the way the windows draw them, for reviewing the
// skin (quillo-skin --previews): message boxes with their buttons and text,
// the room with avatars on the seats, the docked windows, and so on.
#pragma once

#include <QImage>
#include <QString>

#include <map>
#include <vector>

struct Preview {
    QString name;
    QImage image;
};

std::vector<Preview> MakePreviews(const std::map<int, QImage>& pictures);
