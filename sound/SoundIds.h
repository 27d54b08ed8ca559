// Mixer constants, resource ids and geometry of the sound panel, named once.
// Rectangles are given by their left-top and right-bottom corners.
#pragma once

#include <cstdint>

// --- Mixer line component types (the mixer's published numbers) -----------
constexpr std::uint32_t kMixerDstSpeakers = 4;
constexpr std::uint32_t kMixerSrcMicrophone = 4099;
constexpr std::uint32_t kMixerSrcWaveOut = 4104;
// "No source line": the control is looked up on the destination line itself.
constexpr std::uint32_t kMixerSrcNone = 4107;

// --- Mixer control types ----------------------------------------------------
// The top nibble is the control's class, the next byte its units.
constexpr std::uint32_t kMixerCtClassMask = 0xF0000000u;
constexpr std::uint32_t kMixerCtClassMeter = 0x10000000u;
constexpr std::uint32_t kMixerCtClassSwitch = 0x20000000u;
constexpr std::uint32_t kMixerCtClassFader = 0x50000000u;
constexpr std::uint32_t kMixerCtClassList = 0x70000000u;
constexpr std::uint32_t kMixerCtUnitsMask = 0x00FF0000u;
constexpr std::uint32_t kMixerCtUnitsBoolean = 0x00010000u;
constexpr std::uint32_t kMixerCtUnitsSigned = 0x00020000u;
constexpr std::uint32_t kMixerCtUnitsUnsigned = 0x00030000u;
constexpr std::uint32_t kMixerCtUnitsDecibels = 0x00040000u;
constexpr std::uint32_t kMixerCtUnitsPercent = 0x00050000u;
constexpr std::uint32_t kMixerCtUnitsCustom = 0x00000000u;

constexpr std::uint32_t kMixerCtVolume = 0x50030001u;     // fader, unsigned
constexpr std::uint32_t kMixerCtMute = 0x20010002u;       // switch, boolean
constexpr std::uint32_t kMixerCtPeakMeter = 0x10020001u;  // meter, signed

// Control flags.
constexpr std::uint32_t kMixerCtFlagUniform = 0x1u;   // one value for all channels
constexpr std::uint32_t kMixerCtFlagMultiple = 0x2u;  // several items per channel

// Fader sub-types: which channel(s) a slider stands for.
enum MixerFaderSubType { kFaderLeft = 0, kFaderRight = 1, kFaderMain = 2, kFaderBalance = 3 };

// The peak meter binding's refresh timer.
constexpr int TIMER_MIXER_PEAK = 345;
constexpr int kMixerPeakMs = 100;

// --- What the sound server offers through the mixer interface --------------
// Volumes are 0..65535 (the server's 100 % is 65536 and shows as the top),
// offered in 50 steps, the precision of the panel's sliders. Peaks are
// 0..32767.
constexpr std::int32_t kMixerVolumeMax = 65535;
constexpr int kMixerVolumeSteps = 50;
constexpr std::int32_t kMixerPeakMax = 32767;

// --- The sound panel ----------------------------------------------------------
constexpr int IDD_SOUND_DIALOG = 103;
constexpr int IDC_SOUND_SPEAKER_SLIDER = 10003;
constexpr int IDC_SOUND_MIC_SLIDER = 101019;
constexpr int IDC_SOUND_PEAK_METER = 5454;

constexpr int IDB_SOUND_BACKGROUND = 401;
constexpr int IDB_SOUND_MUTED = 218;
constexpr int IDB_SOUND_SLIDER_MODE = 215;
constexpr int IDB_SOUND_MIC_ON = 209;
constexpr int IDB_METER_COVER = 340;
constexpr int IDB_METER_LIT = 341;

// The message the panel posts to the main window from its close area (the
// main window knows it as WM_CLIENT_SOUND_CLOSED).
constexpr int kSoundPanelClosedMessage = 602;

// The meter's own repaint timer: as often as the system allows.
constexpr int TIMER_METER_REPAINT = 100;
constexpr int kMeterRepaintMs = 0;

// Slider positions 0 (top) .. 50 (bottom); position p stands for the mixer
// value (50 - p) x 1310.
constexpr int kSoundSliderMax = 50;
constexpr std::int32_t kSoundValuePerPosition = 1310;

struct SoundRect {
    int left, top, right, bottom;
};
constexpr SoundRect kSpeakerSliderRect{10, 30, 23, 95};
constexpr SoundRect kMicSliderRect{61, 56, 74, 121};
constexpr SoundRect kPeakMeterRect{10, 30, 23, 95};
// The close area; the others are computed from their bitmaps' sizes.
constexpr SoundRect kSoundCloseArea{92, 25, 110, 84};
// The left-top corners of the areas with a bitmap, and what is added to the
// bitmap's width and height to give the right and bottom edges.
constexpr SoundRect kSoundMuteArea{10, 10, 50, 10};
constexpr SoundRect kSoundLevelArea{31, 29, 31, 29};
constexpr SoundRect kSoundMicArea{6, 124, 6, 124};

// Sound played when the main window opens the panel.
inline constexpr char kSoundOpenSound[] = "popupSound";
