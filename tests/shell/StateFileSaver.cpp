// Saves the client's state files over and over, in its working directory,
// with the client's own code: "user.dat", "friends.dat" and "user.key", each
// alternating between two contents (0 and 1). After the first round it says
// "saving" on its standard output. The kill test kills it at random moments.
#include "CAccountSecretFile.h"
#include "COnLineDlg.h"
#include "CUserDataFile.h"
#include "StateFileContents.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>


int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString friends = QDir::current().filePath(QStringLiteral("friends.dat"));
    for (long round = 0;; ++round) {
        const int which = static_cast<int>(round % 2);
        CUserDataFile().SaveUserData(StateFileContents::User(which));
        COnLineDlg::SaveFriendsFile(friends, StateFileContents::Friends(which));
        CAccountSecretFile::Save(StateFileContents::Secret(which));
        if (round == 1) {
            std::puts("saving");
            std::fflush(stdout);
        }
    }
}
