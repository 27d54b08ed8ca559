// A library that uses the skin resources, as the client's window libraries
// do: the test program gets the resources only through it.
#pragma once

#include <QImage>

QImage LoadSkinThroughLibrary(int id);
