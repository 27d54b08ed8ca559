// A transfer's user for tests: answers the offer as told, saves into a
// folder of the test's, records questions, messages and progress, and hands
// out the cancel of every progress view.
#pragma once

#include "ITransferAsker.h"

#include <QDir>
#include <QEventLoop>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

struct FakeProgressLog {
    QStringList captions;
    QStringList files;
    std::vector<qint64> totals;
    std::vector<qint64> progress;
    int dismissed = 0;
    std::function<void()> cancel;  // of the last view created
};

class FakeProgress : public ITransferProgress {
public:
    FakeProgress(std::shared_ptr<FakeProgressLog> log, std::function<void()> onProgress)
        : m_log(std::move(log)), m_onProgress(std::move(onProgress)) {}
    void Show(const QString& caption, const QString& fileName, qint64 size, const QString&) override {
        m_log->captions << caption;
        m_log->files << fileName;
        m_log->totals.push_back(size);
    }
    void SetFile(const QString& fileName, qint64 size, const QString&) override {
        m_log->files << fileName;
        m_log->totals.push_back(size);
    }
    void SetProgress(qint64 bytes) override {
        m_log->progress.push_back(bytes);
        if (m_onProgress) m_onProgress();
    }
    void Dismiss() override {
        ++m_log->dismissed;
        delete this;
    }

private:
    std::shared_ptr<FakeProgressLog> m_log;
    std::function<void()> m_onProgress;
};

class FakeAsker : public ITransferAsker {
public:
    explicit FakeAsker(QString saveDir) : m_saveDir(std::move(saveDir)) {}

    bool accept = true;
    bool cancelSave = false;             // yes to the question, then cancel the save dialog
    int askMs = 0;                       // the question stays up this long (events run meanwhile)
    std::function<void()> whileChoosing; // runs inside the save dialog
    std::function<void()> onProgress;    // runs on every progress update
    QStringList questions;
    QStringList messages;
    int asking = 0;
    int maxAsking = 0;
    std::shared_ptr<FakeProgressLog> progress = std::make_shared<FakeProgressLog>();

    bool AskAccept(const QString& question) override {
        questions << question;
        maxAsking = std::max(maxAsking, ++asking);
        if (askMs > 0) {
            QEventLoop loop;
            QTimer::singleShot(askMs, &loop, &QEventLoop::quit);
            loop.exec();
        }
        --asking;
        return accept;
    }
    QString ChooseSavePath(const QString& name) override {
        if (whileChoosing) whileChoosing();
        if (cancelSave) return QString();
        return QDir(m_saveDir).filePath(name);
    }
    void ShowMessage(const QString& text) override { messages << text; }
    ITransferProgress* CreateProgress(std::function<void()> onCancel) override {
        progress->cancel = std::move(onCancel);
        return new FakeProgress(progress, onProgress);
    }

private:
    QString m_saveDir;
};
