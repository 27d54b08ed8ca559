// The client's side of the voice host: starting it for a room and posting it
// the three commands. Nothing here is ever reported to the user: a missing
// program or a voice host that does not answer leaves the room with text
// chat only.
#pragma once

#include <QString>
#include <QStringList>

#include <string>

class CVoiceHostLink {
public:
    // The link the request builders and the protocol host use.
    static CVoiceHostLink& Instance();

    CVoiceHostLink();

    // The endpoint title the voice host registers (tests use their own).
    void SetTitle(const QString& title) { m_strTitle = title; }
    QString Title() const { return m_strTitle; }

    // Where the program file lives; by default the directory of the running
    // program, since the working directory holds the user's data, not our
    // programs.
    void SetProgramDir(const QString& dir) { m_strProgramDir = dir; }
    QString ProgramDir() const;
    QString ProgramPath() const;

    // The start as one line: the program directory, "/VoiceHost ", the voice
    // argument, " ", the start argument. The program receives the two
    // arguments as they are, blanks included.
    QString CommandLine(const std::string& voiceArg, const std::string& startArg) const;
    static QStringList Arguments(const std::string& voiceArg, const std::string& startArg);
    // What the program is started with: the two arguments, then
    // "--bind ADDR" when the client has a local address of its own.
    static QStringList StartArguments(const std::string& voiceArg, const std::string& startArg);

    // Posts msg with wParam 9999 and lParam; a failed post is tried again, at
    // most three attempts in all. Returns whether it arrived (for tests; the
    // client ignores it).
    bool PostToVoiceHost(int msg, qint64 lParam = 0) const;

    // Ends a running voice host (close command), starts the program hidden
    // and detached in the current directory with StartArguments(), and plays "joinSound" if the
    // voice host answers at once.
    void Start(const std::string& voiceArg, const std::string& startArg);

private:
    QString m_strTitle;
    QString m_strProgramDir;
};
