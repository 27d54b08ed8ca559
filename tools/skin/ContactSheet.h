// One picture that shows every bitmap and icon of the skin with its id.
#pragma once

#include <QImage>

#include <map>

// pictures: id -> picture. Shaped windows are shown through their outline,
// as the user sees them; pictures keep their real size (no scaling), so
// text can be judged at 100%.
QImage MakeContactSheet(const std::map<int, QImage>& pictures);
