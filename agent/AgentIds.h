// Names and numbers of the connection agent: its window title and the
// client's, the messages between the agent's own windows, its timers, tray
// icons, menu commands and texts.
#pragma once

// The agent's own endpoint (its hidden windows' title) and the client's.
constexpr char kAgentTitle[] = "Parlo Agent";
constexpr char kClientTitle[] = "Quillo";
// The client's program, looked for beside the agent's own, and the switch
// that starts it hidden in the tray.
constexpr char kClientProgram[] = "quillo";
constexpr char kClientMinSwitch[] = "-min";

// The probe: TCP port 2 of the default server address. A refused
// connection means the server's machine answered, so the internet is there.
constexpr int kProbePort = 2;

// Window messages to the agent's frame.
constexpr int WM_AGENT_SHOW_ICON = 1013;
constexpr int WM_AGENT_HIDE_ICON = 1014;
constexpr int WM_AGENT_TRAY_NOTIFY = 1025;
// Mouse events the tray icon reports in lParam.
constexpr int kTrayLeftUp = 514;
constexpr int kTrayLeftDoubleClick = 515;
constexpr int kTrayRightUp = 517;

// Timers of the detector and their periods.
constexpr int IDT_PROBE_CYCLE = 1234;
constexpr int IDT_PROBE_EVALUATION = 3512;
constexpr int IDT_DISABLED_REFRESH = 1336;
constexpr int kFirstProbeDelayMs = 10;
constexpr int kProbeCycleMs = 5000;
constexpr int kProbeEvaluationMs = 2000;
constexpr int kDisabledRefreshMs = 3000;
// A probe without an answer for longer than this counts as offline.
constexpr int kProbeTimeoutMs = 19999;

// Tray icons (their tooltips carry the same ids) and the tray menu.
constexpr int IDI_AGENT_ENABLED = 130;
constexpr int IDI_AGENT_DISABLED = 137;
constexpr int IDR_AGENT_MENU = 131;
constexpr int ID_AGENT_LAUNCH = 32772;
constexpr int ID_AGENT_ENABLE_DISABLE = 32773;
constexpr int ID_AGENT_INFO = 32774;
constexpr int ID_AGENT_EXIT = 57602;

constexpr char kTipEnabled[] = "Parlo Internet Agent (Enabled)";
constexpr char kTipDisabled[] = "Parlo Internet Agent (Disabled)";
constexpr char kInfoText[] =
    "The Parlo Internet Agent is used to detect\ninternet connection and launch\nthe Quillo application.";
constexpr char kExitQuestion[] = "Close Parlo Internet Agent?";
// The client's program is not beside the agent at all / is there but cannot
// be started.
constexpr char kNotInstalledText[] =
    "Parlo is not installed on this computer\nPlease install Parlo and then \nlaunch the Parlo Agent again";
constexpr char kNotInstalledProgramText[] =
    "Parlo is not installed on this computer.\nPlease install Parlo and then \nrelaunch the Parlo Agent";
