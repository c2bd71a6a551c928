#pragma once

#include <QDialog>

class CGetURL;
class QCheckBox;
class QLineEdit;
class QRadioButton;

// The HTTP Internet Access dialog: a direct connection or a proxy, with the
// proxy's host and port, and whether redirects are followed. OK is checked by the page; a refusal shows its
// message and keeps the dialog open. Shown with open(), never with a nested
// event loop.
class CGetUrlSetupDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDirectId = 1010;
    static constexpr int kProxyId = 1009;
    static constexpr int kProxyHostId = 1004;
    static constexpr int kProxyPortId = 1059;
    static constexpr int kFollowRedirectsId = 1060;

    // `page` must outlive the dialog.
    explicit CGetUrlSetupDialog(CGetURL& page, QWidget* parent = nullptr);

    QRadioButton* proxyButton() const { return proxy_; }
    QLineEdit* proxyHostEntry() const { return proxyHost_; }
    QLineEdit* proxyPortEntry() const { return proxyPort_; }
    QCheckBox* followRedirectsBox() const { return followRedirects_; }

    void accept() override;

private:
    CGetURL& page_;
    QRadioButton* direct_;
    QRadioButton* proxy_;
    QLineEdit* proxyHost_;
    QLineEdit* proxyPort_;
    QCheckBox* followRedirects_;
};
