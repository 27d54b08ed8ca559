// The client's main window. For now it only stands in place: it carries the
// title other programs find the client by and comes forward when asked.
#pragma once

#include "CQuilloClientApp.h"

#include <QDialog>

class CQuilloClientDlg : public QDialog {
    Q_OBJECT
public:
    explicit CQuilloClientDlg(const CQuilloClientApp::Options& options, QWidget* parent = nullptr);

    // A message posted to the "Quillo" endpoint by another process.
    void OnEndpointMessage(int msg);

    const CQuilloClientApp::Options& Options() const { return m_options; }

public slots:
    // Enter and Escape must not close the window.
    void accept() override {}
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CQuilloClientApp::Options m_options;
};

// The main window for the whole run, for the protocol layer.
extern CQuilloClientDlg* g_pMainWindow;
