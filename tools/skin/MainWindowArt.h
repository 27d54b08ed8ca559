// The main window: its two backgrounds and the pictures cut from them.
#pragma once

#include "AvatarArt.h"

#include <QImage>

// The whole 574 x 450 background; in the room, optionally with one avatar.
QImage MainBackground(bool room, const SeatAvatar* avatar = nullptr);
